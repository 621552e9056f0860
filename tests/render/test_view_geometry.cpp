// SPDX-License-Identifier: GPL-3.0-or-later
// The view's arithmetic: scale, the transform and its truncation, zoom values,
// tap and rectangle zoom, panning, and 32-bit wrap-around on extreme maps.
//
// Most rows start from the "base" view: a map 0..23999 by 0..29399 with
// scaleX = scaleY = 1 and a unit quotient of 1 (zoom value = width), fitted on
// a 240x294 screen. Fitting gives scale 100 and viewRect (-1, 0, 23999, 29400);
// every expected rectangle below was worked out by hand from that start.
#include "OrvaneCore.h"
#include "RenderFixtures.h"

#include <QTest>
#include <limits>

// Test tables keep their cells as QVariant, so the MapRect columns below need this registration,
// which has to stand outside any namespace.
Q_DECLARE_METATYPE(MapRect)

namespace {
// Both edges belong to a rectangle, so this view counts as 24001 units wide and 29401 high
// although its edges differ by 24000 and 29400. Several expected values below turn on that one
// unit.
constexpr MapRect baseView{-1, 0, 23999, 29400};
constexpr qint32 int32Min = std::numeric_limits<qint32>::min();
constexpr qint32 int32Max = std::numeric_limits<qint32>::max();

// The text is allocated with new[] and passes to the caller. Qt Test frees it after the
// comparison, so a pointer to a static or local buffer must not be returned here.
char *rectText(const MapRect &r)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3, %4)").arg(r.x1).arg(r.y1).arg(r.x2).arg(r.y2));
}
} // namespace

namespace QTest {
// Has to be visible before the first QCOMPARE of two MapRects. Without it a failed comparison
// would not print the coordinates.
template<> char *toString(const MapRect &r) { return rectText(r); }
} // namespace QTest

// Each test builds a store, hands its bare pointer to a 240x294 OrvaneCore through setData, which
// fits the view, then drives one operation and compares viewRect or scale exactly. The store is
// declared before the core in each test, so it is destroyed after it. The last two tests check
// hardly any values: they run extreme sequences that must merely finish.
class TestViewGeometry : public QObject
{
    Q_OBJECT

    std::unique_ptr<OrvaneData> baseStore() { return makeStore({0, 0, 23999, 29399}); }

private slots:
    // Qt Test runs a _data slot first and then calls the slot of the same name once for each row,
    // with fresh locals each time.
    void fitsMapAndFloorsScale_data();
    void fitsMapAndFloorsScale();
    void refreshRaisesTopEdge();
    void transformTruncatesTowardZero_data();
    void transformTruncatesTowardZero();
    void zoomValue_data();
    void zoomValue();
    void setZoomWidthAndHeight_data();
    void setZoomWidthAndHeight();
    void setZoomBelowSmallestIgnored();
    void rectZoom_data();
    void rectZoom();
    void rectZoomInClampsToSmallestZoom();
    void drag_data();
    void drag();
    void zeroDivisorsKeepViewFixed_data();
    void zeroDivisorsKeepViewFixed();
    void zoomOutWithoutLimitStaysDefined();
    void mapNearInt32RangeWraps();
};

// The map's height is 1001 units, needing only 3 per pixel on 294 rows, so the width decides the
// scale. It is an integer quotient: 1439 / 240 gives 5 and 1440 / 240 gives 6. In the first row
// 1001 / 240 gives 4, which is raised to 5.
void TestViewGeometry::fitsMapAndFloorsScale_data()
{
    QTest::addColumn<qint32>("mapWidth");
    QTest::addColumn<int>("scale");
    QTest::newRow("narrow map: floor of 5") << 1001 << 5;
    QTest::newRow("exactly 5 per pixel") << 1200 << 5;
    QTest::newRow("just under 6 per pixel") << 1439 << 5;
    QTest::newRow("6 per pixel") << 1440 << 6;
    QTest::newRow("base map") << 24000 << 100;
}

void TestViewGeometry::fitsMapAndFloorsScale()
{
    QFETCH(qint32, mapWidth);
    QFETCH(int, scale);
    // Map bounds are inclusive, hence the - 1. Starting at 1000 and 5000 instead of 0 shows that
    // the scale depends on the extent and not on the position.
    auto data = makeStore({1000, 5000, 1000 + mapWidth - 1, 6000});
    OrvaneCore core(240, 294);
    core.setData(data.get(), nullptr, nullptr);
    QCOMPARE(core.scale, scale);
    // The fitted view spans the screen exactly: 240 pixels of `scale` units.
    QCOMPARE(core.viewRect.x2 - core.viewRect.x1, 240 * scale);
    QCOMPARE(core.viewRect.y2 - core.viewRect.y1, 294 * scale);
}

void TestViewGeometry::refreshRaisesTopEdge()
{
    auto data = baseStore();
    OrvaneCore core(240, 294);
    core.setData(data.get(), nullptr, nullptr);
    QCOMPARE(core.viewRect, baseView);
    for (int i = 1; i <= 3; ++i) {
        // A repaint with nothing else changed lifts both y edges by one unit, so the height stays
        // 29400 while the view drifts. An exact rectangle therefore has to be compared before a
        // repaint, or the expected y values must include the drift.
        core.repaint();
        QCOMPARE(core.viewRect, (MapRect{-1, i, 23999, 29400 + i}));
    }
}

// The screen column is (x - x1) / scale and the row is (y2 + 1 - y) / scale, both in integer
// division. Since that rounds towards zero, pixel 0 takes in differences from -99 to 99, 199
// units, where a floor would put -1 to -99 into pixel -1.
void TestViewGeometry::transformTruncatesTowardZero_data()
{
    QTest::addColumn<qint32>("x");
    QTest::addColumn<qint32>("y");
    QTest::addColumn<QPoint>("screen");
    // x1 = -1, y2 + 1 = 29401, scale 100
    QTest::newRow("left edge") << -1 << 29401 << QPoint(0, 0);
    QTest::newRow("1 unit left of x1") << -2 << 29401 << QPoint(0, 0);
    QTest::newRow("scale-1 units left") << -100 << 29401 << QPoint(0, 0);
    QTest::newRow("scale units left") << -101 << 29401 << QPoint(-1, 0);
    QTest::newRow("scale+1 units left") << -102 << 29401 << QPoint(-1, 0);
    QTest::newRow("99 units right") << 98 << 29401 << QPoint(0, 0);
    QTest::newRow("one pixel right") << 99 << 29401 << QPoint(1, 0);
    QTest::newRow("top edge y2 is row 0") << -1 << 29400 << QPoint(0, 0);
    QTest::newRow("one pixel down") << -1 << 29301 << QPoint(0, 1);
    QTest::newRow("just above the top") << -1 << 29402 << QPoint(0, 0);
    QTest::newRow("one pixel above") << -1 << 29501 << QPoint(0, -1);
    QTest::newRow("bottom right") << 23999 << 1 << QPoint(240, 294);
}

void TestViewGeometry::transformTruncatesTowardZero()
{
    QFETCH(qint32, x);
    QFETCH(qint32, y);
    QFETCH(QPoint, screen);
    auto data = baseStore();
    OrvaneCore core(240, 294);
    core.setData(data.get(), nullptr, nullptr);
    QCOMPARE(core.transformNumericToScreen(x, y), screen);
    // Back again: exact to within one pixel's worth of units.
    const QPoint back = core.transformScreenToNumeric(screen.x(), screen.y());
    // The way back multiplies, so it yields the pixel's own origin and not the starting point: x =
    // 98 maps to column 0, which maps back to -1.
    QCOMPARE(back, QPoint(-1 + 100 * screen.x(), 29401 - 100 * screen.y()));
}

// The zoom value is width * scaleX / (unitScale / unitDivisor), with the unit quotient cut to an
// integer first. For 7 / 2 that is 1000 * 3 / 3 = 1000; an exact 3.5 would give 857.
void TestViewGeometry::zoomValue_data()
{
    QTest::addColumn<qint32>("scaleX");
    QTest::addColumn<qint32>("unitScale");
    QTest::addColumn<qint32>("unitDivisor");
    QTest::addColumn<qint32>("width");
    QTest::addColumn<int>("zoom");
    QTest::newRow("plain") << 1 << 1 << 1 << 24001 << 24001;
    QTest::newRow("quotient truncates: 7/2 = 3") << 3 << 7 << 2 << 1000 << 1000;
    QTest::newRow("negative quotient") << 3 << -7 << 2 << 1000 << -1000;
    QTest::newRow("double division truncates") << 7 << 10 << 3 << 100 << 233;
    QTest::newRow("... towards zero") << 7 << -10 << 3 << 100 << -233;
    // 24001 * 100000 = 2400100000 does not fit in 32 bits and becomes -1894867296, which divided
    // by 3 is -631622432. A wider product would change this result.
    QTest::newRow("32-bit product wraps") << 100000 << 3 << 1 << 24001 << -631622432;
}

void TestViewGeometry::zoomValue()
{
    QFETCH(qint32, scaleX);
    QFETCH(qint32, unitScale);
    QFETCH(qint32, unitDivisor);
    QFETCH(qint32, width);
    QFETCH(int, zoom);
    auto data = makeStore({0, 0, 23999, 29399}, scaleX, scaleX, unitScale, unitDivisor);
    OrvaneCore core(240, 294);
    core.setData(data.get(), nullptr, nullptr);
    // The right edge is inclusive, so 500 + width - 1 makes the rectangle exactly width units
    // wide.
    QCOMPARE(core.getZoom(MapRect{500, 0, 500 + width - 1, 10}), zoom);
}

// setZoom turns the value back into a width, z / scaleX * quotient, takes the height from the
// screen's ratio 294 / 240 = 1.225, and puts half of each on either side of the old centre. Halves
// are integers too: a height of 521 gives 260 each way, so the edges end up 520 apart.
void TestViewGeometry::setZoomWidthAndHeight_data()
{
    QTest::addColumn<qint32>("scaleX");
    QTest::addColumn<qint32>("scaleY");
    QTest::addColumn<qint32>("unitScale");
    QTest::addColumn<int>("z");
    QTest::addColumn<MapRect>("view");
    // Centre of the base view: (11999, 14700).
    // w = 24000, h = trunc(24000 * 1.225) = 29400
    QTest::newRow("plain") << 1 << 1 << 1 << 24000 << MapRect{-1, 0, 23999, 29400};
    // w = (1000 / 7) * 3 = 426 (not 1000 * 3 / 7 = 428); h = trunc(521.85) = 521
    QTest::newRow("int division first") << 7 << 7 << 3 << 1000 << MapRect{11786, 14440, 12212, 14960};
    // yFactor 2: h = trunc(521.85 / 2) = 260
    QTest::newRow("stretched") << 7 << 14 << 3 << 1000 << MapRect{11786, 14570, 12212, 14830};
    // h = trunc(367.5) = 367, halved to 183 on each side of 14700.
    QTest::newRow("smallest zoom accepted") << 1 << 1 << 1 << 300 << MapRect{11849, 14517, 12149, 14883};
}

void TestViewGeometry::setZoomWidthAndHeight()
{
    QFETCH(qint32, scaleX);
    QFETCH(qint32, scaleY);
    QFETCH(qint32, unitScale);
    QFETCH(int, z);
    QFETCH(MapRect, view);
    auto data = makeStore({0, 0, 23999, 29399}, scaleX, scaleY, unitScale, 1);
    OrvaneCore core(240, 294);
    core.setData(data.get(), nullptr, nullptr);
    // Sets the same centre for each row, whatever fit the row's scales led to.
    core.SetMapBounds(baseView.x1, baseView.y1, baseView.x2, baseView.y2);
    const int scaleBefore = core.scale;
    core.setZoom(z);
    QCOMPARE(core.viewRect, view);
    QCOMPARE(core.scale, scaleBefore); // only the next repaint() rescales
}

// 299 is one below the smallest accepted value. Too small a value is ignored as a whole, not
// raised to 300, unlike in the zoom-in paths of RectZoomMap.
void TestViewGeometry::setZoomBelowSmallestIgnored()
{
    auto data = baseStore();
    OrvaneCore core(240, 294);
    core.setData(data.get(), nullptr, nullptr);
    core.setZoom(299);
    QCOMPARE(core.viewRect, baseView);
    core.setZoom(-5);
    QCOMPARE(core.viewRect, baseView);
}

// A press and release become map points first: pixel (120, 147) is (11999, 14701). A tap out then
// doubles 24001 to 48002, and half of that each way gives -12002 to 36000. The rectangles count
// both end pixels, so a release 99 to the right spans 100.
void TestViewGeometry::rectZoom_data()
{
    QTest::addColumn<MapRect>("start");
    QTest::addColumn<QRect>("stylus"); // press (x, y) and release (x + w, y + h) in pixels
    QTest::addColumn<int>("mode");
    QTest::addColumn<MapRect>("view");

    // Taps: setZoom, then the tapped point becomes the centre.
    QTest::newRow("tap out doubles") << baseView << QRect(120, 147, 0, 0) << 1
                                     << MapRect{-12002, -14700, 36000, 44102};
    // 24001 / 2 = 12000, so 6000 units on either side of 11999.
    QTest::newRow("tap in halves") << baseView << QRect(120, 147, 0, 0) << 0
                                   << MapRect{5999, 7351, 17999, 22051};
    // A rectangle at most 3 pixels high still counts as a tap, and its midpoint becomes the
    // centre: x runs from 1999 to 11899, which gives 6949.
    QTest::newRow("100x3 rectangle is a tap") << baseView << QRect(20, 100, 99, 2) << 0
                                              << MapRect{949, 11951, 12949, 26651};
    // Half of 500 is 250, which setZoom would ignore, so 300 is used instead. The scale is still
    // 100 from the fit, so pixel (1, 1) is the map point (100, 400).
    QTest::newRow("tap in below 600 goes to 300") << MapRect{0, 0, 499, 499} << QRect(1, 1, 0, 0) << 0
                                                  << MapRect{-50, 217, 250, 583};
    // Dragged rectangles, zoom in: a square on the longer side.
    QTest::newRow("100x4 rectangle zooms in") << baseView << QRect(20, 100, 99, 3) << 0
                                              << MapRect{1999, 14301, 11899, 24201};
    // The drag covers x 1999 to 11999 and y 21401 to 26401. The longer side, 10000, is kept and
    // the y range grows to it around its middle, 23901.
    QTest::newRow("wide drag in") << baseView << QRect(20, 30, 100, 50) << 0
                                  << MapRect{1999, 18901, 11999, 28901};
    // Here the height of 19000 is the longer side, so x grows around 2499.
    QTest::newRow("tall drag in") << baseView << QRect(10, 10, 30, 190) << 0
                                  << MapRect{-7001, 9401, 11999, 28401};
    // The same corners as the wide drag in, pressed in the opposite order, so the result has to be
    // the same.
    QTest::newRow("drag up-left in") << baseView << QRect(120, 80, -100, -50) << 0
                                     << MapRect{1999, 18901, 11999, 28901};
    // Zoom out: the view shrinks into the rectangle by the integer ratio.
    QTest::newRow("half-width drag out") << baseView << QRect(60, 70, 120, 60) << 1
                                         << MapRect{-1, 7401, 23999, 31401};
    // The drag is 1001 units wide, and 24001 / 1001 truncates to 23. The new side is 23 * 24001 =
    // 552023, half of it, 276011, on each side of (10499, 19151).
    QTest::newRow("small drag out: 23 times") << baseView << QRect(100, 100, 10, 5) << 1
                                              << MapRect{-265512, -256860, 286510, 295162};
    // 29401 / 26001 truncates to 1, so the side stays 29401 and the view only moves, as a square,
    // onto the drag's middle.
    QTest::newRow("tall drag out uses height") << baseView << QRect(100, 20, 10, 260) << 1
                                               << MapRect{-4201, -299, 25199, 29101};
}

void TestViewGeometry::rectZoom()
{
    QFETCH(MapRect, start);
    QFETCH(QRect, stylus);
    QFETCH(int, mode);
    QFETCH(MapRect, view);
    auto data = baseStore();
    OrvaneCore core(240, 294);
    core.setData(data.get(), nullptr, nullptr);
    // Replaces the view but leaves the scale of 100 from the fit, which the pixel coordinates of
    // the rows rely on.
    core.SetMapBounds(start.x1, start.y1, start.x2, start.y2);
    core.RectZoomMap(stylus.x(), stylus.y(), stylus.x() + stylus.width(), stylus.y() + stylus.height(), mode);
    QCOMPARE(core.viewRect, view);
    QCOMPARE(core.scale, 100);
}

void TestViewGeometry::rectZoomInClampsToSmallestZoom()
{
    // Unit quotient 2: a 401-unit square has zoom value 200, below 300.
    auto data = makeStore({0, 0, 23999, 29399}, 1, 1, 2, 1);
    OrvaneCore core(240, 294);
    core.setData(data.get(), nullptr, nullptr);
    QCOMPARE(core.viewRect, baseView);
    // The square's middle is (10199, 19201). Zoom value 300 means 300 * 2 = 600 units across and
    // 735 high, so 300 and 367 to each side.
    core.RectZoomMap(100, 100, 104, 104, 0);
    QCOMPARE(core.viewRect, (MapRect{9899, 18834, 10499, 19568}));
}

// The view moves against the pen, so that the map follows it: 10 pixels to the left add 1001 to
// both x edges. The offset is the last position minus the press, in pixels.
void TestViewGeometry::drag_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<MapRect>("view");
    QTest::addColumn<QPoint>("offset");
    // 10 pixels = 1000 units, moved by 1001; 20 pixels = 2000, moved by 2001.
    QTest::newRow("left and up") << QPoint(100, 100) << QList<QPoint>{{90, 80}}
                                 << MapRect{1000, -2001, 25000, 27399} << QPoint(-10, -20);
    QTest::newRow("right and up") << QPoint(100, 100) << QList<QPoint>{{110, 80}}
                                  << MapRect{-1002, -2001, 22998, 27399} << QPoint(10, -20);
    QTest::newRow("left and down") << QPoint(100, 100) << QList<QPoint>{{90, 120}}
                                   << MapRect{1000, 2001, 25000, 31401} << QPoint(-10, 20);
    QTest::newRow("right and down") << QPoint(100, 100) << QList<QPoint>{{110, 120}}
                                    << MapRect{-1002, 2001, 22998, 31401} << QPoint(10, 20);
    // Has the same last position as the first row, so the same result. If the moves added up, the
    // view would end much further away.
    QTest::newRow("each move restarts from the press view")
        << QPoint(100, 100) << QList<QPoint>{{50, 50}, {70, 60}, {90, 80}}
        << MapRect{1000, -2001, 25000, 27399} << QPoint(-10, -20);
    // A pan needs movement along both axes; with either difference at 0, neither the view nor the
    // offset changes.
    QTest::newRow("purely horizontal does not pan") << QPoint(100, 100) << QList<QPoint>{{60, 100}, {20, 100}}
                                                    << baseView << QPoint(0, 0);
    QTest::newRow("purely vertical does not pan") << QPoint(100, 100) << QList<QPoint>{{100, 60}}
                                                  << baseView << QPoint(0, 0);
}

void TestViewGeometry::drag()
{
    QFETCH(QPoint, press);
    QFETCH(QList<QPoint>, moves);
    QFETCH(MapRect, view);
    QFETCH(QPoint, offset);
    auto data = baseStore();
    OrvaneCore core(240, 294);
    core.setData(data.get(), nullptr, nullptr);
    // Has to come before the first MoveMap, as it stores the view that each move is measured from.
    core.setMoveMapXY();
    for (const QPoint &m : moves)
        core.MoveMap(press.x(), press.y(), m.x(), m.y(), nullptr);
    QCOMPARE(core.viewRect, view);
    QCOMPARE(QPoint(core.moveOffsetX, core.moveOffsetY), offset);
    // The offset belongs to the drag's picture only, and a repaint clears it.
    core.repaint();
    QCOMPARE(QPoint(core.moveOffsetX, core.moveOffsetY), QPoint(0, 0));
}

// Each row brings one of the divisors to 0. The third does so indirectly, since 1 / 2 truncates to
// 0.
void TestViewGeometry::zeroDivisorsKeepViewFixed_data()
{
    QTest::addColumn<qint32>("scaleX");
    QTest::addColumn<qint32>("unitScale");
    QTest::addColumn<qint32>("unitDivisor");
    QTest::newRow("scaleX 0") << 0 << 1 << 1;
    QTest::newRow("unitDivisor 0") << 1 << 1 << 0;
    QTest::newRow("quotient 0") << 1 << 1 << 2;
}

void TestViewGeometry::zeroDivisorsKeepViewFixed()
{
    QFETCH(qint32, scaleX);
    QFETCH(qint32, unitScale);
    QFETCH(qint32, unitDivisor);
    auto data = makeStore({0, 0, 23999, 29399}, scaleX, 1, unitScale, unitDivisor);
    OrvaneCore core(240, 294);
    core.setData(data.get(), nullptr, nullptr);
    // A zero divisor affects zooming but not the fit, so the fitted view is what must survive the
    // three zoom calls.
    const MapRect fitted = core.viewRect;
    QCOMPARE(core.getZoom(), 0);
    core.setZoom(5000);
    core.RectZoomMap(120, 147, 120, 147, 1);
    core.RectZoomMap(20, 20, 120, 120, 0);
    QCOMPARE(core.viewRect, fitted);
    core.render(); // draws with the fixed view, no division by zero
}

void TestViewGeometry::zoomOutWithoutLimitStaysDefined()
{
    // Tap zoom-out doubles the zoom value until 32-bit products wrap; the
    // sanitizer build traps on any signed overflow or bad float cast here.
    auto data = makeStore({0, 0, 23999, 29399}, 3, 5, 7, 2);
    data->tempLayer.features.push_back(makeFeature(2, 0x00FF00, {{0, 0, 23999, 29399}}));
    // The feature goes straight into the layer's list, so its count is set by hand to match.
    data->tempLayer.featureCount = 1;
    OrvaneCore core(240, 294);
    core.setData(data.get(), nullptr, nullptr);
    // A value of 1 or more passes the 32-bit range within 31 doublings, so 80 rounds carry on well
    // beyond the first wrap.
    for (int i = 0; i < 80; ++i) {
        core.RectZoomMap(120, 147, 120, 147, 1);
        core.repaint();
        QVERIFY(core.scale >= 5);
        core.render();
    }
    // Starts from the extreme view the first loop left, and mixes dragged zoom-out with tap
    // zoom-in, so that the wrapped numbers go through both paths.
    for (int i = 0; i < 80; ++i) {
        core.RectZoomMap(10, 10, 200, 250, 1);
        core.repaint();
        core.RectZoomMap(3, 3, 3, 3, 0);
        core.repaint();
        core.render();
    }
}

void TestViewGeometry::mapNearInt32RangeWraps()
{
    // Width int32Max - int32Min - 19 wraps to -20 in 32 bits: scale falls to the
    // floor of 5 instead of 17895697 as 64-bit arithmetic would give.
    auto data = makeStore({int32Min + 10, int32Min + 10, int32Max - 10, int32Max - 10}, 100000, 300000, 7, 3);
    // Three features of one, two and three points spanning the whole map, so that each is
    // transformed with coordinates close to both ends of the range.
    std::vector<MapFeatureData> features;
    features.push_back(makePoint(int32Min + 10, int32Max - 10, 0x0000FF));
    features.push_back(makeFeature(2, 0x00FF00, {{int32Min + 10, int32Min + 10, int32Max - 10, int32Max - 10}}));
    features.push_back(makeFeature(3, 0xFF0000, {{int32Min + 10, int32Min + 10, int32Max - 10, int32Min + 10,
                                                  int32Max - 10, int32Max - 10}}));
    addLayer(*data, makeLayer(std::move(features)));
    OrvaneCore core(240, 294);
    core.setData(data.get(), nullptr, nullptr);
    QCOMPARE(core.scale, 5);
    core.render();
    const QList<QPoint> corners{{0, 0}, {239, 293}, {0, 293}, {239, 0}, {120, 147}};
    for (const QPoint &p : corners) {
        core.RectZoomMap(p.x(), p.y(), p.x(), p.y(), 1);
        core.repaint();
        core.render();
        core.setMoveMapXY();
        // The + 1 keeps the last entry, which equals the press point, from being a drag of zero
        // length that would not pan.
        core.MoveMap(120, 147, p.x() + 1, p.y() + 1, nullptr);
        core.render();
        core.RectZoomMap(p.x(), p.y(), 120, 147, 0);
        // For the last entry both ends coincide, so these two calls become taps.
        core.RectZoomMap(p.x(), p.y(), 120, 147, 1);
        core.repaint();
        core.render();
    }
    // Puts the centre itself at the ends of the range before EntireMap fits the map again.
    core.setMapCenter(int32Max, int32Min);
    core.setMapCenterOffset(int32Max, int32Max);
    core.EntireMap();
    core.render();
}

// Q_OBJECT is used in a .cpp file, so the generated .moc has to be included after the class.
QTEST_MAIN(TestViewGeometry)
#include "test_view_geometry.moc"
