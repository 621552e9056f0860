// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's command line, through the real program: --help and --version
// without a display, and a source that names nothing: one line and status 2
// before any window opens. And orvanetool watch at its edges.
#include "TestSupport.h"
#include "ToolRun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Runs the viewer and orvanetool as separate processes and judges them only by exit status,
// standard output and standard error. runViewer starts the viewer without a display, waits for it
// and packs the three results into a Run, which the help, version and refusal tests compare. The
// refusal test takes its arguments, environment and expected words from a table. The watch test
// goes through runOrvanetool instead and writes its own short log to replay.
struct Run
{
    // Stays -1 when the program times out or crashes; the tests expect 0 or 2, so both cases fail
    // the comparison.
    int exitCode = -1;
    QByteArray out, err;
};

// A null gpsEnvironment leaves ORVANE_GPS as the test process has it; any other string, even an
// empty one, is set.
Run runViewer(const QStringList &arguments, const QString &gpsEnvironment = QString())
{
    QProcess viewer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display at all: neither the help nor a refusal may need one.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // With xcb named and no display to connect to, a GUI application set up too early would abort,
    // and the status would be neither 0 nor 2.
    env.remove(QStringLiteral("DISPLAY"));
    if (!gpsEnvironment.isNull())
        env.insert(QStringLiteral("ORVANE_GPS"), gpsEnvironment);
    viewer.setProcessEnvironment(env);
    startTargetProgram(viewer, qEnvironmentVariable("ORVANE_BIN"), arguments);
    Run run;
    // The second wait lets the killed process end before the QProcess is destroyed; the Run goes
    // back with -1 and no output.
    if (!viewer.waitForFinished(timeScaled(10000))) {
        viewer.kill();
        viewer.waitForFinished();
        return run;
    }
    // exitCode() means something only after a normal exit, so a crash is turned into -1.
    run.exitCode = viewer.exitStatus() == QProcess::NormalExit ? viewer.exitCode() : -1;
    run.out = viewer.readAllStandardOutput();
    run.err = viewer.readAllStandardError();
    return run;
}
} // namespace

class TestViewerCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void helpAndVersion()
    {
        const Run help = runViewer({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const char *word : {"--gps SOURCE", "ORVANE_GPS", "ORVANE_ROOT", "ORVANE_TIME_SCALE", "replay:FILE"})
            QVERIFY2(help.out.contains(word), word);
        const Run version = runViewer({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        // The literals around ORVANE_VERSION join at compile time, and the exact comparison allows
        // no further output.
        QCOMPARE(version.out, QByteArray("orvane " ORVANE_VERSION "\n"));
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("unknown scheme") << QStringList{"--gps", "bt://00:11"} << QString() << QByteArray("unknown source");
        QTest::newRow("port beyond 65535") << QStringList{"--gps", "gpsd://host:99999"} << QString() << QByteArray("99999");
        QTest::newRow("missing replay file") << QStringList{"--gps", "replay:/nonexistent.nmea"} << QString()
                                             << QByteArray("cannot read /nonexistent.nmea");
        QTest::newRow("speed 0") << QStringList{"--gps", "/dev/ttyUSB0@0"} << QString() << QByteArray("speed '0'");
        QTest::newRow("speed abc") << QStringList{"--gps", "/dev/ttyUSB0@abc"} << QString() << QByteArray("speed 'abc'");
        // The message has to name where the bad source came from, here the variable and not the
        // option.
        QTest::newRow("from the environment") << QStringList{} << QStringLiteral("nonsense:x")
                                              << QByteArray("ORVANE_GPS: unknown source");
        // The variable alone names a plain gpsd source, so a complaint about port 0 under "--gps"
        // shows that the option was the one read.
        QTest::newRow("the option wins") << QStringList{"--gps", "gpsd://h:0"} << QStringLiteral("gpsd")
                                         << QByteArray("--gps: port 0");
        QTest::newRow("unknown option") << QStringList{"--gsp", "gpsd"} << QString() << QByteArray("Unknown option 'gsp'");
        QTest::newRow("an argument") << QStringList{"map.mapdata"} << QString() << QByteArray("unexpected argument");
    }
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(QByteArray, says);
        const Run run = runViewer(arguments, environment);
        QCOMPARE(run.exitCode, 2);
        // Exactly one line feed also rules out extra warnings from Qt; on failure the whole error
        // text is printed.
        QVERIFY2(run.err.startsWith("orvane: ") && run.err.count('\n') == 1 && run.err.contains(says),
                 run.err.constData());
        QVERIFY(run.out.isEmpty());
    }

    void watchEdges()
    {
        QTemporaryDir dir;
        const ToolRun missing = runOrvanetool({QStringLiteral("watch"), dir.filePath(QStringLiteral("ttyUSB0"))});
        QCOMPARE(missing.exitCode, 2);
        QCOMPARE(missing.err.count('\n'), 1);
        QVERIFY(missing.err.contains("No such file"));
        QCOMPARE(runOrvanetool({QStringLiteral("watch"), QStringLiteral("gpsd@4800")}).exitCode, 2);
        QCOMPARE(runOrvanetool({QStringLiteral("watch"), QStringLiteral("gpsd"), QStringLiteral("--count"),
                                QStringLiteral("0")})
                     .exitCode,
                 2);

        // A replay: --count ends it; so does the end of the log.
        const QString log = dir.filePath(QStringLiteral("log.nmea"));
        QByteArray lines;
        // Five fixes one second apart, 120000 to 120004, so the number of output lines tells how
        // far the replay got.
        for (int s = 0; s < 5; ++s)
            lines += "$GPRMC,12000" + QByteArray::number(s) + ",A,4807.038,N,01131.000,E,022.4,084.4,230394,,\n";
        QVERIFY(writeFileBytes(log, lines));
        ToolRun watch = runOrvanetool({QStringLiteral("watch"), QStringLiteral("replay:") + log + QStringLiteral("@50"),
                                       QStringLiteral("--count"), QStringLiteral("3")});
        QCOMPARE(watch.exitCode, 0);
        QCOMPARE(watch.out.count('\n'), 3);
        // 48 degrees 7.038 minutes is 48.1173, so the position comes out in about ten-millionths
        // of a degree; the last digits differ from the exact 481173000 and are pinned as printed.
        QVERIFY(watch.out.startsWith("{\"time\":\"120000\",\"date\":\"230394\",\"lon\":115166646,\"lat\":481172995"));
        watch = runOrvanetool({QStringLiteral("watch"), QStringLiteral("replay:") + log + QStringLiteral("@50")});
        QCOMPARE(watch.exitCode, 0);
        QCOMPARE(watch.out.count('\n'), 5);
    }
};

QTEST_GUILESS_MAIN(TestViewerCommandLine)
#include "test_viewer_command_line.moc"
