// SPDX-License-Identifier: GPL-3.0-or-later
// The heading arrow: its corners for every branch of the computation, the
// sine and cosine tables it reads, and what it leaves on the painter.
#include "OrvaneUtil.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QTest>
#include <cstring>

namespace {
// Gives the exact bit pattern, since QCOMPARE on two floats allows a small difference. For example
// 1.0f gives 0x3F800000. memcpy is used because reading a float through an integer pointer is
// undefined.
quint32 bits(float f)
{
    quint32 b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
} // namespace

// Compares the tables by bit pattern, the corners as whole polygons and the painting by single
// pixels. The corner rows fix the geometry that the pixel test relies on for heading 0.
class TestArrow : public QObject
{
    Q_OBJECT
private slots:
    void tableEntries_data();
    void tableEntries();
    void corners_data();
    void corners();
    void paintsBlueAndRestoresBrush();
};

void TestArrow::tableEntries_data()
{
    QTest::addColumn<bool>("sine");
    QTest::addColumn<int>("k");
    QTest::addColumn<quint32>("pattern");
    // Built with 3.14154, not pi: the last bits differ from true values.
    QTest::newRow("sin 0") << true << 0 << 0x00000000u;
    QTest::newRow("sin 1") << true << 1 << 0x3C8EF7BCu;
    // One half is 0x3F000000, so this entry lies 255 steps below it: the short constant makes the
    // angle a little too small. For the same reason cos 60 lies 255 steps above one half.
    QTest::newRow("sin 30") << true << 30 << 0x3EFFFF01u;
    QTest::newRow("sin 89") << true << 89 << 0x3F7FF5FDu;
    QTest::newRow("cos 0") << false << 0 << 0x3F800000u;
    QTest::newRow("cos 60") << false << 60 << 0x3F0000FFu;
    QTest::newRow("cos 89") << false << 89 << 0x3C8F2EF0u;
}

void TestArrow::tableEntries()
{
    QFETCH(bool, sine);
    QFETCH(int, k);
    QFETCH(quint32, pattern);
    const OrvaneUtil util;
    QCOMPARE(bits(sine ? util.sinTable[k] : util.cosTable[k]), pattern);
}

void TestArrow::corners_data()
{
    QTest::addColumn<int>("heading");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QPolygon>("points"); // P0 left rear, P1 tip, P2 right rear, P3 notch
    const QPoint c(100, 100);
    auto row = [&](const char *name, int heading, QPoint at, QList<QPoint> p) {
        // The rows list four corners; the first is added again because the arrow's polygon is
        // closed and has five points.
        QTest::newRow(name) << heading << at << QPolygon({p[0], p[1], p[2], p[3], p[0]});
    };
    // Heading 0 points up the screen, where y decreases: the tip is 17 above the centre, the rear
    // corners 17 below and 8 to each side, the notch 9 below. Headings turn clockwise.
    row("0", 0, c, {{92, 117}, {100, 83}, {108, 117}, {100, 109}});
    row("360 is 0", 360, c, {{92, 117}, {100, 83}, {108, 117}, {100, 109}});
    row("90", 90, c, {{83, 92}, {117, 100}, {83, 108}, {91, 100}});
    row("180", 180, c, {{108, 83}, {100, 117}, {92, 83}, {100, 91}});
    row("270", 270, c, {{117, 108}, {83, 100}, {117, 92}, {109, 100}});
    row("30", 30, c, {{84, 110}, {108, 85}, {98, 118}, {95, 107}});
    // The exact tip is about (112.02, 87.98). Cutting off the fraction after adding the centre
    // gives 87; rounding would give 88.
    row("45", 45, c, {{82, 106}, {112, 87}, {93, 117}, {93, 106}});
    row("120", 120, c, {{89, 84}, {114, 108}, {81, 98}, {92, 95}});
    row("200", 200, c, {{113, 86}, {94, 115}, {98, 81}, {103, 91}});
    row("300", 300, c, {{110, 115}, {85, 91}, {118, 101}, {107, 104}});
    row("359", 359, c, {{92, 117}, {99, 83}, {108, 116}, {100, 108}});
    // Truncation goes towards zero, not down.
    row("45 at the origin", 45, QPoint(0, 0), {{-17, 6}, {12, -12}, {-6, 17}, {-6, 6}});
    // Outside 0..360 the heading is taken modulo 360.
    row("405 is 45", 405, c, {{82, 106}, {112, 87}, {93, 117}, {93, 106}});
    // The C++ remainder of -315 by 360 is -315 itself, so a negative result needs another 360 to
    // reach 45.
    row("-315 is 45", -315, c, {{82, 106}, {112, 87}, {93, 117}, {93, 106}});
    row("-1 is 359", -1, c, {{92, 117}, {99, 83}, {108, 116}, {100, 108}});
    row("-90 is 270", -90, c, {{117, 108}, {83, 100}, {117, 92}, {109, 100}});
    row("720 is 0", 720, c, {{92, 117}, {100, 83}, {108, 117}, {100, 109}});
}

void TestArrow::corners()
{
    QFETCH(int, heading);
    QFETCH(QPoint, at);
    QFETCH(QPolygon, points);
    const OrvaneUtil util;
    QCOMPARE(util.arrowPolygon(heading, at.x(), at.y()), points);
}

void TestArrow::paintsBlueAndRestoresBrush()
{
    const OrvaneUtil util;
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Differs from the arrow's brush in both colour and pattern, so a brush restored in part is
    // noticed.
    const QBrush before(QColor(0, 200, 0), Qt::Dense4Pattern);
    painter.setBrush(before);
    painter.setPen(Qt::red);
    util.PaintArrow(&painter, 0, 100, 100);
    QCOMPARE(painter.brush(), before);
    // The pen, unlike the brush, is not put back: the caller finds it blue and solid.
    QCOMPARE(painter.pen().color(), QColor(0, 0, 255));
    QCOMPARE(painter.pen().style(), Qt::SolidLine);
    painter.end();
    // The mask drops the alpha byte. A brush left at Dense4Pattern would let white through inside
    // the arrow.
    QCOMPARE(image.pixel(100, 100) & 0xFFFFFF, 0x0000FFu); // filled, solid
    QCOMPARE(image.pixel(95, 110) & 0xFFFFFF, 0x0000FFu);
    QCOMPARE(image.pixel(100, 113) & 0xFFFFFF, 0xFFFFFFu); // in the notch
    // One pixel above the tip, which is at y = 83.
    QCOMPARE(image.pixel(100, 82) & 0xFFFFFF, 0xFFFFFFu);  // beyond the tip
}

QTEST_MAIN(TestArrow)
#include "test_arrow.moc"
