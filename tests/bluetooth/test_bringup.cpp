// SPDX-License-Identifier: GPL-3.0-or-later
// The bring-up worker against the demo's stand-in tools in a device root
// whose path holds blanks, quotes and "$": the exact commands in their order,
// where the sequence stops, the library path, the daemon stop and the one
// message handed to the UI thread, and each wait between two commands (by
// the stand-ins' time stamps). Times run at 1/20.
#include "BluetoothCommand.h"
#include "BluetoothFiles.h"
#include "BluetoothStandIns.h"
#include "BringUpWait.h"
#include "MapBTGPS.h"
#include "ModalAnswers.h"
#include "OrvaneUI.h"
#include "TestSupport.h"
#include "ZMessageBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

namespace {
// How the demo's report ends: the marker, then the chip's address 00:0a:3a:58:12:9f.
const QByteArray reportEnd = "Reading 10 bytes\n04 0e 0a 01 09 10 00 00 0a 3a 58 12 9f \n";

// Two daemons, one line naming two of them, a kernel thread whose name holds
// "rfcomm", one with a terminal and one whose number is not a number.
const QByteArray daemonListing = "  PID TTY          TIME CMD\n"
                            "    1 ?        00:00:01 init\n"
                            "  812 ?        00:00:00 hcid\n"
                            "  813 ?        00:00:00 hcid -f rfcomm.conf\n"
                            "   95 ?        00:00:00 krfcommd\n"
                            " 4711 pts/0    00:00:00 sdpd\n"
                            " 9$(x) ?       00:00:00 pand\n";

constexpr double timeScale = 0.05;

// The calls a bring-up makes, built step by step, each with the seconds the
// worker waits before it.
struct Expect
{
    QString folder; // the tool folder
    QString root;   // the device root
    QList<QStringList> calls;
    QList<int> waits;

    void add(const QStringList &call, int waitBefore = 0)
    {
        calls << call;
        waits << waitBefore;
    }
    QString tool(const char *relative) const { return folder + QLatin1String(relative); }

    void modules()
    {
        for (const char *module : {"bluez", "sco", "l2cap", "rfcomm", "bnep", "hidp", "hci_uart"})
            add({QStringLiteral("insmod"), tool("/btmod/") + QLatin1String(module) + QStringLiteral(".o")});
    }
    void asRoot(const char *script, const QString &argument, int waitBefore = 0)
    {
        add({QStringLiteral("start-stop-daemon"), QStringLiteral("--start"), QStringLiteral("-c"),
             QStringLiteral("root"), QStringLiteral("-x"), tool(script), argument},
            waitBefore);
        add({tool(script), argument}); // what the stand-in runs
    }
    // After bton: its 1 s, then the listing's.
    void stops(const QStringList &numbers)
    {
        add({QStringLiteral("ps"), QStringLiteral("-A")}, 1);
        for (const QString &number : numbers)
            asRoot("/etc/init.d/killpid", number, number == numbers.first() ? 1 : 0);
    }
    // The 1 s between the stops and the firmware, then the loader's 2 s and
    // a second after each command of the stack.
    void firmwareAndStack(const char *initScript)
    {
        add({root + QStringLiteral("/usr/SYSbt/dload"), QStringLiteral("/dev/ttyS1"), QStringLiteral("1"),
             QStringLiteral("460800"), QStringLiteral("000a3a58129f"), QStringLiteral("0")},
            1);
        add({tool("/bin/ezx-hciattach"), QStringLiteral("-d")}, 2);
        asRoot(initScript, QStringLiteral("start"), 1);
        add({tool("/sbin/hciconfig"), QStringLiteral("-a")}, 1);
    }
};

// Each wait at least as long as asked, from the call before to the next (or
// to `end` for `lastWait`), as the stand-ins' stamps tell: a lower bound
// only, less the stamps' 1/100 s. Empty when all were kept.
QString waitsShorterThanAsked(const QList<double> &times, const QList<int> &waits, double end, int lastWait)
{
    QString problems;
    const auto check = [&](qsizetype i, double from, double to, int seconds) {
        const double asked = seconds * timeScale;
        if (to - from < asked - 0.01)
            problems += QStringLiteral("before call %1: %2 s, not %3 s; ").arg(i).arg(to - from).arg(asked);
    };
    if (times.size() != waits.size())
        return QStringLiteral("%1 stamps for %2 calls").arg(times.size()).arg(waits.size());
    for (qsizetype i = 1; i < times.size(); ++i)
        check(i, times[i - 1], times[i], waits[i]);
    if (!times.isEmpty())
        check(times.size(), times.last(), end, lastWait);
    return problems;
}

// Replaces a stand-in tool with a shell script, which records its call as
// the stand-ins do.
bool replaceTool(const QString &path, const QByteArray &script)
{
    QFile file(path);
    const QByteArray head = "#!/bin/sh\n[ -z \"${ORVANE_TOOL_LOG:-}\" ] || { read -r up _ </proc/uptime; "
                            "printf '%s\\t%s' \"$up\" \"$0\"; for a; do printf '\\t%s' \"$a\"; done; printf '\\n'; } "
                            ">>\"$ORVANE_TOOL_LOG\"\n";
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(head + script) > 0
           && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A tool that never ends: it starts a child that sleeps, notes the child's
// number in `pidFile` and waits for it.
QByteArray hangingScript(const QString &pidFile)
{
    // The child keeps none of the test's outputs, so a child left behind
    // cannot hold the test's runner.
    return "sleep 1000 </dev/null >/dev/null 2>&1 &\necho $! > '" + QFile::encodeName(pidFile) + "'\nwait\n";
}

bool processGone(const QByteArray &pidText)
{
    const pid_t pid = pid_t(pidText.trimmed().toInt());
    if (pid <= 0)
        return false;
    // Gone, or a zombie its new parent has not reaped yet.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return !stat.open(QIODevice::ReadOnly) || stat.readAll().split(')').last().trimmed().startsWith('Z');
}

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}
} // namespace

class TestBringUp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sequence_data();
    void sequence();
    void stopsAtTheReport_data();
    void stopsAtTheReport();
    void withoutToolFolderTheUiThreadSaysSo();
    void libraryPath_data();
    void libraryPath();
    void launchSetsTheLibraryPathBeforeTheWorkerRuns();
    void secondBringUpRefusedWhileOneRuns();
    void hangingToolIsStopped_data();
    void hangingToolIsStopped();
    void endlessOutputIsCapped();
    void longProcessListingIsReadWhole();
    void windowEndStopsWhatItStarted();

private:
    // Every bring-up extends the library path, and the stand-ins each later
    // test starts would inherit what the last one left: each test's is put
    // back when it ends.
    std::optional<ScopedEnvironment> m_libraryPath;
};

void TestBringUp::initTestCase()
{
    qputenv("ORVANE_TIME_SCALE", QByteArray::number(timeScale));
}

void TestBringUp::init()
{
    m_libraryPath.emplace().keep("LD_LIBRARY_PATH");
}

void TestBringUp::cleanup()
{
    m_libraryPath.reset();
}

void TestBringUp::sequence_data()
{
    QTest::addColumn<bool>("withScan");
    QTest::addColumn<bool>("onCard");
    QTest::newRow("with scan") << true << false;
    QTest::newRow("without scan") << false << false;
    QTest::newRow("memory card installation, with scan") << true << true;
}

void TestBringUp::sequence()
{
    QFETCH(bool, withScan);
    QFETCH(bool, onCard);
    TempDeviceRoot root;
    BluetoothStandIns tools(root);
    QVERIFY(tools.ready());
    tools.setOutput("ORVANE_PS_LISTING", daemonListing);
    QVERIFY(root.mkdir(QStringLiteral("/diska")));
    QString toolFolder = tools.toolFolder();
    if (onCard) {
        // The card's marker file and the tool folder moved onto the card.
        QFile(root.place(QStringLiteral("/mmc/mmca1/.system/QTDownLoad/orvane/res/readme.txt"))).open(QIODevice::WriteOnly);
        const QString card = root.path() + QStringLiteral("/mmc/mmca1/.system/QTDownLoad/orvane/bluez");
        QVERIFY(QDir().rename(toolFolder, card));
        toolFolder = card;
    }
    // An old scan file: a bring-up without scan leaves it alone.
    QFile old(toolFolder + QStringLiteral("/bthcitool_scan.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("Scanning ...\n\t00:11:22:33:44:55\tOld\n");
    old.close();

    OrvaneUI window;
    QCOMPARE(window.installedOnDisk, char(onCard ? 0 : 1));
    QCOMPARE(window.toolFolder(), toolFolder);
    MapBTGPS worker(&window, withScan);
    QElapsedTimer elapsed;
    elapsed.start();
    worker.startBT();
    const double end = BluetoothStandIns::uptime();
    const qint64 took = elapsed.elapsed();

    Expect expect{toolFolder, root.path(), {}, {}};
    expect.modules();
    expect.add({expect.tool("/bin/bton")}, 2); // after the modules' second and the library path's
    expect.stops({QStringLiteral("812"), QStringLiteral("813"), QStringLiteral("95")});
    expect.firmwareAndStack(onCard ? "/etc/init.d/bluetooth_mmc" : "/etc/init.d/bluetooth");
    if (withScan)
        expect.add({expect.tool("/bin/hcitool"), QStringLiteral("scan")}, 1);
    QCOMPARE(tools.calls(), expect.calls);
    const QString tooShort = waitsShorterThanAsked(tools.callTimes(), expect.waits, end, withScan ? 10 : 1);
    QVERIFY2(tooShort.isEmpty(), qPrintable(tooShort));
    QVERIFY(took >= (withScan ? 20 : 10) * 1000 * timeScale); // 10 s of waits, 20 s with the scan

    // The redirections landed where the commands' "> file" pointed.
    QVERIFY(fileText(toolFolder + QStringLiteral("/bton_result.txt")).endsWith(reportEnd));
    QCOMPARE(fileText(toolFolder + QStringLiteral("/btps.txt")), daemonListing);
    QVERIFY(fileText(root.path() + QStringLiteral("/diska/bthciconfig.txt")).startsWith("hci0:"));
    QCOMPARE(fileText(toolFolder + QStringLiteral("/bthcitool_scan.txt")),
             withScan ? QByteArray("Scanning ...\n\t00:0B:0D:88:A1:5C\tDemo GPS\n")
                      : QByteArray("Scanning ...\n\t00:11:22:33:44:55\tOld\n"));
}

void TestBringUp::stopsAtTheReport_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("no marker") << QByteArray("Demo Bluetooth chip on\nReading 8 bytes\n00 0a 3a 58 12 9f \n");
    QTest::newRow("marker on the last line") << QByteArray("Demo Bluetooth chip on\nReading 10 bytes\n");
    QTest::newRow("empty report") << QByteArray();
}

// The modules are loaded and the library path set; no daemon is touched, no
// firmware loaded, nothing scanned, and nothing is said.
void TestBringUp::stopsAtTheReport()
{
    QFETCH(QByteArray, report);
    TempDeviceRoot root;
    BluetoothStandIns tools(root);
    QVERIFY(tools.ready());
    tools.setOutput("ORVANE_BTON_REPORT", report);
    OrvaneUI window;
    MapBTGPS worker(&window, true);
    worker.startBT();
    QTest::qWait(50);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    Expect expect{tools.toolFolder(), root.path(), {}, {}};
    expect.modules();
    expect.add({expect.tool("/bin/bton")});
    QCOMPARE(tools.calls(), expect.calls);
    QVERIFY(qgetenv("LD_LIBRARY_PATH").endsWith(QFile::encodeName(tools.toolFolder() + QStringLiteral("/lib"))));
    QVERIFY(!QFile::exists(tools.toolFolder() + QStringLiteral("/bthcitool_scan.txt")));
}

// Without a tool folder "bton" cannot even write its report: the worker hands
// "BtoothInstFail" to the UI thread, which shows it, and nothing after bton runs.
void TestBringUp::withoutToolFolderTheUiThreadSaysSo()
{
    TempDeviceRoot root;
    BluetoothStandIns tools(root);
    QVERIFY(tools.ready());
    QVERIFY(QDir(tools.toolFolder()).removeRecursively());
    OrvaneUI window;
    QString shown;
    QThread *shownOn = nullptr;
    answerNextModal([&](QWidget *w) {
        auto *box = qobject_cast<ZMessageBox *>(w);
        QVERIFY(box);
        shown = box->text();
        shownOn = QThread::currentThread();
        box->firstButton()->click();
    });
    QVERIFY(MapBTGPS::launch(&window, true));
    QVERIFY(waitForBringUpEnd());
    QTRY_COMPARE(shown, QStringLiteral("BtoothInstFail"));
    QCOMPARE(shownOn, window.thread());

    Expect expect{tools.toolFolder(), root.path(), {}, {}};
    expect.modules();
    QCOMPARE(tools.calls(), expect.calls);
}

void TestBringUp::libraryPath_data()
{
    QTest::addColumn<QByteArray>("before"); // "-": unset
    QTest::addColumn<QString>("after");     // %1: the tool folder
    QTest::newRow("unset") << QByteArray("-") << QStringLiteral("%1/lib");
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("%1/lib");
    QTest::newRow("another folder") << QByteArray("/opt/lib") << QStringLiteral("/opt/lib:%1/lib");
    QTest::newRow("already holds the tool folder") << QByteArray("%1/lib:/opt/lib") << QStringLiteral("%1/lib:/opt/lib");
    QTest::newRow("holds the tool folder, not its lib") << QByteArray("/opt/lib:%1") << QStringLiteral("/opt/lib:%1");
}

void TestBringUp::libraryPath()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, after);
    TempDeviceRoot root;
    BluetoothStandIns tools(root);
    QVERIFY(tools.ready());
    OrvaneUI window;
    const QByteArray folder = QFile::encodeName(tools.toolFolder());
    if (before == "-")
        qunsetenv("LD_LIBRARY_PATH");
    else
        qputenv("LD_LIBRARY_PATH", QByteArray(before).replace("%1", folder));
    MapBTGPS worker(&window, false);
    QElapsedTimer elapsed;
    elapsed.start();
    worker.setenv();
    QVERIFY(elapsed.elapsed() >= 1000 * timeScale); // the 1 s wait, also when nothing changed
    QCOMPARE(qgetenv("LD_LIBRARY_PATH"), after.arg(tools.toolFolder()).toLocal8Bit());
}

// The worker's thread never changes the environment while the UI thread may
// read it: the library path is in place as soon as launch() returns, long
// before the worker reaches its setenv() step after the modules.
void TestBringUp::launchSetsTheLibraryPathBeforeTheWorkerRuns()
{
    TempDeviceRoot root;
    BluetoothStandIns tools(root);
    QVERIFY(tools.ready());
    OrvaneUI window;
    qputenv("LD_LIBRARY_PATH", "/opt/lib");
    QVERIFY(MapBTGPS::launch(&window, false));
    const QByteArray atLaunch = qgetenv("LD_LIBRARY_PATH");
    QVERIFY(waitForBringUpEnd());
    QCOMPARE(atLaunch, "/opt/lib:" + QFile::encodeName(tools.toolFolder()) + "/lib");
    QCOMPARE(qgetenv("LD_LIBRARY_PATH"), atLaunch);
}

void TestBringUp::secondBringUpRefusedWhileOneRuns()
{
    TempDeviceRoot root;
    BluetoothStandIns tools(root);
    QVERIFY(tools.ready());
    OrvaneUI window;
    QVERIFY(MapBTGPS::launch(&window, true));
    QVERIFY(MapBTGPS::bringUpRunning());
    QVERIFY(!MapBTGPS::launch(&window, false));
    QVERIFY(waitForBringUpEnd());

    auto calls = tools.calls();
    const auto named = [&](const QString &program) {
        return std::count_if(calls.begin(), calls.end(), [&](const QStringList &c) { return c.first() == program; });
    };
    QCOMPARE(named(tools.toolFolder() + QStringLiteral("/bin/bton")), 1);
    QCOMPARE(calls.last(), QStringList({tools.toolFolder() + QStringLiteral("/bin/hcitool"), QStringLiteral("scan")}));

    // Once it has ended, the next one runs.
    tools.clearCalls();
    QVERIFY(MapBTGPS::launch(&window, false));
    QVERIFY(waitForBringUpEnd());
    calls = tools.calls();
    QCOMPARE(named(tools.toolFolder() + QStringLiteral("/bin/bton")), 1);
    QCOMPARE(calls.last().first(), tools.toolFolder() + QStringLiteral("/sbin/hciconfig"));
}

// A tool that never ends holds the worker no longer than its time limit
// (30 s for the scan, 10 s otherwise, at 1/20 here); what it started is
// stopped with it, and the sequence goes on.
void TestBringUp::hangingToolIsStopped_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("limitMs");
    QTest::newRow("hcitool scan") << QStringLiteral("/bin/hcitool") << int(30 * 1000 * timeScale);
    QTest::newRow("hciconfig") << QStringLiteral("/sbin/hciconfig") << int(10 * 1000 * timeScale);
}

void TestBringUp::hangingToolIsStopped()
{
    QFETCH(QString, tool);
    QFETCH(int, limitMs);
    TempDeviceRoot root;
    BluetoothStandIns tools(root);
    QVERIFY(tools.ready());
    QVERIFY(root.mkdir(QStringLiteral("/diska")));
    QTemporaryDir work;
    const QString pidFile = work.filePath(QStringLiteral("child.pid"));
    QVERIFY(replaceTool(tools.toolFolder() + tool, hangingScript(pidFile)));
    OrvaneUI window;
    MapBTGPS worker(&window, true);
    QElapsedTimer elapsed;
    elapsed.start();
    worker.startBT();
    // The 20 s of waits and the limit, at 1/20; far less than for ever.
    QVERIFY(elapsed.elapsed() >= 20 * 1000 * timeScale + limitMs);
    QVERIFY2(elapsed.elapsed() < 20000, qPrintable(QString::number(elapsed.elapsed())));
    QTRY_VERIFY(processGone(fileText(pidFile)));
    QCOMPARE(tools.calls().last().first(), tools.toolFolder() + QStringLiteral("/bin/hcitool"));
}

// A tool that prints without end fills its file up to the cap, no further.
void TestBringUp::endlessOutputIsCapped()
{
    TempDeviceRoot root;
    BluetoothStandIns tools(root);
    QVERIFY(tools.ready());
    QVERIFY(root.mkdir(QStringLiteral("/diska")));
    QVERIFY(replaceTool(tools.toolFolder() + QStringLiteral("/bin/hcitool"),
                        "while :; do printf '\\t00:11:22:33:44:55\\tEndless\\n'; done\n"));
    OrvaneUI window;
    MapBTGPS worker(&window, true);
    worker.startBT();
    const qint64 size = QFileInfo(tools.toolFolder() + QStringLiteral("/bthcitool_scan.txt")).size();
    QVERIFY2(size > 0 && size <= scanFileLimit, qPrintable(QString::number(size)));
}

// The cap of the process listing is far above a phone's: a daemon named
// after 200 KiB of other processes is still stopped.
void TestBringUp::longProcessListingIsReadWhole()
{
    TempDeviceRoot root;
    BluetoothStandIns tools(root);
    QVERIFY(tools.ready());
    QByteArray listing = "  PID TTY          TIME CMD\n";
    while (listing.size() < 200 * 1024)
        listing += "    7 ?        00:00:00 kworker/0:1-events\n";
    listing += "  812 ?        00:00:00 hcid\n";
    tools.setOutput("ORVANE_PS_LISTING", listing);
    OrvaneUI window;
    MapBTGPS worker(&window, false);
    worker.killbt();
    const QString stop = tools.toolFolder() + QStringLiteral("/etc/init.d/killpid");
    QCOMPARE(tools.calls().last(), QStringList({stop, QStringLiteral("812")}));
}

// When the window ends, so does what it started: the bring-up still running
// (its tool stopped, its thread ended before the window is gone) and a tool
// it started in the background.
void TestBringUp::windowEndStopsWhatItStarted()
{
    TempDeviceRoot root;
    BluetoothStandIns tools(root);
    QVERIFY(tools.ready());
    QVERIFY(root.mkdir(QStringLiteral("/diska")));
    QTemporaryDir work;
    const QString scanChild = work.filePath(QStringLiteral("scan.pid"));
    const QString backgroundChild = work.filePath(QStringLiteral("background.pid"));
    QVERIFY(replaceTool(tools.toolFolder() + QStringLiteral("/bin/hcitool"), hangingScript(scanChild)));
    const QString background = work.filePath(QStringLiteral("background"));
    QVERIFY(replaceTool(background, hangingScript(backgroundChild)));

    auto window = std::make_unique<OrvaneUI>();
    QVERIFY(startToolInBackground(background, {}));
    QVERIFY(MapBTGPS::launch(window.get(), true));
    QTRY_VERIFY(QFileInfo(scanChild).size() > 0 && QFileInfo(backgroundChild).size() > 0);
    window.reset();
    QVERIFY(!MapBTGPS::bringUpRunning()); // ended with the window, not later
    QTRY_VERIFY(processGone(fileText(scanChild)));
    QTRY_VERIFY(processGone(fileText(backgroundChild)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestBringUp)
#include "test_bringup.moc"
