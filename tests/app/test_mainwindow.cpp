// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as it starts: its fields, where it looks for its files, its
// menu, the about messages and the exit command.
#include "ModalAnswers.h"
#include "OrvaneCore.h"
#include "OrvaneUI.h"
#include "OrvaneUtil.h"
#include "TestSupport.h"
#include "TinyMaps.h"
#include "ZMessageBox.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>
#include <QTimer>

// Builds the main window over a temporary device root and checks it from construction to exit. The
// constructor already chooses the install folder and loads the pictures, so a test places its
// files first and then reads the window's fields. Commands that open modal boxes get their answers
// queued beforehand; the answers note what was shown and close the box. Leaving the program is
// observed through the closing() signal, together with what the window and its view still point to
// by then.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void startsWithItsInitialFields();
    void installLocation_data();
    void installLocation();
    void menuHasItsEntriesInOrder();
    void menuEntriesRunTheirCommands();
    void aboutShowsTwoMessages();
    void closeReleasesStoreAndUtilThenSignals();
};

namespace {
// A picture of one colour, so that the test can tell where it came from.
void placePicture(const TempDeviceRoot &root, const QString &phonePath, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(root.place(phonePath)));
}

// Paths as the device names them. The window is expected to report them with root.path() in front,
// so the tests compare against that sum.
const QString diskRes = QStringLiteral("/diska/.system/QTDownLoad/orvane/res");
const QString cardRes = QStringLiteral("/mmc/mmca1/.system/QTDownLoad/orvane/res");
} // namespace

// Runs with an empty device root: no marker, pictures or maps, so the values are those the window
// has without outside help.
void TestMainWindow::startsWithItsInitialFields()
{
    TempDeviceRoot root;
    OrvaneUI w;
    QCOMPARE(w.size(), QSize(240, 320));
    QCOMPARE(w.metaObject()->superClass()->className(), "QWidget");
    QVERIFY(w.testAttribute(Qt::WA_OpaquePaintEvent));
    QCOMPARE(w.toolIndex, -1);
    QCOMPARE(w.mapCode, -1);
    QCOMPARE(w.loadState, -1);
    QCOMPARE(w.helpShown, 0);
    QCOMPARE(w.serialFd, -1);
    // Equals the number of entries in the popup menu without its separators: 13 actions less 4
    // separators.
    QCOMPARE(w.menuCount, 9);
    QCOMPARE(w.fixCount, 0);
    QCOMPARE(w.openAttempts, 0);
    QCOMPARE(QList<int>({w.dragStartX, w.dragStartY, w.dragCurX, w.dragCurY, w.dragging}),
             QList<int>({-1, -1, -1, -1, 0}));
    QCOMPARE(QList<int>({w.gpsLong, w.gpsLat, w.gpsHeading, w.gpsSpeed, w.gpsHeight, w.blinkPhase}),
             QList<int>({0, 0, 0, 0, 0, 0}));
    // The last value is installedOnDisk: without a card marker the window settles on the disk,
    // even when the disk folders are missing too.
    QCOMPARE(QList<int>({w.loading, w.following, w.btStarted, w.recording, w.installedOnDisk}),
             QList<int>({0, 0, 0, 0, 1}));
    // The window is 320 high and the map takes 294, which leaves 26 rows at the bottom, the height
    // of the menubar.png used below. QRect's bottomRight() is the last pixel inside, hence 239 and
    // 293 rather than 240 and 294.
    QCOMPARE(w.mapAreaRect, QRect(0, 0, 240, 294));
    QCOMPARE(w.mapAreaRect.bottomRight(), QPoint(239, 293));
    QVERIFY(w.core && w.data && w.util);
    QCOMPARE(QList<int>({w.core->screenWidth, w.core->screenHeight}), QList<int>({240, 294}));
    QVERIFY(w.codec);
    QCOMPARE(w.codec->name(), QByteArray("GBK"));
    // The same codec object, not just one of the same name: the window and the utility must decode
    // text alike.
    QCOMPARE(w.util->getQTextCodec(), w.codec);
    QCOMPARE(w.mainFont.pixelSize(), 16);
    for (const QTimer *t : {w.loadTimer, w.scanTimer, w.serialTimer}) {
        QVERIFY(t);
        QVERIFY(!t->isActive());
        // Without a parent the timer is not deleted through the window's object tree; the same
        // holds for the popup menu below.
        QVERIFY(!t->parent());
    }
    for (int i = 0; i < 20; ++i)
        QVERIFY(w.btNames[i].isEmpty() && w.btAddrs[i].isEmpty());
    QVERIFY(!w.popupMenu->parent());
    // Without pictures the window still starts; nothing is loaded yet.
    QVERIFY(w.toolbarImage.isNull() && w.helpImage.isNull());
    QVERIFY(w.mapTitle.isEmpty() && w.mapPath.isEmpty());
}

// The expected folders are written as device paths. The trailing slash matters, since the strings
// are compared whole: the card's track folder ends in one, the disk's does not.
void TestMainWindow::installLocation_data()
{
    QTest::addColumn<bool>("cardMarker");
    QTest::addColumn<bool>("diskPictures");
    QTest::addColumn<int>("onDisk");
    QTest::addColumn<QString>("res");
    QTest::addColumn<QString>("tools");
    QTest::addColumn<QString>("tracks");

    const QString cardTools = QStringLiteral("/mmc/mmca1/.system/QTDownLoad/orvane/bluez");
    const QString diskTools = QStringLiteral("/diska/.system/QTDownLoad/orvane/bluez");
    QTest::newRow("card marker wins over disk folders")
        << true << true << 0 << cardRes << cardTools << QStringLiteral("/mmc/mmca1/");
    QTest::newRow("card marker alone") << true << false << 0 << cardRes << cardTools << QStringLiteral("/mmc/mmca1/");
    // Pictures on the card alone do not make it the install place. The window stays with the disk,
    // finds no pictures there and must still start.
    QTest::newRow("no marker, card pictures present")
        << false << false << 1 << diskRes << diskTools << QStringLiteral("/diska/MyPrograms");
    QTest::newRow("no marker, disk pictures")
        << false << true << 1 << diskRes << diskTools << QStringLiteral("/diska/MyPrograms");
}

void TestMainWindow::installLocation()
{
    QFETCH(bool, cardMarker);
    QFETCH(bool, diskPictures);
    QFETCH(int, onDisk);
    QFETCH(QString, res);
    QFETCH(QString, tools);
    QFETCH(QString, tracks);

    TempDeviceRoot root;
    // Card pictures are always there, so only the marker decides.
    placePicture(root, cardRes + QStringLiteral("/menubar.png"), QSize(240, 26), Qt::green);
    placePicture(root, cardRes + QStringLiteral("/sp.png"), QSize(20, 30), Qt::green);
    if (diskPictures) {
        placePicture(root, diskRes + QStringLiteral("/menubar.png"), QSize(240, 26), Qt::magenta);
        placePicture(root, diskRes + QStringLiteral("/sp.png"), QSize(20, 30), Qt::magenta);
        QVERIFY(root.mkdir(QStringLiteral("/diska/MyPrograms")));
    }
    // Written under the card's res folder, beside the card pictures.
    if (cardMarker) {
        QFile marker(root.place(cardRes + QStringLiteral("/readme.txt")));
        QVERIFY(marker.open(QIODevice::WriteOnly)); // empty: only its presence counts
    }

    // Everything the choice depends on must exist by now, because the constructor both picks the
    // folder and loads the pictures from it.
    OrvaneUI w;
    QCOMPARE(int(w.installedOnDisk), onDisk);
    QCOMPARE(w.resourceFolder(), root.path() + res);
    QCOMPARE(w.toolFolder(), root.path() + tools);
    QCOMPARE(w.trackFolder(), root.path() + tracks);

    // The card always has pictures in this test, so they are missing only when the disk is chosen
    // and was given none.
    const bool expectPictures = onDisk == 0 || diskPictures;
    QCOMPARE(!w.toolbarImage.isNull(), expectPictures);
    QCOMPARE(!w.helpImage.isNull(), expectPictures);
    if (expectPictures) {
        // Green was painted on the card and magenta on the disk, so one pixel tells which folder a
        // picture was loaded from.
        const QColor colour = onDisk ? QColor(Qt::magenta) : QColor(Qt::green);
        QCOMPARE(w.toolbarImage.pixelColor(0, 0), colour);
        QCOMPARE(w.helpImage.pixelColor(0, 0), colour);
        // The size tells sp.png (20 x 30) from menubar.png, which has the same colour.
        QCOMPARE(w.helpImage.size(), QSize(20, 30));
    }
}

void TestMainWindow::menuHasItsEntriesInOrder()
{
    TempDeviceRoot root;
    OrvaneUI w;
    QStringList seen;
    // Separators are noted as "--" so that their places are compared as well. Entry texts must
    // match exactly, including trailing spaces.
    for (const QAction *a : w.popupMenu->actions())
        seen << (a->isSeparator() ? QStringLiteral("--") : a->text());
    const QStringList expected = {
        QStringLiteral("Open Map "), QStringLiteral("Inquiry"), QStringLiteral("--"),
        QStringLiteral("Track.."), QStringLiteral("StopTracking"), QStringLiteral("--"),
        QStringLiteral("TrackRecord"), QStringLiteral("Record  "), QStringLiteral("TrackInterval"),
        QStringLiteral("--"), QStringLiteral("ON/Help  "), QStringLiteral("--"), QStringLiteral("From "),
    };
    QCOMPARE(seen, expected);
    for (const QAction *a : w.popupMenu->actions()) {
        QVERIFY(a->isEnabled());
        QVERIFY(!a->isCheckable());
        QVERIFY(a->shortcut().isEmpty());
    }
}

void TestMainWindow::menuEntriesRunTheirCommands()
{
    // The entries with an effect visible here: the first opens the map list,
    // the second refuses to search without a map, about shows its boxes and
    // the last one ends the program.
    TempDeviceRoot root;
    OrvaneUI w;
    const auto actions = w.popupMenu->actions();
    QStringList seen; // a box by its text, a dialog by its name
    // Notes what opened and closes it by reject(), so no map gets chosen.
    const auto record = [&](QWidget *modal) {
        auto *box = qobject_cast<ZMessageBox *>(modal);
        seen << (box ? box->text() : modal->objectName());
        static_cast<QDialog *>(modal)->reject();
    };
    // Queued before trigger(), which comes back only after the modal has been closed; the
    // comparison of what was seen relies on that.
    answerNextModal(record);
    actions.at(0)->trigger();
    answerNextModal(record);
    actions.at(1)->trigger();
    QCOMPARE(seen, QStringList({QStringLiteral("SelectData"), QStringLiteral("Pls Open Map  ")}));

    int boxes = 0;
    // One answer serves one modal, and the about command shows two in a row.
    for (int i = 0; i < 2; ++i)
        answerNextModal([&](QWidget *box) {
            ++boxes;
            qobject_cast<ZMessageBox *>(box)->firstButton()->click();
        });
    // The index counts separators too: those at 2, 5 and 9 put "ON/Help  " at 10.
    actions.at(10)->trigger();
    QCOMPARE(boxes, 2);

    QSignalSpy closing(&w, &OrvaneUI::closing);
    actions.last()->trigger();
    QCOMPARE(closing.count(), 1);
}

void TestMainWindow::aboutShowsTwoMessages()
{
    TempDeviceRoot root;
    OrvaneUI w;
    // The second message is built from this count, so it is set here rather than left to the
    // window's start.
    w.fixCount = 0;
    QStringList texts, labels;
    QList<bool> wholeTextShown;
    for (int i = 0; i < 2; ++i)
        answerNextModal([&](QWidget *widget) {
            auto *box = qobject_cast<ZMessageBox *>(widget);
            QVERIFY(box);
            QCOMPARE(box->parentWidget(), &w);
            texts << box->text();
            labels << box->buttonText();
            // Every wrapped line of the text fits in its label, and the label in the box.
            const auto *label = box->findChild<QLabel *>();
            // A box without a label gives false here instead of a null access. The limit of 240 is
            // the window's own width.
            wholeTextShown << (label && label->height() >= label->heightForWidth(label->width())
                               && box->rect().contains(label->geometry()) && box->width() <= 240);
            box->firstButton()->click();
        });
    w.menu_about();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(wholeTextShown, QList<bool>({true, true}));
    QVERIFY(texts.at(0).startsWith(QString::fromUtf8("A780/A768/E680\xe7\x94\xb5\xe5\xad\x90\xe5\x9c\xb0\xe5\x9b\xbe\n\nhttps://")));
    QVERIFY(texts.at(0).contains(QString::fromUtf8("\xc2\xa9 OpenStreetMap contributors")));
    // The count stands between the words without spaces.
    QCOMPARE(texts.at(1), QStringLiteral("Positioning0Times"));
    QCOMPARE(labels, QStringList({QStringLiteral("O K"), QStringLiteral("O K")}));

    // Changed on the same window to show that the count is read at each call, not kept from the
    // first.
    w.fixCount = 37;
    // The first box is only dismissed; the second adds its text, so texts.last() below is the
    // message with the count.
    answerNextModal([](QWidget *box) { qobject_cast<ZMessageBox *>(box)->firstButton()->click(); });
    answerNextModal([&](QWidget *box) {
        texts << qobject_cast<ZMessageBox *>(box)->text();
        qobject_cast<ZMessageBox *>(box)->firstButton()->click();
    });
    w.menu_about();
    QCOMPARE(texts.last(), QStringLiteral("Positioning37Times"));
}

void TestMainWindow::closeReleasesStoreAndUtilThenSignals()
{
    TempDeviceRoot root;
    OrvaneUI w;
    w.show();
    // With a map open, so that the view holds the store.
    const QString map = root.place(QStringLiteral("/diska/MyPrograms/m.mapdata"));
    QVERIFY(writeTinyMap(map, "Map"));
    // The window keeps the path as encoded bytes, and slLoadData() takes the map from this field.
    w.mapPath = QFile::encodeName(map);
    w.slLoadData();
    // The view points to the window's own store and holds no copy, so releasing the store must
    // also clear this pointer.
    QCOMPARE(w.core->mapData, w.data);
    QSignalSpy closing(&w, &OrvaneUI::closing);
    // At the moment closing() is emitted the store and the utility object are gone.
    bool releasedFirst = false;
    // Both objects live in one thread, so the lambda runs inside the emit and sees the fields as
    // they are at that moment. Looking after close_me() returned would not show the order.
    connect(&w, &OrvaneUI::closing, this, [&] { releasedFirst = !w.data && !w.util; });
    w.close_me();
    QCOMPARE(closing.count(), 1);
    QVERIFY(releasedFirst);
    QVERIFY(w.core); // the rest lives on until the process ends
    // Released and cleared in the window is not enough: the view has pointers of its own, and the
    // repaint below goes through it.
    QVERIFY2(!w.core->mapData && !w.core->mapUtil, "the view holds nothing released");
    w.repaintNow();  // a paint after the exit touches nothing released
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
