// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// A receiver's Bluetooth address as rfcomm takes it: six two-digit
// hexadecimal groups joined by ":" ("00:0B:0D:88:A1:5C"), nothing around it.
// Anything else read from the scan file is never passed on.
bool isReceiverAddress(const QString &address);
