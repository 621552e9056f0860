// SPDX-License-Identifier: GPL-3.0-or-later
// Stylus handling. A press on the tool bar opens the menu or selects a tool;
// a press in the map area starts a drag whose meaning depends on the tool:
// 0 zoom in to a rectangle, 1 zoom out from one, 2 pan. All positions are
// window pixels.
#include "OrvaneUI.h"

#include "OrvaneCore.h"
#include "ScreenGeometry.h"

#include <QMenu>
#include <QMouseEvent>

namespace {
// Row 294, the tool bar's top, is also the last row of the map area for the
// stylus, so a press there may both arm a drag and hit the menu button; the
// tool buttons start two rows lower.
using G = ScreenGeometry;
constexpr int menuEntryHeight = 30; // pixels per menu entry when placing the menu

bool inRect(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

QPoint stylusPoint(const QMouseEvent *event)
{
    return event->position().toPoint();
}
} // namespace

void OrvaneUI::mousePressEvent(QMouseEvent *event)
{
    if (loading == 1)
        return;
    const QPoint p = stylusPoint(event);
    const int x = p.x();
    const int y = p.y();

    if (y <= mapAreaRect.height()) {
        dragStartX = dragCurX = x;
        dragStartY = dragCurY = y;
        dragging = 1;
        if (loadState != 1)
            shwomaplist(); // tapping the empty map opens the first map
        if (toolIndex == G::Pan && loadState == 1)
            core->setMoveMapXY();
    }

    if (inRect(x, y, 0, G::toolBarTop, G::menuButtonRight, G::toolBarBottom) && popupMenu) {
        // Placed so that the menu's bottom sits on the tool bar.
        popupMenu->exec(mapToGlobal(QPoint(0, G::toolBarTop - menuEntryHeight * menuCount)));
    }

    for (int i = 0; i < G::ToolCount; ++i) {
        const int left = G::firstToolLeft + G::toolWidth * i;
        if (!inRect(x, y, left, G::toolTop, left + G::toolWidth - 1, G::toolBarBottom))
            continue;
        toolIndex = i;
        helpShown = 0;
        repaintNow(); // the frame moves to the button
        if (i == G::WholeMap && loadState == 1) {
            core->EntireMap();
            core->repaintUnlessShown(); // pressed at the whole map: the picture stays
            repaintNow();
        } else if (i == G::BluetoothGps) {
            menu_btgps();
        }
    }
}

void OrvaneUI::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = stylusPoint(event);
    if (loading == 1 || loadState != 1 || p.y() > mapAreaRect.height() || dragging != 1)
        return;
    dragCurX = p.x();
    dragCurY = p.y();
    if (toolIndex == G::ZoomIn || toolIndex == G::ZoomOut)
        repaintNow(); // the rubber band follows
    else if (toolIndex == G::Pan)
        core->MoveMap(dragStartX, dragStartY, p.x(), p.y(), this);
}

void OrvaneUI::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = stylusPoint(event);
    if (loading == 1 || loadState != 1 || p.y() > mapAreaRect.height() || dragStartX == -1)
        return;
    if (toolIndex != G::ZoomIn && toolIndex != G::ZoomOut && toolIndex != G::Pan)
        return; // the drag stays armed until the next press

    // The rectangle ends where the stylus last moved, not at the release.
    if (toolIndex == G::ZoomIn || toolIndex == G::ZoomOut)
        core->RectZoomMap(dragStartX, dragStartY, dragCurX, dragCurY, toolIndex);
    // A pan that never moved the view keeps the picture and the view: a
    // refresh would raise the view's top edge by a map unit (getScale).
    const bool unmoved = toolIndex == G::Pan && core->pictureShowsView();
    dragging = 0;
    dragStartX = dragStartY = dragCurX = dragCurY = -1;
    if (unmoved)
        repaintNow();
    else
        map_repaint();
}
