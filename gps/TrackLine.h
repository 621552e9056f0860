// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsFix.h"

// One line of a track file, one handled RMC sentence:
//   123519,230394,115166646,481172995,22,84,545
//   1      2      3         4         5  6  7
//   1 UTC time and 2 date as received; 3 longitude and 4 latitude in 10^-7
//   degree; 5 speed (knots), 6 heading (degrees), 7 height (metres), all
//   plain decimal integers with a minus sign where negative.
// The file is these lines, each ended by "\n", without header or trailer.

// The line for a fix, with its "\n".
QByteArray formatTrackLine(const GpsFix &fix);

// A line without its line end. Field k is the text between the (k-1)-th and
// the k-th comma; a missing field is empty, and a number field that is not a
// whole number that fits 32 bits gives 0.
GpsFix parseTrackLine(const char *line, qsizetype size);
inline GpsFix parseTrackLine(const QByteArray &line)
{
    return parseTrackLine(line.constData(), line.size());
}
