// SPDX-License-Identifier: GPL-3.0-or-later
// The window over a real gpsd (gpsfake playing a capture at about one fix a
// second), a map open: from gpsd's report to the window's handled fix, each
// TPV's rtime (gpsd's clock, watch with timing) against the wall clock when
// the window's handler is done (goal: at most 50 ms at the median); and the
// process's CPU time over the steady part of the run (goal: under 1% of one
// core).
#include "BenchSupport.h"
#include "GpsSource.h"
#include "GpsdSource.h"
#include "OrvaneUI.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const char captureName[] = "sirfstarv-nmea.log"; // about six sentences an epoch
constexpr double secondsPerSentence = 0.16; // about one epoch a second
constexpr int steadyFromMs = 4000;
constexpr int runMs = 34000;

QTextStream &note()
{
    static QTextStream err(stderr);
    return err;
}

quint16 freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// "hhmmss.ss" of a TPV's ISO time, as the fix's time text is written.
QByteArray timeKey(const QByteArray &line)
{
    static const QRegularExpression time(QStringLiteral("\"time\":\"[0-9-]+T([0-9]{2}):([0-9]{2}):([0-9]{2}\\.[0-9]{2})"));
    const QRegularExpressionMatch m = time.match(QString::fromLatin1(line));
    return m.hasMatch() ? (m.captured(1) + m.captured(2) + m.captured(3)).toLatin1() : QByteArray();
}

double rtimeOf(const QByteArray &line)
{
    static const QRegularExpression rtime(QStringLiteral("\"rtime\":\\s*([0-9.]+)"));
    const QRegularExpressionMatch m = rtime.match(QString::fromLatin1(line));
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString capture = QStringLiteral(ORVANE_SHARED_DIR "/nmea/") + QLatin1String(captureName);
    if (!QFile::exists(capture) || QStandardPaths::findExecutable(QStringLiteral("gpsfake")).isEmpty()) {
        note() << "bench_gpsd: no ../shared/nmea/" << captureName << " or no gpsfake (gpsd-clients): nothing measured\n";
        return 0;
    }
    const QString map = benchTempDir() + QStringLiteral("/sample.mapdata");
    if (QProcess::execute(QStringLiteral(ORVANETOOL_PATH), {QStringLiteral("sample"), QStringLiteral("--out"), map}) != 0)
        qFatal("orvanetool sample failed");

    const quint16 port = freePort();
    QProcess gpsfake;
    gpsfake.setStandardOutputFile(QProcess::nullDevice());
    gpsfake.setStandardErrorFile(QProcess::nullDevice());
    gpsfake.start(QStringLiteral("timeout"), {QStringLiteral("-k"), QStringLiteral("2"), QString::number(runMs / 1000 + 20),
                                              QStringLiteral("gpsfake"), QStringLiteral("-1"), QStringLiteral("-n"),
                                              QStringLiteral("-q"), QStringLiteral("-c"), QString::number(secondsPerSentence),
                                              QStringLiteral("-P"), QString::number(port), capture});
    if (!gpsfake.waitForStarted())
        qFatal("gpsfake did not start");
    QThread::sleep(2); // gpsd comes up

    OrvaneUI window;
    window.show();
    window.mapPath = QFile::encodeName(map);
    window.slLoadData();
    GpsSource source;
    source.host = QStringLiteral("127.0.0.1");
    source.port = port;
    source.timing = true;
    QElapsedTimer run;
    run.start();
    window.useGpsSource(source);
    // Connected after the window's own handler: called once it is done.
    auto *gpsd = qobject_cast<GpsdSource *>(window.gpsSource);

    QHash<QByteArray, double> received; // first rtime of each epoch
    QObject::connect(gpsd, &GpsdSource::tpvLine, [&](const QByteArray &line) {
        const QByteArray key = timeKey(line);
        if (!key.isEmpty() && !received.contains(key))
            received.insert(key, rtimeOf(line));
    });
    std::vector<BenchPair> latencies;
    double cpuAtSteady = 0;
    qint64 steadyStart = 0;
    QObject::connect(gpsd, &PositionSource::fixReady, [&](const GpsFix &fix) {
        const double handled = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
        const double rtime = received.value(fix.time);
        if (rtime > 0)
            latencies.push_back({(handled - rtime) * 1000, 50});
    });
    QTimer::singleShot(steadyFromMs, [&] {
        cpuAtSteady = cpuSeconds();
        steadyStart = run.elapsed();
    });
    QTimer::singleShot(runMs, &app, &QCoreApplication::quit);
    app.exec();
    const double cpuShare = (cpuSeconds() - cpuAtSteady) / (double(run.elapsed() - steadyStart) / 1000) * 100;
    gpsfake.terminate();
    gpsfake.waitForFinished(10000);

    if (latencies.size() < 10)
        qFatal("only %d fixes with gpsd's timing came", int(latencies.size()));
    note() << "bench_gpsd: " << latencies.size() << " fixes\n";
    benchReport(QStringLiteral("gpsd_report_to_window_fix_median"), latencies, QStringLiteral("ms"), 1.0);
    benchReport(QStringLiteral("gpsd_window_cpu_1_fix_a_second"), {{cpuShare, 1}}, QStringLiteral("%"), 1.0);
    return 0;
}
