// SPDX-License-Identifier: GPL-3.0-or-later
// Track recording on file systems that fail it: a track folder on a nearly
// full file system and on a read-only one ("Record Failed", and what was
// written before stays whole), and the program killed during a recording
// (every line of the file is whole).
//
// The file systems are small tmpfs mounts in a private mount namespace of a
// child process (this program run again with --child), so that nothing is
// ever mounted on the machine itself; where the namespace cannot be had (no
// privilege), those cases are skipped with a message.
#include "GpsTestSupport.h"
#include "ModalAnswers.h"
#include "OrvaneUI.h"
#include "TestSupport.h"
#include "TrackLine.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace {
const QString tracksDir = QStringLiteral("/diska/MyPrograms");
const GpsFix sampleFix{"123519", "230394", 115166646, 481172995, 22, 84, 545};
constexpr int noNamespace = 77; // the child's status when it may not make its namespace

// The track files of a folder: their names and contents.
QMap<QString, QByteArray> tracks(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile file(folder + u'/' + name);
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

// A private mount namespace for this (still single-threaded) process, with a
// tmpfs of `size` on `folder`; nothing propagates to the machine's mounts.
bool mountPrivateTmpfs(const QByteArray &folder, const char *size)
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const QByteArray options = QByteArray("size=") + size + ",mode=0755";
    return mount("tmpfs", folder.constData(), "tmpfs", 0, options.constData()) == 0;
}

// The child: records on the file system `how` ("full" or "readonly") under
// the device root ORVANE_ROOT and prints what it saw as one JSON object.
int recordOnFailingFileSystem(int argc, char **argv, const QString &how)
{
    const QByteArray root = qgetenv("ORVANE_ROOT");
    const QByteArray folder = root + tracksDir.toLatin1();
    if (!mountPrivateTmpfs(folder, "12k")) // three pages: the older track, the filler, the new track
        return noNamespace;
    const QString tracksFolder = QFile::decodeName(folder);
    // An older track, and for "full" a filler that leaves one page of room.
    QFile older(tracksFolder + "/2007389540.txt");
    if (!older.open(QIODevice::WriteOnly) || older.write(formatTrackLine(sampleFix)) <= 0)
        return 1;
    older.close();
    if (how == u"full") {
        QFile filler(tracksFolder + "/filler.bin");
        if (!filler.open(QIODevice::WriteOnly) || filler.write(QByteArray(4096, 'f')) != 4096)
            return 1;
    } else if (mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        return 1;
    }
    const QMap<QString, QByteArray> before = tracks(tracksFolder);

    QApplication app(argc, argv);
    OrvaneUI w;
    w.gpsLong = 1;
    w.gpsLat = 1;
    QStringList boxes;
    int fixes = 0;
    if (how == u"readonly")
        closeNextBox(&boxes); // the start is refused
    w.StartRecGpsLog();
    while (w.recording == 1 && fixes < 1000) {
        w.handleFix(sampleFix);
        ++fixes;
    }
    if (how == u"full") {
        closeNextBox(&boxes);
        w.StopRecGpsLog();
    }
    QMap<QString, QByteArray> after = tracks(tracksFolder);
    QJsonObject seen{{"boxes", QJsonValue::fromVariant(boxes)}, {"fixes", fixes}};
    bool olderKept = true;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        olderKept = olderKept && after.take(it.key()) == it.value();
    seen.insert("olderKept", olderKept);
    seen.insert("newTracks", after.size());
    if (!after.isEmpty())
        seen.insert("track", QString::fromLatin1(after.first()));
    std::fputs(QJsonDocument(seen).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}

// The child of the kill test: records one line a millisecond until killed,
// telling the parent on standard output after each line.
int recordUntilKilled(int argc, char **argv)
{
    QApplication app(argc, argv);
    OrvaneUI w;
    w.gpsLong = 1;
    w.gpsLat = 1;
    w.StartRecGpsLog();
    for (;;) {
        w.handleFix(sampleFix);
        std::fputs(w.recording == 1 ? "line\n" : "failed\n", stdout);
        std::fflush(stdout);
        QTest::qSleep(1);
    }
}

struct Child
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// This program again as the child `how`, on the device root.
void startChild(QProcess &child, const TempDeviceRoot &root, const QString &how)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVANE_ROOT", root.path());
    child.setProcessEnvironment(env);
    startTargetProgram(child, QCoreApplication::applicationFilePath(), {"--child", how});
}

Child runChild(const TempDeviceRoot &root, const QString &how)
{
    QProcess child;
    startChild(child, root, how);
    Child result;
    if (child.waitForFinished(timeScaled(60000)) && child.exitStatus() == QProcess::NormalExit)
        result.status = child.exitCode();
    result.out = child.readAllStandardOutput();
    result.err = child.readAllStandardError();
    return result;
}

// Every line of a track whole: the fix's line, over and over.
void checkWholeLines(const QByteArray &track, int atLeast)
{
    const QByteArray line = formatTrackLine(sampleFix);
    QVERIFY2(track.size() % line.size() == 0, qPrintable(QStringLiteral("%1 bytes").arg(track.size())));
    QVERIFY(track.size() / line.size() >= atLeast);
    QCOMPARE(track, line.repeated(track.size() / line.size()));
}
} // namespace

class TestTrackFilesystem : public QObject
{
    Q_OBJECT
private slots:
    void failingFileSystem_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("nearly full") << "full";
        QTest::newRow("read-only") << "readonly";
    }

    void failingFileSystem()
    {
        QFETCH(QString, how);
        TempDeviceRoot root;
        QVERIFY(root.mkdir(tracksDir));
        const Child child = runChild(root, how);
        if (child.status == noNamespace)
            QSKIP("no private mount namespace here (unshare needs CAP_SYS_ADMIN): the tmpfs cases are not run");
        QVERIFY2(child.status == 0, child.err.constData());
        const QJsonObject seen = QJsonDocument::fromJson(child.out).object();
        QCOMPARE(seen.value("boxes").toVariant().toStringList(), QStringList{"Record Failed"});
        QVERIFY(seen.value("olderKept").toBool());
        if (how == u"readonly") {
            QCOMPARE(seen.value("newTracks").toInt(), 0);
            return;
        }
        // One page of room: the lines that fit are whole, the one that did
        // not was taken back, and recording stopped there.
        QCOMPARE(seen.value("newTracks").toInt(), 1);
        const QByteArray track = seen.value("track").toString().toLatin1();
        checkWholeLines(track, 4096 / formatTrackLine(sampleFix).size());
        QCOMPARE(seen.value("fixes").toInt(), track.size() / formatTrackLine(sampleFix).size() + 1);
    }

    void killedWhileRecording()
    {
        TempDeviceRoot root;
        QVERIFY(root.mkdir(tracksDir));
        QProcess child;
        startChild(child, root, "until-killed");
        QVERIFY(child.waitForStarted());
        QByteArray said;
        const QDeadlineTimer deadline(timeScaled(30000));
        while (said.count('\n') < 200 && child.state() == QProcess::Running && !deadline.hasExpired())
            if (child.waitForReadyRead(1000))
                said += child.readAllStandardOutput();
        QVERIFY2(said.count('\n') >= 200, said.constData());
        QVERIFY2(!said.contains("failed"), said.constData());
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QMap<QString, QByteArray> files = tracks(root.path() + tracksDir);
        QCOMPARE(files.size(), 1);
        checkWholeLines(files.first(), 200);
    }
};

int main(int argc, char **argv)
{
    // The children act before any thread starts: a private mount namespace
    // can only be made by a single-threaded process.
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const QString how = QString::fromLatin1(argv[2]);
        int childArgc = 1;
        return how == u"until-killed" ? recordUntilKilled(childArgc, argv)
                                      : recordOnFailingFileSystem(childArgc, argv, how);
    }
    QApplication app(argc, argv);
    TestTrackFilesystem test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_track_filesystem.moc"
