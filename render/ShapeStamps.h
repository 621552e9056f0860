// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QtGlobal>
#include <array>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class QPainter;

// The fast path for lines and regions a few pixels across, as nearly all are
// in a whole-map view of a big map, where the painter's cost per call (pen,
// brush, set-up of the rasteriser) outweighs the few pixels it writes.
//
// With a solid one-pixel pen and a solid brush, aliased, opaque, the pixels
// QPainter writes for a polyline or a polygon of integer points depend only
// on the points relative to each other: moving every point by whole pixels
// moves every pixel written, and the colour decides only their value. So a
// shape is drawn once, in black, into a scratch image; the pixels it wrote,
// relative to its box, are kept as its stamp; and every later shape with the
// same call and the same relative points is written straight into the image
// as that stamp. A shape whose stamp would not lie wholly inside the image
// (where the painter would clip it) is left to the painter, as is one larger
// than a stamp, one of more points than a key holds, or a new one once the
// table is full. The plain twin is QPainter itself: tests/render check the
// two pixel for pixel. Stamps are learnt on a painter of their own, kept
// for the life of the view, with the pen and brush the view sets.
class ShapeStamps
{
public:
    ShapeStamps();
    ~ShapeStamps();
    ShapeStamps(const ShapeStamps &) = delete;
    ShapeStamps &operator=(const ShapeStamps &) = delete;

    // The two calls the view makes for a line or region part: drawPolyline
    // with the pen; drawPolygon with pen and brush, non-zero winding fill.
    enum class Call : quint8 { Polyline, Polygon };

    static constexpr int maxSpan = 7;    // a shape's box spans at most this many pixels more than one
    static constexpr int maxPoints = 32; // points of one shape
    static constexpr size_t maxStamps = 8192;

    // A shape placed: its stamp and where its box's corner lands, or none
    // when the shape is the painter's to draw.
    struct Placed
    {
        qint32 stamp = -1;
        QPoint origin;
    };
    // `points` in image pixels; `width` by `height` is the image's size.
    Placed place(Call call, std::span<const QPoint> points, int width, int height);
    // The same for `count` points that all lie on `at`.
    Placed placeCoincident(Call call, int count, QPoint at, int width, int height);
    // Writes a placed stamp into `image` (Format_RGB32) in `rgb`.
    void write(QImage &image, const Placed &placed, QRgb rgb) const;

private:
    struct Key
    {
        Call call = Call::Polyline;
        quint8 count = 0;
        std::array<quint8, maxPoints> points{}; // x | y << 4, relative to the box's corner
        bool operator==(const Key &other) const;
    };
    struct KeyHash
    {
        size_t operator()(const Key &key) const;
    };
    struct Stamp
    {
        quint32 first = 0;   // into pixels
        quint32 count = 0;
        bool usable = false; // drawn wholly inside the scratch image
        int left = 0, top = 0, right = -1, bottom = -1; // the pixels' extent, relative to the box's corner
    };

    qint32 find(const Key &key);
    qint32 learn(const Key &key);
    Placed placed(qint32 index, QPoint corner, int width, int height) const;

    std::unordered_map<Key, qint32, KeyHash> m_index;
    std::array<std::array<qint32, maxPoints + 1>, 2> m_coincident; // by call and count; -1 until learnt
    std::vector<Stamp> m_stamps;
    std::vector<QPoint> m_pixels; // every stamp's pixels, relative to its box's corner
    QImage m_scratch;              // where stamps are learnt
    std::unique_ptr<QPainter> m_scratchPainter;
};
