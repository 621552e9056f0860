// SPDX-License-Identifier: GPL-3.0-or-later
// The fast decoder against its plain twin: the same lines taken and the same
// fix and height left after each, over lines shaped for the edges of the
// fast scan (bodies of every length across its 16-byte steps and the 64
// bytes of one comma mask, so every masked tail; a star, a comma, NUL, CR
// and bytes of 0x80 and up at every place; every number shortcut), over
// streams whose line ends fall on every byte around the 64-byte borders of
// the line cutting, and over the real receiver captures where present.
#include "GpsTestSupport.h"
#include "NmeaDecoder.h"
#include "NmeaHexDigit.h"
#include "NmeaPlainDecoder.h"

#include <QDir>
#include <QTest>
#include <charconv>

namespace {
const QByteArray rmcBody = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"; // 64 bytes
const QByteArray ggaBody = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

QByteArray wrongSum(const QByteArray &body)
{
    QByteArray line = nmeaSentence(body);
    line.back() = line.back() == '0' ? '1' : '0';
    return line;
}

QByteArray lowerSum(const QByteArray &line)
{
    return line.chopped(2) + line.right(2).toLower();
}

QByteArray rmcField(int k, const QByteArray &value)
{
    QByteArrayList fields = rmcBody.split(',');
    fields[k] = value;
    return fields.join(',');
}

QString describe(NmeaDecoder::Sentence taken, const GpsFix &fix, qint32 height)
{
    return QStringLiteral("taken %1, time %2 date %3 lat %4 lon %5 speed %6 heading %7 height %8/%9")
        .arg(taken)
        .arg(QString::fromLatin1(fix.time.toPercentEncoding()), QString::fromLatin1(fix.date.toPercentEncoding()))
        .arg(fix.lat)
        .arg(fix.lon)
        .arg(fix.speed)
        .arg(fix.heading)
        .arg(fix.height)
        .arg(height);
}

// Both decoders, fed the same lines.
struct Twins
{
    NmeaDecoder fast;
    NmeaPlainDecoder plain;

    // Empty when both take `line` as the same sentence and are left with the
    // same fix and height; else what each gave.
    QString decode(QByteArrayView line, bool *taken = nullptr)
    {
        const NmeaDecoder::Sentence fastTaken = fast.decodeLine(line);
        const NmeaDecoder::Sentence plainTaken = plain.decodeLine(line);
        if (taken)
            *taken = fastTaken != NmeaDecoder::Ignored;
        const QString fastText = describe(fastTaken, fast.fix(), fast.height());
        const QString plainText = describe(plainTaken, plain.fix(), plain.height());
        if (fastText == plainText)
            return {};
        return QStringLiteral("%1\n   fast:  %2\n   plain: %3")
            .arg(QString::fromLatin1(line.toByteArray().toPercentEncoding(" $*,.")), fastText, plainText);
    }
};

// The fixes of `stream` fed to the fast decoder in pieces of `piece` bytes.
QList<GpsFix> fastFixes(const QByteArray &stream, qsizetype piece)
{
    NmeaDecoder decoder;
    QList<GpsFix> fixes;
    const auto take = [&fixes](const GpsFix &fix) { fixes << fix; };
    for (qsizetype at = 0; at < stream.size(); at += piece)
        decoder.feed(stream.constData() + at, qMin(piece, stream.size() - at), take);
    decoder.finish(take);
    return fixes;
}
} // namespace

class TestNmeaTwin : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void streams_data();
    void streams();
    void checksumDigitOfEveryByte();
    void captures();
};

void TestNmeaTwin::lines_data()
{
    // Each line is decoded on its own, after a GGA and an RMC that set every
    // value, so that a dropped line is seen to leave them as they were.
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<int>("taken"); // how many of them the decoders take
    const auto row = [](const QString &name, const QByteArrayList &lines, int taken) {
        QTest::newRow(qPrintable(name)) << lines << taken;
    };

    // Every length of body from nothing on, fields cut anywhere: bare, with
    // its checksum in either case and with a wrong one.
    for (const QByteArray &body : {rmcBody, ggaBody}) {
        for (qsizetype n = 0; n <= body.size(); ++n) {
            const QByteArray cut = body.left(n);
            row(QStringLiteral("%1 cut to %2 bytes").arg(QLatin1String(body.left(5))).arg(n),
                {"$" + cut, nmeaSentence(cut), lowerSum(nmeaSentence(cut)), wrongSum(cut)},
                n >= 6 ? 3 : 0);
        }
    }
    // Empty fields only, as many as 14.
    QByteArrayList empty;
    for (int commas = 1; commas <= 14; ++commas)
        for (const QByteArray address : {"GPRMC", "GPGGA"})
            empty << nmeaSentence(address + QByteArray(commas, ',')) << "$" + address + QByteArray(commas, ',');
    row(QStringLiteral("empty fields"), empty, int(empty.size()));
    // Longer bodies, up to 150 bytes: the commas move past byte 64, where
    // the fields stop being cut from one mask.
    for (int zeros = 0; zeros <= 85; ++zeros) {
        const QByteArray lat = "4807.038" + QByteArray(zeros, '0');
        const QByteArray rmc = rmcField(3, lat);
        const QByteArray gga = QByteArray(ggaBody).replace("4807.038", lat);
        row(QStringLiteral("%1 zeros after the latitude").arg(zeros),
            {nmeaSentence(rmc), "$" + rmc, wrongSum(rmc), nmeaSentence(gga), "$" + gga, wrongSum(gga)}, 4);
    }
    // One byte of the fields replaced by each of these, at every place, in a
    // 64-byte body and a 100-byte one: only a star gets a line refused.
    const QByteArray longRmc = rmcField(9, "230394" + QByteArray(36, '9'));
    for (const QByteArray &body : {rmcBody, longRmc}) {
        for (qsizetype at = 6; at < body.size(); ++at) {
            QByteArrayList lines;
            for (const char byte : {'\0', '\x80', '\xff', '\r', ',', '*'}) {
                QByteArray changed = body;
                changed[at] = byte;
                lines << nmeaSentence(changed) << "$" + changed;
            }
            row(QStringLiteral("byte %1 of %2 replaced").arg(at).arg(body.size()), lines, 10);
        }
    }

    // The address: talkers, tags, and what frames them.
    QByteArrayList talkers;
    for (const char *talker : {"GP", "GN", "GL", "GA", "GB", "BD", "IN", "II"})
        talkers << nmeaSentence(talker + rmcBody.mid(2)) << nmeaSentence(talker + ggaBody.mid(2));
    row(QStringLiteral("known talkers"), talkers, 16);
    QByteArrayList others;
    for (const char *talker : {"XX", "gp", "G", "GPP", "PG", "\x80P", "G,", ",P"})
        others << nmeaSentence(talker + rmcBody.mid(2)) << nmeaSentence(talker + ggaBody.mid(2));
    for (const char *tag : {"GSV", "RMX", "rmc", "GG", "GGAA", "RM,", "RMC*"})
        others << nmeaSentence("GP" + QByteArray(tag) + rmcBody.mid(5));
    row(QStringLiteral("other talkers and tags"), others, 0);
    row(QStringLiteral("frames"),
        {"$GPRMC", "$GPRMC,", "$GPGGA,", "$GPRMC*", nmeaSentence("GPRMC"), nmeaSentence("GPRMC,"), "GPRMC,",
         " $GPRMC,", "$$GPRMC,", QByteArray("$GPRMC,\0", 8), "\x80GPRMC,", "$GPRMC\r,"},
        4);

    // Where the star stands and what follows it.
    const QByteArray sum = nmeaSentence(rmcBody).right(2);
    QByteArrayList stars;
    const QByteArrayList ends = {"*", "*" + sum.left(1), "*" + sum + "*", "**" + sum, "*" + sum + " ",
                                 "*" + sum + "\r", "*" + sum.left(1) + "G", "*G" + sum.right(1), "*" + sum + sum,
                                 " *" + sum};
    for (const QByteArray &end : ends)
        stars << "$" + rmcBody + end;
    row(QStringLiteral("misplaced stars and checksums"), stars, 0);
    // Every sum, its digits in either case, and each digit replaced by the
    // bytes next to the digits' ranges.
    QByteArrayList digits, neighbours;
    for (unsigned value = 0; value < 256; ++value) {
        // The last field chosen so that the body sums to `value`.
        const QByteArray body = rmcBody.chopped(1);
        const QByteArray hex = QByteArray::number(value, 16).rightJustified(2, '0');
        const char last = char(nmeaSentence(body).right(2).toUInt(nullptr, 16) ^ value);
        if (last == ',' || last == '*')
            continue;
        const QByteArray start = "$" + body + last + "*";
        digits << start + hex.toUpper() << start + hex;
        for (const char outside : QByteArray("/:@G`g"))
            neighbours << start + hex.left(1) + outside << start + outside + hex.right(1);
    }
    row(QStringLiteral("bytes next to the checksum digits"), neighbours, 0);
    row(QStringLiteral("every checksum digit in either case"), digits, int(digits.size()));

    // The numbers and signs read from the fields.
    QByteArrayList numbers;
    for (const char *text : {"", "7", "07", "-0", "-7", "12.", ".5", "-.5", "+5", " 12", "12 ", "0x10", "1e3", "1.5e-3",
                             "nan", "inf", "-inf", "1e39", "1234.567", "1234.5678", "12345", "12345.6", "9999.999",
                             "9999.9999", "99999.999", "-9999.999", "00000012.5", "99999999999", "-99999999999",
                             "2147483647", "2147483648", "1.", "--1", "1-", "1..2", "\x80\x80"})
        numbers << nmeaSentence(rmcField(7, text)) << nmeaSentence(rmcField(8, text))
                << nmeaSentence(QByteArray(ggaBody).replace("545.4", text));
    row(QStringLiteral("speed, heading and altitude"), numbers, int(numbers.size()));
    QByteArrayList positions;
    for (const char *text : {"", "4", "48", "480", "4807", "4807.", "4807.0", "4807.03", "48x7.5", "4807x5", "4807.5x",
                             "-4807.5", "4807.000000000001", "4807.999999999999", "4807.9999999999999999999",
                             "48075.5", "48070", "9999.9999", "99999.99999999999999", "4807.0380\x80", "\x80"}) {
        positions << nmeaSentence(rmcField(3, text)) << nmeaSentence(rmcField(5, text));
    }
    for (const char *sign : {"S", "s", "SS", "W", "w", "WW", "", "N", "E"})
        positions << nmeaSentence(rmcField(4, sign)) << nmeaSentence(rmcField(6, sign));
    for (const char *status : {"V", "v", "VV", "A", ""})
        positions << nmeaSentence(rmcField(2, status));
    row(QStringLiteral("positions, hemispheres and status"), positions, int(positions.size()));
}

void TestNmeaTwin::lines()
{
    QFETCH(QByteArrayList, lines);
    int taken = 0;
    for (const QByteArray &line : std::as_const(lines)) {
        Twins twins;
        for (const QByteArray &before : {nmeaSentence(ggaBody), nmeaSentence(rmcBody)})
            QVERIFY(twins.decode(before).isEmpty());
        bool took = false;
        const QString difference = twins.decode(line, &took);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        taken += took;
    }
    QTEST(taken, "taken");
}

void TestNmeaTwin::streams_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("fixes");
    const QByteArray gga = nmeaSentence(ggaBody), rmc = nmeaSentence(rmcBody);
    const QByteArray gga2 = nmeaSentence(QByteArray(ggaBody).replace("545.4", "12.9"));
    const QByteArray rmc2 = nmeaSentence(rmcField(1, "123520"));
    // A first line of 0 to 130 bytes: every later line end, of each kind,
    // falls on every byte around the 64-byte borders.
    for (int first = 0; first <= 130; ++first)
        QTest::newRow(qPrintable(QStringLiteral("first line of %1 bytes").arg(first)))
            << QByteArray(QByteArray(first, 'x') + "\n" + gga + "\r\n" + rmc + "\n" + gga2 + "\r" + rmc2 + "\n\r" + rmc)
            << 3;
    QTest::newRow("empty lines and line ends only") << QByteArray("\n\r\n\r\r\n\n" + rmc + "\r\r\n\n") << 1;
    QTest::newRow("NUL and high bytes")
        << QByteArray(QByteArray(70, '\0') + "\n" + rmc + "\x80\n" + nmeaSentence(rmcField(1, "\x80\xff")) + "\n"
                      + nmeaSentence(rmcField(1, QByteArray("1\0\x80", 3))) + QByteArray("\n\0\n", 3) + rmc)
        << 3;
    // The longest line taken and the shortest refused, each a valid RMC.
    const auto rmcOfLength = [](qsizetype length) {
        const QByteArray pad(length - nmeaSentence(rmcBody).size(), '0');
        return nmeaSentence(rmcField(3, "4807.038" + pad));
    };
    const qsizetype longest = NmeaLineAssembler::maxLineLength;
    QTest::newRow("lines of the longest length and one more")
        << QByteArray(rmcOfLength(longest) + "\r\n" + rmcOfLength(longest + 1) + "\n" + rmcOfLength(longest)) << 2;
}

void TestNmeaTwin::streams()
{
    QFETCH(QByteArray, stream);
    const QList<GpsFix> plain = NmeaPlainDecoder().decodeStream(stream);
    QTEST(int(plain.size()), "fixes");
    for (const qsizetype piece : {1, 5, 16, 63, 64, 65, 4096})
        QCOMPARE(fastFixes(stream, piece), plain);
}

// The fast decoder's table of digit values against the standard library's
// reading: one byte's wrong value would only show in the lines whose sum it
// happens to give.
void TestNmeaTwin::checksumDigitOfEveryByte()
{
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        unsigned value = 0;
        const bool digit = std::from_chars(&c, &c + 1, value, 16).ec == std::errc();
        QCOMPARE(nmeaHexDigit(c), digit ? int(value) : -1);
    }
}

void TestNmeaTwin::captures()
{
    const QString dir = sharedDataDir() + QStringLiteral("/nmea");
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    if (sharedDataDir().isEmpty() || names.isEmpty())
        QSKIP("no ../shared/nmea captures");
    int taken = 0;
    for (const QString &name : names) {
        QFile file(dir + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stream = file.readAll();
        Twins twins;
        int lineNumber = 0;
        for (const QByteArray &line : stream.split('\n')) {
            ++lineNumber;
            bool took = false;
            const QString difference = twins.decode(line.endsWith('\r') ? line.chopped(1) : line, &took);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("%1:%2: %3").arg(name).arg(lineNumber).arg(difference)));
            taken += took;
        }
        const QList<GpsFix> plain = NmeaPlainDecoder().decodeStream(stream);
        for (const qsizetype piece : {7, 64, 4096})
            QCOMPARE(fastFixes(stream, piece), plain);
    }
    QVERIFY2(taken > 1000,
             qPrintable(QStringLiteral("%1 sentences taken from %2 captures").arg(taken).arg(names.size())));
}

QTEST_APPLESS_MAIN(TestNmeaTwin)
#include "test_nmea_twin.moc"
