// SPDX-License-Identifier: GPL-3.0-or-later
// Showing a recorded track: the track list, the points it puts in the
// temporary layer, files of odd shapes, and which of a track and a search
// result stays shown.
#include "GpsTestSupport.h"
#include "ModalAnswers.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUI.h"
#include "ResultDisplay.h"
#include "TestSupport.h"
#include "TinyMaps.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {
const QString tracksDir = QStringLiteral("/diska/MyPrograms/");
const QByteArray threeLines = "123519,230394,115166646,481172995,22,84,545\n"
                               "123520,230394,-1223263923,-476619790,0,286,76\n"
                               "123521,230394,1163000000,393000000,1,2,3\n";

struct MapWindow : OrvaneUI
{
    TempDeviceRoot root;
    QStringList texts;

    MapWindow()
    {
        const QString path = root.place(tracksDir + "tiny.mapdata");
        QVERIFY(writeTinyMap(path, "Tiny"));
        mapPath = QFile::encodeName(path);
        slLoadData();
        QCOMPARE(loadState, 1);
    }
    QString placeTrack(const QString &name, const QByteArray &bytes) const
    {
        const QString path = root.place(tracksDir + name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the track fixture");
        return path;
    }
    QList<QPoint> points() const
    {
        QList<QPoint> shown;
        for (MapFeature f : data->tempLayer.features) {
            const std::span<const qint32> coords = f.coords();
            shown << QPoint(coords.size() > 0 ? coords[0] : 0, coords.size() > 1 ? coords[1] : 0);
        }
        return shown;
    }
};

// Pixels of the track's highlight colour in the view's rendered image.
int highlightPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == qRgb(255, 0, 0);
    return n;
}

void chooseTrack(int row, QStringList *listed)
{
    answerNextModal([=](QWidget *w) {
        auto *list = w->findChild<QListWidget *>();
        for (int i = 0; i < list->count(); ++i)
            *listed << list->item(i)->text();
        list->setCurrentRow(row);
        const QString button = row < 0 ? QStringLiteral("Cancel") : QStringLiteral("OK  ");
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == button)
                b->click();
    });
}
} // namespace

class TestTrackDisplay : public QObject
{
    Q_OBJECT
private slots:
    void threeLinesGiveThreePoints();
    void filesOfOddShapes_data();
    void filesOfOddShapes();
    void fileThatCannotBeOpened();
    void readErrorIsLogged();
    void chosenFromTheList();
    void chosenTrackIsDrawnWithoutAReceiver();
    void trackNamedInGbk();
    void needsAMap();
    void trackAndSearchResultReplaceEachOther();
};

void TestTrackDisplay::threeLinesGiveThreePoints()
{
    MapWindow w;
    w.showgpstrace(w.placeTrack("t.txt", threeLines));
    const MapLayer &layer = w.data->tempLayer;
    QCOMPARE(layer.featureCount, 3);
    QCOMPARE(layer.features.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const MapFeature f = layer.features[i];
        QCOMPARE(f.id(), i);
        QCOMPARE(f.kind(), 1);
        QCOMPARE(f.color(), 0);
        QVERIFY(f.decoded());
        QVERIFY(f.name().isEmpty() && f.extraText().isEmpty() && f.nameLength() == 0);
        QCOMPARE(f.coords().size(), size_t(2));
        QCOMPARE(f.minX(), f.coords()[0]);
        QCOMPARE(f.maxX(), f.coords()[0]);
        QCOMPARE(f.minY(), f.coords()[1]);
        QCOMPARE(f.maxY(), f.coords()[1]);
    }
    QCOMPARE(w.points(), QList<QPoint>({{115166646, 481172995}, {-1223263923, -476619790}, {1163000000, 393000000}}));
    QCOMPARE(layer.name, QByteArray("templayer"));
}

void TestTrackDisplay::filesOfOddShapes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QPoint>>("points");
    QTest::newRow("empty file") << QByteArray() << QList<QPoint>();
    QTest::newRow("no line end at the end") << QByteArray("a,b,5,6,0,0,0\na,b,7,8") << QList<QPoint>{{5, 6}, {7, 8}};
    QTest::newRow("CRLF") << QByteArray("a,b,5,6,0,0,0\r\na,b,7,8\r\n") << QList<QPoint>{{5, 6}, {7, 8}};
    QTest::newRow("short and unreadable lines") << QByteArray("\n1,2,3\nx,y,z,w\n,,-9,x9\n")
                                                << QList<QPoint>{{0, 0}, {3, 0}, {0, 0}, {-9, 0}};
    QByteArray huge(3 << 20, '7'); // one 3 MB line: read in bounded pieces, its number too big
    QTest::newRow("3 MB line") << QByteArray("a,b," + huge + ",1\na,b,2,3\n") << QList<QPoint>{{0, 0}, {2, 3}};
}

void TestTrackDisplay::filesOfOddShapes()
{
    QFETCH(QByteArray, bytes);
    MapWindow w;
    w.showgpstrace(w.placeTrack("t.txt", threeLines));
    w.showgpstrace(w.placeTrack("odd.txt", bytes));
    QTEST(w.points(), "points");
    QCOMPARE(w.data->tempLayer.featureCount, qint32(w.points().size()));
}

void TestTrackDisplay::fileThatCannotBeOpened()
{
    MapWindow w;
    w.showgpstrace(w.placeTrack("t.txt", threeLines));
    w.showgpstrace(w.root.path() + tracksDir + "missing.txt");
    w.showgpstrace(QString());
    QCOMPARE(w.data->tempLayer.featureCount, 3); // left as it was
}

// A read that fails (/proc/self/mem reads with EIO) shows what was read
// before it, as a file that ends there would, and says why in the log.
void TestTrackDisplay::readErrorIsLogged()
{
    MapWindow w;
    w.showgpstrace(w.placeTrack("t.txt", threeLines));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("track /proc/self/mem: read failed after 0 lines: Input/output error"));
    w.showgpstrace(QStringLiteral("/proc/self/mem"));
    QCOMPARE(w.data->tempLayer.featureCount, 0);
}

void TestTrackDisplay::chosenFromTheList()
{
    MapWindow w;
    w.placeTrack("B.txt", "a,b,1,2,0,0,0\n");
    w.placeTrack("a.txt", threeLines);
    w.placeTrack("notes.csv", "a,b,9,9\n");
    QStringList listed;
    chooseTrack(1, &listed);
    w.SelectGpsLog();
    QCOMPARE(listed, QStringList({"a.txt", "B.txt"}));
    QCOMPARE(w.points(), (QList<QPoint>{{1, 2}}));
    QCOMPARE(w.helpShown, 0);

    listed.clear();
    chooseTrack(-1, &listed); // Cancel
    w.SelectGpsLog();
    QCOMPARE(w.points(), (QList<QPoint>{{1, 2}}));
}

// Nothing but the choice paints: no receiver sends, the stylus rests. The
// chosen track is on screen within a second all the same.
void TestTrackDisplay::chosenTrackIsDrawnWithoutAReceiver()
{
    MapWindow w;
    w.placeTrack("a.txt", "a,b,1162500000,392500000,0,0,0\n");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(!w.core->needRedraw); // the map as first drawn, without the track
    QCOMPARE(highlightPixels(w.core->mapImage), 0);
    QStringList listed;
    chooseTrack(0, &listed);
    w.SelectGpsLog();
    QTRY_VERIFY_WITH_TIMEOUT(highlightPixels(w.core->mapImage) == 16, 1000); // one 4 by 4 square
}

// A track named in GBK (not valid UTF-8): the list shows its name decoded
// with the GBK codec, and choosing it reads the file by its raw name.
void TestTrackDisplay::trackNamedInGbk()
{
    MapWindow w;
    w.placeTrack("a.txt", "a,b,1,2,0,0,0\n");
    const QByteArray guiji = "\xb9\xec\xbc\xa3.txt"; // 轨迹.txt
    QVERIFY(writeRawFile(w.root.placeRaw(tracksDir, guiji), threeLines));
    QStringList listed;
    chooseTrack(1, &listed);
    w.SelectGpsLog();
    QCOMPARE(listed, QStringList({QStringLiteral("a.txt"), QString::fromUtf8("\xe8\xbd\xa8\xe8\xbf\xb9.txt")}));
    QCOMPARE(w.points().size(), 3);
    QCOMPARE(w.points().first(), QPoint(115166646, 481172995));
}

void TestTrackDisplay::needsAMap()
{
    TempDeviceRoot root;
    OrvaneUI w;
    QStringList texts;
    closeNextBox(&texts);
    w.SelectGpsLog();
    QCOMPARE(texts, QStringList{QStringLiteral("Load Maps     ")});
}

void TestTrackDisplay::trackAndSearchResultReplaceEachOther()
{
    MapWindow w;
    const MapFeature region = w.data->layers.front().features.front();
    w.showgpstrace(w.placeTrack("t.txt", threeLines));
    putInResultLayer(*w.data, *w.util, region);
    QCOMPARE(w.data->tempLayer.featureCount, 1);
    QCOMPARE(w.data->tempLayer.features.front().kind(), 3);

    w.showgpstrace(w.root.path() + tracksDir + "t.txt");
    QCOMPARE(w.data->tempLayer.featureCount, 3);
    QCOMPARE(w.points().first(), QPoint(115166646, 481172995));

    w.slLoadData(); // opening a map starts an empty temporary layer
    QCOMPARE(w.data->tempLayer.featureCount, 0);
    QVERIFY(w.data->tempLayer.features.empty());
}

QTEST_MAIN(TestTrackDisplay)
#include "test_track_display.moc"
