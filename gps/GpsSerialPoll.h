// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsFix.h"
#include "NmeaDecoder.h"
#include "NmeaLineAssembler.h"

// What one tick of the serial poll found.
struct GpsTickResult
{
    bool linkGone = false;  // hang-up or error: the caller closes the descriptor
    bool haveFix = false;   // an RMC was handled: `fix`, the newest of the tick
    GpsFix fix;             // with the altitude in force when it came
    bool heightSet = false; // a GGA came in this tick: `height` is the last one's
    qint32 height = 0;
};

// The reading side of the serial link, over a terminal descriptor opened
// non-blocking. A tick waits at most `waitMs` for input, then reads all that
// is pending without waiting again, cuts it into lines (a line may arrive
// over several ticks) and passes every complete line through the sentence
// decoder in input order. Of the RMC sentences only the newest of the tick is
// reported: each tick shows the newest position and no backlog builds up.
//
// A line counts as a sentence only when it has at least minLineLength
// characters before its line end (a terminal in line mode delivers it with
// one line-end character; a shorter chunk is never taken).
class GpsSerialPoll
{
public:
    static constexpr int maxWaitMs = 100;
    static constexpr qsizetype minLineLength = 30;

    GpsTickResult tick(int fd, int waitMs = maxWaitMs);
    // A new descriptor: the part of a line kept from the old one is dropped.
    void restart() { m_lines.clear(); }

private:
    void takeLine(const char *line, qsizetype size, GpsTickResult &result);

    NmeaLineAssembler m_lines;
    NmeaDecoder m_decoder;
};
