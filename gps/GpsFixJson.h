// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsFix.h"

// Appends a fix as one line of JSON with its "\n":
//   {"time":"123519","date":"230394","lon":115166646,"lat":481172995,"speed":22,"heading":84,"height":545}
// The time and date texts are bytes as received; each byte is kept where JSON
// allows it and escaped otherwise, bytes from 0x80 as \u0080 to \u00ff (the
// texts read as Latin-1).
void appendFixJson(QByteArray &out, const GpsFix &fix);
