// SPDX-License-Identifier: GPL-3.0-or-later
#include "WidgetRepaint.h"

#include <QMetaObject>
#include <QObject>

void repaintWidget(QObject *widget)
{
    if (!widget)
        return;
    // The slot is looked up by name at run time; an object without one yields false.
    const bool repainted = QMetaObject::invokeMethod(widget, "repaint", Qt::DirectConnection);
    Q_ASSERT(repainted);
    Q_UNUSED(repainted);
}
