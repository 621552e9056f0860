// SPDX-License-Identifier: GPL-3.0-or-later
// The bring-up worker: the command sequence that brings the Bluetooth stack
// up, and the stop of its daemons. Every wait is a fixed number of seconds
// (scaled only by ORVANE_TIME_SCALE, for tests and the demo).
#include "MapBTGPS.h"

#include "BluetoothCommand.h"
#include "BluetoothFiles.h"
#include "BtonReport.h"
#include "DevicePath.h"
#include "LinePieces.h"
#include "OrvaneUI.h"
#include "OrvaneUtil.h"
#include "ProcessListing.h"
#include "TimeScale.h"

#include <QDeadlineTimer>

namespace {
const char *const modules[] = {"/btmod/bluez.o", "/btmod/sco.o",  "/btmod/l2cap.o",   "/btmod/rfcomm.o",
                                "/btmod/bnep.o",  "/btmod/hidp.o", "/btmod/hci_uart.o"};

constexpr int waitStepMs = 20;

// The running worker, or none; read and written on the UI thread only
// (launch and the end of a worker).
MapBTGPS *s_running = nullptr;

// LD_LIBRARY_PATH of the whole process gets the tool folder's library folder,
// unless it already names the tool folder.
void extendLibraryPath(const QString &toolFolder)
{
    const QByteArray tools = toolFolder.toLocal8Bit();
    const QByteArray old = qgetenv("LD_LIBRARY_PATH");
    if (!old.contains(tools)) {
        const QByteArray lib = tools + "/lib";
        qputenv("LD_LIBRARY_PATH", old.isEmpty() ? lib : old + ':' + lib);
    }
}
} // namespace

void MapBTGPS::waitSeconds(int seconds) const
{
    QDeadlineTimer deadline(scaledMilliseconds(seconds));
    while (!m_stopped.load() && !deadline.hasExpired())
        QThread::msleep(ulong(qBound(qint64(0), deadline.remainingTime(), qint64(waitStepMs))));
}

ToolCommandLimits MapBTGPS::limits(int seconds) const
{
    ToolCommandLimits l;
    l.seconds = seconds;
    l.cancel = &m_stopped;
    return l;
}

ToolCommandLimits MapBTGPS::outputLimits(const QString &file, qint64 cap, int seconds) const
{
    ToolCommandLimits l = limits(seconds);
    l.outputFile = file;
    l.outputCap = cap;
    return l;
}

// "start-stop-daemon --start -c root -x PROGRAM ARGUMENT": runs PROGRAM as root.
void MapBTGPS::startAsRoot(const QString &program, const QString &argument) const
{
    runToolCommand(QStringLiteral("start-stop-daemon"),
                   {QStringLiteral("--start"), QStringLiteral("-c"), QStringLiteral("root"), QStringLiteral("-x"),
                    program, argument},
                   limits());
}

MapBTGPS::MapBTGPS(OrvaneUI *ownerWindow, bool scan) : owner(ownerWindow), withScan(scan) {}

MapBTGPS::~MapBTGPS() = default;

bool MapBTGPS::launch(OrvaneUI *ownerWindow, bool scan)
{
    if (s_running)
        return false;
    // The environment is changed here, on the UI thread, before the worker
    // exists, so that the worker's setenv() step finds it done and changes
    // nothing: a new variable moves the environment's array and frees the
    // old one, under any other thread's getenv() still walking it (the UI
    // thread's font set-up reads variables while the first wait box opens).
    extendLibraryPath(ownerWindow->toolFolder());
    auto *worker = new MapBTGPS(ownerWindow, scan);
    s_running = worker;
    // The worker object lives on the UI thread, so both run there, after the
    // thread has ended.
    connect(worker, &QThread::finished, worker, [worker] {
        if (s_running == worker)
            s_running = nullptr;
        worker->deleteLater();
    });
    worker->start();
    return true;
}

bool MapBTGPS::bringUpRunning()
{
    return s_running != nullptr;
}

void MapBTGPS::stopRunning()
{
    MapBTGPS *worker = s_running;
    if (!worker)
        return;
    worker->m_stopped = true;
    worker->wait();
    // Its finished() is still queued: it deletes the worker later.
    s_running = nullptr;
}

void MapBTGPS::run()
{
    startBT();
}

void MapBTGPS::startBT()
{
    const QString tools = owner->toolFolder();
    loadbtmod();
    setenv();

    const QString report = btonReportPath(tools);
    runToolCommand(tools + QStringLiteral("/bin/bton"), {}, outputLimits(report, btonReportLimit));
    waitSeconds(1);
    if (m_stopped)
        return;
    // Without a tool folder the report cannot even be created. Reading ends
    // at the address line.
    bool markerSeen = false;
    const auto pieces = readLinePieces(report, btonReportLimit, [&markerSeen](const QByteArray &piece) {
        if (markerSeen)
            return true;
        markerSeen = piece.contains(btonMarker);
        return false;
    });
    if (!pieces) {
        reportInstallFailure();
        return;
    }
    const auto addressLine = addressLineAfterMarker(*pieces);
    if (!addressLine)
        return;
    QString address = localAddress(*addressLine);

    killbt();
    waitSeconds(1);
    loadbt(&address);
    if (withScan && !m_stopped)
        scanbt();
}

void MapBTGPS::reportInstallFailure()
{
    // A message box is a widget: the UI thread shows it. Dropped if the window
    // is gone by then.
    OrvaneUI *window = owner;
    QMetaObject::invokeMethod(
        window,
        [window] {
            if (window->util)
                window->util->showMsg("BtoothInstFail", window);
        },
        Qt::QueuedConnection);
}

void MapBTGPS::loadbtmod()
{
    const QString tools = owner->toolFolder();
    for (const char *module : modules)
        runToolCommand(QStringLiteral("insmod"), {tools + QLatin1String(module)}, limits());
    waitSeconds(1);
}

// The tool folder's libraries stay visible to every command started after
// this, on any thread, for the rest of the run. A launched worker finds them
// there already (launch()).
void MapBTGPS::setenv()
{
    extendLibraryPath(owner->toolFolder());
    waitSeconds(1);
}

// Stops every Bluetooth daemon of the process listing (the phone's own ones
// too, and an rfcomm started by an earlier connection). Nothing is restarted.
void MapBTGPS::killbt()
{
    const QString tools = owner->toolFolder();
    const QString listing = processListingPath(tools);
    runToolCommand(QStringLiteral("ps"), {QStringLiteral("-A")}, outputLimits(listing, processListingLimit));
    waitSeconds(1);
    if (m_stopped)
        return;
    const auto lines = readLinePieces(listing, processListingLimit);
    if (!lines)
        return;
    const QString killScript = tools + QStringLiteral("/etc/init.d/killpid");
    for (const QByteArray &number : daemonProcessNumbers(*lines))
        startAsRoot(killScript, QString::fromLatin1(number));
}

// Loads the chip's firmware with its own address (twelve digits), attaches
// it, starts the stack and dumps the adapter's settings.
void MapBTGPS::loadbt(QString *address)
{
    const QString tools = owner->toolFolder();
    runToolCommand(devicePath(QStringLiteral("/usr/SYSbt/dload")),
                   {QStringLiteral("/dev/ttyS1"), QStringLiteral("1"), QStringLiteral("460800"),
                    address ? *address : QString(), QStringLiteral("0")},
                   limits());
    waitSeconds(2);
    runToolCommand(tools + QStringLiteral("/bin/ezx-hciattach"), {QStringLiteral("-d")}, limits());
    waitSeconds(1);
    const QString initScript = owner->installedOnDisk ? QStringLiteral("/etc/init.d/bluetooth")
                                                      : QStringLiteral("/etc/init.d/bluetooth_mmc");
    startAsRoot(tools + initScript, QStringLiteral("start"));
    waitSeconds(1);
    runToolCommand(tools + QStringLiteral("/sbin/hciconfig"), {QStringLiteral("-a")},
                   outputLimits(devicePath(QLatin1String(adapterDumpPhonePath)), adapterDumpLimit));
    waitSeconds(1);
}

// The scan file exists (empty) from the moment the scan starts.
void MapBTGPS::scanbt()
{
    const QString tools = owner->toolFolder();
    runToolCommand(tools + QStringLiteral("/bin/hcitool"), {QStringLiteral("scan")},
                   outputLimits(scanFilePath(tools), scanFileLimit, scanSeconds));
    waitSeconds(10);
}
