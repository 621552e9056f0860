// SPDX-License-Identifier: GPL-3.0-or-later
#include "OrvaneFont.h"

// Requests Unifont by pixel height, so screen DPI does not scale it; Qt substitutes another family
// if it is missing.
QFont orvaneFont(int pixelSize)
{
    QFont font(QStringLiteral("Unifont"));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}
