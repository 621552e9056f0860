// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>

// The Bluetooth bring-up waits and its two wait boxes are fixed whole seconds.
// ORVANE_TIME_SCALE, a positive decimal factor meant for tests and the demo
// only, multiplies them. It is read once (the program reads it at start); unset, or not a
// positive number, every time stays exact.

// The factor a value of ORVANE_TIME_SCALE stands for: 1 when it is not a
// positive, finite decimal number.
double parseTimeScale(const QByteArray &text);

// The factor of this run.
double timeScale();

// `seconds` scaled by the factor of this run, in milliseconds (rounded to the
// nearest one; whole seconds would turn 30 s at a scale of 0.01 into 0).
int scaledMilliseconds(int seconds);
