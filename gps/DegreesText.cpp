// SPDX-License-Identifier: GPL-3.0-or-later
#include "DegreesText.h"

#include "MapUnits.h"

namespace {
constexpr qint64 unitsPerDegree = mapUnitsPerDegree; // 64 bits: sums of degrees and decimals
constexpr int unitDecimals = 7; // one unit is the seventh decimal

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

QString degreesText(qint32 units)
{
    const qint64 magnitude = qAbs(qint64(units)); // qint64: |INT_MIN| does not fit 32 bits
    const qint64 degrees = magnitude / unitsPerDegree;
    const qint64 fraction = magnitude % unitsPerDegree;
    return QStringLiteral("%1%2.%3")
        .arg(units < 0 ? QStringLiteral("-") : QString())
        .arg(degrees)
        .arg(fraction, unitDecimals, 10, QLatin1Char('0'));
}

std::optional<qint32> degreesUnits(QStringView text, int limitDegrees)
{
    text = text.trimmed();
    qsizetype i = 0;
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qint64 degrees = 0;
    bool anyDigit = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        anyDigit = true;
        degrees = degrees * 10 + (text[i].unicode() - u'0');
        if (degrees > limitDegrees)
            return std::nullopt; // also keeps the sums below from overflowing
    }
    qint64 fraction = 0; // the first seven decimals, as units
    int decimals = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == u'.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++decimals) {
            anyDigit = true;
            const int digit = text[i].unicode() - u'0';
            if (decimals < unitDecimals)
                fraction = fraction * 10 + digit;
            else if (decimals == unitDecimals)
                roundUp = digit >= 5; // whatever follows a 5 only makes it more than half
        }
    }
    if (!anyDigit || i != text.size())
        return std::nullopt;
    for (int k = decimals; k < unitDecimals; ++k)
        fraction *= 10;
    const qint64 units = degrees * unitsPerDegree + fraction + (roundUp ? 1 : 0);
    if (units > limitDegrees * unitsPerDegree)
        return std::nullopt;
    return qint32(negative ? -units : units);
}
