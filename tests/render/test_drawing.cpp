// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing checked on the pixels of the off-screen image and of the window's
// painter. The store is the fitted "base" map (scale 100, viewRect
// (-1, 0, 23999, 29400)), where pixel (sx, sy) is map point
// (100 sx - 1, 29401 - 100 sy): at(sx, sy) below.
#include "OrvaneCore.h"
#include "OrvaneUtil.h"
#include "RenderFixtures.h"

#include <QPainter>
#include <QTest>

namespace {
constexpr qint32 ax(int sx) { return 100 * sx - 1; }
constexpr qint32 ay(int sy) { return 29401 - 100 * sy; }
constexpr QRgb white = 0xFFFFFF;
constexpr QRgb grey = 0x808080;

QRgb rgbAt(const QImage &image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// A region through the four corners of the pixel square (x0, y0)..(x1, y1);
// the ring is not closed by repeating the first point.
QList<qint32> square(int x0, int y0, int x1, int y1)
{
    return {ax(x0), ay(y0), ax(x1), ay(y0), ax(x1), ay(y1), ax(x0), ay(y1)};
}

struct Scene
{
    std::unique_ptr<OrvaneData> data = makeStore({0, 0, 23999, 29399});
    OrvaneUtil util;
    OrvaneCore core{240, 294};

    void attach() { core.setData(data.get(), &util, nullptr); }
    // Paints the view into a grey window image, as the main window does.
    QImage paintWindow()
    {
        QImage window(240, 294, QImage::Format_RGB32);
        window.fill(grey);
        QPainter painter(&window);
        core.paint(&painter);
        return window;
    }
};
} // namespace

class TestDrawing : public QObject
{
    Q_OBJECT
private slots:
    void pointIsFourByFourSquare();
    void lineAndRegionPixels();
    void layerRules_data();
    void layerRules();
    void twoPartRegionPaintsInnerPart();
    void tempLayerRedOnTop();
    void tempLayerKeepsOutlineRule();
    void dragShiftsImageWithWhiteStrips();
    void dragTheOtherWayStripsRightAndTop();
    void noMapLeavesPainterUntouched();
    void rawFeaturesDecodedOnlyInView();
    void viewTestIncludesEdges_data();
    void viewTestIncludesEdges();
    void damagedGeometrySkipped();
};

void TestDrawing::pointIsFourByFourSquare()
{
    Scene s;
    // The high byte of the colour is ignored for points.
    addLayer(*s.data, makeLayer({makePoint(ax(50), ay(60), qint32(0x12345678))}));
    s.attach();
    s.core.render();
    for (int y = 56; y <= 63; ++y) {
        for (int x = 46; x <= 53; ++x) {
            const bool inside = x >= 48 && x <= 51 && y >= 58 && y <= 61;
            QCOMPARE(rgbAt(s.core.mapImage, x, y), inside ? QRgb(0x345678) : white);
        }
    }
    QCOMPARE(s.data->layers[0].features[0].drawn(), 1);
}

void TestDrawing::lineAndRegionPixels()
{
    Scene s;
    std::vector<MapFeatureData> features;
    features.push_back(makeFeature(2, 0x00FF00, {{ax(10), ay(200), ax(100), ay(200)}}));
    features.push_back(makeFeature(3, qint32(0xFF000000u), {square(20, 20, 60, 60)}));
    features.push_back(makeFeature(3, 0x000000, {square(120, 20, 160, 60)}));
    features.push_back(makeFeature(7, 0x0000FF, {square(180, 20, 220, 60)})); // no such kind
    features.push_back(makeFeature(3, qint32(0xFF123456u), {square(20, 120, 60, 160)})); // high byte FF, not black
    addLayer(*s.data, makeLayer(std::move(features)));
    s.attach();
    s.core.render();
    const QImage &img = s.core.mapImage;
    QCOMPARE(rgbAt(img, 10, 200), QRgb(0x00FF00));
    QCOMPARE(rgbAt(img, 100, 200), QRgb(0x00FF00));
    QCOMPARE(rgbAt(img, 101, 200), white);
    QCOMPARE(rgbAt(img, 55, 201), white);
    // 0xFF000000: outline only, along the open ring (no closing left side).
    QCOMPARE(rgbAt(img, 40, 20), QRgb(0));
    QCOMPARE(rgbAt(img, 60, 40), QRgb(0));
    QCOMPARE(rgbAt(img, 40, 40), white);
    QCOMPARE(rgbAt(img, 20, 40), white);
    // 0x00000000: filled black.
    QCOMPARE(rgbAt(img, 140, 40), QRgb(0));
    QCOMPARE(rgbAt(img, 120, 40), QRgb(0));
    QCOMPARE(rgbAt(img, 200, 40), white);
    // Only exactly 0xFF000000 is outline only: 0xFF123456 is filled 0x123456.
    QCOMPARE(rgbAt(img, 40, 140), QRgb(0x123456));
    QCOMPARE(rgbAt(img, 20, 140), QRgb(0x123456));
}

void TestDrawing::layerRules_data()
{
    QTest::addColumn<qint32>("visible");
    QTest::addColumn<qint32>("zoomLimited");
    QTest::addColumn<qint32>("minZoom");
    QTest::addColumn<qint32>("maxZoom");
    QTest::addColumn<bool>("drawn");
    // The fitted view's zoom value is 24001.
    QTest::newRow("visible, not limited") << 1 << 0 << 0 << 0 << true;
    QTest::newRow("hidden") << 0 << 0 << 0 << 0 << false;
    QTest::newRow("hidden even if in bounds") << 0 << 1 << 0 << 99999 << false;
    QTest::newRow("visible 2 is not visible") << 2 << 0 << 0 << 0 << false;
    QTest::newRow("inside bounds") << 1 << 1 << 24000 << 24002 << true;
    QTest::newRow("zoom equals minZoom") << 1 << 1 << 24001 << 99999 << false;
    QTest::newRow("zoom equals maxZoom") << 1 << 1 << 0 << 24001 << false;
    QTest::newRow("above maxZoom") << 1 << 1 << 0 << 100 << false;
    QTest::newRow("zoomLimited 2 ignores bounds") << 1 << 2 << 0 << 100 << true;
}

void TestDrawing::layerRules()
{
    QFETCH(qint32, visible);
    QFETCH(qint32, zoomLimited);
    QFETCH(qint32, minZoom);
    QFETCH(qint32, maxZoom);
    QFETCH(bool, drawn);
    Scene s;
    addLayer(*s.data, makeLayer({makePoint(ax(100), ay(100), 0x0000FF)}, visible, zoomLimited, minZoom, maxZoom));
    s.attach();
    QCOMPARE(s.core.getZoom(), 24001);
    s.core.render();
    QCOMPARE(rgbAt(s.core.mapImage, 100, 100), drawn ? QRgb(0x0000FF) : white);
}

void TestDrawing::twoPartRegionPaintsInnerPart()
{
    Scene s;
    addLayer(*s.data, makeLayer({makeFeature(3, 0x0000FF, {square(20, 20, 120, 120), square(50, 50, 90, 90)})}));
    s.attach();
    s.core.render();
    // Each part is its own filled polygon: the inner one is not a hole.
    QCOMPARE(rgbAt(s.core.mapImage, 30, 30), QRgb(0x0000FF));
    QCOMPARE(rgbAt(s.core.mapImage, 70, 70), QRgb(0x0000FF));
}

void TestDrawing::tempLayerRedOnTop()
{
    Scene s;
    addLayer(*s.data, makeLayer({makeFeature(3, 0x0000FF, {square(0, 0, 239, 293)})}));
    s.data->tempLayer.features.push_back(makePoint(ax(100), ay(100), 0x00FF00));
    s.data->tempLayer.features.push_back(makeFeature(2, 0x00FF00, {{ax(10), ay(200), ax(100), ay(200)}}));
    s.data->tempLayer.featureCount = 2;
    s.data->tempLayer.visible = 0; // its own flags would hide it
    s.data->tempLayer.zoomLimited = 1;
    s.attach();
    s.core.render();
    QCOMPARE(rgbAt(s.core.mapImage, 100, 100), QRgb(0xFF0000));
    QCOMPARE(rgbAt(s.core.mapImage, 50, 200), QRgb(0xFF0000));
    QCOMPARE(rgbAt(s.core.mapImage, 150, 150), QRgb(0x0000FF));
}

void TestDrawing::tempLayerKeepsOutlineRule()
{
    Scene s;
    s.data->tempLayer.features.push_back(makeFeature(3, qint32(0xFF000000u), {square(20, 20, 60, 60)}));
    s.data->tempLayer.features.push_back(makeFeature(3, 0x00FF00, {square(120, 20, 160, 60)}));
    s.data->tempLayer.featureCount = 2;
    s.attach();
    s.core.render();
    const QImage &img = s.core.mapImage;
    // Outline only, in red, still open on the left; the other one filled red.
    QCOMPARE(rgbAt(img, 40, 20), QRgb(0xFF0000));
    QCOMPARE(rgbAt(img, 60, 40), QRgb(0xFF0000));
    QCOMPARE(rgbAt(img, 40, 40), white);
    QCOMPARE(rgbAt(img, 20, 40), white);
    QCOMPARE(rgbAt(img, 140, 40), QRgb(0xFF0000));
}

void TestDrawing::dragShiftsImageWithWhiteStrips()
{
    Scene s;
    addLayer(*s.data, makeLayer({makeFeature(3, 0x0000FF, {square(0, 0, 239, 293)}),
                                 makePoint(ax(50), ay(60), 0x00FF00)}));
    s.attach();
    QImage window = s.paintWindow();
    QCOMPARE(rgbAt(window, 50, 60), QRgb(0x00FF00));

    // Dragging moves only the finished image: change the store and the view,
    // and the paint still shows the old image, shifted by (+10, -5).
    s.data->layers[0] = makeLayer({makeFeature(3, 0x0000FF, {square(0, 0, 239, 293)}),
                                   makePoint(ax(50), ay(60), 0xFF00FF)});
    s.core.setMoveMapXY();
    s.core.MoveMap(100, 100, 110, 95, nullptr);
    QCOMPARE(QPoint(s.core.moveOffsetX, s.core.moveOffsetY), QPoint(10, -5));
    window = s.paintWindow();
    QCOMPARE(rgbAt(window, 60, 55), QRgb(0x00FF00));
    QCOMPARE(rgbAt(window, 10, 0), QRgb(0x0000FF));
    QCOMPARE(rgbAt(window, 239, 288), QRgb(0x0000FF));
    for (int y = 0; y < 294; y += 7) {
        QCOMPARE(rgbAt(window, 0, y), white);
        QCOMPARE(rgbAt(window, 9, y), white);
    }
    for (int x = 0; x < 240; x += 7) {
        QCOMPARE(rgbAt(window, x, 289), white);
        QCOMPARE(rgbAt(window, x, 293), white);
    }

    // Lifting the stylus renders at the new position, unshifted.
    s.core.repaint();
    window = s.paintWindow();
    QCOMPARE(window, s.core.mapImage);
    QCOMPARE(rgbAt(window, 60, 55), QRgb(0xFF00FF)); // rendered where the drag put it
}

void TestDrawing::dragTheOtherWayStripsRightAndTop()
{
    Scene s;
    addLayer(*s.data, makeLayer({makeFeature(3, 0x0000FF, {square(0, 0, 239, 293)})}));
    s.attach();
    s.paintWindow();
    s.core.setMoveMapXY();
    s.core.MoveMap(100, 100, 90, 105, nullptr);
    QCOMPARE(QPoint(s.core.moveOffsetX, s.core.moveOffsetY), QPoint(-10, 5));
    const QImage window = s.paintWindow();
    QCOMPARE(rgbAt(window, 0, 5), QRgb(0x0000FF));
    QCOMPARE(rgbAt(window, 229, 293), QRgb(0x0000FF));
    for (int y = 0; y < 294; y += 7) {
        QCOMPARE(rgbAt(window, 230, y), white);
        QCOMPARE(rgbAt(window, 239, y), white);
    }
    for (int x = 0; x < 240; x += 7) {
        QCOMPARE(rgbAt(window, x, 0), white);
        QCOMPARE(rgbAt(window, x, 4), white);
    }
}

void TestDrawing::noMapLeavesPainterUntouched()
{
    Scene s;
    s.core.moveOffsetX = 10; // even with offsets set, nothing is drawn
    const QImage window = s.paintWindow();
    QImage expected(240, 294, QImage::Format_RGB32);
    expected.fill(grey);
    QCOMPARE(window, expected);
}

void TestDrawing::rawFeaturesDecodedOnlyInView()
{
    Scene s;
    const MapFeatureData inView = makeFeature(3, 0x00FF00, {square(20, 20, 60, 60)});
    MapFeatureData outside = makeFeature(2, 0x00FF00, {{ax(300), ay(20), ax(400), ay(20)}});
    outside.minX = outside.maxX = ax(300); // its stored box alone keeps it out
    std::vector<MapFeatureData> features{makeRaw(inView, "\xb5\xe7"), makeRaw(outside)};
    addLayer(*s.data, makeLayer(std::move(features)));
    s.attach();
    const QByteArray outsideBody = s.data->layers[0].features[1].body().toByteArray();
    s.core.render();
    const MapFeature a = s.data->layers[0].features[0];
    const MapFeature b = s.data->layers[0].features[1];
    QVERIFY(a.decoded());
    QCOMPARE(listOf(a.coords()), inView.coords);
    QCOMPARE(a.name().toByteArray(), QByteArray("\xb5\xe7"));
    QCOMPARE(a.drawn(), 1);
    QCOMPARE(rgbAt(s.core.mapImage, 40, 40), QRgb(0x00FF00));
    QVERIFY(!b.decoded());
    QCOMPARE(b.body().toByteArray(), outsideBody);
    QCOMPARE(b.drawn(), 0);
}

void TestDrawing::viewTestIncludesEdges_data()
{
    QTest::addColumn<QList<qint32>>("line");
    QTest::addColumn<bool>("inView");
    // The fitted view is (-1, 0, 23999, 29400), both ends included.
    QTest::newRow("touches the left edge") << QList<qint32>{-500, 100, -1, 200} << true;
    QTest::newRow("one unit left of it") << QList<qint32>{-500, 100, -2, 200} << false;
    QTest::newRow("touches the right edge") << QList<qint32>{23999, 100, 24500, 200} << true;
    QTest::newRow("one unit right of it") << QList<qint32>{24000, 100, 24500, 200} << false;
    QTest::newRow("touches the bottom edge") << QList<qint32>{100, -300, 200, 0} << true;
    QTest::newRow("one unit below it") << QList<qint32>{100, -300, 200, -1} << false;
    QTest::newRow("touches the top edge") << QList<qint32>{100, 29400, 200, 29600} << true;
    QTest::newRow("one unit above it") << QList<qint32>{100, 29401, 200, 29600} << false;
    QTest::newRow("box around the whole view") << QList<qint32>{-9000, -9000, 40000, 40000} << true;
}

void TestDrawing::viewTestIncludesEdges()
{
    QFETCH(QList<qint32>, line);
    QFETCH(bool, inView);
    Scene s;
    MapFeatureData raw = makeRaw(makeFeature(2, 0x00FF00, {line}));
    raw.drawn = 1; // as left by an earlier render that saw it
    addLayer(*s.data, makeLayer({raw}));
    s.attach();
    s.core.render();
    const MapFeature f = s.data->layers[0].features[0];
    QCOMPARE(f.decoded(), inView);
    QCOMPARE(f.drawn(), inView ? 1 : 0);
}

void TestDrawing::damagedGeometrySkipped()
{
    // Feature lists a loader would refuse, handed over directly: nothing may
    // be read beyond the coordinates, and the rest of the layer still draws.
    Scene s;
    MapFeatureData noCoords = makePoint(ax(10), ay(10), 0x00FF00);
    noCoords.coords = {ax(10)};
    MapFeatureData longPart = makeFeature(2, 0x00FF00, {{ax(10), ay(30), ax(100), ay(30)}});
    longPart.partLengths = {40};
    MapFeatureData extraParts = makeFeature(3, 0x00FF00, {square(20, 100, 60, 140)});
    extraParts.partCount = 3; // more parts than lengths
    MapFeatureData negativePart = makeFeature(3, 0x00FF00, {square(20, 100, 60, 140)});
    negativePart.partLengths = {-8};
    std::vector<MapFeatureData> features{noCoords, longPart, extraParts, negativePart,
                                     makePoint(ax(200), ay(200), 0x0000FF)};
    addLayer(*s.data, makeLayer(std::move(features)));
    s.attach();
    s.core.render();
    QCOMPARE(rgbAt(s.core.mapImage, 10, 10), white);
    QCOMPARE(rgbAt(s.core.mapImage, 50, 30), white);
    QCOMPARE(rgbAt(s.core.mapImage, 40, 120), QRgb(0x00FF00)); // its one real part
    QCOMPARE(rgbAt(s.core.mapImage, 200, 200), QRgb(0x0000FF));
}

QTEST_MAIN(TestDrawing)
#include "test_drawing.moc"
