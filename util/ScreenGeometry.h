// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The phone's screen and the fixed areas of the full-screen window, in pixels
// (the window covers the screen, so window and screen pixels are the same).
// Rows and columns named here are inclusive bounds.
struct ScreenGeometry
{
    static constexpr int width = 240;
    static constexpr int height = 320;

    // The map area, rows 0..293: the view renders 240 by 294 pixels.
    static constexpr int mapHeight = 294;
    static constexpr int mapBottom = mapHeight - 1;

    // The status panel over the map's lowest rows 242..293 while a position
    // is known: a 2-pixel blue rule, then white.
    static constexpr int statusPanelTop = 242;

    // The tool bar, rows 294..319, drawn from a 240 by 26 picture. The menu
    // button covers x 0..59; the tool buttons, 30 by 24 pixels each, stand
    // side by side from x 67 on rows 296..319.
    static constexpr int toolBarTop = mapHeight;
    static constexpr int toolBarBottom = height - 1;
    static constexpr int toolBarHeight = height - toolBarTop;
    static constexpr int menuButtonRight = 59;
    static constexpr int firstToolLeft = 67;
    static constexpr int toolTop = 296;
    static constexpr int toolWidth = 30;
    static constexpr int toolHeight = toolBarBottom - toolTop + 1;

    // The tool buttons from left to right; the window's toolIndex is one of
    // them, or -1 before the first choice.
    enum Tool { ZoomIn, ZoomOut, Pan, WholeMap, BluetoothGps, ToolCount };
};
