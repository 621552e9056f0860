// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsFix.h"
#include "NmeaLineAssembler.h"

#include <QByteArrayView>

// The two NMEA 0183 sentences the program uses, from any of the talkers
// GP (GPS), GN (combined systems), GL (GLONASS), GA (Galileo), GB and BD
// (BeiDou), IN and II (integrated navigation). A line is taken when it begins with "$", a known talker and tag
// and a comma, and either carries no checksum or a valid one ("*" and two
// hexadecimal digits, either case, ending the line). Fields a short sentence
// lacks count as empty.
//
// Why a line was dropped goes to the debug level of the logging category
// "orvane.gps.nmea" (off by default; QT_LOGGING_RULES="orvane.gps.nmea.debug=true"
// shows it): a line not framed as "$", an address of five characters and
// ",", an unknown talker, a "*" anywhere but before the last two bytes, a
// wrong checksum. A sentence of a tag not used, most lines of a receiver, is
// dropped silently.
//
// $GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A
//        1      2 3        4 5         6 7     8     9      10    11
//   1 UTC time, 2 status (A valid, V no fix), 3-4 latitude ddmm.mmmm N/S,
//   5-6 longitude dddmm.mmmm E/W, 7 speed over ground (knots), 8 course over
//   ground (degrees true), 9 date ddmmyy, 10-11 magnetic variation (unused).
// $GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47
//        1      2        3 4         5 6 7  8   9     10
//   9 altitude above mean sea level (metres); nothing else is used.
class NmeaDecoder
{
public:
    enum Sentence { Ignored, Gga, Rmc };

    // One line without its line end. A GGA sets height(); an RMC sets fix(),
    // which carries the height in force when it came.
    Sentence decodeLine(const char *line, qsizetype size)
    {
        const Sentence sentence = tagged(line, size);
        return sentence == Ignored ? Ignored : decodeSentence(sentence, line, size);
    }
    Sentence decodeLine(QByteArrayView line) { return decodeLine(line.data(), line.size()); }

    // The last RMC decoded (all zero and empty before the first).
    const GpsFix &fix() const { return m_fix; }
    // The altitude of the last GGA, in whole metres; 0 before any.
    qint32 height() const { return m_height; }

    // A byte stream: onFix(const GpsFix &) for every RMC, in input order.
    template <typename OnFix> void feed(const char *data, qsizetype size, OnFix &&onFix);
    // The end of the stream: a last line without its line end counts too.
    template <typename OnFix> void finish(OnFix &&onFix);

private:
    // Sentences by tag; every other tag is ignored.
    struct TagRow
    {
        char tag[4];
        Sentence sentence;
    };
    static constexpr TagRow tags[] = {
        {"RMC", Rmc},
        {"GGA", Gga},
    };

    // The sentence a line's "$", tag and "," announce, the talker not yet
    // looked at. Inline: most lines of a receiver are other sentences, and
    // are dropped here without a call.
    static Sentence tagged(const char *line, qsizetype size);
    // Ignored, with `why` (and the sum found, where one was) logged; out of
    // line and cold, so that the paths that drop a line cost only the call
    // while the category is off.
    Q_DECL_COLD_FUNCTION static Sentence dropped(const char *why, const char *line, qsizetype size, int sum = -1);
    Sentence decodeSentence(Sentence sentence, const char *line, qsizetype size);
    struct Fields;
    static unsigned scanBody(const char *body, qsizetype size, Fields &fields, bool &star);
    void takeRmc(const Fields &fields);
    void takeGga(const Fields &fields);

    NmeaLineAssembler m_lines;
    GpsFix m_fix;
    qint32 m_height = 0;
};

inline NmeaDecoder::Sentence NmeaDecoder::tagged(const char *line, qsizetype size)
{
    // "$" talker(2) tag(3) ","
    if (size < 7 || line[0] != '$' || line[6] != ',')
        return dropped("not \"$\", an address of five characters and \",\"", line, size);
    for (const TagRow &row : tags)
        if (line[3] == row.tag[0] && line[4] == row.tag[1] && line[5] == row.tag[2])
            return row.sentence;
    return Ignored;
}

template <typename OnFix> void NmeaDecoder::feed(const char *data, qsizetype size, OnFix &&onFix)
{
    m_lines.feed(data, size, [&](const char *line, qsizetype length) {
        if (decodeLine(line, length) == Rmc)
            onFix(m_fix);
    });
}

template <typename OnFix> void NmeaDecoder::finish(OnFix &&onFix)
{
    m_lines.finish([&](const char *line, qsizetype length) {
        if (decodeLine(line, length) == Rmc)
            onFix(m_fix);
    });
}
