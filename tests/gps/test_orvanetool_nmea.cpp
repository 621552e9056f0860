// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool nmea: the JSON lines it prints, its arguments and refusals, and
// the real receiver captures of ../shared/nmea decoded in full.
#include "GpsTestSupport.h"
#include "TestSupport.h"
#include "ToolRun.h"

#include <QFile>
#include <QTest>

namespace {
// Runs orvanetool's nmea command on sentences fed through standard input and on capture files,
// then compares exit status, standard output and standard error with fixed expectations. Slots
// ending in _data fill the tables, and Qt Test calls the slot of the same base name once per row.
// The output is treated as one JSON object per line for each accepted RMC sentence, so a count of
// newlines is a count of positions. Tests that need captures build their paths through one helper
// and are skipped when the files are absent.
const QByteArray example = "$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W*6A\r\n"
                            "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
                            "$GPRMC,123519,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W*6A";
// Degrees are scaled by 10,000,000 and each minute counts as 166666, with fractions cut off:
// 4807.038 gives 480000000 + 7 * 166666 + 6333 = 481172995. The first object has height 0 because
// no GGA has come yet; the second takes 545 from 545.4. It also proves that a last line without a
// line end is still decoded.
const QByteArray exampleJson =
    "{\"time\":\"123519\",\"date\":\"230394\",\"lon\":115166646,\"lat\":481172995,\"speed\":22,\"heading\":84,"
    "\"height\":0}\n"
    "{\"time\":\"123519\",\"date\":\"230394\",\"lon\":115166646,\"lat\":481172995,\"speed\":22,\"heading\":84,"
    "\"height\":545}\n";

// With an empty shared directory this would yield a path starting at "/nmea/", so callers test
// sharedDataDir() before they use the result.
QString capture(const QString &name)
{
    return sharedDataDir() + QStringLiteral("/nmea/") + name;
}
} // namespace

class TestOrvanetoolNmea : public QObject
{
    Q_OBJECT
private slots:
    void standardInput_data();
    void standardInput();
    void textsEscapedForJson();
    void refusals_data();
    void refusals();
    void help();
    void everyRmcOfACapture_data();
    void everyRmcOfACapture();
    void valuesReadOffCaptures_data();
    void valuesReadOffCaptures();
};

// Leaving out the file and giving "-" must both select standard input, so the two rows share one
// expected output.
void TestOrvanetoolNmea::standardInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no file") << QStringList{"nmea"};
    QTest::newRow("-") << QStringList{"nmea", "-"};
}

void TestOrvanetoolNmea::standardInput()
{
    QFETCH(QStringList, arguments);
    const ToolRun run = runOrvanetool(arguments, 60000, example);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, exampleJson);
    QCOMPARE(run.err, QByteArray());

    // Input with no RMC sentence is not an error: a comment and a GSV sentence give status 0 and
    // no output at all.
    const ToolRun nothing = runOrvanetool(arguments, 60000, "# only a comment\n$GPGSV,1,1,00*79\n");
    QCOMPARE(nothing.exitCode, 0);
    QCOMPARE(nothing.out, QByteArray());
}

void TestOrvanetoolNmea::textsEscapedForJson()
{
    // The seven commas after the status A put the second odd text in the ninth field, the date.
    // Coordinates, speed and heading stay empty and must come out as 0. The helper adds the
    // checksum, so the odd bytes do not get the line rejected.
    const QByteArray line = nmeaSentence("GPRMC,1\"2\\3\x01\x7f\x80\xff,A,,,,,,,d\te,") + "\n";
    const ToolRun run = runOrvanetool({"nmea"}, 60000, line);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("{\"time\":\"1\\\"2\\\\3\\u0001\x7f\\u0080\\u00ff\",\"date\":\"d\\u0009e\",\"lon\":0,"
                                 "\"lat\":0,\"speed\":0,\"heading\":0,\"height\":0}\n"));
}

void TestOrvanetoolNmea::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("missing file") << QStringList{"nmea", "/nonexistent/capture.log"} << 2;
    // A folder exists, unlike the path in the row before, so a check for existence alone would not
    // refuse it.
    QTest::newRow("a folder") << QStringList{"nmea", "/"} << 2;
    QTest::newRow("two files") << QStringList{"nmea", "a.log", "b.log"} << 2;
    QTest::newRow("unknown option") << QStringList{"nmea", "--fast"} << 2;
}

// A refusal must leave standard output empty, so that a program reading the JSON never gets
// partial data along with a failure status.
void TestOrvanetoolNmea::refusals()
{
    QFETCH(QStringList, arguments);
    const ToolRun run = runOrvanetool(arguments);
    QTEST(run.exitCode, "status");
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err.count('\n'), 1); // one line of reason
}

// Help that was asked for is a success: it goes to standard output with status 0, whereas refusals
// write to standard error.
void TestOrvanetoolNmea::help()
{
    const ToolRun run = runOrvanetool({"nmea", "--help"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains("FILE"));
    QCOMPARE(run.err, QByteArray());
}

void TestOrvanetoolNmea::everyRmcOfACapture_data()
{
    // Lines that begin with an RMC tag of a known talker and carry a valid
    // checksum or none, counted in each capture; RMC sentences glued after
    // another one inside a line are not among them.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rmc");
    // A count of 0, as for hp58534a.log, still demands status 0 and empty output.
    const std::pair<const char *, int> rows[] = {
        {"bt-q818.log", 10},         {"bt451.log", 17},
        {"ch-4711.log", 14},         {"firefly-II.log", 23},
        {"gp-320fw-2019-04-07-coldboot.log", 13}, // 17 begin with RMC, 4 fail the checksum
        {"haicom-305N.log", 74},     {"hp58534a.log", 0},
        {"meinberg-gps164.log", 90}, {"nmea-rtk.log", 122},
        {"nokia-ld-4w.log", 19},     {"quectel-l76k-nmea.log", 150},
        {"quectel.log", 42},         {"sirfstarv-nmea.log", 59},
        {"telit-he910.log", 224},    {"telit-pls83-w.log", 20},
        {"tr737A+.log", 10},         {"triton400.log", 4},
        {"ublox-lea-5q.log", 9},     {"ublox-zed-f9p-nmea.log", 29},
    };
    for (const auto &[file, rmc] : rows)
        QTest::newRow(file) << QString::fromLatin1(file) << rmc;
}

// Standard error must stay empty even for captures with bad checksums: rejected sentences are
// dropped without a message.
void TestOrvanetoolNmea::everyRmcOfACapture()
{
    QFETCH(QString, file);
    if (sharedDataDir().isEmpty() || !QFile::exists(capture(file)))
        QSKIP("no ../shared/nmea captures");
    const ToolRun run = runOrvanetool({"nmea", capture(file)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // The cast matches the int column, since QTEST needs both sides to have the same type.
    QTEST(int(run.out.count('\n')), "rmc");
}

// The haicom sentence quoted below shows the sign and the cut: 2712.6520 S is -(270000000 + 12 *
// 166666 + 108666) = -272108658, and heading 133.96 becomes 133.
void TestOrvanetoolNmea::valuesReadOffCaptures_data()
{
    // A fix and the last RMC of several captures, worked out by hand from
    // their sentences: hemispheres, 2 to 8 minute decimals, talkers GN, GL,
    // GA, status V, GGA before or after RMC, GGA with bad checksums, garbage.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("json");
    // The index counts output lines from 0, so 121 is the last of the 122 positions in
    // nmea-rtk.log. It is part of the row name because several captures appear more than once.
    const auto row = [](const char *file, int index, const char *json) {
        QTest::newRow(qPrintable(QStringLiteral("%1 #%2").arg(QLatin1String(file)).arg(index)))
            << QString::fromLatin1(file) << index << QByteArray(json);
    };
    // $GPRMC,095304.802,A,2712.6520,S,15303.1397,E,0.00,133.96,080407,,,A*78 after a GGA at 3.x m
    row("haicom-305N.log", 6, R"({"time":"095304.802","date":"080407","lon":1530523281,"lat":-272108658,"speed":0,"heading":133,"height":3})");
    // the first sentences have status V: a stale position, not shown
    row("haicom-305N.log", 0, R"({"time":"095255.810","date":"080407","lon":0,"lat":0,"speed":0,"heading":0,"height":0})");
    row("bt451.log", 16, R"({"time":"143308.50","date":"091209","lon":235783441,"lat":557802690,"speed":32,"heading":221,"height":127})");
    row("telit-pls83-w.log", 0, R"({"time":"043539.00","date":"040925","lon":14603044,"lat":435531678,"speed":0,"heading":0,"height":250})");
    row("telit-pls83-w.log", 19, R"({"time":"043548.00","date":"040925","lon":14603045,"lat":435531665,"speed":0,"heading":0,"height":250})");
    row("nmea-rtk.log", 0, R"({"time":"132819.60","date":"180320","lon":-937505688,"lat":415749636,"speed":0,"heading":124,"height":278})");
    row("nmea-rtk.log", 121, R"({"time":"133901.50","date":"180320","lon":-937505947,"lat":415750277,"speed":0,"heading":273,"height":280})");
    row("tr737A+.log", 3, R"({"time":"071736.000","date":"111111","lon":-1213140737,"lat":440688597,"speed":0,"heading":0,"height":1134})");
    row("meinberg-gps164.log", 89, R"({"time":"221121.00","date":"181223","lon":120126666,"lat":477034971,"speed":0,"heading":0,"height":0})");
    row("gp-320fw-2019-04-07-coldboot.log", 0, R"({"time":"000345.03","date":"070419","lon":115846609,"lat":481499877,"speed":0,"heading":0,"height":460})");
    row("gp-320fw-2019-04-07-coldboot.log", 12, R"({"time":"000435.00","date":"220899","lon":0,"lat":0,"speed":0,"heading":0,"height":0})");
    row("quectel.log", 41, R"({"time":"022102.00","date":"071020","lon":1747345454,"lat":-367459884,"speed":0,"heading":301,"height":56})");
    // Zero coordinates do not imply that the rest is zero: heading 159 and height 165 are still
    // reported.
    row("ch-4711.log", 13, R"({"time":"135704.997","date":"051209","lon":0,"lat":0,"speed":0,"heading":159,"height":165})");
    row("triton400.log", 3, R"({"time":"030133.0","date":"010413","lon":-801898375,"lat":266362524,"speed":0,"heading":219,"height":20})");
    row("firefly-II.log", 22, R"({"time":"010009.00","date":"080710","lon":-1219611611,"lat":372610139,"speed":0,"heading":0,"height":0})");
    row("sirfstarv-nmea.log", 58, R"({"time":"021033.000","date":"050219","lon":-1213142570,"lat":440689263,"speed":0,"heading":359,"height":1124})");
    // This receiver sends RMC before GGA, so the first position has height 0 and the next one, 0.2
    // seconds later, carries the 76 read in between.
    row("quectel-l76k-nmea.log", 0, R"({"time":"055234.000","date":"050826","lon":-1223263923,"lat":476619790,"speed":0,"heading":286,"height":0})");
    row("quectel-l76k-nmea.log", 1, R"({"time":"055234.200","date":"050826","lon":-1223263923,"lat":476619790,"speed":0,"heading":286,"height":76})");
}

void TestOrvanetoolNmea::valuesReadOffCaptures()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    if (sharedDataDir().isEmpty() || !QFile::exists(capture(file)))
        QSKIP("no ../shared/nmea captures");
    const ToolRun run = runOrvanetool({"nmea", capture(file)});
    QCOMPARE(run.exitCode, 0);
    // The newline after the last object leaves an empty final element, so 122 positions split into
    // 123 elements. The bound check comes first because at() must not be given an index past the
    // end.
    const QByteArrayList lines = run.out.split('\n');
    QVERIFY(index < lines.size());
    QTEST(lines.at(index), "json");
}

// The generated moc file is included after the class because Q_OBJECT is used in a source file,
// not in a header.
QTEST_MAIN(TestOrvanetoolNmea)
#include "test_orvanetool_nmea.moc"
