// SPDX-License-Identifier: GPL-3.0-or-later
#include "OrvaneMenuStyle.h"

#include <QStyleOptionMenuItem>

// Pins the menu's frame, vertical margin and row heights to constants, leaving other metrics and
// item widths to the base style.
int OrvaneMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_MenuPanelWidth:
        return frameWidth;
    // Any margin here would add to the menu's height beyond its frame and rows.
    case PM_MenuVMargin:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize OrvaneMenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                        const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem) {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        // A null or mismatched option makes the cast null, so the row gets 28 pixels, not 4.
        const bool separator = item && item->menuItemType == QStyleOptionMenuItem::Separator;
        result.setHeight(separator ? separatorHeight : entryHeight);
    }
    return result;
}
