// SPDX-License-Identifier: GPL-3.0-or-later
// The window's paint routine, checked on pixels: each overlay appears exactly
// under its condition and where the tool bar and the panel expect it.
#include "DegreesText.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneFont.h"
#include "OrvaneUI.h"
#include "TestSupport.h"

#include <QPainter>
#include <QTest>
#include <climits>

namespace {
const QColor sentinel(10, 200, 10); // what the window had before this paint
const QColor mapGrey(128, 128, 128);
const QColor red(Qt::red), blue(Qt::blue), white(Qt::white);

// Hands the view an empty store and a map picture of one colour: the window
// then paints as with an open map, and the map shows wherever nothing covers it.
void openPlainMap(OrvaneUI &w)
{
    w.core->setData(w.data, w.util, &w);
    w.core->mapImage.fill(mapGrey);
    w.core->needRedraw = false; // keep the plain picture
    w.loadState = 1;
}

// The window as the program starts it, on its white background.
struct Window : OrvaneUI
{
    Window()
    {
        QPalette windowPalette = palette();
        windowPalette.setColor(QPalette::Window, Qt::white);
        setPalette(windowPalette);
    }
};

// One paint over a known background, without letting Qt fill anything first.
QImage paint(OrvaneUI &w)
{
    QImage image(240, 320, QImage::Format_RGB32);
    image.fill(sentinel);
    w.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

int countInRow(const QImage &image, int y, int x0, int x1, const QColor &colour)
{
    int n = 0;
    for (int x = x0; x <= x1; ++x)
        n += image.pixelColor(x, y) == colour;
    return n;
}

bool anyInRect(const QImage &image, const QRect &r, const QColor &colour)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        if (countInRow(image, y, r.left(), r.right(), colour) > 0)
            return true;
    return false;
}

void placePicture(const TempDeviceRoot &root, const QString &name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(root.place(QStringLiteral("/diska/.system/QTDownLoad/orvane/res/") + name)));
}
} // namespace

class TestPaint : public QObject
{
    Q_OBJECT
private slots:
    void degrees_data();
    void degrees();
    void statusPanel_data();
    void statusPanel();
    void statusPanelTexts();
    void recBlinksWithThePhase_data();
    void recBlinksWithThePhase();
    void markerOnlyWithAMap_data();
    void markerOnlyWithAMap();
    void loadingBars_data();
    void loadingBars();
    void loadingTexts();
    void pictures();
    void installedPicturesFitTheirPlaces();
    void toolFrameSitsOnItsButton_data();
    void toolFrameSitsOnItsButton();
    void rubberBandOnlyForZoomTools_data();
    void rubberBandOnlyForZoomTools();
    void drawRectNormalisesCorners_data();
    void drawRectNormalisesCorners();
    void repaintIsImmediate();
};

void TestPaint::degrees_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("text");
    QTest::newRow("three degree digits") << 1163456789 << "116.3456789";
    QTest::newRow("two degree digits") << 399123456 << "39.9123456";
    QTest::newRow("longitude below 100") << 115166646 << "11.5166646";
    QTest::newRow("south") << -338688000 << "-33.8688000";
    QTest::newRow("below one degree") << 5 << "0.0000005";
    QTest::newRow("below one degree, west") << -5 << "-0.0000005";
    QTest::newRow("zero") << 0 << "0.0000000";
    QTest::newRow("int max") << INT_MAX << "214.7483647";
    QTest::newRow("int min") << INT_MIN << "-214.7483648";
}

void TestPaint::degrees()
{
    QFETCH(int, units);
    QFETCH(QString, text);
    QCOMPARE(degreesText(units), text);
}

void TestPaint::statusPanel_data()
{
    QTest::addColumn<int>("gpsLong");
    QTest::addColumn<int>("gpsLat");
    QTest::addColumn<bool>("mapOpen");
    QTest::addColumn<bool>("panel");
    QTest::newRow("no position, map") << 0 << 0 << true << false;
    QTest::newRow("longitude only") << 1163456789 << 0 << true << false;
    QTest::newRow("latitude only") << 0 << 399123456 << true << false;
    QTest::newRow("south: a position too") << 1511234567 << -338688000 << true << true;
    QTest::newRow("position, map") << 1163456789 << 399123456 << true << true;
    QTest::newRow("position, no map") << 1163456789 << 399123456 << false << true;
}

void TestPaint::statusPanel()
{
    QFETCH(int, gpsLong);
    QFETCH(int, gpsLat);
    QFETCH(bool, mapOpen);
    QFETCH(bool, panel);
    TempDeviceRoot root;
    Window w;
    if (mapOpen)
        openPlainMap(w);
    w.gpsLong = gpsLong;
    w.gpsLat = gpsLat;
    const QImage image = paint(w);
    QCOMPARE(countInRow(image, 242, 0, 239, blue), panel ? 240 : 0);
    QCOMPARE(countInRow(image, 243, 0, 239, blue), panel ? 240 : 0);
    QCOMPARE(image.pixelColor(120, 241), mapOpen ? mapGrey : white);
    // Bottom-right corner of the panel: white panel, or the map showing through.
    const QColor corner = panel || !mapOpen ? white : mapGrey;
    QCOMPARE(image.pixelColor(239, 293), corner);
    QCOMPARE(image.pixelColor(0, 244), corner);
    if (panel) // the texts are there, black on white
        QVERIFY(anyInRect(image, QRect(5, 245, 235, 45), QColor(Qt::black)));
}

void TestPaint::statusPanelTexts()
{
    // The panel drawn by hand from its table of texts and places: labels,
    // degrees, twice the knots, heading and height.
    TempDeviceRoot root;
    Window w;
    w.gpsLong = 1163456789;
    w.gpsLat = 399123456;
    w.gpsSpeed = 12;
    w.gpsHeading = 270;
    w.gpsHeight = -15;
    const QImage got = paint(w);

    QImage expected(240, 320, QImage::Format_RGB32);
    expected.fill(white);
    {
        QPainter p(&expected);
        p.setFont(w.mainFont);
        p.fillRect(0, 242, 240, 2, Qt::blue);
        p.setPen(Qt::black);
        const QString colon = QString::fromUtf8("\xef\xbc\x9a"); // full-width colon
        const struct { int x, y; QString text; } texts[] = {
            {5, 258, "Long" + colon}, {45, 258, "116.3456789"}, {5, 272, "Latt" + colon}, {45, 272, "39.9123456"},
            {5, 286, "Speed:"},       {45, 286, "24"},          {80, 286, "Drectn"},     {120, 286, "270"},
            {155, 286, "Height"},     {195, 286, "-15"},        {225, 286, "M "},
        };
        for (const auto &t : texts)
            p.drawText(t.x, t.y, t.text);
    }
    const QRect panel(0, 242, 240, 52);
    QCOMPARE(got.copy(panel), expected.copy(panel));
}

void TestPaint::recBlinksWithThePhase_data()
{
    QTest::addColumn<int>("recording");
    QTest::addColumn<int>("blinkPhase");
    QTest::newRow("recording, phase 1") << 1 << 1;
    QTest::newRow("recording, phase 0") << 1 << 0;
    QTest::newRow("not recording, phase 1") << 0 << 1;
}

void TestPaint::recBlinksWithThePhase()
{
    QFETCH(int, recording);
    QFETCH(int, blinkPhase);
    TempDeviceRoot root;
    Window w;
    openPlainMap(w);
    w.gpsLong = 1163456789;
    w.gpsLat = 399123456;
    w.recording = char(recording);
    w.blinkPhase = blinkPhase;
    const QImage image = paint(w);
    const bool box = recording == 1 && blinkPhase == 1;
    // Corners of the box (198,246) 38x15, outside the text.
    for (const QPoint p : {QPoint(198, 246), QPoint(235, 246), QPoint(198, 260), QPoint(235, 260)})
        QCOMPARE(image.pixelColor(p), box ? red : white);
    QCOMPARE(image.pixelColor(197, 246), white);
    QCOMPARE(image.pixelColor(236, 246), white);
    if (box) // white text inside the red box
        QVERIFY(anyInRect(image, QRect(200, 247, 35, 13), white));
}

void TestPaint::markerOnlyWithAMap_data()
{
    QTest::addColumn<bool>("mapOpen");
    QTest::addColumn<int>("blinkPhase");
    QTest::newRow("map, phase 1") << true << 1;
    QTest::newRow("map, phase 0") << true << 0;
    QTest::newRow("no map") << false << 1;
}

void TestPaint::markerOnlyWithAMap()
{
    QFETCH(bool, mapOpen);
    QFETCH(int, blinkPhase);
    TempDeviceRoot root;
    Window w;
    // A store with bounds around the position, so the view places it on screen.
    w.data->minX = 1160000000;
    w.data->maxX = 1170000000;
    w.data->minY = 395000000;
    w.data->maxY = 405000000;
    w.data->scaleX = w.data->scaleY = 1;
    openPlainMap(w);
    w.loadState = mapOpen ? 1 : -1;
    w.gpsLong = 1165000000;
    w.gpsLat = 400000000;
    w.blinkPhase = blinkPhase;
    const QPoint at = w.core->transformNumericToScreen(w.gpsLong, w.gpsLat);
    QVERIFY2(QRect(20, 20, 200, 200).contains(at), qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
    const QImage image = paint(w);
    const QRect ring(at.x() - 12, at.y() - 12, 25, 25);
    const QColor ringColour = blinkPhase == 1 ? blue : red;
    QCOMPARE(anyInRect(image, ring, ringColour), mapOpen);
    if (mapOpen) // the outer circle passes left of the point, clear of the arrow (heading 0: up)
        QCOMPARE(image.pixelColor(at.x() - 12, at.y()), ringColour);
}

void TestPaint::loadingBars_data()
{
    QTest::addColumn<int>("layerCount");
    QTest::addColumn<int>("layersRead");
    QTest::addColumn<int>("blueWidth");
    QTest::newRow("no layers") << 0 << 0 << 0;
    QTest::newRow("count 0, read 3") << 0 << 3 << 0;
    QTest::newRow("none read yet") << 5 << 0 << 0;
    QTest::newRow("two of five") << 5 << 2 << 88;
    QTest::newRow("division first") << 3 << 3 << 219; // (220 / 3) * 3
    QTest::newRow("one of seven") << 7 << 1 << 31;
}

void TestPaint::loadingBars()
{
    QFETCH(int, layerCount);
    QFETCH(int, layersRead);
    QFETCH(int, blueWidth);
    TempDeviceRoot root;
    Window w;
    w.loading = 1;
    w.mapTitle = QByteArray("\xb1\xb1\xbe\xa9"); // GBK title, decoded with "Map ...."
    w.data->layerCount = layerCount;
    w.data->layersRead = layersRead;
    const QImage image = paint(w);
    // Row 134 is the bars' top row, above any glyph of the texts.
    QCOMPARE(countInRow(image, 134, 10, 229, blue), blueWidth);
    QCOMPARE(countInRow(image, 134, 10, 229, red), 220 - blueWidth);
    QCOMPARE(countInRow(image, 134, 10, 9 + blueWidth, blue), blueWidth); // blue from the left
    QCOMPARE(image.pixelColor(9, 134), white);
    QCOMPARE(image.pixelColor(230, 134), white);
    QCOMPARE(image.pixelColor(120, 133), white);
    QCOMPARE(image.pixelColor(120, 160), white);
    QCOMPARE(image.pixelColor(12, 159), blueWidth > 0 ? blue : red);
    // "Opening " left of x 92 and the title text right of it, in white.
    QVERIFY(anyInRect(image, QRect(20, 137, 70, 20), white));
    QVERIFY(anyInRect(image, QRect(92, 137, 130, 20), white));
}

void TestPaint::loadingTexts()
{
    // The loading screen drawn by hand: the bar, then "Opening " and the
    // title followed by "Map ....", white in the 18-pixel font.
    TempDeviceRoot root;
    Window w;
    w.loading = 1;
    w.mapTitle = QByteArray("\xb1\xb1\xbe\xa9"); // GBK for Beijing
    const QImage got = paint(w);

    QImage expected(240, 320, QImage::Format_RGB32);
    expected.fill(white);
    {
        QPainter p(&expected);
        p.setFont(orvaneFont(18));
        p.setPen(Qt::white);
        p.fillRect(10, 134, 220, 26, Qt::red);
        p.drawText(20, 153, QStringLiteral("Opening "));
        p.drawText(92, 153, QString::fromUtf8("\xe5\x8c\x97\xe4\xba\xac") + QStringLiteral("Map ...."));
    }
    QCOMPARE(got, expected);
}

void TestPaint::pictures()
{
    TempDeviceRoot root;
    placePicture(root, QStringLiteral("sp.png"), QSize(20, 30), Qt::magenta);
    placePicture(root, QStringLiteral("menubar.png"), QSize(240, 26), Qt::cyan);
    Window w;
    const QColor magenta(Qt::magenta), cyan(Qt::cyan);

    // No map: the help picture at (8, 15) on white, the tool bar at (0, 294).
    QImage image = paint(w);
    QCOMPARE(image.pixelColor(8, 15), magenta);
    QCOMPARE(image.pixelColor(27, 44), magenta);
    QCOMPARE(image.pixelColor(7, 15), white);
    QCOMPARE(image.pixelColor(28, 44), white);
    QCOMPARE(image.pixelColor(27, 45), white);
    QCOMPARE(image.pixelColor(0, 294), cyan);
    QCOMPARE(image.pixelColor(239, 319), cyan);
    QCOMPARE(image.pixelColor(0, 293), white);

    // A map open: the map covers the picture.
    openPlainMap(w);
    image = paint(w);
    QCOMPARE(image.pixelColor(8, 15), mapGrey);
    QCOMPARE(image.pixelColor(0, 294), cyan);

    // Help asked for: the picture, and no map at all.
    w.menu_help();
    image = paint(w);
    QCOMPARE(image.pixelColor(8, 15), magenta);
    QCOMPARE(image.pixelColor(100, 100), white);
    QCOMPARE(image.pixelColor(0, 294), cyan);
}

void TestPaint::installedPicturesFitTheirPlaces()
{
    // The pictures shipped in res/: the tool bar fills rows 294..319, the help
    // picture at (8, 15) stays inside the map area.
    const QImage bar(QStringLiteral(ORVANE_SOURCE_DIR "/res/menubar.png"));
    const QImage help(QStringLiteral(ORVANE_SOURCE_DIR "/res/sp.png"));
    QCOMPARE(bar.size(), QSize(240, 26));
    QVERIFY(!help.isNull());
    QVERIFY(QRect(0, 0, 240, 294).contains(QRect(QPoint(8, 15), help.size())));
}

void TestPaint::toolFrameSitsOnItsButton_data()
{
    QTest::addColumn<int>("tool");
    for (int i = -1; i <= 4; ++i)
        QTest::addRow("tool %d", i) << i;
}

void TestPaint::toolFrameSitsOnItsButton()
{
    QFETCH(int, tool);
    TempDeviceRoot root; // no tool bar picture: only the frame is red there
    Window w;
    openPlainMap(w);
    w.toolIndex = tool;
    const QImage image = paint(w);
    if (tool == -1) {
        QVERIFY(!anyInRect(image, QRect(0, 294, 240, 26), red));
        return;
    }
    const int left = 67 + 30 * tool, right = left + 29, mid = left + 15;
    // Two pixels thick on every side, inside the button's 30x24 pixels.
    for (const QPoint p : {QPoint(mid, 296), QPoint(mid, 297), QPoint(mid, 319), QPoint(mid, 318),
                           QPoint(left, 308), QPoint(left + 1, 308), QPoint(right, 308), QPoint(right - 1, 308)})
        QVERIFY2(image.pixelColor(p) == red, qPrintable(QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y())));
    QCOMPARE(image.pixelColor(mid, 298), sentinel);
    QCOMPARE(image.pixelColor(left + 2, 308), sentinel);
    QCOMPARE(image.pixelColor(mid, 295), sentinel);
    QVERIFY(!anyInRect(image, QRect(0, 294, left, 26), red));
    QVERIFY(!anyInRect(image, QRect(right + 1, 294, 239 - right, 26), red));
    // Rounded corners: the very corner pixel stays clear.
    QCOMPARE(image.pixelColor(left, 296), sentinel);
}

void TestPaint::rubberBandOnlyForZoomTools_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("dragCurX");
    QTest::addColumn<bool>("band");
    QTest::newRow("zoom in") << 0 << 100 << true;
    QTest::newRow("zoom out") << 1 << 100 << true;
    QTest::newRow("pan") << 2 << 100 << false;
    QTest::newRow("whole map") << 3 << 100 << false;
    QTest::newRow("bluetooth") << 4 << 100 << false;
    QTest::newRow("zoom in, no drag") << 0 << -1 << false;
}

void TestPaint::rubberBandOnlyForZoomTools()
{
    QFETCH(int, tool);
    QFETCH(int, dragCurX);
    QFETCH(bool, band);
    TempDeviceRoot root;
    Window w;
    openPlainMap(w);
    w.toolIndex = tool;
    w.dragStartX = 30;
    w.dragStartY = 40;
    w.dragCurX = dragCurX;
    w.dragCurY = 200;
    const QImage image = paint(w);
    QCOMPARE(anyInRect(image, QRect(0, 0, 240, 294), red), band);
    if (band) {
        QCOMPARE(image.pixelColor(30, 120), red);  // left edge
        QCOMPARE(image.pixelColor(65, 40), red);   // top edge
        QCOMPARE(image.pixelColor(65, 120), mapGrey);
    }
}

void TestPaint::drawRectNormalisesCorners_data()
{
    QTest::addColumn<QRect>("corners"); // (x1, y1) as topLeft, (x2, y2) as the size fields
    QTest::addColumn<bool>("drawn");
    QTest::newRow("top-left to bottom-right") << QRect(10, 20, 50, 60) << true;
    QTest::newRow("bottom-right to top-left") << QRect(50, 60, 10, 20) << true;
    QTest::newRow("top-right to bottom-left") << QRect(50, 20, 10, 60) << true;
    QTest::newRow("bottom-left to top-right") << QRect(10, 60, 50, 20) << true;
    QTest::newRow("equal x") << QRect(30, 20, 30, 60) << false;
    QTest::newRow("equal y") << QRect(10, 40, 50, 40) << false;
    QTest::newRow("one point") << QRect(30, 30, 30, 30) << false;
    QTest::newRow("one pixel wide") << QRect(10, 20, 11, 60) << true;
    QTest::newRow("one pixel high") << QRect(10, 20, 50, 21) << true;
}

void TestPaint::drawRectNormalisesCorners()
{
    QFETCH(QRect, corners);
    QFETCH(bool, drawn);
    TempDeviceRoot root;
    Window w;
    QImage got(100, 100, QImage::Format_RGB32);
    got.fill(Qt::white);
    {
        QPainter p(&got);
        p.setPen(Qt::black);
        w.drawRect(&p, corners.x(), corners.y(), corners.width(), corners.height());
    }
    // The outline covers |x2 - x1| by |y2 - y1| pixels from the smaller
    // corner, as the old toolkit drew it: (10, 20) to (49, 59) for the corners
    // 40 apart, one pixel less to the right and down than Qt 6 draws.
    const int left = qMin(corners.x(), corners.width()), top = qMin(corners.y(), corners.height());
    const int width = qAbs(corners.width() - corners.x()), height = qAbs(corners.height() - corners.y());
    QImage expected(100, 100, QImage::Format_RGB32);
    expected.fill(Qt::white);
    if (drawn) {
        QPainter p(&expected);
        for (const QRect edge : {QRect(left, top, width, 1), QRect(left, top + height - 1, width, 1),
                                 QRect(left, top, 1, height), QRect(left + width - 1, top, 1, height)})
            p.fillRect(edge, Qt::black);
    }
    QCOMPARE(got, expected);
}

void TestPaint::repaintIsImmediate()
{
    // Loading and position updates rely on the paint having happened when
    // repaintNow() returns; map_repaint also drops the pan offset of a drag.
    TempDeviceRoot root;
    Window w;
    openPlainMap(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    w.installEventFilter(&counter);
    w.repaintNow();
    QCOMPARE(counter.paints, 1);
    w.core->moveOffsetX = 40;
    w.map_repaint();
    QCOMPARE(counter.paints, 2);
    QCOMPARE(w.core->moveOffsetX, 0);
}

QTEST_MAIN(TestPaint)
#include "test_paint.moc"
