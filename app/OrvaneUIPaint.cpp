// SPDX-License-Identifier: GPL-3.0-or-later
// The window's paint routine: the map picture of the view with the overlays
// drawn over it on every paint, in a fixed order (help picture, map, position
// marker, status panel, loading screen, tool bar, tool frame, rubber band).
#include "OrvaneUI.h"

#include "DegreesText.h"
#include "GbkDecode.h"
#include "GpsPosition.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneFont.h"
#include "PositionMarker.h"
#include "ScreenGeometry.h"
#include "WrapInt.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
// Status panel: labels are GBK bytes; "\xa3\xba" is the full-width colon.
struct PanelLabel
{
    const char *text;
    int x, baseline;
};

const PanelLabel panelLabels[] = {
    {"Long\xa3\xba", 5, 258},
    {"Latt\xa3\xba", 5, 272},
    {"Speed:", 5, 286},
    {"Drectn", 80, 286},
    {"Height", 155, 286},
    {"M ", 225, 286},
};

using G = ScreenGeometry;

// The blue rule, the white panel, the recording sign every other report, and
// the position, speed, heading and height. The panel's font and black pen
// stay set for what is painted after it.
void paintStatusPanel(QPainter &painter, const OrvaneUI &w)
{
    painter.setFont(w.mainFont);
    constexpr int rule = 2; // pixels
    painter.fillRect(0, G::statusPanelTop, G::width, rule, Qt::blue);
    painter.fillRect(0, G::statusPanelTop + rule, G::width, G::mapHeight - G::statusPanelTop - rule, Qt::white);
    if (w.recording == 1 && w.blinkPhase == 1) {
        painter.fillRect(198, 246, 38, 15, Qt::red);
        painter.setPen(Qt::white);
        painter.drawText(200, 258, QStringLiteral("rec..."));
    }
    painter.setPen(Qt::black);
    for (const PanelLabel &label : panelLabels)
        painter.drawText(label.x, label.baseline, decodeGbk(w.codec, label.text));
    if (w.positionStale())
        painter.setPen(staleGrey);
    painter.drawText(45, 258, degreesText(w.gpsLong));
    painter.drawText(45, 272, degreesText(w.gpsLat));
    painter.drawText(45, 286, QString::number(wrapMul(2, w.gpsSpeed))); // twice the knots
    painter.drawText(120, 286, QString::number(w.gpsHeading));
    painter.drawText(195, 286, QString::number(w.gpsHeight));
}

// A red bar that fills with blue layer by layer, and the map's title.
void paintLoadingScreen(QPainter &painter, const OrvaneUI &w)
{
    painter.save();
    painter.setFont(orvaneFont(18));
    painter.setPen(Qt::white);
    painter.fillRect(10, 134, 220, 26, Qt::red);
    if (w.data->layerCount > 0 && w.data->layersRead > 0)
        painter.fillRect(10, 134, wrapMul(220 / w.data->layerCount, w.data->layersRead), 26, Qt::blue);
    painter.drawText(20, 153, decodeGbk(w.codec, "Opening "));
    painter.drawText(92, 153, decodeGbk(w.codec, w.mapTitle + "Map ...."));
    painter.restore();
}

// A frame two pixels thick around the tool button. The outlines cover exactly
// 30x24 and 28x22 pixels (QRectF one pixel smaller, as a cosmetic pen draws on
// both edges), so the outer one ends on row 319.
void paintToolFrame(QPainter &painter, int toolIndex)
{
    painter.setPen(Qt::red);
    painter.setBrush(Qt::NoBrush);
    const int x = G::firstToolLeft + G::toolWidth * toolIndex;
    const int y = G::toolTop;
    painter.drawRoundedRect(QRectF(x, y, G::toolWidth - 1, G::toolHeight - 1), 20, 10, Qt::RelativeSize);
    painter.drawRoundedRect(QRectF(x + 1, y + 1, G::toolWidth - 3, G::toolHeight - 3), 20, 10, Qt::RelativeSize);
}
} // namespace

void OrvaneUI::paintEvent(QPaintEvent *)
{
    // After close_me the store and the utility object are gone; the window
    // waits only for the event loop to end and paints nothing more.
    if (!util || !data)
        return;

    QPainter painter(this);

    // 1. Help picture. Nothing else covers the window where the map is not
    // drawn, and repaints do not erase: those paints get the window's white
    // background first.
    const bool mapOpen = loadState == 1;
    if (!mapOpen || helpShown == 1) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.drawImage(8, 15, helpImage);
    }

    // 2. The map, as the view last rendered it (or anew after map_repaint).
    if (helpShown != 1)
        core->paint(&painter);

    const bool havePosition = positionKnown(gpsLong, gpsLat);

    // 3. Position marker.
    if (mapOpen && havePosition)
        paintPositionMarker(&painter, *core, *util, gpsLong, gpsLat, gpsHeading, blinkPhase, positionStale());

    // 4. Status panel over rows 242..293.
    if (havePosition)
        paintStatusPanel(painter, *this);

    // 5. Loading screen.
    if (loading == 1)
        paintLoadingScreen(painter, *this);

    // 6. Tool bar.
    if (!toolbarImage.isNull())
        painter.drawImage(0, G::toolBarTop, toolbarImage);

    // 7. Frame around the selected tool button.
    if (toolIndex != -1)
        paintToolFrame(painter, toolIndex);

    // 8. Rubber band of a zoom drag.
    if (toolIndex == G::ZoomIn || toolIndex == G::ZoomOut) {
        painter.setPen(Qt::red);
        painter.setBrush(Qt::NoBrush);
        if (dragCurX != -1)
            drawRect(&painter, dragStartX, dragStartY, dragCurX, dragCurY);
    }
}

void OrvaneUI::drawRect(QPainter *painter, int x1, int y1, int x2, int y2)
{
    if (x1 == x2 || y1 == y2)
        return;
    // Drag corners are window pixels, so the differences fit in int. The
    // outline covers |x2 - x1| by |y2 - y1| pixels, as on the phone; Qt's
    // cosmetic pen draws on both edges of a rectangle, so it is given one
    // pixel less each way (as the tool frame above).
    painter->drawRect(QRectF(qMin(x1, x2), qMin(y1, y2), qAbs(x2 - x1) - 1, qAbs(y2 - y1) - 1));
}

void OrvaneUI::map_repaint()
{
    core->repaint();
    repaintNow();
}

void OrvaneUI::repaintNow()
{
    repaint(0, 0, width(), height());
}
