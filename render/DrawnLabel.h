// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QColor>
#include <QPoint>
#include <QString>

// One label text as it was drawn into the map image: the visible (black or
// blue) copy, with the start of its baseline in image pixels. The white copy
// under a black text is not recorded. Tests and tools read these to check
// where names went without looking at pixels.
struct DrawnLabel
{
    QString text;
    QPoint baseline;
    QColor color;
    bool operator==(const DrawnLabel &) const = default;
};
