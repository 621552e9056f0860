// SPDX-License-Identifier: GPL-3.0-or-later
#include "NmeaDecoder.h"

#include "MapUnits.h"
#include "NmeaBytes16.h"
#include "NmeaHexDigit.h"
#include "WrapInt.h"

#include <QLoggingCategory>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
Q_LOGGING_CATEGORY(lcNmea, "orvane.gps.nmea", QtInfoMsg)

// Known talkers; a sentence of any other talker is ignored. IN and II
// (integrated navigation) come from chart plotters, fish finders and boat
// instruments that pass on their receiver's position.
const char talkers[][3] = {"GP", "GN", "GL", "GA", "GB", "BD", "IN", "II"};

bool knownTalker(const char *t)
{
    for (const char *talker : talkers)
        if (t[0] == talker[0] && t[1] == talker[1])
            return true;
    return false;
}

// A number field: at least 2 characters, read as a single-precision number
// and truncated toward zero ("022.4" -> 22, "-12.7" -> -12); a shorter field
// or one that is not a number gives 0 ("7" -> 0).
qint32 numberField(const char *text, qsizetype size)
{
    if (size < 2)
        return 0;
    // The common shape, [-]d{1,4}[.d{0,3}]: the float nearest to such a
    // number never reaches the next whole number (it lies at least 0.001
    // below it, more than half a float step under 10,000), so truncating it
    // gives the whole part as written.
    {
        const bool negative = text[0] == '-';
        qsizetype i = negative ? 1 : 0;
        qint32 whole = 0;
        const qsizetype wholeStart = i;
        while (i < size && i - wholeStart < 5 && text[i] >= '0' && text[i] <= '9')
            whole = whole * 10 + (text[i++] - '0');
        const qsizetype wholeDigits = i - wholeStart;
        qsizetype decimals = -1;
        if (i < size && text[i] == '.') {
            const qsizetype point = i++;
            while (i < size && text[i] >= '0' && text[i] <= '9')
                ++i;
            decimals = i - point - 1;
        }
        if (i == size && wholeDigits >= 1 && wholeDigits <= 4 && decimals <= 3)
            return negative ? -whole : whole;
    }
    float value = 0;
    const auto [end, error] = std::from_chars(text, text + size, value);
    if (error != std::errc() || end != text + size || !std::isfinite(value))
        return 0;
    return truncToInt(double(value));
}

// Digits only, as a whole number; anything else (or nothing) gives 0. At most
// three digits are ever passed, so the value fits.
qint32 digitsValue(const char *text, qsizetype size)
{
    qint32 value = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// `size` bytes from `from` to `to`. Times and dates are 6 to 10 characters:
// two overlapping copies of a fixed size, inline, cost less than the call of
// a copy of any size.
void copyShort(char *to, const char *from, qsizetype size)
{
    if (size >= 8 && size <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4 && size < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else {
        std::memcpy(to, from, size_t(size));
    }
}

// `to` becomes the field's text. Its size rarely changes from one sentence to
// the next, and then the out-of-line resize is skipped.
void copyField(QByteArray &to, const char *text, qsizetype size)
{
    if (to.size() != size)
        to.resize(size);
    copyShort(to.data(), text, size);
}

constexpr qint64 unitsPerDegree = mapUnitsPerDegree;
constexpr qint64 unitsPerMinute = unitsPerDegree / 60; // 166666, truncated

// trunc(0.d1d2...dn minutes * 166666) exactly, for any number of decimals:
// the digits are multiplied by 166666 from the last one up, and what carries
// past the point is the result (the carry stays below 166666). Text that is
// not all digits gives 0.
qint32 minuteFractionUnits(const char *digits, qsizetype size)
{
    // Up to 12 digits the product fits 64 bits: one division does it.
    static constexpr qint64 powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                        1000000000, 10000000000, 100000000000, 1000000000000};
    if (size <= 12) {
        qint64 value = 0;
        for (qsizetype i = 0; i < size; ++i) {
            if (digits[i] < '0' || digits[i] > '9')
                return 0;
            value = value * 10 + (digits[i] - '0');
        }
        const qint64 units = value * unitsPerMinute;
        // The usual counts of decimals divide by a constant, which compiles
        // to a multiplication; a division by a loaded power costs far more.
        switch (size) {
        case 3:
            return qint32(units / 1000);
        case 4:
            return qint32(units / 10000);
        case 5:
            return qint32(units / 100000);
        case 6:
            return qint32(units / 1000000);
        default:
            return qint32(units / powers[size]);
        }
    }
    qint64 carry = 0;
    for (qsizetype i = size - 1; i >= 0; --i) {
        const char c = digits[i];
        if (c < '0' || c > '9')
            return 0;
        carry = ((c - '0') * unitsPerMinute + carry) / 10;
    }
    return qint32(carry);
}

// A position text ddmm.f... (latitude, degreeDigits 2) or dddmm.f...
// (longitude, 3) in map units of 10^-7 degree: D the degree digits, M the two
// minute digits, f... the decimals of the minutes, as many as there are:
//   D * 10,000,000 + M * 166,666 + trunc(0.f... * 166,666)
// (with four decimals exactly the classic (F * 166,666) / 10,000). A part that
// is not a number counts 0; an empty text gives 0. Computed in 64 bits and
// kept within 32, so no text can overflow.
// A template on the degree digits: the loops over them and the minutes unroll.
template <qsizetype degreeDigits> qint32 positionUnits(const char *text, qsizetype size, bool negative)
{
    const qsizetype d = qMin(degreeDigits, size);
    const qsizetype m = qMin<qsizetype>(2, size - d);
    const char *rest = text + d + m;
    const qsizetype restSize = size - d - m;
    qint64 value = digitsValue(text, d) * unitsPerDegree + digitsValue(text + d, m) * unitsPerMinute;
    if (restSize > 1 && rest[0] == '.')
        value += minuteFractionUnits(rest + 1, restSize - 1);
    value = qMin<qint64>(value, std::numeric_limits<qint32>::max());
    return qint32(negative ? -value : value);
}
} // namespace

// The fields of one sentence, between the commas of its body (the part before
// "*"). Field 0 is the tag. Only as many as the handlers read are cut out.
struct NmeaDecoder::Fields
{
    static constexpr int count = 10; // fields 0..9
    const char *text[count];
    qsizetype size[count] = {};

    Fields()
    {
        for (const char *&t : text)
            t = ""; // a field the sentence lacks is empty
    }

    bool is(int k, char c) const { return size[k] == 1 && text[k][0] == c; }
};

// The body scan, sixteen bytes at a time: the exclusive or of all of them,
// whether one is "*", and a mask of the commas of the first 64 bytes. The
// last, partial step is the body's last sixteen bytes read again, with those
// already seen masked out (a masked byte is 0, which is neither "," nor "*"
// and leaves the sum as it is); a body shorter than that is copied into
// sixteen zero bytes. The fields are then cut at the mask's commas in one
// loop (one loop end to mispredict a sentence, not one a step), and past byte
// 64, in the rare longer sentence, at those found one by one.
unsigned NmeaDecoder::scanBody(const char *body, qsizetype size, Fields &fields, bool &star)
{
    NmeaBytes16 sum = {};
    NmeaBytes16 stars = {};
    quint64 commaMask = 0;
    const auto scan = [&](NmeaBytes16 bytes, qsizetype at) {
        sum.v ^= bytes.v;
        stars.v |= bytes.equals('*').v;
        if (at < 64)
            commaMask |= quint64(bytes.equals(',').bits()) << at;
    };
    qsizetype at = 0;
    for (; at + 16 <= size; at += 16)
        scan(NmeaBytes16::load(body + at), at);
    if (at < size) {
        if (size >= 16) {
            scan(NmeaBytes16::loadFrom(body + size - 16, unsigned(at - (size - 16))), size - 16);
        } else {
            char shortBody[16] = {};
            std::memcpy(shortBody, body, size_t(size));
            scan(NmeaBytes16::load(shortBody), 0);
        }
    }
    int k = 0;
    qsizetype start = 0;
    const auto cutAt = [&](qsizetype comma) {
        fields.text[k] = body + start;
        fields.size[k++] = comma - start;
        start = comma + 1;
    };
    for (; commaMask && k < Fields::count; commaMask &= commaMask - 1)
        cutAt(std::countr_zero(commaMask));
    for (qsizetype byte = 64; byte < size && k < Fields::count; ++byte)
        if (body[byte] == ',')
            cutAt(byte);
    if (k < Fields::count) {
        fields.text[k] = body + start;
        fields.size[k] = size - start;
    }
    star = stars.any();
    return sum.folded();
}

NmeaDecoder::Sentence NmeaDecoder::decodeSentence(Sentence sentence, const char *line, qsizetype size)
{
    if (!knownTalker(line + 1))
        return dropped("unknown talker", line, size);

    // The body runs from after "$" to the first "*" or the end of the line;
    // a "*" must be followed by exactly two hexadecimal digits. So a line
    // ending in "*" and two characters is summed up to that "*", any other
    // line to its end, and either is refused if the part summed holds a "*".
    const bool starred = line[size - 3] == '*';
    const qsizetype bodyEnd = starred ? size - 3 : size;
    Fields fields;
    bool star = false;
    const unsigned sum = scanBody(line + 1, bodyEnd - 1, fields, star);
    if (star)
        return dropped("\"*\" not before the last two bytes", line, size);
    if (starred) {
        const int high = nmeaHexDigit(line[size - 2]);
        const int low = nmeaHexDigit(line[size - 1]);
        if (high < 0 || low < 0 || unsigned(high * 16 + low) != sum)
            return dropped("checksum wrong", line, size, int(sum));
    }

    if (sentence == Rmc)
        takeRmc(fields);
    else
        takeGga(fields);
    return sentence;
}

NmeaDecoder::Sentence NmeaDecoder::dropped(const char *why, const char *line, qsizetype size, int sum)
{
    // The line quoted, its other bytes escaped.
    const QByteArrayView text(line, size);
    if (sum < 0)
        qCDebug(lcNmea).nospace() << "line dropped, " << why << ": " << text;
    else
        qCDebug(lcNmea).nospace() << "line dropped, " << why << " (the sum is "
                                  << QByteArray::number(sum, 16).toUpper().rightJustified(2, '0').constData()
                                  << "): " << text;
    return Ignored;
}

void NmeaDecoder::takeRmc(const Fields &f)
{
    copyField(m_fix.time, f.text[1], f.size[1]);
    copyField(m_fix.date, f.text[9], f.size[9]);
    m_fix.speed = numberField(f.text[7], f.size[7]);
    m_fix.heading = numberField(f.text[8], f.size[8]);
    // Status V: the receiver has no fix; what it still sends as a position is
    // stale or a placeholder.
    if (f.is(2, 'V')) {
        m_fix.lat = 0;
        m_fix.lon = 0;
    } else {
        m_fix.lat = positionUnits<2>(f.text[3], f.size[3], f.is(4, 'S'));
        m_fix.lon = positionUnits<3>(f.text[5], f.size[5], f.is(6, 'W'));
    }
    m_fix.height = m_height;
}

void NmeaDecoder::takeGga(const Fields &f)
{
    m_height = numberField(f.text[9], f.size[9]);
}
