// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "NmeaBytes16.h"

#include <QByteArray>

// Cuts a byte stream into lines, as a terminal in line mode would deliver
// them. A line ends at a line feed or a carriage return ("\r\n" thus ends a
// line and then an empty one); empty lines are not passed on. A line whose
// end has not arrived yet is kept and completed by the next feed.
//
// Memory stays bounded whatever comes in: a line longer than maxLineLength is
// dropped whole, up to its line end, so that a stream without line ends never
// makes the kept part grow beyond that.
class NmeaLineAssembler
{
public:
    // NMEA allows 82 characters; the margin is for receivers that send more.
    static constexpr qsizetype maxLineLength = 1024;

    // Calls onLine(const char *line, qsizetype size) for each complete line,
    // in order, without its line end. The pointer is valid during the call.
    template <typename OnLine> void feed(const char *data, qsizetype size, OnLine &&onLine);
    // The end of the stream: a last line without its line end is passed on.
    template <typename OnLine> void finish(OnLine &&onLine);
    // Forgets the part of a line kept so far (a new stream begins).
    void clear();

    qsizetype keptSize() const { return m_kept.size(); }
    qsizetype keptCapacity() const { return m_kept.capacity(); }

private:
    // A line ends at `to`, its last bytes [from, to): it is passed on (with
    // what was kept before them) unless empty or too long.
    template <typename OnLine> void endLine(const char *from, const char *to, OnLine &&onLine);
    // Bit i set where byte i of the 64 bytes at `chunk` ends a line.
    static quint64 lineEnds(const char *chunk);
    void keep(const char *from, const char *to);

    QByteArray m_kept;
    bool m_overlong = false; // the line being kept passed maxLineLength
};

// The line ends are found 64 bytes at a time, as a mask with a bit for each
// byte: a line is short, and a call of memchr, which can look for one byte
// only, costs more than the scan. The last bytes, fewer than 64, are looked
// at one by one.
template <typename OnLine> void NmeaLineAssembler::feed(const char *data, qsizetype size, OnLine &&onLine)
{
    const char *pos = data;
    const char *const end = data + size;
    // Only the first line can continue one kept from an earlier feed; the
    // others lie whole in the data and are passed on from there.
    bool continued = !m_kept.isEmpty() || m_overlong;
    const auto lineEndsAt = [&](const char *stop) {
        if (continued) {
            endLine(pos, stop, onLine);
            continued = false;
        } else if (stop > pos && stop - pos <= maxLineLength) {
            onLine(pos, stop - pos);
        }
        pos = stop + 1;
    };
    const char *chunk = data;
    for (; end - chunk >= 64; chunk += 64)
        for (quint64 ends = lineEnds(chunk); ends; ends &= ends - 1)
            lineEndsAt(chunk + std::countr_zero(ends));
    for (; chunk < end; ++chunk)
        if (*chunk == '\n' || *chunk == '\r')
            lineEndsAt(chunk);
    keep(pos, end);
}

inline quint64 NmeaLineAssembler::lineEnds(const char *chunk)
{
    quint64 ends = 0;
    for (int i = 0; i < 4; ++i) {
        const NmeaBytes16 bytes = NmeaBytes16::load(chunk + 16 * i);
        ends |= quint64(NmeaBytes16{bytes.equals('\n').v | bytes.equals('\r').v}.bits()) << (16 * i);
    }
    return ends;
}

template <typename OnLine> void NmeaLineAssembler::endLine(const char *from, const char *to, OnLine &&onLine)
{
    if (m_kept.isEmpty() && !m_overlong) {
        if (to > from && to - from <= maxLineLength)
            onLine(from, to - from);
        return;
    }
    keep(from, to);
    if (!m_overlong)
        onLine(m_kept.constData(), m_kept.size());
    m_kept.resize(0);
    m_overlong = false;
}

template <typename OnLine> void NmeaLineAssembler::finish(OnLine &&onLine)
{
    if (!m_kept.isEmpty() && !m_overlong)
        onLine(m_kept.constData(), m_kept.size());
    clear();
}
