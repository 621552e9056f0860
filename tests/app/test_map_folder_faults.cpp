// SPDX-License-Identifier: GPL-3.0-or-later
// The map catalogue over a hostile map folder: thousands of entries, among
// them FIFOs, symbolic link loops, links to nothing, a folder and an empty
// file named like maps, a file without read permission and a GBK name. The
// list must come up (nothing blocks on a FIFO or loops on a link), list only
// what can be opened or shown, and open the entry chosen by its title.
#include "ModalAnswers.h"
#include "OrvaneData.h"
#include "OrvaneUI.h"
#include "TestSupport.h"
#include "TinyMaps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString diskFolder = QStringLiteral("/diska/MyPrograms/");
constexpr int mapCount = 4990;

QByteArray mapTitle(int i)
{
    return "Map " + QByteArray::number(i).rightJustified(4, '0');
}

// Answers the map list: records its rows and when it came up, then picks the
// row showing `title` (or cancels when there is none) with OK.
void chooseTitle(const QString &title, QStringList *rows, const QElapsedTimer *since, qint64 *shownAfterMs)
{
    answerNextModal(
        [=](QWidget *w) {
            *shownAfterMs = since->elapsed();
            auto *list = w->findChild<QListWidget *>();
            for (int i = 0; i < list->count(); ++i)
                *rows << list->item(i)->text();
            const int row = int(rows->indexOf(title));
            list->setCurrentRow(row);
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->text() == QLatin1String(row >= 0 ? "OK  " : "Cancel"))
                    b->click();
        },
        20000);
}

struct HostileFolder
{
    TempDeviceRoot root;
    QString folder;

    HostileFolder()
    {
        folder = root.place(diskFolder + "m0000.mapdata").section(u'/', 0, -2);
        for (int i = 0; i < mapCount; ++i)
            QVERIFY(writeTinyMap(folder + QStringLiteral("/m%1.mapdata").arg(i, 4, 10, QChar(u'0')), mapTitle(i), 1));
        const QByteArray dir = QFile::encodeName(folder) + '/';
        const auto at = [&dir](const char *name) { return QByteArray(dir + name); };
        QCOMPARE(mkfifo(at("fifo.mapdata").constData(), 0644), 0);
        QCOMPARE(mkfifo(at("zz-fifo.mapdata").constData(), 0644), 0);
        QCOMPARE(symlink("loop2.mapdata", at("loop1.mapdata").constData()), 0);
        QCOMPARE(symlink("loop1.mapdata", at("loop2.mapdata").constData()), 0);
        QCOMPARE(symlink("self.mapdata", at("self.mapdata").constData()), 0);
        QCOMPARE(symlink("gone.mapdata", at("dangling.mapdata").constData()), 0);
        QCOMPARE(symlink("m0007.mapdata", at("link-to-7.mapdata").constData()), 0);
        QCOMPARE(mkdir(at("folder.mapdata").constData(), 0755), 0);
        QVERIFY(QFile(folder + "/empty.mapdata").open(QIODevice::WriteOnly));
        QVERIFY(writeTinyMap(folder + "/locked.mapdata", "Locked", 1));
        QCOMPARE(chmod(at("locked.mapdata").constData(), 0), 0);
        // 北京.mapdata: a name that is not UTF-8.
        QVERIFY(writeTinyMap(folder + "/gbk.mapdata", "\xb1\xb1\xbe\xa9", 1));
        QCOMPARE(rename(at("gbk.mapdata").constData(), gbkName().constData()), 0);
    }
    QByteArray gbkName() const { return QFile::encodeName(folder) + "/\xb1\xb1\xbe\xa9.mapdata"; }
    ~HostileFolder()
    {
        // QTemporaryDir cannot spell the GBK name to remove it.
        unlink(gbkName().constData());
    }
};
} // namespace

class TestMapFolderFaults : public QObject
{
    Q_OBJECT
private slots:
    void listsAndOpensTheChosenEntry_data();
    void listsAndOpensTheChosenEntry();
};

void TestMapFolderFaults::listsAndOpensTheChosenEntry_data()
{
    QTest::addColumn<QString>("title");   // the row to pick
    QTest::addColumn<QByteArray>("opens"); // the title of the map then open; empty: the load fails
    QTest::newRow("a map among thousands") << QString::fromLatin1(mapTitle(4321)) << mapTitle(4321);
    QTest::newRow("the last map") << QString::fromLatin1(mapTitle(mapCount - 1)) << mapTitle(mapCount - 1);
    QTest::newRow("a link to a map") << QString::fromLatin1(mapTitle(7)) << mapTitle(7);
    QTest::newRow("a GBK name") << QString::fromUtf8("北京") << QByteArray("\xb1\xb1\xbe\xa9");
    QTest::newRow("a folder named like a map") << "folder.mapdata" << QByteArray();
    QTest::newRow("an empty file") << "empty.mapdata" << QByteArray();
}

void TestMapFolderFaults::listsAndOpensTheChosenEntry()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, opens);
    HostileFolder maps;
    OrvaneUI w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QStringList rows, boxes;
    QElapsedTimer listing;
    qint64 listedAfterMs = -1;
    chooseTitle(title, &rows, &listing, &listedAfterMs);
    if (opens.isEmpty()) {
        closeNextBox(&boxes);
        closeNextBox(&boxes);
    }
    listing.start();
    w.shwomaplist();
    QTRY_COMPARE_WITH_TIMEOUT(w.loading, char(0), 20000);
    // Not a speed check (bench/ is for that): a note of how long the list took.
    qInfo("%lld entries listed in %lld ms", qint64(rows.size()), listedAfterMs);
    QCOMPARE(pendingModalAnswers(), 0);

    // Every map is listed by its title; FIFOs, loops and links to nothing
    // are not entries; the folder and the empty file are shown by name.
    for (const char *absent : {"fifo.mapdata", "zz-fifo.mapdata", "loop1.mapdata", "loop2.mapdata", "self.mapdata",
                               "dangling.mapdata"})
        QVERIFY2(!rows.contains(QLatin1String(absent)), absent);
    QVERIFY(rows.contains("folder.mapdata") && rows.contains("empty.mapdata"));
    QVERIFY(rows.contains("Locked") || rows.contains("locked.mapdata")); // root reads it all the same
    QCOMPARE(rows.count(QString::fromLatin1(mapTitle(7))), 2); // the map and the link to it
    QVERIFY(rows.contains(QString::fromUtf8("北京")));
    for (int i = 0; i < mapCount; i += 499)
        QVERIFY2(rows.contains(QString::fromLatin1(mapTitle(i))), mapTitle(i).constData());

    if (opens.isEmpty()) {
        QCOMPARE(boxes.value(0), QStringLiteral("LoadingDataFail"));
        QVERIFY(w.loadState != 1);
    } else {
        QCOMPARE(w.loadState, 1);
        QCOMPARE(w.data->title, opens);
    }
}

QTEST_MAIN(TestMapFolderFaults)
#include "test_map_folder_faults.moc"
