// SPDX-License-Identifier: GPL-3.0-or-later
// The position marker on the window's painter: ring colour by blink phase,
// the arrow over it at the transformed position, nothing for far-off points.
#include "OrvaneCore.h"
#include "OrvaneUtil.h"
#include "PositionMarker.h"
#include "RenderFixtures.h"

#include <QPainter>
#include <QTest>
#include <limits>

namespace {
// In the fitted base view (scale 100, x1 = -1, y2 = 29400) pixel (sx, sy) is
// map point (100 sx - 1, 29401 - 100 sy).
constexpr int lonAt(int sx) { return 100 * sx - 1; }
constexpr int latAt(int sy) { return 29401 - 100 * sy; }

QImage paintMarker(int lon, int lat, int heading, int blinkPhase)
{
    auto data = makeStore({0, 0, 23999, 29399});
    OrvaneUtil util;
    OrvaneCore core(240, 294);
    core.setData(data.get(), &util, nullptr);
    QImage image(240, 294, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPositionMarker(&painter, core, util, lon, lat, heading, blinkPhase);
    return image;
}

// Colours met along row y from x0 to x1, in order, without repeats.
QList<QRgb> coloursAlong(const QImage &image, int y, int x0, int x1)
{
    QList<QRgb> seen;
    for (int x = x0; x <= x1; ++x) {
        const QRgb c = image.pixel(x, y) & 0xFFFFFF;
        if (seen.isEmpty() || seen.last() != c)
            seen.append(c);
    }
    return seen;
}
} // namespace

class TestPositionMarker : public QObject
{
    Q_OBJECT
private slots:
    void ringAndArrow_data();
    void ringAndArrow();
    void farOffPositionDrawsNothing();
};

void TestPositionMarker::ringAndArrow_data()
{
    QTest::addColumn<int>("blinkPhase");
    QTest::addColumn<QRgb>("ring");
    QTest::newRow("phase 1 blue") << 1 << QRgb(0x0000FF);
    QTest::newRow("phase 0 red") << 0 << QRgb(0xFF0000);
    QTest::newRow("other phases red") << 2 << QRgb(0xFF0000);
}

void TestPositionMarker::ringAndArrow()
{
    QFETCH(int, blinkPhase);
    QFETCH(QRgb, ring);
    // Heading 90: the arrow lies along row 100 from its notch at x = 91 to
    // its tip at x = 117, over the ring; the ring's left side is x = 88..90.
    const QImage image = paintMarker(lonAt(100), latAt(100), 90, blinkPhase);
    const QRgb white = 0xFFFFFF;
    const QRgb blue = 0x0000FF;
    QCOMPARE(coloursAlong(image, 88, 80, 120), (QList<QRgb>{white, ring, white}));
    QCOMPARE(coloursAlong(image, 100, 70, 87), (QList<QRgb>{white}));
    QCOMPARE(coloursAlong(image, 100, 88, 90), (QList<QRgb>{ring}));
    QCOMPARE(coloursAlong(image, 100, 91, 116), (QList<QRgb>{blue}));
    QCOMPARE(coloursAlong(image, 100, 119, 130), (QList<QRgb>{white}));
}

void TestPositionMarker::farOffPositionDrawsNothing()
{
    const QImage image = paintMarker(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 45, 1);
    QImage blank(240, 294, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QCOMPARE(image, blank);
}

QTEST_MAIN(TestPositionMarker)
#include "test_position_marker.moc"
