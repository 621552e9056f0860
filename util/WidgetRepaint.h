// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;

// Repaints a widget at once, without erasing it first (QWidget::repaint), for
// the layers below the widgets, which link none: the slot is called through
// the widget's meta-object, directly, as a plain call would be. None: nothing.
void repaintWidget(QObject *widget);
