// SPDX-License-Identifier: GPL-3.0-or-later
#include "NmeaPlainDecoder.h"

#include "MapUnits.h"
#include "WrapInt.h"

#include <QByteArrayList>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
constexpr qint64 unitsPerMinute = qint64(mapUnitsPerDegree) / 60;

bool isTalker(QByteArrayView talker)
{
    for (const char *known : {"GP", "GN", "GL", "GA", "GB", "BD", "IN", "II"})
        if (talker == QByteArrayView(known))
            return true;
    return false;
}

// At least two characters, all of them a number; its whole part.
qint32 number(QByteArrayView field)
{
    if (field.size() < 2)
        return 0;
    float value = 0;
    const auto [end, error] = std::from_chars(field.begin(), field.end(), value);
    if (error != std::errc() || end != field.end() || !std::isfinite(value))
        return 0;
    return truncToInt(double(value));
}

// Digits only; anything else, or nothing, is 0.
qint64 digits(QByteArrayView text)
{
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// trunc(0.<decimals> * unitsPerMinute), by long division from the last
// decimal up; 0 unless all are digits.
qint64 minuteFraction(QByteArrayView decimals)
{
    qint64 carry = 0;
    for (qsizetype i = decimals.size() - 1; i >= 0; --i) {
        if (decimals[i] < '0' || decimals[i] > '9')
            return 0;
        carry = (carry + (decimals[i] - '0') * unitsPerMinute) / 10;
    }
    return carry;
}

// ddmm.f... or dddmm.f...: degrees, two minute digits, then "." and the
// minute decimals, each part counting 0 where it is not a number.
qint32 position(const QByteArray &text, qsizetype degreeDigits, bool negative)
{
    const QByteArray rest = text.mid(degreeDigits + 2);
    qint64 units = digits(text.left(degreeDigits)) * mapUnitsPerDegree
        + digits(text.mid(degreeDigits, 2)) * unitsPerMinute;
    if (rest.size() >= 2 && rest.startsWith('.'))
        units += minuteFraction(rest.mid(1));
    units = qMin<qint64>(units, std::numeric_limits<qint32>::max());
    return qint32(negative ? -units : units);
}

// The checksum: two hexadecimal digits, either case, equal to the exclusive
// or of the bytes between "$" and "*".
bool checksumMatches(QByteArrayView body, QByteArrayView hex)
{
    unsigned given = 0;
    const auto [end, error] = std::from_chars(hex.begin(), hex.end(), given, 16);
    if (error != std::errc() || end != hex.end())
        return false;
    unsigned sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    return given == sum;
}
} // namespace

NmeaDecoder::Sentence NmeaPlainDecoder::decodeLine(QByteArrayView bytes)
{
    const QByteArray line = bytes.toByteArray();
    if (!line.startsWith('$'))
        return NmeaDecoder::Ignored;
    // "$" body, then either nothing or "*" and the two checksum digits.
    const qsizetype star = line.indexOf('*');
    QByteArray body = line.mid(1);
    if (star >= 0) {
        if (star != line.size() - 3)
            return NmeaDecoder::Ignored;
        body = line.mid(1, star - 1);
        if (!checksumMatches(body, line.last(2)))
            return NmeaDecoder::Ignored;
    }
    const QByteArrayList fields = body.split(',');
    const auto field = [&fields](int k) { return k < fields.size() ? fields[k] : QByteArray(); };
    const QByteArray address = fields[0];
    if (fields.size() < 2 || address.size() != 5 || !isTalker(address.first(2)))
        return NmeaDecoder::Ignored;

    if (address.endsWith("GGA")) {
        m_height = number(field(9));
        return NmeaDecoder::Gga;
    }
    if (!address.endsWith("RMC"))
        return NmeaDecoder::Ignored;
    m_fix.time = field(1);
    m_fix.date = field(9);
    m_fix.speed = number(field(7));
    m_fix.heading = number(field(8));
    const bool noFix = field(2) == "V";
    m_fix.lat = noFix ? 0 : position(field(3), 2, field(4) == "S");
    m_fix.lon = noFix ? 0 : position(field(5), 3, field(6) == "W");
    m_fix.height = m_height;
    return NmeaDecoder::Rmc;
}

QList<GpsFix> NmeaPlainDecoder::decodeStream(QByteArrayView stream)
{
    QList<GpsFix> fixes;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= stream.size(); ++i) {
        if (i < stream.size() && stream[i] != '\n' && stream[i] != '\r')
            continue;
        const QByteArrayView line = stream.sliced(start, i - start);
        if (!line.isEmpty() && line.size() <= NmeaLineAssembler::maxLineLength
            && decodeLine(line) == NmeaDecoder::Rmc)
            fixes << m_fix;
        start = i + 1;
    }
    return fixes;
}
