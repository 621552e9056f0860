// SPDX-License-Identifier: GPL-3.0-or-later
// The sentence decoder and the line assembly under it: a table of sentences
// with the values they must give, the exact minute fraction, byte streams
// cut at every size, including a line that never ends, and the reasons for
// dropping a line in the decoder's log.
#include "GpsTestSupport.h"
#include "NmeaDecoder.h"

#include <QLoggingCategory>
#include <QTest>
#include <climits>

namespace {
// Rows that need a valid checksum get it from nmeaSentence(); the two
// sentences of the classic example carry their own and so check the sum.
const QByteArray exampleRmc = "$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W*6A";
// The altitude 545.4 is the ninth field after the address, and the tests expect it as the height
// 545; the 46.9 after it is not added in.
const QByteArray exampleGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

// Builds an RMC whose sum nmeaSentence() works out, so a row can change the position, speed or
// status and still reach the field parsing. Latitude comes before longitude here, as in the
// sentence. Heading and date are fixed, which is why rows built with it expect 84 and 230394.
QByteArray rmcWith(const QByteArray &lat, const QByteArray &ns, const QByteArray &lon, const QByteArray &ew,
                   const QByteArray &speed = "022.4", const QByteArray &status = "A")
{
    return nmeaSentence("GPRMC,123519," + status + "," + lat + "," + ns + "," + lon + "," + ew + "," + speed
                    + ",084.4,230394,003.1,W");
}

// Puts the text in as it stands, number or not; the sum is made afterwards, so a malformed
// altitude is judged as a number and not refused as a bad checksum.
QByteArray ggaWith(const QByteArray &altitude)
{
    return nmeaSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9," + altitude + ",M,46.9,M,,");
}

// The messages of the decoder's logging category while it lives; the others
// go on to the handler before.
class NmeaLogCapture
{
public:
    NmeaLogCapture()
    {
        // Set before the handler is installed, because capture() writes through this pointer as
        // soon as a message of the category arrives.
        s_messages = &messages;
        s_previous = qInstallMessageHandler(&capture);
    }
    // Puts the former handler back first and clears the list pointer second; the other way round,
    // a message in between would be appended through a null pointer.
    ~NmeaLogCapture()
    {
        qInstallMessageHandler(s_previous);
        s_messages = nullptr;
    }
    // A copy would run the destructor a second time and so restore the handler and clear the list
    // while the other object is still in use.
    NmeaLogCapture(const NmeaLogCapture &) = delete;
    NmeaLogCapture &operator=(const NmeaLogCapture &) = delete;

    QStringList messages;

private:
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // qstrcmp() accepts a null pointer, so a message without a category simply counts as one
        // of the others.
        if (qstrcmp(context.category, "orvane.gps.nmea") == 0)
            s_messages->append(text);
        else if (s_previous)
            s_previous(type, context, text);
    }
    // Qt takes a plain function pointer as handler, with no room for an object, so the state has
    // to be static. Hence only one capture may live at a time: a second one would save capture()
    // itself as the previous handler and take over the list.
    static inline QStringList *s_messages = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

// Feeds the bytes in pieces of `chunk`, the last one shorter where the size does not divide
// evenly; chunk must be above 0 or the loop never advances. finish() is needed at the end to get
// the fix of a last line that has no line end.
void decodeAll(NmeaDecoder &decoder, const QByteArray &bytes, int chunk, QList<GpsFix> *fixes)
{
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        decoder.feed(bytes.constData() + at, qMin<qsizetype>(chunk, bytes.size() - at),
                     [&](const GpsFix &fix) { fixes->append(fix); });
    decoder.finish([&](const GpsFix &fix) { fixes->append(fix); });
}
} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name with _data first to
// fill its table. The tests make their own decoders, so no fix or height carries over from one row
// to the next.
class TestNmeaDecoder : public QObject
{
    Q_OBJECT
private slots:
    void sentences_data();
    void sentences();
    void checksumDigitsInEitherCase();
    void fourDecimalsFollowTheClassicFormula();
    void fieldsWhereverTheirCommasFall();
    void streams_data();
    void streams();
    void lineWithoutEndKeepsMemoryBounded();
    void droppedLinesLogged_data();
    void droppedLinesLogged();
};

// A row feeds its lines in order to one decoder and describes the state after the last one. Time
// and date are compared as raw bytes, the numbers as integers.
void TestNmeaDecoder::sentences_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<int>("last"); // what the last line was taken as
    QTest::addColumn<int>("lon");
    QTest::addColumn<int>("lat");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("heading");
    QTest::addColumn<int>("fixHeight"); // the height the RMC carries
    QTest::addColumn<int>("height");    // the height in force after all lines
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<QByteArray>("date");
    // Held as int because the "last" column is declared as int, and Qt Test checks the type of
    // each value streamed into a row.
    const int R = NmeaDecoder::Rmc, G = NmeaDecoder::Gga, I = NmeaDecoder::Ignored;
    // Degrees times 10,000,000, plus whole minutes times 166,666, plus the cut-off minute
    // fraction. For 4807.038 that is 480,000,000 + 1,166,662 + 6,333 = 481,172,995; for 01131.000
    // it is 110,000,000 + 5,166,646 = 115,166,646.
    const int lon = 115166646, lat = 481172995;

    QTest::newRow("classic RMC") << QByteArrayList{exampleRmc} << R << lon << lat << 22 << 84 << 0 << 0
                                 << QByteArray("123519") << QByteArray("230394");
    // The GGA has a position too, but the fix must stay at 0: only an RMC fills it.
    QTest::newRow("classic GGA sets only the height") << QByteArrayList{exampleGga} << G << 0 << 0 << 0 << 0 << 0
                                                       << 545 << QByteArray() << QByteArray();
    QTest::newRow("GGA then RMC: the RMC carries it") << QByteArrayList{exampleGga, exampleRmc} << R << lon << lat
                                                      << 22 << 84 << 545 << 545 << QByteArray("123519")
                                                      << QByteArray("230394");
    // The height in force is already 545, while the fix keeps the 0 it got when its RMC was
    // decoded.
    QTest::newRow("RMC then GGA: from the next RMC on") << QByteArrayList{exampleRmc, exampleGga} << G << lon
                                                        << lat << 22 << 84 << 0 << 545 << QByteArray("123519")
                                                        << QByteArray("230394");
    // Cut towards zero, so -12.7 gives -12 and not -13.
    QTest::newRow("altitude -12.7") << QByteArrayList{ggaWith("-12.7")} << G << 0 << 0 << 0 << 0 << 0 << -12
                                    << QByteArray() << QByteArray();
    // The GGA before it sets 545, so the 0 expected here shows that a one-character altitude
    // resets the height and does not leave the old one in force.
    QTest::newRow("altitude of one character") << QByteArrayList{exampleGga, ggaWith("9")} << G << 0 << 0 << 0
                                               << 0 << 0 << 0 << QByteArray() << QByteArray();
    // Trailing text makes the whole field 0; the leading 12 is not used, nor is the earlier 545
    // kept.
    QTest::newRow("altitude not a number") << QByteArrayList{exampleGga, ggaWith("12m")} << G << 0 << 0 << 0 << 0
                                           << 0 << 0 << QByteArray() << QByteArray();

    const auto speedRow = [&](const char *name, const QByteArray &field, int speed) {
        QTest::newRow(name) << QByteArrayList{rmcWith("4807.038", "N", "01131.000", "E", field)} << R << lon << lat
                            << speed << 84 << 0 << 0 << QByteArray("123519") << QByteArray("230394");
    };
    // A single character is read as 0, the same rule as for the altitude; "7.0" below gives 7.
    speedRow("speed 7: one character", "7", 0);
    speedRow("speed 7.0", "7.0", 7);
    speedRow("speed 0.9", "0.9", 0);
    speedRow("speed empty", "", 0);
    speedRow("speed not a number", "fast", 0);
    // 1e39 is above the largest float, about 3.4e38, and counts as no number. The next row's value
    // does fit a float but not an int, and is clamped instead.
    speedRow("speed beyond float", "1e39", 0);
    speedRow("speed beyond 32 bits saturates", "99999999999", INT_MAX);

    // Mind the order: the texts come latitude first, as in the sentence, but the expected values
    // longitude first, as in the table's columns. Both are plain ints, so a swap would compile.
    const auto positionRow = [&](const char *name, const QByteArray &la, const QByteArray &ns, const QByteArray &lo,
                                 const QByteArray &ew, int wantLon, int wantLat) {
        QTest::newRow(name) << QByteArrayList{rmcWith(la, ns, lo, ew)} << R << wantLon << wantLat << 22 << 84 << 0
                            << 0 << QByteArray("123519") << QByteArray("230394");
    };
    positionRow("south and west are negative", "4807.0380", "S", "01131.0000", "W", -lon, -lat);
    positionRow("south, east", "4807.0380", "S", "01131.0000", "E", lon, -lat);
    positionRow("3 minute decimals", "4807.038", "N", "01131.000", "E", lon, lat);
    positionRow("5 minute decimals", "4807.03800", "N", "01131.00000", "E", lon, lat);
    // 3801 * 166,666 / 100,000 = 6,334.97, cut to 6,334: one more than the 6,333 that four
    // decimals give.
    positionRow("the fifth decimal counts", "4807.03801", "N", "01131.0000", "E", lon, 481172996);
    // The fraction is cut, not rounded: 0.03431408 * 166,666 = 5,718.99 adds 5,718 to 937,499,970,
    // and the sign is applied afterwards.
    positionRow("8 decimals (RTK receiver)", "4134.49795459", "N", "09345.03431408", "W", -937505688, 415749636);
    positionRow("2 decimals", "4742.21", "N", "01200.75", "E", 120124999, 477034971);
    positionRow("no decimals", "4807", "N", "01131", "E", 115166646, 481166662);
    positionRow("empty position", "", "", "", "", 0, 0);
    // Only the damaged part counts as 0: the degrees drop out, while the minutes still give
    // 1,166,662 + 6,333 = 1,172,995.
    positionRow("degrees not a number", "4x07.038", "N", "01131.000", "E", lon, 1172995);
    // One bad character voids the whole fraction, leaving 48 degrees and 7 minutes: 481,166,662.
    positionRow("decimals not a number", "4807.03x", "N", "01131.000", "E", lon, 481166662);
    // 999 degrees would be 9,990,000,000, so the longitude is held at INT_MAX and then negated.
    // The latitude still fits: 990,000,000 + 16,499,934 + 166,649 = 1,006,666,583.
    positionRow("largest text stays within 32 bits", "9999.9999", "S", "99999.99999999999999", "W", -INT_MAX,
                -1006666583);

    // Status V blanks the position only; speed, heading, time and date are still taken from the
    // line.
    QTest::newRow("status V: no position") << QByteArrayList{rmcWith("4807.038", "N", "01131.000", "E", "022.4", "V")}
                                           << R << 0 << 0 << 22 << 84 << 0 << 0 << QByteArray("123519")
                                           << QByteArray("230394");
    // Fields that are absent read as empty ones: the latitude is there and is kept, everything
    // after it is 0 or empty.
    QTest::newRow("too few fields") << QByteArrayList{nmeaSentence("GPRMC,123519,A,4807.038,N")} << R << 0 << lat << 0
                                    << 0 << 0 << 0 << QByteArray("123519") << QByteArray();
    // The RMC before it fills every value but the height, so this row shows that an empty RMC
    // overwrites them and does not keep the last known position.
    QTest::newRow("no fix, all fields empty") << QByteArrayList{exampleRmc, "$GPRMC,,V,,,,,,,,,,N*53"} << R << 0
                                              << 0 << 0 << 0 << 0 << 0 << QByteArray() << QByteArray();

    const QByteArray body = "RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";
    // The body starts after the talker, and the sum is made anew for each one, since it covers the
    // talker's letters as well.
    for (const char *talker : {"GN", "GL", "GA", "GB", "BD", "IN", "II"})
        QTest::newRow(qPrintable(QStringLiteral("talker %1").arg(QLatin1String(talker))))
            << QByteArrayList{nmeaSentence(talker + body)} << R << lon << lat << 22 << 84 << 0 << 0
            << QByteArray("123519") << QByteArray("230394");
    for (const char *talker : {"GN", "IN", "II"})
        QTest::newRow(qPrintable(QStringLiteral("%1 altitude").arg(QLatin1String(talker))))
            << QByteArrayList{nmeaSentence(talker + QByteArray("GGA,1,4807.038,N,01131.000,E,1,08,0.9,77.9,M,,,,"))}
            << G << 0 << 0 << 0 << 0 << 0 << 77 << QByteArray() << QByteArray();

    // For a line decoded alone by a new decoder: nothing may be taken from it, so every value
    // stays at its start.
    const auto ignoredRow = [&](const char *name, const QByteArray &line) {
        QTest::newRow(name) << QByteArrayList{line} << I << 0 << 0 << 0 << 0 << 0 << 0 << QByteArray()
                            << QByteArray();
    };
    // The tail of another sentence before the "$" spoils the line; the decoder does not search for
    // a tag further in.
    ignoredRow("tag not at the start", "19,E*6A" + exampleRmc);
    ignoredRow("blank before the tag", " " + exampleRmc);
    ignoredRow("unknown talker", nmeaSentence("XXRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,"));
    ignoredRow("other tag", nmeaSentence("GPGSA,A,3,20,,,,13,31,,04,,,,,02.7,01.4,02.3"));
    ignoredRow("tag without comma", nmeaSentence("GPRMCX,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,"));
    ignoredRow("wrong checksum", QByteArray(exampleRmc).replace("*6A", "*6B"));
    ignoredRow("checksum of one digit", QByteArray(exampleRmc).replace("*6A", "*6"));
    // The "*" has to be the third byte from the end, so anything after the two digits gets the
    // line refused.
    ignoredRow("text after the checksum", exampleRmc + "$GPGGA");
    ignoredRow("checksum not hexadecimal", QByteArray(exampleRmc).replace("*6A", "*G0"));
    ignoredRow("comment", "# " + exampleRmc);

    QTest::newRow("lower-case checksum") << QByteArrayList{QByteArray(exampleRmc).replace("*6A", "*6a")} << R << lon
                                         << lat << 22 << 84 << 0 << 0 << QByteArray("123519")
                                         << QByteArray("230394");
    // A line without any "*" is taken unchecked, whereas one with an incomplete checksum, as in
    // the row above with one digit, is refused.
    QTest::newRow("no checksum") << QByteArrayList{QByteArray(exampleRmc).replace("*6A", "")} << R << lon << lat
                                 << 22 << 84 << 0 << 0 << QByteArray("123519") << QByteArray("230394");
    QTest::newRow("raw bytes in the time kept as they are")
        << QByteArrayList{nmeaSentence("GPRMC,12\x80\"\\9,A,4807.038,N,01131.000,E,022.4,084.4,230394,,")} << R << lon
        << lat << 22 << 84 << 0 << 0 << QByteArray("12\x80\"\\9") << QByteArray("230394");
}

void TestNmeaDecoder::sentences()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(int, last);
    NmeaDecoder decoder;
    int taken = -1;
    // Overwritten by each line, so the comparison below judges the last one only; earlier lines
    // just prepare the state.
    for (const QByteArray &line : lines)
        taken = decoder.decodeLine(line);
    QCOMPARE(taken, last);
    const GpsFix &fix = decoder.fix();
    QTEST(fix.lon, "lon");
    QTEST(fix.lat, "lat");
    QTEST(fix.speed, "speed");
    QTEST(fix.heading, "heading");
    QTEST(fix.height, "fixHeight");
    QTEST(decoder.height(), "height");
    QTEST(fix.time, "time");
    QTEST(fix.date, "date");
}

// The sums 00, 11 .. ff, so every digit value in both places, taken written
// in either case; the bytes next to the digits' ranges are refused in either
// place. A station id of two bytes (a field not read) makes each sum.
void TestNmeaDecoder::checksumDigitsInEitherCase()
{
    const QByteArray body = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
    const unsigned bodySum = nmeaSentence(body).right(2).toUInt(nullptr, 16);
    for (unsigned digit = 0; digit < 16; ++digit) {
        // XOR with the body's own sum leaves the target: body and id together give bodySum ^ idSum
        // = digit * 0x11, for instance 0xAA for digit 10.
        const unsigned idSum = bodySum ^ (digit * 0x11);
        unsigned second = 0xa0;
        // The first id byte must not be a comma, a star or a line end, which would change the
        // fields or the framing. The length 5 takes in the literal's closing zero byte. Each step
        // gives a different first byte, so at most five are skipped and `second` stays at 0xa5 or
        // below.
        while (QByteArray(",*\r\n", 5).contains(char(idSum ^ second))) // nor a zero byte
            ++second;
        const QByteArray upper = nmeaSentence(body + char(idSum ^ second) + char(second));
        // The line ends in "*" and two digits, with no line end after them, so the star is the
        // third byte from the end.
        const qsizetype star = upper.size() - 3;
        QCOMPARE(upper.mid(star + 1).toUInt(nullptr, 16), digit * 0x11);
        for (const QByteArray &line : {upper, upper.left(star + 1) + upper.mid(star + 1).toLower()}) {
            NmeaDecoder decoder;
            QCOMPARE(decoder.decodeLine(line), NmeaDecoder::Gga);
            QCOMPARE(decoder.height(), 545);
            // The bytes tried stand directly before and after 0-9, A-F and a-f, where a range
            // check that is off by one would let them through.
            for (const qsizetype place : {star + 1, star + 2})
                for (const char outside : QByteArray("/:@G`g")) {
                    QByteArray wrong = line;
                    wrong[place] = outside;
                    QCOMPARE(decoder.decodeLine(wrong), NmeaDecoder::Ignored);
                }
        }
    }
}

void TestNmeaDecoder::fourDecimalsFollowTheClassicFormula()
{
    // D * 10,000,000 + M * 166,666 + (F * 166,666) / 10,000 for every F, and
    // the same value with a fifth decimal 0.
    NmeaDecoder decoder;
    for (int minutes : {0, 7, 59}) {
        for (int f = 0; f < 10000; ++f) {
            const QByteArray text = "39" + QByteArray::number(minutes).rightJustified(2, '0') + "."
                + QByteArray::number(f).rightJustified(4, '0');
            // The product stays within int, at most 9,999 * 166,666 = 1,666,493,334, and the
            // division cuts the remainder off.
            const int want = 39 * 10000000 + minutes * 166666 + (f * 166666) / 10000;
            decoder.decodeLine(rmcWith(text, "N", "11600.0000", "E"));
            QCOMPARE(decoder.fix().lat, want);
            decoder.decodeLine(rmcWith(text + "0", "N", "11600.0000", "E"));
            QCOMPARE(decoder.fix().lat, want);
        }
    }
    // A value written out, so the formula above is not the only measure: 390,000,000 + 54 *
    // 166,666 + 20,566 = 399,020,530.
    decoder.decodeLine(rmcWith("3954.1234", "N", "11600.0000", "E"));
    QCOMPARE(decoder.fix().lat, 399020530);
}

void TestNmeaDecoder::fieldsWhereverTheirCommasFall()
{
    // Zeros after the latitude's decimals change no value but move every
    // later comma one byte on, across the ends of the 16-byte steps and
    // across byte 64, where the fields stop being cut from one mask.
    for (int zeros = 0; zeros <= 40; ++zeros) {
        NmeaDecoder decoder;
        QCOMPARE(decoder.decodeLine(rmcWith("4807.0380" + QByteArray(zeros, '0'), "N", "01131.0000", "E")),
                 NmeaDecoder::Rmc);
        const GpsFix &fix = decoder.fix();
        QCOMPARE(fix.lat, 481172995);
        QCOMPARE(fix.lon, 115166646);
        QCOMPARE(fix.speed, 22);
        QCOMPARE(fix.heading, 84);
        QCOMPARE(fix.date, QByteArray("230394"));
        QCOMPARE(decoder.decodeLine(nmeaSentence("GPGGA,123519,4807.038" + QByteArray(zeros, '0')
                                                 + ",N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")),
                 NmeaDecoder::Gga);
        QCOMPARE(decoder.height(), 545);
    }
}

// The fixes counted are those of RMC sentences; a GGA yields none and shows only in the height
// carried by the RMC after it.
void TestNmeaDecoder::streams_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("fixes");
    QTest::addColumn<int>("lastHeight");
    const QByteArray rmc = exampleRmc, gga = exampleGga;
    QTest::newRow("CRLF") << QByteArray(gga + "\r\n" + rmc + "\r\n") << 1 << 545;
    QTest::newRow("LF") << QByteArray(gga + "\n" + rmc + "\n") << 1 << 545;
    QTest::newRow("CR") << QByteArray(gga + "\r" + rmc + "\r") << 1 << 545;
    QTest::newRow("a lone CR among CRLF ends a line")
        << QByteArray("$GPGSV,1,1,00\r" + gga + "\r\n" + rmc + "\r\n") << 1 << 545;
    QTest::newRow("empty lines and comments") << QByteArray("\n\n# capture\r\n" + gga + "\n\n" + rmc + "\n\n")
                                              << 1 << 545;
    QTest::newRow("last line without line end") << QByteArray(gga + "\n" + rmc) << 1 << 545;
    // The line with the NUL bytes is itself taken as an RMC without checksum and gives a fix,
    // hence 2; the height of the GGA outlasts it.
    QTest::newRow("NUL bytes end no line") << QByteArray(gga + "\n$GPRMC,1" + QByteArray(20, '\0') + "\n" + rmc)
                                           << 2 << 545;
    // The glued line gives no fix at all, so the single fix comes from the RMC on its own line;
    // with no GGA in the stream its height is 0.
    QTest::newRow("two sentences glued: the second is not taken")
        << QByteArray(nmeaSentence("GPGSA,A,1,,,,,,,,,,,,,,,") + rmc + "\n" + rmc + "\n") << 1 << 0;
}

void TestNmeaDecoder::streams()
{
    QFETCH(QByteArray, bytes);
    // Pieces of 1 byte part every CR from its LF and every sentence from its start, while 4096
    // passes each of these streams in a single call.
    for (const int chunk : {1, 2, 7, 64, 4096}) {
        NmeaDecoder decoder;
        QList<GpsFix> fixes;
        decodeAll(decoder, bytes, chunk, &fixes);
        // A mismatch ends the test here, and every row expects at least one fix, so last() below
        // is not reached with an empty list. The cast matches the column's int.
        QTEST(int(fixes.size()), "fixes");
        QTEST(fixes.last().height, "lastHeight");
        QCOMPARE(fixes.last().lon, 115166646);
    }
}

void TestNmeaDecoder::lineWithoutEndKeepsMemoryBounded()
{
    // 1 MB without a line end, fed as a serial link would (512 bytes a read)
    // and in one piece; the line after it is decoded, the long one is not.
    QByteArray flood(1 << 20, 'x');
    flood.prepend("$GPRMC,");
    const QByteArray after = "\n" + exampleRmc + "\n";
    // The flood is 1,048,583 bytes with its tag: 2,049 feeds at 512 bytes, the last of them 7
    // bytes long, or one feed of everything.
    for (const int chunk : {512, int(flood.size())}) {
        NmeaLineAssembler lines;
        int passed = 0;
        const auto count = [&](const char *, qsizetype) { ++passed; };
        for (qsizetype at = 0; at < flood.size(); at += chunk) {
            lines.feed(flood.constData() + at, qMin<qsizetype>(chunk, flood.size() - at), count);
            // Checked after every feed, so a buffer that grows and is released later would be
            // noticed too.
            QVERIFY(lines.keptCapacity() <= 2 * NmeaLineAssembler::maxLineLength);
        }
        // The overlong line must not be handed on in parts either; its start looks like an RMC and
        // could be decoded as one.
        QCOMPARE(passed, 0);
        QByteArrayList got;
        lines.feed(after.constData(), after.size(), [&](const char *l, qsizetype n) { got << QByteArray(l, n); });
        // The first "\n" of `after` ends the overlong line. Exactly one line may come out: neither
        // the remains of the long one nor an empty one beside it.
        QCOMPARE(got, QByteArrayList{exampleRmc});
    }
}

void TestNmeaDecoder::droppedLinesLogged_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("reason"); // empty: nothing logged
    const QString unframed = QStringLiteral("not \"$\", an address of five characters and \",\"");
    // The sum reported is the one computed from the line, not the one written in it; both rows
    // using this text leave the body of the example unchanged, so it is 6A each time.
    const QString wrongSum = QStringLiteral("checksum wrong (the sum is 6A)");
    // The comma comes one byte early: after "$PUBX," the place where the comma should stand holds
    // a "0".
    QTest::newRow("tag of four letters") << nmeaSentence("PUBX,00,123519.00,4807.038,N") << unframed;
    QTest::newRow("cut short") << QByteArray("$GPRM") << unframed;
    QTest::newRow("unknown talker") << nmeaSentence("XXRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,")
                                    << QStringLiteral("unknown talker");
    QTest::newRow("star in a field") << QByteArray("$GPRMC,12*3519,A,4807.038,N")
                                     << QStringLiteral("\"*\" not before the last two bytes");
    QTest::newRow("wrong checksum") << QByteArray(exampleRmc).replace("*6A", "*6B") << wrongSum;
    QTest::newRow("checksum not hexadecimal") << QByteArray(exampleRmc).replace("*6A", "*6G") << wrongSum;
    // A known talker with a tag the decoder does not use is normal traffic and is not logged,
    // unlike the unknown talker above.
    QTest::newRow("unknown tag: silent") << nmeaSentence("GPGSA,A,3,20,,,,13,31,,04,,,,,02.7,01.4,02.3") << QString();
    QTest::newRow("taken: silent") << exampleRmc << QString();
}

// Each reason is logged once, with the line; only with the category's debug
// level switched on.
void TestNmeaDecoder::droppedLinesLogged()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, reason);
    // Declared before the decoder and so destroyed after it, which keeps the capture in place for
    // the decoder's whole life.
    NmeaLogCapture log;
    NmeaDecoder decoder;
    decoder.decodeLine(line);
    QCOMPARE(log.messages, QStringList());
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.gps.nmea.debug=true"));
    decoder.decodeLine(line);
    // The rules apply to the whole process and are put back before the comparisons, because a
    // failing QCOMPARE returns at once and would leave debug output on for the following rows.
    QLoggingCategory::setFilterRules(QString());
    if (reason.isEmpty()) {
        QCOMPARE(log.messages, QStringList());
    } else {
        QCOMPARE(log.messages.size(), 1);
        // Both texts go in with one arg() call, so a "%1" or "%2" inside the line itself would not
        // be replaced. Latin-1 maps each byte to one character.
        QCOMPARE(log.messages[0], QStringLiteral("line dropped, %1: \"%2\"").arg(reason, QString::fromLatin1(line)));
    }
}

QTEST_APPLESS_MAIN(TestNmeaDecoder)
#include "test_nmea_decoder.moc"
