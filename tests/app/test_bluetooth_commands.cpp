// SPDX-License-Identifier: GPL-3.0-or-later
// The Bluetooth button's road with the demo's stand-in tools: the scan and
// its wait box, the device list from the scan file, the choice, the bring-up
// before connecting, rfcomm started in the background and the serial poll;
// Cancel, ReScan, malformed device lines, and the daemon stop at exit.
// Boxes and dialogs are answered as a person would; times run at 1/100.
#include "BluetoothStandIns.h"
#include "BringUpWait.h"
#include "ModalAnswers.h"
#include "OrvaneSelectBTGPS.h"
#include "OrvaneUI.h"
#include "TestSupport.h"
#include "ZMessageBox.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

namespace {
const QByteArray demoAddress = "00:0B:0D:88:A1:5C";

QStringList rows(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// What one run of the road showed.
struct Seen
{
    QStringList waitBoxes;     // text and milliseconds
    QList<QStringList> lists;  // the rows of each device dialog
    QStringList messages;
};

struct Fixture
{
    TempDeviceRoot root;
    BluetoothStandIns tools{root};
    OrvaneUI window;
    Seen seen;

    ~Fixture()
    {
        window.serialTimer->stop();
        waitForBringUpEnd();
        window.stopBluetoothOnExit(); // stops a demo rfcomm still running
    }

    QString scanFile() const { return tools.toolFolder() + QStringLiteral("/bthcitool_scan.txt"); }
    // `text`, then zeros up to `size` bytes (a hole: no disk taken).
    void writeScanFile(const QByteArray &text, qint64 size = 0) const
    {
        QFile file(scanFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        if (size > 0)
            QVERIFY(file.resize(size));
    }

    // A wait box stays until the bring-up it waits for has ended, then closes.
    void answerWaitBox()
    {
        answerNextModal([this](QWidget *w) {
            auto *box = qobject_cast<ZMessageBox *>(w);
            QVERIFY(box && box->firstButton() == nullptr);
            seen.waitBoxes << box->text() + u' ' + QString::number(box->time().count());
            QVERIFY(waitForBringUpEnd());
            box->accept();
        });
    }
    // Picks `row` in the device dialog and presses `press`.
    void answerList(int row, const char *press)
    {
        answerNextModal([this, row, press](QWidget *w) {
            auto *dialog = qobject_cast<OrvaneSelectBTGPS *>(w);
            QVERIFY(dialog);
            seen.lists << rows(dialog->listBox);
            dialog->listBox->setCurrentRow(row);
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QLatin1String(press)) {
                    b->click();
                    return;
                }
            QFAIL(press);
        });
    }
    void answerMessage()
    {
        answerNextModal([this](QWidget *w) {
            auto *box = qobject_cast<ZMessageBox *>(w);
            QVERIFY(box && box->firstButton());
            seen.messages << box->text();
            box->firstButton()->click();
        });
    }
    bool allAnswered() const { return pendingModalAnswers() == 0 && !QApplication::activeModalWidget(); }

    // The rfcomm calls made so far, without the program.
    QList<QStringList> rfcommCalls() const
    {
        QList<QStringList> found;
        for (const QStringList &call : tools.calls())
            if (call.first() == tools.toolFolder() + QStringLiteral("/bin/rfcomm"))
                found << call.mid(1);
        return found;
    }
    QStringList connectTo(const QByteArray &address) const
    {
        return {QStringLiteral("connect"), root.path() + QStringLiteral("/dev/rfcomm0"), QString::fromLatin1(address)};
    }
    QStringList programs() const
    {
        QStringList names;
        for (const QStringList &call : tools.calls())
            names << call.first().section(u'/', -1);
        return names;
    }
};

// 25 device lines, five more than the tables hold.
QByteArray manyDevices()
{
    QByteArray many = "Scanning ...\n";
    for (int i = 0; i < 25; ++i)
        many += "\t00:11:22:33:44:" + QByteArray::number(10 + i) + "\tGPS " + QByteArray::number(i) + '\n';
    return many;
}

// The demo rfcomm's process number, from its entry in the demo's registry.
qint64 demoRfcommProcess(const TempDeviceRoot &root)
{
    const QStringList entries =
        QDir(root.path() + QStringLiteral("/demo-processes")).entryList({QStringLiteral("rfcomm-*.pid")});
    return entries.size() == 1 ? entries.first().section(u'-', 1).section(u'.', 0, 0).toLongLong() : -1;
}

// Session and controlling terminal of a process (fields 6 and 7 of its stat).
QList<qint64> sessionAndTerminal(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    return {fields.value(3).toLongLong(), fields.value(4).toLongLong()};
}
} // namespace

class TestBluetoothCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstPressScansAndConnectsTheChoice();
    void scanFile_data();
    void scanFile();
    void cancelKeepsTheListForTheNextPress();
    void rescanDeletesTheListAndScansAgain();
    void oldListBringsTheStackUpBeforeConnecting();
    void exitStopsTheDaemonsOnTheUiThread();
    void busyWhileABringUpRuns();
};

void TestBluetoothCommands::initTestCase()
{
    qputenv("ORVANE_TIME_SCALE", "0.01");
}

void TestBluetoothCommands::firstPressScansAndConnectsTheChoice()
{
    Fixture f;
    QVERIFY(f.tools.ready());
    f.window.helpShown = 1;
    f.answerWaitBox();
    f.answerList(0, "OK  ");
    f.window.menu_btgps();
    QCOMPARE(f.window.btStarted, char(1));
    // The scan file is read once, 200 ms after the wait box.
    QVERIFY(f.window.scanTimer->isActive());
    QVERIFY(f.window.scanTimer->isSingleShot());
    QCOMPARE(f.window.scanTimer->interval(), 200);
    QTRY_VERIFY(f.allAnswered());

    QCOMPARE(f.seen.waitBoxes, QStringList{QStringLiteral("Search GPS.Wait30sec 300")});
    QCOMPARE(f.seen.lists, QList<QStringList>{{QStringLiteral("Demo GPS\n")}});
    QCOMPARE(f.window.helpShown, 0);
    QCOMPARE(f.window.btAddrs[0], QStringLiteral("\t") + QString::fromLatin1(demoAddress));
    QCOMPARE(f.window.btNames[0], QStringLiteral("Demo GPS\n"));
    QVERIFY(QFile::exists(f.scanFile())); // kept for the next press
    QCOMPARE(f.programs().count(QStringLiteral("bton")), 1); // the stack was up: no second bring-up
    // The serial poll starts with the connection, its first tick a second
    // later; looked at (and stopped) before the waits for rfcomm below, which
    // may outlast that second under emulation.
    QVERIFY(f.window.serialTimer->isActive());
    QVERIFY(!f.window.serialTimer->isSingleShot());
    QCOMPARE(f.window.serialTimer->interval(), 1000);
    QCOMPARE(f.window.serialFd, -1);
    QCOMPARE(f.window.openAttempts, 0);
    f.window.serialTimer->stop();

    // rfcomm runs in the background on the device path the serial poll opens,
    // in a session of its own, without a terminal.
    QTRY_COMPARE(f.rfcommCalls(), QList<QStringList>{f.connectTo(demoAddress)});
    QTRY_VERIFY(demoRfcommProcess(f.root) > 0);
    const qint64 rfcomm = demoRfcommProcess(f.root);
    const QList<qint64> own = sessionAndTerminal(QCoreApplication::applicationPid());
    const QList<qint64> started = sessionAndTerminal(rfcomm);
    QCOMPARE(started.size(), 2);
    QVERIFY(started.first() != own.first());
    QCOMPARE(started.last(), 0);

    // A second choice in the same run: the list is offered again at once, the
    // stack brought up again, which stops the running rfcomm first.
    f.tools.clearCalls();
    f.answerList(0, "OK  ");
    f.answerWaitBox();
    f.window.menu_btgps();
    QTRY_VERIFY(f.allAnswered());
    QCOMPARE(f.seen.waitBoxes.last(), QStringLiteral("BluetoothActivate 20sec 200"));
    const QString stop = f.tools.toolFolder() + QStringLiteral("/etc/init.d/killpid");
    QVERIFY(f.tools.calls().contains(QStringList({stop, QString::number(rfcomm)})));
    QTRY_COMPARE(f.rfcommCalls(), QList<QStringList>{f.connectTo(demoAddress)});
    QTRY_VERIFY(demoRfcommProcess(f.root) > 0 && demoRfcommProcess(f.root) != rfcomm);
    QTRY_VERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(rfcomm)));

    // At exit the daemon stop finds the new one too.
    const qint64 second = demoRfcommProcess(f.root);
    f.window.stopBluetoothOnExit();
    QTRY_VERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(second)));
}

void TestBluetoothCommands::scanFile_data()
{
    QTest::addColumn<QByteArray>("scan");      // "(none)": no file, "(folder)": cannot be opened,
                                               // "(sparse)": 25 devices, then zeros to 300 MB
    QTest::addColumn<int>("row");              // the row chosen; -1: no list expected
    QTest::addColumn<int>("rowsShown");
    QTest::addColumn<QByteArray>("connected"); // address rfcomm is given; empty: no connection
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("fileKept");

    const QStringList notFound{QStringLiteral("Bluetooth GPS not found")};
    QByteArray three = "Scanning ...\n";
    for (const char *line : {"\t00:11:22:33:44:01\tFirst\n", "\t00:11:22:33:44:02\tSecond\n", "\t00:11:22:33:44:03\tThird\n"})
        three += line;
    const QByteArray many = manyDevices();

    QTest::newRow("no file") << QByteArray("(none)") << -1 << 0 << QByteArray() << notFound << false;
    QTest::newRow("only the header") << QByteArray("Scanning ...\n\n") << -1 << 0 << QByteArray() << notFound << false;
    QTest::newRow("cannot be opened")
        << QByteArray("(folder)") << -1 << 0 << QByteArray()
        << QStringList{QStringLiteral("Bluetooth find Failed"), QStringLiteral("Bluetooth GPS not found")} << true;
    QTest::newRow("three devices, the second chosen")
        << three << 1 << 3 << QByteArray("00:11:22:33:44:02") << QStringList() << true;
    QTest::newRow("a name with :") << QByteArray("Scanning ...\n\t00:11:22:33:44:55\tGPS: Pro\n") << 0 << 1
                                   << QByteArray("00:11:22:33:44:55") << QStringList() << true;
    QTest::newRow("more than 20 devices: the first 20")
        << many << 19 << 20 << QByteArray("00:11:22:33:44:29") << QStringList() << true;
    // A reader stops at the 20th device line and never reads past 64 KiB.
    QTest::newRow("300 MB scan file") << QByteArray("(sparse)") << 19 << 20 << QByteArray("00:11:22:33:44:29")
                                      << QStringList() << true;
    QTest::newRow("a device line past 64 KiB")
        << "Scanning ...\n" + QByteArray(64 * 1024, ' ') + "\n\t00:11:22:33:44:55\tLate\n" << -1 << 0 << QByteArray()
        << notFound << false;
    const QByteArray malformed = "Scanning ...\n\tzz:11:22:33:44:55\tBad\nshort:\n\t00:11:22:33:44:56\tGood\n";
    QTest::newRow("a malformed address connects nothing")
        << malformed << 0 << 3 << QByteArray() << QStringList() << true;
    QTest::newRow("a short line keeps its row") << malformed << 1 << 3 << QByteArray() << QStringList() << true;
    QTest::newRow("rows stay aligned after malformed lines")
        << malformed << 2 << 3 << QByteArray("00:11:22:33:44:56") << QStringList() << true;
}

void TestBluetoothCommands::scanFile()
{
    QFETCH(QByteArray, scan);
    QFETCH(int, row);
    QFETCH(int, rowsShown);
    QFETCH(QByteArray, connected);
    QFETCH(QStringList, messages);
    QFETCH(bool, fileKept);
    Fixture f;
    QVERIFY(f.tools.ready());
    if (scan == "(folder)")
        QVERIFY(QDir().mkpath(f.scanFile()));
    else if (scan == "(sparse)")
        f.writeScanFile(manyDevices(), 300 * 1024 * 1024);
    else if (scan != "(none)")
        f.writeScanFile(scan);
    f.window.btStarted = 1; // the stack is up: a choice connects at once
    // A poll of an earlier connection, near its give-up, on a descriptor
    // that a new connection closes.
    int earlier[2];
    QCOMPARE(pipe(earlier), 0);
    ::close(earlier[1]);
    f.window.serialFd = earlier[0];
    f.window.openAttempts = 55;

    for (int i = 0; i < messages.size(); ++i)
        f.answerMessage();
    if (row >= 0)
        f.answerList(row, "OK  ");
    f.window.btscanresult();
    const bool earlierOpen = fcntl(earlier[0], F_GETFD) != -1;
    QCOMPARE(earlierOpen, connected.isEmpty());
    QCOMPARE(f.window.serialFd, connected.isEmpty() ? earlier[0] : -1);
    QCOMPARE(f.window.openAttempts, connected.isEmpty() ? 55 : 0);
    if (earlierOpen)
        ::close(earlier[0]);
    f.window.serialFd = -1;
    QTRY_VERIFY(f.allAnswered());

    QCOMPARE(f.seen.messages, messages);
    QCOMPARE(f.seen.lists.size(), row >= 0 ? 1 : 0);
    if (row >= 0)
        QCOMPARE(f.seen.lists.first().size(), rowsShown);
    QCOMPARE(QFile::exists(f.scanFile()), fileKept);
    if (connected.isEmpty()) {
        QTest::qWait(100);
        QVERIFY(f.rfcommCalls().isEmpty());
        QVERIFY(!f.window.serialTimer->isActive());
    } else {
        QTRY_COMPARE(f.rfcommCalls(), QList<QStringList>{f.connectTo(connected)});
        QVERIFY(f.window.serialTimer->isActive());
    }
    QVERIFY(!f.programs().contains(QStringLiteral("bton")));
}

void TestBluetoothCommands::cancelKeepsTheListForTheNextPress()
{
    Fixture f;
    QVERIFY(f.tools.ready());
    f.writeScanFile("Scanning ...\n\t00:11:22:33:44:55\tOld GPS\n");
    f.window.btStarted = 1;
    f.answerList(0, "Cancel");
    f.window.menu_btgps();
    QTRY_VERIFY(f.allAnswered());
    QCOMPARE(f.window.btStarted, char(0)); // a list from before: the stack is brought up again before connecting
    QVERIFY(QFile::exists(f.scanFile()));

    f.answerList(0, "Cancel");
    f.window.menu_btgps();
    QTRY_VERIFY(f.allAnswered());
    QCOMPARE(f.seen.lists, QList<QStringList>(2, {QStringLiteral("Old GPS\n")}));
    QVERIFY(f.seen.waitBoxes.isEmpty());
    QTest::qWait(100);
    QVERIFY(f.tools.calls().isEmpty());
}

void TestBluetoothCommands::rescanDeletesTheListAndScansAgain()
{
    Fixture f;
    QVERIFY(f.tools.ready());
    f.writeScanFile("Scanning ...\n\t00:11:22:33:44:55\tOld GPS\n");
    f.window.btStarted = 1;
    f.answerList(0, "ReScan..");
    f.answerWaitBox();
    f.answerList(0, "Cancel");
    f.window.menu_btgps();
    QTRY_VERIFY(f.allAnswered());
    QCOMPARE(f.seen.lists, QList<QStringList>({{QStringLiteral("Old GPS\n")}, {QStringLiteral("Demo GPS\n")}}));
    QCOMPARE(f.seen.waitBoxes, QStringList{QStringLiteral("Search GPS.Wait30sec 300")});
    QCOMPARE(f.programs().last(), QStringLiteral("hcitool")); // a whole bring-up with scan
    QCOMPARE(f.programs().count(QStringLiteral("bton")), 1);
    QCOMPARE(f.window.btStarted, char(1));
}

void TestBluetoothCommands::oldListBringsTheStackUpBeforeConnecting()
{
    Fixture f;
    QVERIFY(f.tools.ready());
    f.writeScanFile("Scanning ...\n\t00:11:22:33:44:55\tOld GPS\n");
    f.answerList(0, "OK  ");
    f.answerWaitBox();
    f.window.menu_btgps();
    QTRY_VERIFY(f.allAnswered());
    QCOMPARE(f.seen.waitBoxes, QStringList{QStringLiteral("BluetoothActivate 20sec 200")});
    QTRY_COMPARE(f.rfcommCalls(), QList<QStringList>{f.connectTo("00:11:22:33:44:55")});
    // The bring-up without scan ran to its end before rfcomm was started.
    const QStringList programs = f.programs();
    QVERIFY(!programs.contains(QStringLiteral("hcitool")));
    QCOMPARE(programs.indexOf(QStringLiteral("rfcomm")), programs.indexOf(QStringLiteral("hciconfig")) + 1);
    QCOMPARE(f.window.btStarted, char(1));
}

void TestBluetoothCommands::exitStopsTheDaemonsOnTheUiThread()
{
    Fixture f;
    QVERIFY(f.tools.ready());
    f.tools.setOutput("ORVANE_PS_LISTING", "  PID TTY          TIME CMD\n  812 ?        00:00:00 hcid\n"
                                           " 4711 pts/1    00:00:00 bash\n");
    f.window.close_me();
    const QString stop = f.tools.toolFolder() + QStringLiteral("/etc/init.d/killpid");
    QCOMPARE(f.tools.calls(),
             QList<QStringList>({{QStringLiteral("ps"), QStringLiteral("-A")},
                                 {QStringLiteral("start-stop-daemon"), QStringLiteral("--start"), QStringLiteral("-c"),
                                  QStringLiteral("root"), QStringLiteral("-x"), stop, QStringLiteral("812")},
                                 {stop, QStringLiteral("812")}}));
}

// The button pressed again while a bring-up still runs (its wait box closed
// early): "Bluetooth busy, wait", and no second bring-up, no scan read.
void TestBluetoothCommands::busyWhileABringUpRuns()
{
    Fixture f;
    QVERIFY(f.tools.ready());
    QVERIFY(MapBTGPS::launch(&f.window, true));
    f.answerMessage();
    f.window.menu_btgps();
    QTRY_VERIFY(f.allAnswered());
    QCOMPARE(f.seen.messages, QStringList{QStringLiteral("Bluetooth busy, wait")});
    QVERIFY(f.seen.waitBoxes.isEmpty());
    QVERIFY(!f.window.scanTimer->isActive());
    QVERIFY(waitForBringUpEnd());
    QCOMPARE(f.programs().count(QStringLiteral("bton")), 1);
}

QTEST_MAIN(TestBluetoothCommands)
#include "test_bluetooth_commands.moc"
