// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

class OrvaneData;

// Puts every line of the track file at `rawPath` (the bytes of its name, see
// util/RawPath.h) into the map's temporary layer
// as a point feature (id = line index, kind 1, the line's longitude and
// latitude), replacing what the layer held; the view then draws each as a
// 4 by 4 red square. Every line counts, also one without a fix: such a point
// lies at 0 and is off every map. The window's track display and orvanetool
// render --track both show a track through this.
// False when the file cannot be opened: the layer then stays as it was.
// A read that fails part way (a bad disk) keeps the points read before it,
// as a file that ends there would, and is logged; *readError, when given,
// receives its reason (empty when the file was read to its end).
bool fillTrackLayer(const QByteArray &rawPath, OrvaneData &data, QString *readError = nullptr);
