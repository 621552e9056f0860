#include "NmeaDecoder.h"

#include "WrapInt.h"

#include <QtEndian>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
// Each byte of `word` that equals `b` as its high bit, every other bit 0.
quint64 bytesEqual(quint64 word, unsigned char b)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 low7 = 0x7f7f7f7f7f7f7f7fULL;
    const quint64 x = word ^ (ones * b);
    return ~(((x & low7) + low7) | x | low7);
}

// Known talkers; a sentence of any other talker is ignored.
const char kTalkers[][3] = {"GP", "GN", "GL", "GA", "GB", "BD"};

bool knownTalker(const char *t)
{
    for (const char *talker : kTalkers)
        if (t[0] == talker[0] && t[1] == talker[1])
            return true;
    return false;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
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

constexpr qint64 kUnitsPerDegree = 10000000;
constexpr qint64 kUnitsPerMinute = 166666; // 10^7 / 60, truncated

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
        return qint32(value * kUnitsPerMinute / powers[size]);
    }
    qint64 carry = 0;
    for (qsizetype i = size - 1; i >= 0; --i) {
        const char c = digits[i];
        if (c < '0' || c > '9')
            return 0;
        carry = ((c - '0') * kUnitsPerMinute + carry) / 10;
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
qint32 positionUnits(const char *text, qsizetype size, qsizetype degreeDigits, bool negative)
{
    const qsizetype d = qMin(degreeDigits, size);
    const qsizetype m = qMin<qsizetype>(2, size - d);
    const char *rest = text + d + m;
    const qsizetype restSize = size - d - m;
    qint64 value = digitsValue(text, d) * kUnitsPerDegree + digitsValue(text + d, m) * kUnitsPerMinute;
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

    void set(int k, const char *t, qsizetype n)
    {
        if (k < count) {
            text[k] = t;
            size[k] = n;
        }
    }
    bool is(int k, char c) const { return size[k] == 1 && text[k][0] == c; }
};

namespace {
// Sentences by tag; every other tag is ignored.
struct TagRow
{
    char tag[4];
    NmeaDecoder::Sentence sentence;
};
const TagRow kTags[] = {
    {"RMC", NmeaDecoder::Rmc},
    {"GGA", NmeaDecoder::Gga},
};
} // namespace

// One pass over the body, from after "$" to "*" or the end: its checksum
// (the exclusive or of its bytes) is returned, where its fields are goes to
// `fields`, where it ends to `bodyEnd`. Eight bytes at a time, then byte by
// byte for the rest.
unsigned NmeaDecoder::scanBody(const char *line, qsizetype size, Fields &fields, qsizetype &bodyEnd)
{
    int k = 0;
    qsizetype start = 1;
    qsizetype at = 1;
    quint64 wideSum = 0;
    const auto cutAtCommas = [&](quint64 commas) {
        for (; commas; commas &= commas - 1) {
            const qsizetype comma = at + qCountTrailingZeroBits(commas) / 8;
            fields.set(k++, line + start, comma - start);
            start = comma + 1;
        }
    };
    bool starSeen = false;
    for (; at + 8 <= size; at += 8) {
        const quint64 bytes = qFromLittleEndian<quint64>(line + at);
        const quint64 stars = bytesEqual(bytes, '*');
        if (stars) {
            const int before = qCountTrailingZeroBits(stars) / 8;
            const quint64 keep = before == 0 ? 0 : ~quint64(0) >> (64 - 8 * before);
            wideSum ^= bytes & keep;
            cutAtCommas(bytesEqual(bytes, ',') & keep);
            at += before;
            starSeen = true;
            break;
        }
        wideSum ^= bytes;
        cutAtCommas(bytesEqual(bytes, ','));
    }
    unsigned sum = 0;
    for (; !starSeen && at < size && line[at] != '*'; ++at) {
        sum ^= static_cast<unsigned char>(line[at]);
        if (line[at] == ',') {
            fields.set(k++, line + start, at - start);
            start = at + 1;
        }
    }
    fields.set(k, line + start, at - start);
    bodyEnd = at;
    wideSum ^= wideSum >> 32;
    wideSum ^= wideSum >> 16;
    wideSum ^= wideSum >> 8;
    return sum ^ unsigned(wideSum & 0xff);
}

NmeaDecoder::Sentence NmeaDecoder::decodeLine(const char *line, qsizetype size)
{
    // "$" talker(2) tag(3) ","
    if (size < 7 || line[0] != '$' || line[6] != ',' || !knownTalker(line + 1))
        return Ignored;
    Sentence sentence = Ignored;
    for (const TagRow &row : kTags)
        if (line[3] == row.tag[0] && line[4] == row.tag[1] && line[5] == row.tag[2])
            sentence = row.sentence;
    if (sentence == Ignored)
        return Ignored;

    Fields fields;
    qsizetype at = 0; // where the body ends: "*" or the end of the line
    const unsigned sum = scanBody(line, size, fields, at);
    if (at < size) {
        if (size - at != 3)
            return Ignored;
        const int high = hexValue(line[at + 1]);
        const int low = hexValue(line[at + 2]);
        if (high < 0 || low < 0 || unsigned(high * 16 + low) != sum)
            return Ignored;
    }

    if (sentence == Rmc)
        takeRmc(fields);
    else
        takeGga(fields);
    return sentence;
}

void NmeaDecoder::takeRmc(const Fields &f)
{
    m_fix.time.resize(f.size[1]);
    std::memcpy(m_fix.time.data(), f.text[1], size_t(f.size[1]));
    m_fix.date.resize(f.size[9]);
    std::memcpy(m_fix.date.data(), f.text[9], size_t(f.size[9]));
    m_fix.speed = numberField(f.text[7], f.size[7]);
    m_fix.heading = numberField(f.text[8], f.size[8]);
    // Status V: the receiver has no fix; what it still sends as a position is
    // stale or a placeholder.
    if (f.is(2, 'V')) {
        m_fix.lat = 0;
        m_fix.lon = 0;
    } else {
        m_fix.lat = positionUnits(f.text[3], f.size[3], 2, f.is(4, 'S'));
        m_fix.lon = positionUnits(f.text[5], f.size[5], 3, f.is(6, 'W'));
    }
    m_fix.height = m_height;
}

void NmeaDecoder::takeGga(const Fields &f)
{
    m_height = numberField(f.text[9], f.size[9]);
}
