// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackLine.h"

#include <charconv>
#include <cstring>

// Writes a fix as one comma-separated line and reads such a line back. The field order stands
// twice, in the loop of formatTrackLine() and in the numbers array of parseTrackLine(), so both
// must change together. Parsing reports no failure: wholeNumber() turns a bad number field into 0.
QByteArray formatTrackLine(const GpsFix &fix)
{
    QByteArray line;
    line.reserve(fix.time.size() + fix.date.size() + 5 * 12 + 1);
    line += fix.time;
    line += ',';
    line += fix.date;
    for (const qint32 value : {fix.lon, fix.lat, fix.speed, fix.heading, fix.height}) {
        line += ',';
        line += QByteArray::number(value);
    }
    line += '\n';
    return line;
}

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A whole decimal number with an optional sign and blanks around it, as
// toInt() takes it; anything else, or a value beyond 32 bits, gives 0.
qint32 wholeNumber(const char *text, qsizetype size)
{
    const char *begin = text;
    const char *end = text + size;
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    // from_chars takes a minus but no plus, so a plus is skipped here; "+-5" keeps its plus and
    // gives 0.
    if (begin < end && *begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    qint32 value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end)
        return 0;
    return value;
}
} // namespace

GpsFix parseTrackLine(const char *line, qsizetype size)
{
    GpsFix fix;
    qint32 *numbers[] = {&fix.lon, &fix.lat, &fix.speed, &fix.heading, &fix.height};
    qsizetype start = 0;
    // start equal to size is still a field, the empty one after a last comma. Without a further
    // comma start becomes size + 1, which ends the loop.
    for (int k = 1; k <= 7 && start <= size; ++k) {
        const void *comma = start < size ? std::memchr(line + start, ',', size_t(size - start)) : nullptr;
        const qsizetype end = comma ? static_cast<const char *>(comma) - line : size;
        if (k == 1)
            fix.time = QByteArray(line + start, end - start);
        else if (k == 2)
            fix.date = QByteArray(line + start, end - start);
        else
            *numbers[k - 3] = wholeNumber(line + start, end - start);
        start = end + 1;
    }
    return fix;
}
