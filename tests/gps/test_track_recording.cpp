// SPDX-License-Identifier: GPL-3.0-or-later
// Track files: the line format both ways, the file name, and the recording
// commands of the window with their messages, name collisions that must
// leave older tracks alone, and files or lines that cannot be written.
#include "GpsTestSupport.h"
#include "ModalAnswers.h"
#include "OrvaneUI.h"
#include "TestSupport.h"
#include "TrackFileReader.h"
#include "TrackLine.h"
#include "TrackRecorder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>
#include <ctime>
#include <sys/resource.h>

Q_DECLARE_METATYPE(GpsFix)

namespace {
const QString tracksDir = QStringLiteral("/diska/MyPrograms");

GpsFix exampleFix()
{
    return GpsFix{"123519", "230394", 115166646, 481172995, 22, 84, 545};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        files.insert(name, readAll(folder + QLatin1Char('/') + name));
    return files;
}

// A window with a known position and the track folder in place.
struct Recorder : OrvaneUI
{
    TempDeviceRoot root;
    QStringList texts;

    explicit Recorder(bool withFolder = true)
    {
        if (withFolder)
            root.mkdir(tracksDir);
        gpsLong = 1;
        gpsLat = 1;
    }
    QString folder() const { return root.path() + tracksDir; }
    // A start that works shows no box; one that is refused shows one.
    void start(bool refused = false)
    {
        if (refused)
            closeNextBox(&texts);
        StartRecGpsLog();
    }
    void stop()
    {
        closeNextBox(&texts);
        StopRecGpsLog();
    }
};

// Soft limit on file sizes for the test's own process, put back afterwards.
struct FileSizeLimit
{
    rlimit saved{};
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
};
} // namespace

class TestTrackRecording : public QObject
{
    Q_OBJECT
private slots:
    void lineFormat();
    void lineParsing_data();
    void lineParsing();
    void readerLines();
    void fileName();
    void startNeedsAPosition();
    void startTwiceKeepsTheFirstRecording();
    void stopWithoutStart();
    void takenNamesStayIntact();
    void namedAfterTheLocalTime();
    void folderThatCannotHoldTheFile();
    void lineThatCannotBeWritten();
};

void TestTrackRecording::lineFormat()
{
    QCOMPARE(formatTrackLine(exampleFix()), QByteArray("123519,230394,115166646,481172995,22,84,545\n"));
    const GpsFix southWest{"235959.00", "010100", -1223263923, -476619790, 0, 359, -12};
    QCOMPARE(formatTrackLine(southWest), QByteArray("235959.00,010100,-1223263923,-476619790,0,359,-12\n"));
    QCOMPARE(parseTrackLine(formatTrackLine(southWest).chopped(1)), southWest);
}

void TestTrackRecording::lineParsing_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<GpsFix>("fix");
    QTest::newRow("example") << QByteArray("123519,230394,115166646,481172995,22,84,545") << exampleFix();
    QTest::newRow("three fields") << QByteArray("1,2,3") << GpsFix{"1", "2", 3, 0, 0, 0, 0};
    QTest::newRow("not numbers") << QByteArray("a,b,11x,,+7, 8 ,-0") << GpsFix{"a", "b", 0, 0, 7, 8, 0};
    QTest::newRow("beyond 32 bits") << QByteArray(",,2147483648,-2147483648") << GpsFix{"", "", 0, INT_MIN, 0, 0, 0};
    QTest::newRow("more fields") << QByteArray("t,d,1,2,3,4,5,6,7") << GpsFix{"t", "d", 1, 2, 3, 4, 5};
    QTest::newRow("empty") << QByteArray() << GpsFix{};
}

void TestTrackRecording::lineParsing()
{
    QFETCH(QByteArray, line);
    QTEST(parseTrackLine(line), "fix");
}

void TestTrackRecording::readerLines()
{
    TempDeviceRoot root;
    const QString path = root.place(QStringLiteral("/t.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("123519,230394\r\n\r\n" + formatTrackLine(exampleFix()) + "last,line");
    file.close();
    TrackFileReader reader;
    QVERIFY(reader.open(path));
    QByteArrayList lines;
    QByteArray line;
    while (reader.nextLine(line))
        lines << line;
    QCOMPARE(lines, QByteArrayList({"123519,230394", "", formatTrackLine(exampleFix()).chopped(1), "last,line"}));
    QVERIFY(reader.open(path));
    GpsFix fix;
    QVERIFY(reader.next(fix));
    QCOMPARE(fix.date, QByteArray("230394"));
}

void TestTrackRecording::fileName()
{
    QCOMPARE(trackBaseName(QDateTime(QDate(2007, 3, 8), QTime(9, 5, 4))), QStringLiteral("200738954"));
    QCOMPARE(trackBaseName(QDateTime(QDate(2007, 11, 1), QTime(0, 0, 0))),
             trackBaseName(QDateTime(QDate(2007, 1, 11), QTime(0, 0, 0))));
    QCOMPARE(trackBaseName(QDateTime(QDate(2010, 12, 31), QTime(23, 59, 59))), QStringLiteral("20101231235959"));
}

void TestTrackRecording::startNeedsAPosition()
{
    Recorder w;
    w.gpsLong = 0;
    w.gpsLat = 481172995;
    w.start(true);
    QCOMPARE(w.texts, QStringList{QStringLiteral("Reconnect BluetoothGPS")});
    QCOMPARE(w.recording, char(0));
    QVERIFY(folderContents(w.folder()).isEmpty());

    // West and south are positions too.
    w.texts.clear();
    w.gpsLong = -1;
    w.gpsLat = -1;
    w.start();
    QCOMPARE(w.texts, QStringList());
    QCOMPARE(w.recording, char(1));

    // The position is asked for first, also while a recording runs (the
    // receiver lost its fix); that recording goes on.
    w.gpsLong = 0;
    w.gpsLat = 0;
    w.start(true);
    QCOMPARE(w.texts, QStringList{QStringLiteral("Reconnect BluetoothGPS")});
    QCOMPARE(w.recording, char(1));
}

void TestTrackRecording::startTwiceKeepsTheFirstRecording()
{
    Recorder w;
    w.start();
    QCOMPARE(w.recording, char(1));
    const QStringList files = QDir(w.folder()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString path = w.folder() + QLatin1Char('/') + files.first();
    w.handleFix(exampleFix());
    // Flushed at once: the line is in the file while the recording runs.
    QCOMPARE(readAll(path), QByteArray("123519,230394,115166646,481172995,22,84,545\n"));

    w.start(true);
    QCOMPARE(w.texts, QStringList{QStringLiteral("RecordHasBeenRunInTheProcess")});
    GpsFix second = exampleFix();
    second.time = "123520";
    w.handleFix(second);
    QCOMPARE(QDir(w.folder()).entryList(QDir::Files), files);
    QCOMPARE(readAll(path), QByteArray("123519,230394,115166646,481172995,22,84,545\n"
                                       "123520,230394,115166646,481172995,22,84,545\n"));
    w.stop();
    QCOMPARE(w.texts.last(), QStringLiteral("Record Success"));
    QCOMPARE(w.recording, char(0));
    QVERIFY(!w.trackFile && !w.trackStream);
    w.handleFix(second); // no longer recording
    QCOMPARE(readAll(path).count('\n'), 2);
}

void TestTrackRecording::stopWithoutStart()
{
    Recorder w;
    const QString older = w.folder() + QStringLiteral("/older.txt");
    QFile file(older);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("1,2,3,4,5,6,7\n") == 14);
    file.close();
    w.stop();
    QCOMPARE(w.texts, QStringList{QStringLiteral("Record Success")});
    QCOMPARE(folderContents(w.folder()), (QMap<QString, QByteArray>{{"older.txt", "1,2,3,4,5,6,7\n"}}));
}

// The phone's clock shows local time, and so do the names: in Beijing
// (UTC+8, no summer time) a recording is named eight hours after UTC.
void TestTrackRecording::namedAfterTheLocalTime()
{
    const QByteArray oldZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    Recorder w;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(8 * 3600);
    w.start();
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(8 * 3600);
    w.stop();
    if (hadZone)
        qputenv("TZ", oldZone);
    else
        qunsetenv("TZ");
    tzset();
    const QStringList files = QDir(w.folder()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QStringList expected{trackBaseName(before) + ".txt", trackBaseName(after) + ".txt"};
    QVERIFY2(expected.contains(files.first()), qPrintable(files.first() + " not " + expected.join(" or ")));
}

void TestTrackRecording::takenNamesStayIntact()
{
    // Tracks already named after this second and the next two (the start
    // may fall in either), one with a second file already beside it.
    Recorder w;
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 3; ++s) {
        const QString name = trackBaseName(now.addSecs(s));
        for (const QString &taken : {name + ".txt", name + "-2.txt"}) {
            QFile file(w.folder() + QLatin1Char('/') + taken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("older track " + taken.toLatin1() + "\n");
        }
    }
    const QMap<QString, QByteArray> before = folderContents(w.folder());
    w.start();
    w.handleFix(exampleFix());
    w.stop();
    QCOMPARE(w.texts, QStringList{QStringLiteral("Record Success")});

    QMap<QString, QByteArray> after = folderContents(w.folder());
    QCOMPARE(after.size(), before.size() + 1);
    for (auto it = before.begin(); it != before.end(); ++it)
        QCOMPARE(after.take(it.key()), it.value());
    QVERIFY2(after.firstKey().endsWith(QLatin1String("-3.txt")), qPrintable(after.firstKey()));
    QCOMPARE(after.first(), QByteArray("123519,230394,115166646,481172995,22,84,545\n"));

    // The same rule without the clock: the first free name is taken, empty.
    const QString name = after.firstKey().chopped(6); // less "-3.txt"
    QFile *file = createTrackFile(w.folder(), name);
    QVERIFY(file);
    delete file;
    QCOMPARE(readAll(w.folder() + QLatin1Char('/') + name + "-4.txt"), QByteArray());
}

void TestTrackRecording::folderThatCannotHoldTheFile()
{
    Recorder w(false); // no track folder
    w.start(true);
    QCOMPARE(w.texts, QStringList{QStringLiteral("Record Failed")});
    QCOMPARE(w.recording, char(0));
    QVERIFY(!w.trackFile && !w.trackStream);
    w.handleFix(exampleFix());

    // A file where the folder should be: not "exists", so no other name is tried.
    QFile blocker(w.root.place(tracksDir));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.texts.clear();
    w.start(true);
    QCOMPARE(w.texts, QStringList{QStringLiteral("Record Failed")});
    QCOMPARE(w.recording, char(0));
}

void TestTrackRecording::lineThatCannotBeWritten()
{
    Recorder w;
    w.start();
    QVERIFY(w.recording == 1);
    {
        FileSizeLimit limit(60); // room for the first line and part of the second
        w.handleFix(exampleFix());
        QCOMPARE(w.recording, char(1));
        w.handleFix(exampleFix());
    }
    QCOMPARE(w.recording, char(0)); // stopped at once
    QVERIFY(!w.trackFile && !w.trackStream);
    w.stop();
    QCOMPARE(w.texts, QStringList{QStringLiteral("Record Failed")});
    w.stop();
    QCOMPARE(w.texts.last(), QStringLiteral("Record Success"));
}

QTEST_MAIN(TestTrackRecording)
#include "test_track_recording.moc"
