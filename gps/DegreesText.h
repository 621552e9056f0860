// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

// Decimal degrees as text and map units (10^-7 degree), both ways, exactly.

// Signed decimal degrees with all seven decimals: 1163456789 -> "116.3456789",
// 115166646 -> "11.5166646", -338688000 -> "-33.8688000". Works for any
// number of degree digits.
QString degreesText(qint32 units);

// Decimal text as XML writes a decimal number: an optional sign, digits with
// at most one point, at least one digit ("-33.8688", "+.5", "151."), blanks
// around it allowed. Read digit by digit, never through a double, and rounded
// to the nearest unit, halves away from zero: "0.00000005" -> 1,
// "-0.00000015" -> -2. Nothing for any other text, or for a magnitude beyond
// limitDegrees (90 for a latitude, 180 for a longitude).
std::optional<qint32> degreesUnits(QStringView text, int limitDegrees);
