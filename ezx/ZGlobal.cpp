// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZGlobal.h"

#include "ScreenGeometry.h"

#include <QWidget>

namespace {
// Three equal keys across the bar; the last takes the remainder of the width.
QRect softKey(int index)
{
    const int width = ScreenGeometry::width / 3;
    const int top = ScreenGeometry::height - ZGlobal::softKeyBarHeight;
    const int left = index * width;
    const int right = index == 2 ? ScreenGeometry::width : left + width;
    return QRect(left, top, right - left, ZGlobal::softKeyBarHeight);
}
} // namespace

int ZGlobal::getLineHeight()
{
    // A 16-pixel unifont line and 4 pixels of leading.
    return 20;
}

QRect ZGlobal::getCst3a_1R() { return softKey(0); }
QRect ZGlobal::getCst3a_2R() { return softKey(1); }
QRect ZGlobal::getCst3a_3R() { return softKey(2); }

QRect ZGlobal::mapFromGlobalR(const QWidget *widget, const QRect &r)
{
    if (!widget)
        return r;
    const QWidget *target = widget->parentWidget() ? widget->parentWidget() : widget;
    const QWidget *top = target->window();
    return QRect(target->mapFrom(top, r.topLeft()), r.size());
}
