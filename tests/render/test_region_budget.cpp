// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing budget of a region part: a part within it goes to the painter
// as it is; above it, dropping repeated points draws the very same pixels
// (checked against the painter given every point), and what is drawn never
// exceeds the budget, however the part was crafted.
#include "RegionDrawingBudget.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

namespace {
QImage drawn(const QPolygon &points, bool outlineOnly)
{
    QImage image(240, 294, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(0x30, 0x80, 0xc0));
    painter.setBrush(QColor(0x30, 0x80, 0xc0));
    if (outlineOnly)
        painter.drawPolyline(points);
    else
        painter.drawPolygon(points, Qt::WindingFill);
    return image;
}

// A circle, and a figure eight that crosses itself, of `count` points: far
// more points than pixels, so most repeat the one before.
QPolygon densePart(bool crossing, int count)
{
    QPolygon points(count);
    for (int i = 0; i < count; ++i) {
        const double a = 6.283185307179586 * i / count;
        const double x = 120 + 100 * std::sin(crossing ? 2 * a : a);
        points[i] = QPoint(int(x), int(147 + 130 * std::cos(a)));
    }
    return points;
}
} // namespace

class TestRegionBudget : public QObject
{
    Q_OBJECT
private slots:
    void withinTheBudgetUnchanged()
    {
        const QPolygon part = densePart(true, int(regionPartBudget));
        QCOMPARE(withinRegionBudget(part), part);
    }

    void repeatsDroppedDrawTheSamePixels_data()
    {
        QTest::addColumn<bool>("crossing");
        QTest::addColumn<bool>("outlineOnly");
        QTest::newRow("circle") << false << false;
        QTest::newRow("figure eight") << true << false;
        QTest::newRow("figure eight, outline only") << true << true;
    }

    void repeatsDroppedDrawTheSamePixels()
    {
        QFETCH(bool, crossing);
        QFETCH(bool, outlineOnly);
        const QPolygon part = densePart(crossing, 400000);
        const QPolygon reduced = withinRegionBudget(part);
        QVERIFY(reduced.size() < regionPartBudget);
        QCOMPARE(drawn(reduced, outlineOnly), drawn(part, outlineOnly));
    }

    // Every point distinct, every edge across the view: an even subset of
    // the budget's size, from the first point to the last.
    void craftedPartKeptToTheBudget()
    {
        const int count = 3000000;
        QPolygon part(count);
        for (int i = 0; i < count; ++i)
            part[i] = QPoint(i % 2 ? 239 : 0, i % 294);
        const QPolygon reduced = withinRegionBudget(part);
        QCOMPARE(reduced.size(), regionPartBudget);
        QCOMPARE(reduced.first(), part.first());
        QCOMPARE(reduced.last(), part.last());
    }
};

QTEST_MAIN(TestRegionBudget)
#include "test_region_budget.moc"
