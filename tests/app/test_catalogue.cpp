// SPDX-License-Identifier: GPL-3.0-or-later
// The map catalogue on the real window: which file each list row opens, the
// loading screen and its delay, opening the same map again, and what a failed
// load leaves behind. The dialog and the message boxes are answered by timer.
#include "ModalAnswers.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUI.h"
#include "TestSupport.h"
#include "TinyMaps.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {
const QString diskFolder = QStringLiteral("/diska/MyPrograms/");
const QString cardFolder = QStringLiteral("/mmc/mmca1/Maps/");

// Picks `row` in the map list and presses OK. `before` runs first, while the
// list is on screen; `shown` receives the rows' texts.
void chooseRow(int row, std::function<void()> before = {}, QStringList *shown = nullptr)
{
    answerNextModal([=](QWidget *w) {
        auto *list = w->findChild<QListWidget *>();
        if (shown)
            for (int i = 0; i < list->count(); ++i)
                *shown << list->item(i)->text();
        if (before)
            before();
        list->setCurrentRow(row);
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("OK  "))
                b->click();
    });
}

void cancelList()
{
    answerNextModal([](QWidget *w) {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Cancel"))
                b->click();
    });
}

// Three maps on the disk, two on the card, each titled after its file.
struct Catalogue
{
    TempDeviceRoot root;

    explicit Catalogue(bool withCard = true)
    {
        for (const char *name : {"b", "a", "C"})
            place(diskFolder + name + ".mapdata", QByteArray("Map ") + name);
        if (withCard)
            for (const char *name : {"z", "Y"})
                place(cardFolder + name + ".mapdata", QByteArray("Card ") + name);
    }
    void place(const QString &phonePath, const QByteArray &title) const
    {
        QDir(root.path() + phonePath).removeRecursively();
        QVERIFY(writeTinyMap(root.place(phonePath), title));
    }
    QString full(const QString &phonePath) const { return root.path() + phonePath; }
    // The path as the catalogue holds it: the file system's bytes.
    QByteArray raw(const QString &phonePath) const { return QFile::encodeName(full(phonePath)); }
};

struct Window : OrvaneUI
{
    Window()
    {
        show();
        QVERIFY(QTest::qWaitForWindowExposed(this));
    }
    // Runs the catalogue, picks `row` and waits until the load has ended.
    void open(int row)
    {
        chooseRow(row);
        shwomaplist();
        QTRY_COMPARE_WITH_TIMEOUT(loading, char(0), 5000);
    }
};
} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void rowOpensItsFile_data();
    void rowOpensItsFile();
    void loadingScreenThenRead();
    void cancelChangesNothing();
    void sameMapAgainIsNotReloaded();
    void laterOpeningReleasesTheOldMapFirst();
    void listingChangedWhileShown_data();
    void listingChangedWhileShown();
    void failedLoadThenRetry_data();
    void failedLoadThenRetry();
    void mapNamedInGbkOpens();
};

void TestCatalogue::rowOpensItsFile_data()
{
    QTest::addColumn<bool>("card");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("file");
    QTest::newRow("disk, first by name") << true << 0 << diskFolder + "a.mapdata";
    QTest::newRow("disk, capital C last") << true << 2 << diskFolder + "C.mapdata";
    QTest::newRow("card's first follows disk's last") << true << 3 << cardFolder + "Y.mapdata";
    QTest::newRow("card's last") << true << 4 << cardFolder + "z.mapdata";
    QTest::newRow("no card folder") << false << 2 << diskFolder + "C.mapdata";
}

void TestCatalogue::rowOpensItsFile()
{
    QFETCH(bool, card);
    QFETCH(int, row);
    QFETCH(QString, file);
    Catalogue maps(card);
    Window w;
    QStringList shown;
    chooseRow(row, {}, &shown);
    w.shwomaplist();

    const QStringList all = {"Map a", "Map b", "Map C", "Card Y", "Card z"};
    QCOMPARE(shown, card ? all : all.mid(0, 3));
    QCOMPARE(w.mapCode, 100 + row);
    QCOMPARE(w.mapPath, maps.raw(file));
    QCOMPARE(w.mapTitle, shown.at(row).toLatin1());
    QTRY_COMPARE_WITH_TIMEOUT(w.loadState, 1, 5000);
    QCOMPARE(w.data->title, shown.at(row).toLatin1());
}

void TestCatalogue::loadingScreenThenRead()
{
    Catalogue maps;
    Window w;
    // Every paint while loading, with the progress it showed.
    struct Spy : QObject
    {
        Window *w;
        QList<int> progress;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && w->loading == 1)
                progress << w->data->layersRead;
            return false;
        }
    } spy;
    spy.w = &w;
    w.installEventFilter(&spy);

    chooseRow(1);
    w.shwomaplist();
    // Chosen, on screen, not read yet: the read waits half a second.
    QCOMPARE(w.loading, char(1));
    QCOMPARE(w.loadState, -1);
    QVERIFY(w.loadTimer->isActive());
    QVERIFY(w.loadTimer->isSingleShot());
    QCOMPARE(w.loadTimer->interval(), 500);
    QCOMPARE(spy.progress, QList<int>{0}); // the loading screen, once

    QTRY_COMPARE_WITH_TIMEOUT(w.loadState, 1, 5000);
    QCOMPARE(w.loading, char(0));
    // A repaint before the first and the last layer (the one between only
    // when 33 ms have passed since the first), in order.
    QCOMPARE(spy.progress.mid(0, 2), (QList<int>{0, 1}));
    QCOMPARE(spy.progress.constLast(), 3);
    QVERIFY(std::is_sorted(spy.progress.cbegin(), spy.progress.cend()));
    QCOMPARE(std::adjacent_find(spy.progress.cbegin(), spy.progress.cend()), spy.progress.cend());
    QCOMPARE(w.data->layersRead, 0);
    QVERIFY(w.core->mapData == w.data);
}

void TestCatalogue::cancelChangesNothing()
{
    Catalogue maps;
    Window w;
    w.helpShown = 1;
    cancelList();
    w.shwomaplist();
    QCOMPARE(w.mapCode, -1);
    QCOMPARE(w.loading, char(0));
    QVERIFY(!w.loadTimer->isActive());
    QCOMPARE(w.helpShown, 0); // the catalogue always leaves the help picture
}

void TestCatalogue::sameMapAgainIsNotReloaded()
{
    Catalogue maps;
    Window w;
    w.open(1);
    QCOMPARE(w.loadState, 1);
    const QFile *openFile = w.data->file;

    chooseRow(1);
    w.shwomaplist();
    QCOMPARE(w.loading, char(0));
    QVERIFY(!w.loadTimer->isActive());
    QVERIFY(w.data->file == openFile); // the same file, not read again

    w.open(3); // another map opens as usual
    QCOMPARE(w.loadState, 1);
    QCOMPARE(w.mapCode, 103);
    QCOMPARE(w.data->title, QByteArray("Card Y"));
}

void TestCatalogue::laterOpeningReleasesTheOldMapFirst()
{
    Catalogue maps;
    Window w;
    w.open(1);
    QCOMPARE(w.loadState, 1);
    // The old map's file must go before the store is pointed at the new one:
    // the store's path at that moment tells which step let it go.
    QByteArrayList pathAtRelease;
    connect(w.data->file, &QObject::destroyed, this, [&] { pathAtRelease << w.data->path; });
    w.open(3);
    QCOMPARE(pathAtRelease, QByteArrayList{maps.raw(diskFolder + "b.mapdata")});
    QCOMPARE(w.loadState, 1);
    QCOMPARE(w.data->title, QByteArray("Card Y"));
}

void TestCatalogue::listingChangedWhileShown_data()
{
    QTest::addColumn<QString>("change"); // made while the list is on screen
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("file"); // what row showed
    QTest::newRow("file added before the chosen one") << "add 0.mapdata" << 1 << diskFolder + "b.mapdata";
    QTest::newRow("file removed before the chosen one") << "remove a.mapdata" << 2 << diskFolder + "C.mapdata";
    QTest::newRow("last file removed") << "remove z.mapdata" << 4 << cardFolder + "z.mapdata";
}

void TestCatalogue::listingChangedWhileShown()
{
    QFETCH(QString, change);
    QFETCH(int, row);
    QFETCH(QString, file);
    Catalogue maps;
    Window w;
    const QString target = change.section(' ', 1);
    chooseRow(row, [&] {
        if (change.startsWith("add"))
            maps.place(diskFolder + target, "Newcomer");
        else
            QVERIFY(QFile::remove(maps.full((target.startsWith('z') ? cardFolder : diskFolder) + target)));
    });
    QStringList boxes;
    if (change == "remove z.mapdata") { // the chosen file itself is gone: it fails to open
        closeNextBox(&boxes);
        closeNextBox(&boxes);
    }
    w.shwomaplist();
    QCOMPARE(w.mapPath, maps.raw(file));
    QTRY_COMPARE_WITH_TIMEOUT(w.loading, char(0), 5000);
    if (boxes.isEmpty())
        QCOMPARE(w.data->path, maps.raw(file));
    else
        QCOMPARE(boxes, (QStringList{"LoadingDataFail", "-1"}));
}

void TestCatalogue::failedLoadThenRetry_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("mapOpenBefore");
    QTest::addColumn<QString>("then");
    QTest::newRow("folder named like a map, retried") << "folder" << "-1" << false << "retry";
    QTest::newRow("file cut short, retried") << "cut" << "-2" << false << "retry";
    QTest::newRow("cut short after a map, retried") << "cut" << "-2" << true << "retry";
    QTest::newRow("cut short after a map, another map") << "cut" << "-2" << true << "other";
}

void TestCatalogue::failedLoadThenRetry()
{
    QFETCH(QString, broken);
    QFETCH(QString, number);
    QFETCH(bool, mapOpenBefore);
    QFETCH(QString, then);
    Catalogue maps;
    const QString bad = diskFolder + "a0.mapdata"; // row 1, after a.mapdata
    if (broken == "folder") {
        QVERIFY(maps.root.mkdir(bad));
    } else {
        QByteArray bytes = tinyMapBytes("Broken");
        bytes.chop(40);
        QFile file(maps.root.place(bad));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    Window w;
    OrvaneUI blank; // the screen with no map open
    blank.show();
    if (mapOpenBefore) {
        w.open(4);
        QCOMPARE(w.loadState, 1);
        QVERIFY(w.grab().toImage() != blank.grab().toImage());
    }

    QStringList boxes;
    chooseRow(1);
    closeNextBox(&boxes);
    closeNextBox(&boxes);
    w.shwomaplist();
    QTRY_COMPARE_WITH_TIMEOUT(w.loading, char(0), 5000);
    QCOMPARE(boxes, (QStringList{"LoadingDataFail", number}));
    QVERIFY(w.loadState != 1);
    QCOMPARE(w.grab().toImage(), blank.grab().toImage()); // no old map left on screen

    if (then == "retry") {
        maps.place(bad, "Mended"); // the user mends the file; the same entry opens
        w.open(1);
        QCOMPARE(w.data->title, QByteArray("Mended"));
    } else {
        w.open(0);
        QCOMPARE(w.data->title, QByteArray("Map a"));
    }
    QCOMPARE(w.loadState, 1);
    QVERIFY(w.grab().toImage() != blank.grab().toImage());
}

// A map file named in GBK (not valid UTF-8) is listed after the ASCII names
// and opened by the bytes of its name.
void TestCatalogue::mapNamedInGbkOpens()
{
    Catalogue maps(false);
    const QByteArray path = maps.root.placeRaw(diskFolder, "\xb5\xd8\xcd\xbc.mapdata"); // 地图
    QVERIFY(writeRawFile(path, tinyMapBytes("Ditu")));
    Window w;
    QStringList shown;
    chooseRow(3, {}, &shown);
    w.shwomaplist();
    QCOMPARE(shown, (QStringList{"Map a", "Map b", "Map C", "Ditu"}));
    QCOMPARE(w.mapPath, path);
    QCOMPARE(w.mapTitle, QByteArray("Ditu"));
    QTRY_COMPARE_WITH_TIMEOUT(w.loadState, 1, 5000);
    QCOMPARE(w.data->path, path);
    QCOMPARE(w.data->title, QByteArray("Ditu"));
}

QTEST_MAIN(TestCatalogue)
#include "test_catalogue.moc"
