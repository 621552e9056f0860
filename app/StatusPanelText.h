#pragma once
#include <QString>
#include <QtGlobal>

// A coordinate in map units (10^-7 degree) as signed decimal degrees with all
// seven decimals: 1163456789 -> "116.3456789", 115166646 -> "11.5166646",
// -338688000 -> "-33.8688000". Works for any number of degree digits.
QString degreesText(qint32 units);
