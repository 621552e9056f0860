// SPDX-License-Identifier: GPL-3.0-or-later
// The three list dialogs: what they list, in which order, how they are laid
// out and which result each button ends them with. Every dialog is run the
// way the window runs it (resize, setParam, init, show, exec) and answered by
// a timer, as a person would answer it.
#include "DigSelectGPSLog.h"
#include "ModalAnswers.h"
#include "OrvaneSelectBTGPS.h"
#include "OrvaneSelectData.h"
#include "OrvaneUtil.h"
#include "ScanDeviceLine.h"
#include "TestSupport.h"
#include "TinyMaps.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextCodec>
#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {
const char diskMaps[] = "/diska/MyPrograms";
const char cardMaps[] = "/mmc/mmca1/Maps";
const char tracksDir[] = "/diska/MyPrograms";

QTextCodec *gbk()
{
    return QTextCodec::codecForName("GBK");
}

QPushButton *button(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QStringList rows(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// What a person does in the dialog: pick a row (-1: make none current) and
// press the buttons named, in order. Returns the dialog's result.
struct Answer
{
    int row = -1;
    QStringList presses;
};

int runDialog(QDialog *dialog, const Answer &answer, bool *stayedOpenAfterFirst = nullptr)
{
    answerNextModal([answer, stayedOpenAfterFirst](QWidget *w) {
        auto *list = w->findChild<QListWidget *>();
        if (answer.row >= 0)
            list->setCurrentRow(answer.row);
        else
            list->setCurrentItem(nullptr);
        for (int i = 0; i < answer.presses.size(); ++i) {
            QPushButton *b = button(w, answer.presses.at(i));
            QVERIFY2(b, qPrintable(answer.presses.at(i)));
            QTest::mouseClick(b, Qt::LeftButton);
            if (i == 0 && stayedOpenAfterFirst)
                *stayedOpenAfterFirst = w->isVisible();
        }
        if (w->isVisible()) // a test that went wrong must not hang
            static_cast<QDialog *>(w)->done(-5);
    });
    dialog->show();
    return dialog->exec();
}

class Fixture
{
public:
    TempDeviceRoot root;
    OrvaneUtil util;
    QString scanPath;
    QString names[scanTableSize];
    QString addrs[scanTableSize];

    Fixture() { util.setQTextCodec(gbk()); }

    std::unique_ptr<OrvaneSelectData> mapDialog()
    {
        auto d = std::make_unique<OrvaneSelectData>(nullptr, "SelectData", 1, 0);
        d->resize(192, 256);
        d->setParam(192, 256, gbk(), &util, root.path() + diskMaps,
                    root.path() + cardMaps, QStringLiteral("*.mapdata"));
        d->init();
        return d;
    }
    std::unique_ptr<DigSelectGPSLog> trackDialog()
    {
        auto d = std::make_unique<DigSelectGPSLog>(nullptr, "SelectGPSLog", 1, 0);
        d->resize(192, 256);
        d->setParam(192, 256, gbk(), &util, root.path() + tracksDir, QStringLiteral("*.txt"));
        d->init();
        return d;
    }
    std::unique_ptr<OrvaneSelectBTGPS> deviceDialog()
    {
        scanPath = root.path() + QStringLiteral("/bthcitool_scan.txt");
        auto d = std::make_unique<OrvaneSelectBTGPS>(nullptr, "SelectBTGPS", 1, 0);
        d->resize(192, 256);
        d->setParam(192, 256, gbk(), &util, &scanPath, names, addrs);
        d->init();
        return d;
    }
    std::unique_ptr<ZBaseDialog> dialog(const QString &kind)
    {
        if (kind == QLatin1String("map"))
            return mapDialog();
        if (kind == QLatin1String("track"))
            return trackDialog();
        return deviceDialog();
    }

    // Three maps in the first folder, two on the card, and what must not be
    // listed (a hidden map, another extension, a FIFO). One entry is a folder whose
    // name matches and one a map cut short before its title ends.
    void placeMaps()
    {
        QVERIFY(writeTinyMap(root.place(QStringLiteral("/diska/MyPrograms/b.mapdata")), "Bee"));
        QVERIFY(writeTinyMap(root.place(QStringLiteral("/diska/MyPrograms/C.mapdata")), "\xb1\xb1\xbe\xa9")); // Beijing
        QVERIFY(writeTinyMap(root.place(QStringLiteral("/diska/MyPrograms/.hidden.mapdata")), "Hidden"));
        QVERIFY(writeTinyMap(root.place(QStringLiteral("/diska/MyPrograms/other.txt")), "Other"));
        QVERIFY(root.mkdir(QStringLiteral("/diska/MyPrograms/A.mapdata")));
        QVERIFY(writeMapHeadOnly(root.place(QStringLiteral("/diska/MyPrograms/bad.mapdata")), "cut"));
        QFile cut(root.place(QStringLiteral("/diska/MyPrograms/bad.mapdata")));
        QVERIFY(cut.resize(11)); // title declared 3 bytes long, one there
        // A FIFO is neither a file nor a folder: not listed.
        QVERIFY(::mkfifo(QFile::encodeName(root.place(QStringLiteral("/diska/MyPrograms/pipe.mapdata"))).constData(),
                         0600) == 0);
        QVERIFY(writeTinyMap(root.place(QStringLiteral("/mmc/mmca1/Maps/z.mapdata")), "Zed"));
        QVERIFY(writeTinyMap(root.place(QStringLiteral("/mmc/mmca1/Maps/Y.mapdata")), "Why"));
    }
};
} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void mapListOrderAndCodes_data();
    void mapListOrderAndCodes();
    void mapListWithoutCard();
    void emptyListOkDoesNothing_data();
    void emptyListOkDoesNothing();
    void okWithoutCurrentRowDoesNothing();
    void layout_data();
    void layout();
    void deviceList_data();
    void deviceList();
    void trackList();
    void mapListGbkNames();
};

void TestDialogs::mapListOrderAndCodes_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("file");
    QTest::newRow("folder listed like a file") << 0 << 100 << "/diska/MyPrograms/A.mapdata";
    QTest::newRow("small b before bad") << 1 << 101 << "/diska/MyPrograms/b.mapdata";
    QTest::newRow("capital C after small b") << 3 << 103 << "/diska/MyPrograms/C.mapdata";
    QTest::newRow("card's first in name order") << 4 << 104 << "/mmc/mmca1/Maps/Y.mapdata";
    QTest::newRow("card's last") << 5 << 105 << "/mmc/mmca1/Maps/z.mapdata";
}

void TestDialogs::mapListOrderAndCodes()
{
    QFETCH(int, row);
    QFETCH(int, result);
    QFETCH(QString, file);
    Fixture f;
    f.placeMaps();
    auto d = f.mapDialog();

    const QStringList expected = {QStringLiteral("A.mapdata"), QStringLiteral("Bee"), QStringLiteral("bad.mapdata"),
                                  gbk()->toUnicode("\xb1\xb1\xbe\xa9"), QStringLiteral("Why"), QStringLiteral("Zed")};
    QCOMPARE(rows(d->listBox), expected);
    QCOMPARE(d->entries().size(), expected.size());
    QCOMPARE(d->entries().at(row).path, QFile::encodeName(f.root.path() + file));
    QCOMPARE(runDialog(d.get(), {row, {QStringLiteral("OK  ")}}), result);
}

void TestDialogs::mapListWithoutCard()
{
    Fixture f;
    f.placeMaps();
    QVERIFY(QDir(f.root.path() + cardMaps).removeRecursively());
    auto d = f.mapDialog();
    QCOMPARE(d->listBox->count(), 4);
    QCOMPARE(d->entries().last().path, QFile::encodeName(f.root.path() + "/diska/MyPrograms/C.mapdata"));
}

void TestDialogs::emptyListOkDoesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("map") << "map";
    QTest::newRow("track") << "track";
    QTest::newRow("device") << "device";
}

void TestDialogs::emptyListOkDoesNothing()
{
    QFETCH(QString, kind);
    Fixture f; // no folders, no scan file
    auto d = f.dialog(kind);
    QCOMPARE(d->findChild<QListWidget *>()->count(), 0);
    bool stayedOpen = false;
    QCOMPARE(runDialog(d.get(), {-1, {QStringLiteral("OK  "), QStringLiteral("Cancel")}}, &stayedOpen), 1);
    QVERIFY(stayedOpen);
}

void TestDialogs::okWithoutCurrentRowDoesNothing()
{
    Fixture f;
    f.placeMaps();
    auto d = f.mapDialog();
    bool stayedOpen = false;
    QCOMPARE(runDialog(d.get(), {-1, {QStringLiteral("OK  "), QStringLiteral("Cancel")}}, &stayedOpen), 1);
    QVERIFY(stayedOpen);
}

void TestDialogs::layout_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons"); // left to right
    QTest::addColumn<int>("buttonWidth");
    QTest::newRow("map") << "map" << "Choose Map" << QStringList{"OK  ", "Cancel"} << 96;
    QTest::newRow("track") << "track" << "TrackSelection" << QStringList{"OK  ", "Cancel"} << 96;
    QTest::newRow("device") << "device" << "ChooseEquipmnt" << QStringList{"OK  ", "ReScan..", "Cancel"} << 64;
}

void TestDialogs::layout()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    QFETCH(int, buttonWidth);
    Fixture f;
    auto d = f.dialog(kind);

    auto *label = d->findChild<QLabel *>();
    QCOMPARE(label->text(), title);
    QCOMPARE(label->frameStyle(), 0x31);
    QCOMPARE(label->geometry(), QRect(0, 0, 192, 30));
    QCOMPARE(d->findChild<QListWidget *>()->geometry(), QRect(0, 30, 192, 196));
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *b = button(d.get(), buttons.at(i));
        QVERIFY2(b, qPrintable(buttons.at(i)));
        QCOMPARE(b->geometry(), QRect(i * buttonWidth, 226, buttonWidth, 30));
    }
    QCOMPARE(d->findChildren<QPushButton *>().size(), buttons.size());
}

void TestDialogs::deviceList_data()
{
    QTest::addColumn<int>("deviceLines");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("result");
    QTest::newRow("second device") << 3 << 1 << "OK  " << 101;
    QTest::newRow("rescan") << 3 << 0 << "ReScan.." << 9;
    QTest::newRow("cancel") << 3 << 2 << "Cancel" << 1;
    QTest::newRow("more lines than table entries") << 25 << 19 << "OK  " << 119;
}

void TestDialogs::deviceList()
{
    QFETCH(int, deviceLines);
    QFETCH(int, row);
    QFETCH(QString, press);
    QFETCH(int, result);
    Fixture f;
    QByteArray scan = "Scanning ...\n\n";
    for (int i = 0; i < deviceLines; ++i)
        scan += "\t00:11:22:33:44:" + QByteArray::number(10 + i) + "\tGPS " + QByteArray::number(i) + "\n";
    QFile file(f.root.path() + QStringLiteral("/bthcitool_scan.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(scan);
    file.close();
    // The tables as the window fills them from the file: the dialog shows a
    // row for each entry with an address, and does not read the file again.
    for (int i = 0; i < scanTableSize; ++i) {
        f.names[i] = QString::fromLatin1(i == 1 ? QByteArray("\xb5\xe7 GPS\n") : "Name " + QByteArray::number(i));
        f.addrs[i] = i < deviceLines ? QStringLiteral("\t00:11:22:33:44:%1").arg(10 + i) : QString();
    }

    auto d = f.deviceDialog();
    const int shown = qMin(deviceLines, scanTableSize);
    QCOMPARE(d->listBox->count(), shown);
    QCOMPARE(d->listBox->item(0)->text(), QStringLiteral("Name 0"));
    QCOMPARE(d->listBox->item(1)->text(), gbk()->toUnicode("\xb5\xe7 GPS\n")); // names are GBK bytes
    QCOMPARE(runDialog(d.get(), {row, {press}}), result);
}

// Track names are shown as their bytes decoded with the dialog's codec: the
// phone names files in GBK, and such a name (not valid UTF-8) is listed too.
void TestDialogs::trackList()
{
    Fixture f;
    const QByteArray guiji = "\xb9\xec\xbc\xa3.txt"; // 轨迹.txt in GBK
    for (const QByteArray &name : {QByteArray("20260105.txt"), QByteArray("b.txt"), QByteArray("C.txt"),
                                   QByteArray(".hidden.txt"), QByteArray("map.mapdata"), guiji})
        QVERIFY(writeRawFile(f.root.placeRaw(tracksDir, name), "123519,230394,115166646,481172995,22,84,545\n"));
    QVERIFY(f.root.mkdir(QStringLiteral("/diska/MyPrograms/dir.txt")));

    auto d = f.trackDialog();
    const QStringList expected = {QStringLiteral("20260105.txt"), QStringLiteral("b.txt"), QStringLiteral("C.txt"),
                                  QStringLiteral("dir.txt"), gbk()->toUnicode(guiji)};
    QCOMPARE(expected.last(), QString::fromUtf8("\xe8\xbd\xa8\xe8\xbf\xb9.txt"));
    QCOMPARE(rows(d->listBox), expected);
    QCOMPARE(d->entries().size(), expected.size());
    QCOMPARE(d->entries().at(4).path, f.root.placeRaw(tracksDir, guiji));
    QCOMPARE(runDialog(d.get(), {4, {QStringLiteral("OK  ")}}), 104);
}

// Maps named in GBK: listed in byte order after the ASCII names, shown by
// their titles, or by their names decoded when the title cannot be read.
void TestDialogs::mapListGbkNames()
{
    Fixture f;
    const QByteArray ditu = "\xb5\xd8\xcd\xbc.mapdata"; // 地图
    const QByteArray wu = "\xce\xde.mapdata";             // 无: empty, no title
    QVERIFY(writeRawFile(f.root.placeRaw(diskMaps, wu), QByteArray()));
    QVERIFY(writeRawFile(f.root.placeRaw(diskMaps, ditu), tinyMapBytes("Ditu")));
    QVERIFY(writeTinyMap(f.root.place(QStringLiteral("/diska/MyPrograms/z.mapdata")), "Zed"));
    auto d = f.mapDialog();
    QCOMPARE(rows(d->listBox), (QStringList{QStringLiteral("Zed"), QStringLiteral("Ditu"), gbk()->toUnicode(wu)}));
    QCOMPARE(d->entries().at(1).path, f.root.placeRaw(diskMaps, ditu));
    QCOMPARE(d->entries().at(2).name, wu);
    QCOMPARE(runDialog(d.get(), {1, {QStringLiteral("OK  ")}}), 101);
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
