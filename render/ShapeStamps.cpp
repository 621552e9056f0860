// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShapeStamps.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// The scratch image a stamp is learnt in: the shape's box at (margin, margin)
// and room around it for whatever the pen writes past the points. A pixel on
// the scratch's outer ring could have neighbours beyond it, so such a stamp
// is never used.
constexpr int scratchMargin = 12;
constexpr int scratchSide = 2 * scratchMargin + ShapeStamps::maxSpan + 1;
} // namespace

ShapeStamps::ShapeStamps()
{
    for (auto &byCount : m_coincident)
        byCount.fill(-1);
}

ShapeStamps::~ShapeStamps()
{
    if (m_scratchPainter)
        m_scratchPainter->end(); // before the image it paints on goes
}

bool ShapeStamps::Key::operator==(const Key &other) const
{
    return call == other.call && count == other.count
        && std::equal(points.begin(), points.begin() + count, other.points.begin());
}

size_t ShapeStamps::KeyHash::operator()(const Key &key) const
{
    // FNV-1a (64-bit) over the call, the count and the points in use; a
    // size_t of 32 bits keeps the low half.
    quint64 h = 1469598103934665603ull;
    auto mix = [&h](quint8 byte) {
        h ^= byte;
        h *= 1099511628211ull;
    };
    mix(quint8(key.call));
    mix(key.count);
    for (int i = 0; i < key.count; ++i)
        mix(key.points[size_t(i)]);
    return size_t(h);
}

ShapeStamps::Placed ShapeStamps::place(Call call, std::span<const QPoint> points, int width, int height)
{
    if (points.empty() || points.size() > size_t(maxPoints))
        return {};
    int left = std::numeric_limits<int>::max(), top = left;
    int right = std::numeric_limits<int>::min(), bottom = right;
    for (const QPoint &p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    if (qint64(right) - left > maxSpan || qint64(bottom) - top > maxSpan)
        return {};
    Key key;
    key.call = call;
    key.count = quint8(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        key.points[i] = quint8((points[i].x() - left) | (points[i].y() - top) << 4);
    return placed(find(key), QPoint(left, top), width, height);
}

ShapeStamps::Placed ShapeStamps::placeCoincident(Call call, int count, QPoint at, int width, int height)
{
    if (count < 1 || count > maxPoints)
        return {};
    qint32 &index = m_coincident[size_t(call)][size_t(count)];
    if (index < 0) {
        Key key; // every point at the box's corner
        key.call = call;
        key.count = quint8(count);
        index = find(key);
    }
    return placed(index, at, width, height);
}

ShapeStamps::Placed ShapeStamps::placed(qint32 index, QPoint corner, int width, int height) const
{
    if (index < 0)
        return {};
    const Stamp &stamp = m_stamps[size_t(index)];
    // Wholly inside the image, so that the painter would have clipped none of it.
    if (!stamp.usable || qint64(corner.x()) + stamp.left < 0 || qint64(corner.y()) + stamp.top < 0
        || qint64(corner.x()) + stamp.right >= width || qint64(corner.y()) + stamp.bottom >= height)
        return {};
    return {index, corner};
}

// The stamp of a key, learnt now if new; -1 when the table is full.
qint32 ShapeStamps::find(const Key &key)
{
    if (const auto found = m_index.find(key); found != m_index.end())
        return found->second;
    return m_stamps.size() < maxStamps ? learn(key) : -1;
}

void ShapeStamps::write(QImage &image, const Placed &placed, QRgb rgb) const
{
    const Stamp &stamp = m_stamps[size_t(placed.stamp)];
    const qsizetype stride = image.bytesPerLine();
    uchar *bits = image.bits();
    const quint32 value = 0xff000000u | rgb; // an opaque pixel of Format_RGB32
    for (quint32 i = stamp.first; i < stamp.first + stamp.count; ++i) {
        const QPoint p = placed.origin + m_pixels[i];
        std::memcpy(bits + p.y() * stride + p.x() * qsizetype(sizeof value), &value, sizeof value);
    }
}

qint32 ShapeStamps::learn(const Key &key)
{
    if (!m_scratchPainter) {
        // The pen and brush the view sets from a colour: QPen(QColor) and
        // QBrush(QColor), one pixel wide, solid; kept open like the view's.
        m_scratch = QImage(scratchSide, scratchSide, QImage::Format_RGB32);
        m_scratchPainter = std::make_unique<QPainter>(&m_scratch);
        m_scratchPainter->setRenderHint(QPainter::Antialiasing, false);
        m_scratchPainter->setPen(QColor(Qt::black));
        m_scratchPainter->setBrush(QColor(Qt::black));
    }
    QPainter &painter = *m_scratchPainter;
    painter.fillRect(0, 0, scratchSide, scratchSide, Qt::white);
    QPolygon polygon(key.count);
    for (int i = 0; i < key.count; ++i) {
        const quint8 p = key.points[size_t(i)];
        polygon[i] = QPoint(scratchMargin + (p & 15), scratchMargin + (p >> 4));
    }
    if (key.call == Call::Polygon)
        painter.drawPolygon(polygon, Qt::WindingFill);
    else
        painter.drawPolyline(polygon);

    Stamp stamp;
    stamp.first = quint32(m_pixels.size());
    stamp.usable = true;
    stamp.left = stamp.top = std::numeric_limits<int>::max();
    stamp.right = stamp.bottom = std::numeric_limits<int>::min();
    const quint32 white = 0xffffffffu;
    for (int y = 0; y < scratchSide; ++y) {
        const uchar *row = m_scratch.constScanLine(y);
        for (int x = 0; x < scratchSide; ++x) {
            quint32 pixel;
            std::memcpy(&pixel, row + x * qsizetype(sizeof pixel), sizeof pixel);
            if (pixel == white)
                continue;
            if (x == 0 || y == 0 || x == scratchSide - 1 || y == scratchSide - 1)
                stamp.usable = false;
            const QPoint relative(x - scratchMargin, y - scratchMargin);
            m_pixels.push_back(relative);
            stamp.left = std::min(stamp.left, relative.x());
            stamp.right = std::max(stamp.right, relative.x());
            stamp.top = std::min(stamp.top, relative.y());
            stamp.bottom = std::max(stamp.bottom, relative.y());
        }
    }
    stamp.count = quint32(m_pixels.size()) - stamp.first;
    if (stamp.count == 0) // nothing written: placed where its box's corner lies in the image
        stamp.left = stamp.top = stamp.right = stamp.bottom = 0;
    m_stamps.push_back(stamp);
    const qint32 index = qint32(m_stamps.size() - 1);
    m_index.emplace(key, index);
    return index;
}
