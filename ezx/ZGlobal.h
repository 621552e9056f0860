// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QRect>

class QWidget;

// Global metrics of the phone's screen (its size is in ScreenGeometry.h).
// "Screen coordinates" are those of the full-screen top-level window: on the
// phone every application window covers the whole screen, so its origin is
// the screen's origin, wherever the desktop stand-in puts the window.
class ZGlobal
{
public:
    // Height of one text line, pixels.
    static int getLineHeight();

    // The soft-key bar's left, middle and right key positions, screen pixels.
    static QRect getCst3a_1R();
    static QRect getCst3a_2R();
    static QRect getCst3a_3R();

    // The screen rectangle r expressed in the coordinates of widget's parent
    // (of widget itself when it has none), ready for setGeometry().
    static QRect mapFromGlobalR(const QWidget *widget, const QRect &r);

    static constexpr int softKeyBarHeight = 30; // the bar takes the bottom rows 290..319
};
