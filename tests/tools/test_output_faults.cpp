// SPDX-License-Identifier: GPL-3.0-or-later
// Where orvanetool's outputs go when the place is hostile: a full disk (the
// file size limit, which needs no root), a full standard output, a device
// node, a FIFO, a folder, a socket, a link, a descriptor name; and inputs
// that never end or fail to read. Device nodes are made in a temporary
// folder, never taken from the machine's /dev.
#include "IndentedJson.h"
#include "TestSupport.h"
#include "ToolRun.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QByteArray oldOutput = "the old output, which a failure must leave as it was\n";
const QByteArray trackLines = "123519,230394,115166646,481172995,22,84,545\n"
                          "123520,230394,115166746,481173095,22,84,546\n";
const QByteArray nmeaLog = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
const QByteArray styleJson = R"({"layers": [ { "name": "lines", "kind": "line", "colour": "#0000ff" } ]})";
const QString osmExtract = QStringLiteral(ORVANE_SOURCE_DIR "/data/beijing-haidian-pku-tsinghua.osm");

QByteArray lastLine(const QByteArray &text)
{
    return text.trimmed().split('\n').constLast();
}

bool isFileType(const QString &path, mode_t type)
{
    struct stat st{};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

// Names orvanetool's temporary files in `folder`: none may be left.
QStringList temporaryFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".orvanetool-*")}, QDir::Files | QDir::Hidden);
}
} // namespace

class TestOutputFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(qEnvironmentVariable("ORVANETOOL")).isExecutable(), "ORVANETOOL must name the tool");
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFileBytes(path("track.txt"), trackLines));
        QVERIFY(writeFileBytes(path("log.nmea"), nmeaLog));
        QVERIFY(writeFileBytes(path("style.json"), styleJson));
        QCOMPARE(runOrvanetool({"sample", "--out", path("map.mapdata")}).exitCode, 0);
    }

    // A write that fails (here past the file size limit, as on a full disk)
    // is an error with the system's reason, and the old file stays whole.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QStringList>("arguments"); // OUT stands for the output
        QTest::newRow("gpx") << QStringList{"gpx", path("track.txt"), "--out", "OUT"};
        QTest::newRow("track") << QStringList{"track", path("log.nmea"), "--out", "OUT"};
        QTest::newRow("render") << QStringList{"render", path("map.mapdata"), "--out", "OUT"};
        QTest::newRow("sample") << QStringList{"sample", "--out", "OUT"};
        if (ORVANE_CONVERTER)
            QTest::newRow("convert") << QStringList{"convert", osmExtract, "--style", path("style.json"), "--out", "OUT"};
    }

    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("old.out"));
        QVERIFY(writeFileBytes(out, oldOutput));
        arguments.replaceInStrings(QStringLiteral("OUT"), out);
        const ToolRun r = runOrvanetoolPrepared(arguments, fileSizeLimit(0));
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(lastLine(r.err).endsWith(": cannot write " + QFile::encodeName(out) + ": File too large"), r.err.constData());
        QCOMPARE(readFileBytes(out), oldOutput);
        QCOMPARE(temporaryFiles(folder.path()), QStringList());
    }

    // Every command checks standard output at its end: what could not be
    // written there is an error with the system's reason, never a success.
    void fullStandardOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nmea") << QStringList{"nmea", path("log.nmea")};
        QTest::newRow("info") << QStringList{"info", path("map.mapdata")};
        QTest::newRow("search") << QStringList{"search", path("map.mapdata"), "Road"};
        QTest::newRow("search --json") << QStringList{"search", "--json", path("map.mapdata"), "Road"};
        QTest::newRow("stats") << QStringList{"stats", path("track.txt")};
        QTest::newRow("gpx to standard output") << QStringList{"gpx", path("track.txt")};
        if (ORVANE_CONVERTER)
            QTest::newRow("convert's summary") << QStringList{"convert", osmExtract, "--style", path("style.json"), "--out", path("c.mapdata")};
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("--version") << QStringList{"--version"};
        QTest::newRow("a command's --help") << QStringList{"gpx", "--help"};
        // The drawing module writes through its own copy of standard output.
        QTest::newRow("render to standard output") << QStringList{"render", path("map.mapdata"), "--out", "-"};
        QTest::newRow("render --help") << QStringList{"render", "--help"};
    }

    void fullStandardOutput()
    {
        QFETCH(QStringList, arguments);
        // /dev/full only as the place standard output goes.
        const ToolRun r = runOrvanetoolPrepared(arguments, [](QProcess &tool) {
            tool.setStandardOutputFile(QStringLiteral("/dev/full"));
        });
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(lastLine(r.err).endsWith("standard output: No space left on device"), r.err.constData());
    }

    // A watch ends at the first fix it cannot print: a replay of ten minutes
    // to a full standard output ends at once, not when the replay does.
    void watchEndsOnAFullStandardOutput()
    {
        QByteArray log;
        for (int second = 0; second < 600; ++second) {
            const QByteArray body = QStringLiteral("GPRMC,12%1%2,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")
                                        .arg(second / 60, 2, 10, QLatin1Char('0'))
                                        .arg(second % 60, 2, 10, QLatin1Char('0'))
                                        .toLatin1();
            char sum = 0;
            for (char c : body)
                sum ^= c;
            log += '$' + body + '*' + QByteArray::number(uchar(sum), 16).rightJustified(2, '0').toUpper() + "\r\n";
        }
        QVERIFY(writeFileBytes(path("ten-minutes.nmea"), log));
        const ToolRun r = runOrvanetoolPrepared({"watch", "replay:" + path("ten-minutes.nmea")}, [](QProcess &tool) {
            tool.setStandardOutputFile(QStringLiteral("/dev/full"));
        }, 20000);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(lastLine(r.err).endsWith("standard output: No space left on device"), r.err.constData());
    }

    // Names of a descriptor are written to that descriptor as it is: after
    // ">> app.txt" the output is appended, the earlier lines stay. (Not
    // /dev/stdout, handled alike: a regression would replace the machine's
    // own entry; these two lie under /proc, where nothing can be renamed.)
    void descriptorNames_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"-", "/dev/fd/1", "/proc/self/fd/1"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void descriptorNames()
    {
        QFETCH(QString, name);
        const ToolRun whole = runOrvanetool({"gpx", path("track.txt")});
        QCOMPARE(whole.exitCode, 0);
        QTemporaryDir folder;
        const QString log = folder.filePath(QStringLiteral("app.txt"));
        QVERIFY(writeFileBytes(log, "earlier line\n"));
        const ToolRun r = runOrvanetoolPrepared({"gpx", path("track.txt"), "--out", name},
                                                [&](QProcess &tool) { tool.setStandardOutputFile(log, QIODevice::Append); });
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readFileBytes(log), "earlier line\n" + whole.out);
        QCOMPARE(temporaryFiles(folder.path()), QStringList());

        // A map on standard output has it to itself: convert's summary goes
        // to standard error then.
        if (!ORVANE_CONVERTER)
            return;
        const QString file = folder.filePath(QStringLiteral("file.mapdata"));
        QCOMPARE(runOrvanetool({"convert", osmExtract, "--style", path("style.json"), "--out", file}).exitCode, 0);
        const QString piped = folder.filePath(QStringLiteral("piped.mapdata"));
        const ToolRun map = runOrvanetoolPrepared({"convert", osmExtract, "--style", path("style.json"), "--out", name},
                                                  [&](QProcess &tool) { tool.setStandardOutputFile(piped); });
        QCOMPARE(map.exitCode, 0);
        QCOMPARE(readFileBytes(piped), readFileBytes(file));
        QVERIFY2(map.err.startsWith("wrote standard output ("), map.err.constData());
    }

    // A link is followed to its target, whatever the encoding of its name;
    // the link stays a link.
    void linksAreFollowed_data()
    {
        QTest::addColumn<QByteArray>("linkName");
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("UTF-8 name") << QByteArray("\xe8\xbd\xa8\xe8\xbf\xb9.gpx") << true;
        QTest::newRow("GBK name") << QByteArray("\xb9\xec\xbc\xa3.gpx") << true;
        QTest::newRow("GBK name, no target yet") << QByteArray("\xb9\xec\xbc\xa3.gpx") << false;
    }

    void linksAreFollowed()
    {
        QFETCH(QByteArray, linkName);
        QFETCH(bool, targetExists);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("real")));
        const QString target = folder.filePath(QStringLiteral("real/track.gpx"));
        if (targetExists)
            QVERIFY(writeFileBytes(target, oldOutput));
        const QByteArray link = QFile::encodeName(folder.path()) + '/' + linkName;
        QCOMPARE(symlink("real/track.gpx", link.constData()), 0);
        const ToolRun r = runOrvanetoolBytes({"gpx", QFile::encodeName(path("track.txt")), "--out", link});
        QCOMPARE(r.exitCode, 0);
        struct stat st{};
        QVERIFY(lstat(link.constData(), &st) == 0 && S_ISLNK(st.st_mode));
        QVERIFY(readFileBytes(target).contains("<trkpt"));
        QCOMPARE(temporaryFiles(folder.filePath(QStringLiteral("real"))), QStringList());
        unlink(link.constData()); // QTemporaryDir cannot remove a name that is not UTF-8
    }

    // A FIFO is written into, as "> fifo" would: it stays a FIFO and its
    // reader gets the output.
    void fifoIsWrittenInto()
    {
        QTemporaryDir folder;
        const QString fifo = folder.filePath(QStringLiteral("fifo"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Opened without waiting, so that a tool that never opens it cannot
        // hold the test; read until the tool has ended and nothing is left.
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
        QProcess tool;
        startTargetProgram(tool, qEnvironmentVariable("ORVANETOOL"), {"gpx", path("track.txt"), "--out", fifo});
        QByteArray got;
        QDeadlineTimer deadline(timeScaled(30000));
        for (bool ended = false; !deadline.hasExpired();) {
            char block[4096];
            const ssize_t n = ::read(reader, block, sizeof block);
            if (n > 0) {
                got.append(block, n);
                continue;
            }
            if (ended)
                break;
            ended = tool.waitForFinished(10);
        }
        ::close(reader);
        QCOMPARE(tool.state(), QProcess::NotRunning);
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(got.contains("<trkpt"));
        QVERIFY(isFileType(fifo, S_IFIFO));
        QCOMPARE(temporaryFiles(folder.path()), QStringList());
    }

    // What is neither a file nor a device to write into is refused with a
    // reason, and left as it was.
    void unwritableKindsAreRefused()
    {
        QTemporaryDir folder;
        const QString dir = folder.filePath(QStringLiteral("dir.gpx"));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("dir.gpx")));
        const QString socket = folder.filePath(QStringLiteral("socket.gpx"));
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(socket).constData(), sizeof address.sun_path);
        QVERIFY(listener >= 0 && bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0);
        // convert --routing writes MAP.routing beside the map: here a folder.
        const QString map = folder.filePath(QStringLiteral("m.mapdata"));
        const QString routing = folder.filePath(QStringLiteral("m.routing"));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("m.routing")));
        const struct
        {
            QStringList arguments;
            QString out;
            mode_t type;
            QByteArray reason;
        } rows[] = {{{"gpx", path("track.txt"), "--out", dir}, dir, S_IFDIR, "it is a folder"},
                    {{"gpx", path("track.txt"), "--out", socket}, socket, S_IFSOCK, "it is a socket"},
                    {{"convert", osmExtract, "--style", path("style.json"), "--routing", "--out", map}, routing, S_IFDIR,
                     "it is a folder"}};
        for (const auto &row : rows) {
            if (!ORVANE_CONVERTER && row.arguments.first() == QLatin1String("convert"))
                continue;
            const ToolRun r = runOrvanetool(row.arguments);
            QCOMPARE(r.exitCode, 2);
            QCOMPARE(lastLine(r.err), "orvanetool " + row.arguments.first().toLatin1() + ": cannot write "
                                          + QFile::encodeName(row.out) + ": " + row.reason);
            QVERIFY(isFileType(row.out, row.type));
        }
        QCOMPARE(temporaryFiles(folder.path()), QStringList());
        ::close(listener);
    }

    // Character devices (made here, as root only) are written into and stay
    // devices; a block device is refused. A device as an input that would
    // never end (a style, a track source) is refused as well.
    void deviceNodes()
    {
        if (geteuid() != 0)
            QSKIP("making device nodes needs root");
        QTemporaryDir folder;
        const auto node = [&](const char *name, mode_t type, unsigned major, unsigned minor) {
            const QString p = folder.filePath(QString::fromLatin1(name));
            return mknod(QFile::encodeName(p).constData(), type | 0666, makedev(major, minor)) == 0 ? p : QString();
        };
        const QString null = node("null", S_IFCHR, 1, 3);
        const QString zero = node("zero", S_IFCHR, 1, 5);
        const QString full = node("full", S_IFCHR, 1, 7);
        const QString block = node("block", S_IFBLK, 7, 250);
        QVERIFY(!null.isEmpty() && !zero.isEmpty() && !full.isEmpty() && !block.isEmpty());

        for (const QString &out : {null, full, block}) {
            const ToolRun r = runOrvanetool({"render", path("map.mapdata"), "--out", out});
            if (out == null) {
                QCOMPARE(r.exitCode, 0);
            } else {
                QCOMPARE(r.exitCode, 2);
                QCOMPARE(lastLine(r.err), "orvanetool render: cannot write " + QFile::encodeName(out) + ": "
                                              + (out == full ? "No space left on device" : "it is a block device"));
            }
            QVERIFY(isFileType(out, out == block ? S_IFBLK : S_IFCHR));
        }
        QCOMPARE(temporaryFiles(folder.path()), QStringList());

        if (ORVANE_CONVERTER) {
            const ToolRun style = runOrvanetool({"convert", osmExtract, "--style", zero, "--out", path("z.mapdata")}, 20000);
            QCOMPARE(style.exitCode, 2);
            QVERIFY2(lastLine(style.err).contains(": longer than 1048576 bytes, more than a style can be"), style.err.constData());
        }
        const ToolRun track = runOrvanetool({"track", zero, "--out", path("z.txt")}, 20000);
        QCOMPARE(track.exitCode, 2);
        QCOMPARE(lastLine(track.err), "orvanetool track: cannot open " + QFile::encodeName(zero) + ": not a regular file");
    }

    // A track file whose read fails (/proc/self/mem reads with EIO) is no
    // shorter track: every reader of it exits 2, old outputs stay.
    void trackReadErrors_data()
    {
        QTest::addColumn<QStringList>("arguments"); // OUT: an output that must stay
        QTest::newRow("stats") << QStringList{"stats", "/proc/self/mem"};
        QTest::newRow("gpx") << QStringList{"gpx", "/proc/self/mem", "--out", "OUT"};
        QTest::newRow("render --track")
            << QStringList{"render", path("map.mapdata"), "--track", "/proc/self/mem", "--out", "OUT"};
    }

    void trackReadErrors()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("old.out"));
        QVERIFY(writeFileBytes(out, oldOutput));
        arguments.replaceInStrings(QStringLiteral("OUT"), out);
        const ToolRun r = runOrvanetool(arguments);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(lastLine(r.err).endsWith("/proc/self/mem: Input/output error"), r.err.constData());
        QVERIFY(r.out.isEmpty());
        QCOMPARE(readFileBytes(out), oldOutput);
        QCOMPARE(temporaryFiles(folder.path()), QStringList());
    }

    // A style is read up to its limit: a longer file is refused without
    // being held; a pipe (as a process substitution gives) still works.
    void styleIsBounded()
    {
        if (!ORVANE_CONVERTER)
            QSKIP("this build has no converter");
        QTemporaryDir folder;
        QFile sparse(folder.filePath(QStringLiteral("huge.json")));
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(1024 * 1024 + 1));
        sparse.close();
        const ToolRun huge = runOrvanetool({"convert", osmExtract, "--style", sparse.fileName(), "--out", path("h.mapdata")});
        QCOMPARE(huge.exitCode, 2);
        QVERIFY2(lastLine(huge.err).startsWith("orvanetool convert: " + QFile::encodeName(sparse.fileName())
                                                + ": longer than 1048576 bytes, more than a style can be"),
                 huge.err.constData());
        const ToolRun piped = runOrvanetool({"convert", osmExtract, "--style", "/dev/fd/0", "--out", path("p.mapdata")}, 60000, styleJson);
        QCOMPARE(piped.exitCode, 0);
    }

    // The track source is a regular file or standard input: a FIFO would
    // hold the command for ever.
    void trackSourceIsAFile()
    {
        QTemporaryDir folder;
        const QString fifo = folder.filePath(QStringLiteral("source.nmea"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const ToolRun r = runOrvanetool({"track", fifo, "--out", folder.filePath(QStringLiteral("t.txt"))}, 20000);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(lastLine(r.err), "orvanetool track: cannot open " + QFile::encodeName(fifo) + ": not a regular file");
    }

    // info writes its document a layer and a feature at a time; the bytes are
    // QJsonDocument's indented form of the whole.
    void infoIsTheIndentedDocument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("layers") << QStringList{"info", path("map.mapdata")};
        QTest::newRow("features") << QStringList{"info", "--features", path("map.mapdata")};
    }

    void infoIsTheIndentedDocument()
    {
        QFETCH(QStringList, arguments);
        const ToolRun r = runOrvanetool(arguments);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QJsonDocument::fromJson(r.out).toJson(QJsonDocument::Indented));
    }

    // The streamed form against QJsonDocument's on the shapes info meets:
    // no items, empty inner arrays, items around the member.
    void indentedJsonPieces_data()
    {
        QTest::addColumn<int>("layers");
        QTest::addColumn<int>("features");
        QTest::newRow("no layer") << 0 << 0;
        QTest::newRow("layers without features") << 2 << 0;
        QTest::newRow("layers with features") << 2 << 3;
    }

    void indentedJsonPieces()
    {
        QFETCH(int, layers);
        QFETCH(int, features);
        const QJsonObject head{{"a", 1}, {"title", "\"quoted\" \u0001"}, {"z", QJsonArray{}}};
        const QJsonObject layer{{"name", "L"}, {"featureCount", features}};
        const QJsonObject feature{{"coords", QJsonArray{1, 2}}, {"id", 7}};

        QJsonArray featureArray;
        for (int f = 0; f < features; ++f)
            featureArray.append(feature);
        QJsonArray layerArray;
        QJsonObject full = layer;
        full.insert(QStringLiteral("features"), featureArray);
        for (int l = 0; l < layers; ++l)
            layerArray.append(full);
        QJsonObject whole = head;
        whole.insert(QStringLiteral("layers"), layerArray);

        QByteArray streamed;
        QBuffer out(&streamed);
        QVERIFY(out.open(QIODevice::WriteOnly));
        writeObjectWithArray(out, head, 0, QStringLiteral("layers"), [&](int depth, const auto &nextLayer) {
            for (int l = 0; l < layers; ++l) {
                nextLayer();
                writeObjectWithArray(out, layer, depth, QStringLiteral("features"), [&](int inner, const auto &nextFeature) {
                    for (int f = 0; f < features; ++f) {
                        nextFeature();
                        out.write(indentedJson(feature, inner));
                    }
                });
            }
        });
        out.write("\n");
        QCOMPARE(streamed, QJsonDocument(whole).toJson(QJsonDocument::Indented));
    }

private:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

QTEST_MAIN(TestOutputFaults)
#include "test_output_faults.moc"
