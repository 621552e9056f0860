// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>

// The phone's "unifont" of 16 and 18 points is a bitmap font 16 and 18 pixels
// high: label placement counts 8 pixels per byte and 16 per line. Debian's
// fonts-unifont gives the same cells when sized in pixels, without smoothing.
QFont orvaneFont(int pixelSize);
