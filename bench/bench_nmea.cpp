// SPDX-License-Identifier: GPL-3.0-or-later
// NMEA decoding over a long log, the demo receiver's own track (its "#" lines
// dropped) repeated to 100 MB, decoded from a file as orvanetool nmea reads
// it, against reading the same bytes alone (goal: at most 3 times as long)
// and against gpsdecode, where installed, over the same file (goal: at least
// 10 times its throughput, whole programs writing JSON both: a tenth of its
// time). Where ../shared is present, the same two figures again over a real
// receiver capture, named apart: its GSA and GSV sentences, skipped by the
// decoder, give another ratio. Then the cost of one serial tick of the window
// with 10 seconds of the demo track pending on a pseudo-terminal (goal:
// every tick under 5 ms).
#include "BenchSupport.h"
#include "NmeaDecoder.h"
#include "OrvaneUI.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <algorithm>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
const char kDemoTrack[] = ORVANE_SOURCE_DIR "/scripts/demo-bluetooth/demo-track.nmea"; // GGA and RMC each second
const char kCapture[] = ORVANE_SHARED_DIR "/nmea/nokia-ld-4w.log"; // a Bluetooth receiver: GGA, GSA, GSV, RMC each second
constexpr qint64 kLogBytes = 100LL << 20;
constexpr size_t kBlock = 64 * 1024;

QTextStream &note()
{
    static QTextStream err(stderr);
    return err;
}

QByteArray logWithoutComments(const char *path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            bytes += line + '\n';
    return bytes;
}

QString writeLongLog(const QByteArray &capture)
{
    const QString path = benchTempDir() + QStringLiteral("/long.nmea");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray chunk;
    while (chunk.size() < (4 << 20))
        chunk += capture;
    for (qint64 written = 0; written < kLogBytes; written += chunk.size())
        file.write(chunk.constData(), qMin<qint64>(chunk.size(), kLogBytes - written));
    return path;
}

// Reads the file in 64 KiB blocks and hands each to `use`.
void readFile(const QString &path, const std::function<void(const char *, qsizetype)> &use)
{
    static char block[kBlock];
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ssize_t got;
    while ((got = ::read(fd, block, kBlock)) > 0)
        use(block, got);
    ::close(fd);
}

std::function<void()> runProgram(const QString &program, const QStringList &arguments, const QString &input)
{
    return [=] {
        QProcess p;
        p.setStandardInputFile(input);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(program, arguments);
        p.waitForFinished(-1);
    };
}

// NAME is "" for the demo track, "_capture" for the real one.
void decodingThroughput(const QString &log, const QString &name)
{
    long long sink = 0;
    long long fixes = 0;
    const std::vector<BenchPair> decoding = benchPairs(
        [&] {
            NmeaDecoder decoder;
            readFile(log, [&](const char *b, qsizetype n) {
                decoder.feed(b, n, [&](const GpsFix &fix) { fixes += fix.lat != 0; });
            });
        },
        [&] { readFile(log, [&](const char *b, qsizetype n) { sink += b[n - 1]; }); });
    if (fixes == 0 || sink == 42)
        qFatal("the long log decoded to nothing");
    benchReport(QStringLiteral("nmea_decode%1_100MB_vs_read").arg(name), decoding, QStringLiteral("s"), 3.0);

    const QString gpsdecode = QStandardPaths::findExecutable(QStringLiteral("gpsdecode"));
    const QString tool = QStringLiteral(ORVANETOOL_PATH);
    if (gpsdecode.isEmpty() || !QFile::exists(tool)) {
        note() << "bench_nmea: no gpsdecode (Debian package gpsd-clients) or no orvanetool: nmea_tool" << name
               << "_100MB_vs_gpsdecode is left out\n";
        return;
    }
    // gpsdecode takes seconds on 100 MB: the fewest runs of a figure.
    const std::vector<BenchPair> tools = benchPairs(runProgram(tool, {QStringLiteral("nmea"), log}, QProcess::nullDevice()),
                                                    runProgram(gpsdecode, {}, log), 7);
    benchReport(QStringLiteral("nmea_tool%1_100MB_vs_gpsdecode").arg(name), tools, QStringLiteral("s"), 0.1);
}

// One window tick with 10 seconds of a log pending on the serial line.
void tickWithBacklog(const QByteArray &nmea)
{
    const QByteArrayList lines = nmea.split('\n');
    QByteArray tenSeconds;
    int rmc = 0;
    for (const QByteArray &line : lines) {
        tenSeconds += line + "\r\n";
        if (line.startsWith("$GPRMC") && ++rmc == 10)
            break;
    }

    const QString root = benchTempDir() + QStringLiteral("/root");
    QDir().mkpath(root + QStringLiteral("/dev"));
    qputenv("ORVANE_ROOT", QFile::encodeName(root));
    int master = -1, slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
        qFatal("no pseudo-terminal");
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    ::close(slave);
    QFile::link(QString::fromLocal8Bit(name), root + QStringLiteral("/dev/rfcomm0"));

    OrvaneUI window;
    window.OpenRfcomm0(); // opens and configures the line
    std::vector<BenchPair> ticks;
    for (int i = 0; i < 30; ++i) {
        for (qsizetype at = 0; at < tenSeconds.size();) {
            const ssize_t n = ::write(master, tenSeconds.constData() + at, size_t(tenSeconds.size() - at));
            if (n <= 0)
                qFatal("cannot write the backlog");
            at += n;
        }
        QElapsedTimer timer;
        timer.start();
        window.OpenRfcomm0();
        ticks.push_back({timer.nsecsElapsed() / 1e6, 5});
        if (window.gpsLat == 0)
            qFatal("the tick handled no position");
    }
    ::close(master);
    note() << "bench_nmea: tick with " << tenSeconds.size() << " bytes pending\n";
    // Against 5 ms: every tick must stay under it, so the figure is the worst.
    benchReport(QStringLiteral("nmea_tick_10s_backlog_worst"), ticks, QStringLiteral("ms"), 1.0, BenchFigure::Worst);
}

// The long-log figures of one log: NAME as decodingThroughput takes it.
void longLogFigures(const QByteArray &nmea, const QString &name)
{
    const QString log = writeLongLog(nmea);
    if (log.isEmpty())
        qFatal("cannot write the long log");
    decodingThroughput(log, name);
    QFile::remove(log);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray demo = logWithoutComments(kDemoTrack);
    if (demo.isEmpty())
        qFatal("cannot read %s", kDemoTrack);
    longLogFigures(demo, QString());
    const QByteArray capture = logWithoutComments(kCapture);
    if (capture.isEmpty())
        note() << "bench_nmea: no " << kCapture << ": the _capture figures are left out\n";
    else
        longLogFigures(capture, QStringLiteral("_capture"));
    tickWithBacklog(demo);
    return 0;
}
