// SPDX-License-Identifier: GPL-3.0-or-later
// NMEA decoding against the least any decoder must do with the same bytes,
// finding every line end: the demo receiver's own track (its "#" lines
// dropped) repeated in whole copies to 4 MiB, a buffer the caches hold, and
// passed over 25 times a run (100 MB), by the decoder fed in the 64 KiB
// blocks orvanetool nmea reads and by memchr from one line end to the next
// (goal: at most 1.5 times as long); then the decoder's line cutting alone
// against the same; and the least a decoder that checks what it takes must
// do (no goal): the line cutting with the checksum of every RMC and GGA line
// summed and compared, and nothing converted. Each side passes over the
// buffer once untimed first, so that both start warm. Then whole programs
// over a 100 MB log file: orvanetool nmea against gpsdecode, where
// installed, both writing JSON (goal: at least 10 times its throughput, a
// tenth of its time), and against cat, which only copies the bytes (no
// goal: what is left beyond the reading); and the start-up, orvanetool nmea
// of an empty file against gpsdecode of one (goal: at most 3 times as long).
// Where ../shared is present, the log figures again over a real receiver
// capture, named apart: its GSA and GSV sentences, skipped by the decoder,
// give another ratio. Last, the cost of one serial tick of the window with
// 10 seconds of the demo track pending on a pseudo-terminal (goal: every
// tick under 5 ms).
#include "BenchSupport.h"
#include "NmeaBytes16.h"
#include "NmeaDecoder.h"
#include "NmeaHexDigit.h"
#include "OrvaneUI.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>
#include <algorithm>
#include <cstring>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
const char demoTrackPath[] = ORVANE_SOURCE_DIR "/scripts/demo-bluetooth/demo-track.nmea"; // GGA and RMC each second
const char capturePath[] = ORVANE_SHARED_DIR "/nmea/nokia-ld-4w.log"; // a Bluetooth receiver: GGA, GSA, GSV, RMC each second
constexpr qint64 logBytes = 100LL << 20;
constexpr qsizetype bufferBytes = 4 << 20; // held by the caches
constexpr int passes = int(logBytes / bufferBytes);
constexpr qsizetype toolBlock = 64 * 1024; // orvanetool nmea's read size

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

// Whole copies of the capture, so that one pass ends where the next begins.
QByteArray repeatedTo(const QByteArray &capture, qsizetype size)
{
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += capture;
    return bytes;
}

QString writeLongLog(const QByteArray &capture)
{
    const QString path = benchTempDir() + QStringLiteral("/long.nmea");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    const QByteArray chunk = repeatedTo(capture, 4 << 20);
    for (qint64 written = 0; written < logBytes; written += chunk.size()) {
        const qint64 size = qMin<qint64>(chunk.size(), logBytes - written);
        if (file.write(chunk.constData(), size) != size || !file.flush())
            qFatal("bench_nmea: cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
    }
    return path;
}

std::function<void()> runProgram(const QString &program, const QStringList &arguments, const QString &input)
{
    return [=] {
        if (benchProcess(program, arguments, input).status != 0)
            qFatal("bench_nmea: %s failed", qPrintable(program));
    };
}

// The line ends in [begin, end), found one after another with memchr.
long long lineEnds(const char *begin, const char *end)
{
    long long lines = 0;
    for (const char *at = begin; (at = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at))));) {
        ++at;
        ++lines;
    }
    return lines;
}

// Whether a line "$ttRMC,...*hh" or "$ttGGA,...*hh" carries the checksum of
// its body, the bytes between "$" and "*", summed by exclusive or sixteen at a
// time, the last sixteen read again with those already summed masked out.
bool checksumHolds(const char *line, qsizetype size)
{
    if (size < 20 || line[0] != '$' || line[size - 3] != '*')
        return false;
    const auto tagIs = [&](const char *tag) { return line[3] == tag[0] && line[4] == tag[1] && line[5] == tag[2]; };
    if (!tagIs("RMC") && !tagIs("GGA"))
        return false;
    const char *body = line + 1;
    const qsizetype bodySize = size - 4;
    NmeaBytes16 sum = {};
    NmeaBytes16 stars = {};
    const auto add = [&](NmeaBytes16 bytes) {
        sum.v ^= bytes.v;
        stars.v |= bytes.equals('*').v;
    };
    qsizetype at = 0;
    for (; at + 16 <= bodySize; at += 16)
        add(NmeaBytes16::load(body + at));
    if (at < bodySize)
        add(NmeaBytes16::loadFrom(body + bodySize - 16, unsigned(at - (bodySize - 16))));
    const int high = nmeaHexDigit(line[size - 2]);
    const int low = nmeaHexDigit(line[size - 1]);
    return !stars.any() && high >= 0 && low >= 0 && unsigned(high * 16 + low) == sum.folded();
}

// `work` over [begin, end) in the blocks orvanetool nmea reads.
template <typename Work> void inToolBlocks(const char *begin, const char *end, Work &&work)
{
    for (const char *block = begin; block < end; block += toolBlock)
        work(block, qMin<qsizetype>(toolBlock, end - block));
}

// NAME is "" for the demo track, "_capture" for the real one.
void decodingThroughput(const QByteArray &capture, const QString &name)
{
    const QByteArray bytes = repeatedTo(capture, bufferBytes);
    const char *const begin = bytes.constData();
    const char *const end = begin + bytes.size();
    long long fixes = 0;
    long long lines = 0;
    qsizetype lineBytes = 0;
    const auto memchrPasses = [&] {
        for (int pass = 0; pass < passes; ++pass)
            lines += lineEnds(begin, end);
    };
    const auto decode = [&] {
        NmeaDecoder decoder;
        const auto onFix = [&](const GpsFix &fix) { fixes += fix.lat != 0; };
        for (int pass = 0; pass < passes; ++pass)
            inToolBlocks(begin, end, [&](const char *block, qsizetype size) { decoder.feed(block, size, onFix); });
        decoder.finish(onFix);
    };
    const auto cutLines = [&] {
        NmeaLineAssembler assembler;
        const auto onLine = [&](const char *, qsizetype size) { lineBytes += size; };
        for (int pass = 0; pass < passes; ++pass)
            inToolBlocks(begin, end, [&](const char *block, qsizetype size) { assembler.feed(block, size, onLine); });
        assembler.finish(onLine);
    };
    long long checked = 0;
    const auto checkSums = [&] {
        NmeaLineAssembler assembler;
        const auto onLine = [&](const char *line, qsizetype size) { checked += checksumHolds(line, size); };
        for (int pass = 0; pass < passes; ++pass)
            inToolBlocks(begin, end, [&](const char *block, qsizetype size) { assembler.feed(block, size, onLine); });
        assembler.finish(onLine);
    };
    lines += lineEnds(begin, end); // the warm-up passes
    NmeaDecoder().feed(begin, end - begin, [&](const GpsFix &fix) { fixes += fix.lat != 0; });

    benchReport(QStringLiteral("nmea_decode%1_100MB_vs_memchr").arg(name), benchPairs(decode, memchrPasses), QStringLiteral("s"),
                1.5);
    // The decoder's first step alone, cutting the bytes into lines (no goal:
    // it tells how much of the figure above is the sentences' own decoding).
    benchReport(QStringLiteral("nmea_lines%1_100MB_vs_memchr").arg(name), benchPairs(cutLines, memchrPasses), QStringLiteral("s"),
                0);
    // The floor under the first figure: a decoder that checks the sums does
    // at least this, whatever it does with the fields.
    benchReport(QStringLiteral("nmea_checksums%1_100MB_vs_memchr").arg(name), benchPairs(checkSums, memchrPasses),
                QStringLiteral("s"), 0);
    if (fixes == 0 || lines == 0 || lineBytes == 0 || checked == 0)
        qFatal("the log decoded to nothing");
}

void programThroughput(const QString &log, const QString &name)
{
    const QString gpsdecode = QStandardPaths::findExecutable(QStringLiteral("gpsdecode"));
    const QString tool = QStringLiteral(ORVANETOOL_PATH);
    if (gpsdecode.isEmpty() || !QFile::exists(tool)) {
        note() << "bench_nmea: no gpsdecode (Debian package gpsd-clients) or no orvanetool: the nmea_tool" << name
               << " figures are left out\n";
        return;
    }
    // gpsdecode takes seconds on 100 MB: the fewest runs of a figure.
    const std::vector<BenchPair> tools = benchPairs(runProgram(tool, {QStringLiteral("nmea"), log}, QString()),
                                                    runProgram(gpsdecode, {}, log), 7);
    benchReport(QStringLiteral("nmea_tool%1_100MB_vs_gpsdecode").arg(name), tools, QStringLiteral("s"), 0.1);
    const std::vector<BenchPair> copy = benchPairs(runProgram(tool, {QStringLiteral("nmea"), log}, QString()),
                                                   runProgram(QStringLiteral("cat"), {log}, QString()), 7);
    benchReport(QStringLiteral("nmea_tool%1_100MB_vs_cat").arg(name), copy, QStringLiteral("s"), 0);
    if (!name.isEmpty())
        return; // the start-up does not depend on the log

    // Start-up: a few milliseconds each, so many runs.
    const QString empty = benchTempDir() + QStringLiteral("/empty.nmea");
    QFile(empty).open(QIODevice::WriteOnly);
    const std::vector<BenchPair> startUp = benchPairs(runProgram(tool, {QStringLiteral("nmea"), empty}, QString()),
                                                      runProgram(gpsdecode, {}, empty), 31);
    benchReport(QStringLiteral("nmea_tool_startup_vs_gpsdecode"), benchScaled(startUp, 1000), QStringLiteral("ms"), 3.0);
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
// The figures of one log: NAME as decodingThroughput takes it.
void logFigures(const QByteArray &nmea, const QString &name)
{
    decodingThroughput(nmea, name);
    const QString log = writeLongLog(nmea);
    if (log.isEmpty())
        qFatal("cannot write the long log");
    programThroughput(log, name);
    QFile::remove(log);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray demo = logWithoutComments(demoTrackPath);
    if (demo.isEmpty())
        qFatal("cannot read %s", demoTrackPath);
    logFigures(demo, QString());
    const QByteArray capture = logWithoutComments(capturePath);
    if (capture.isEmpty())
        note() << "bench_nmea: no " << capturePath << ": the _capture figures are left out\n";
    else
        logFigures(capture, QStringLiteral("_capture"));
    tickWithBacklog(demo);
    return 0;
}
