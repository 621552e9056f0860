// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "MapRect.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <span>

class MapFeature;
class QPainter;
class QPolygon;
class QTextCodec;
class QWidget;

// The main window's utility object: byte and feature decoders, the map title
// reader, coordinate-list helpers, the heading arrow and the message boxes.
class OrvaneUtil
{
public:
    OrvaneUtil();

    // Big-endian decoders over a byte buffer; offsets are not checked here,
    // callers pass buffers they have measured.
    static qint32 byte8_long(const uchar *bytes, qint64 offset);
    static qint32 byte4_long(const uchar *bytes, qint64 offset);
    static qint32 byte2_long(const uchar *bytes, qint64 offset);
    static int arraycopy(const uchar *src, uchar *dst, qint64 index, qint64 len);

    void setQTextCodec(QTextCodec *textCodec);
    QTextCodec *getQTextCodec() const { return codec; }
    QString decode(const QByteArray &gbk) const;

    // Feature bodies (raw bytes of a state-1 or state-2 feature), decoded
    // where they stand in the layer's store.
    void processFeatureName(MapFeature feature) const;
    void processFeature(MapFeature feature) const;

    // The title of a map file, or nothing when it cannot be read; the file
    // by the raw bytes of its path (util/RawPath.h) or by a path in text.
    std::optional<QByteArray> getMapName(const QByteArray &rawPath) const;
    std::optional<QByteArray> getMapName(const QString &path) const;

    // The coordinate values of part k (see the .cpp), a view into coords.
    static std::span<const qint32> getPoints(std::span<const qint32> coords, std::span<const qint32> partLengths,
                                             int k);
    static MapRect getPointsRect(const qint32 *values, int count);

    void PaintArrow(QPainter *painter, int heading, int x, int y) const;
    // The arrow's corners P0..P3 and P0 again, as PaintArrow fills them.
    QPolygon arrowPolygon(int heading, int x, int y) const;

    // One-button message boxes; texts are GBK bytes.
    void showMsg(const char *text, QWidget *parent) const;
    void showMsg(const QByteArray &text, QWidget *parent) const;
    void showMsg(QString *latin1Gbk, QWidget *parent) const;
    void showMsg(int value, QWidget *parent) const;
    void showMsg(long value, QWidget *parent) const;
    void showMsg(double value, QWidget *parent) const;
    // A text that is already Unicode (credits with characters GBK lacks).
    void showUnicodeMsg(const QString &text, QWidget *parent) const;

    QTextCodec *codec = nullptr;
    float sinTable[90] = {};
    float cosTable[90] = {};
};
