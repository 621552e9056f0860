// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

// Small map files in the loader's format, built byte by byte with MapFixture,
// for tests that need maps on the device root without depending on the map
// writer. `layers` layers, the first holding one filled region over the
// south-west quarter, the others empty; bounds (116.0, 39.0) to (117.0, 40.0)
// degrees.
QByteArray tinyMapBytes(const QByteArray &gbkTitle, int layers = 3);
bool writeTinyMap(const QString &path, const QByteArray &gbkTitle, int layers = 3);
// Only the first bytes up to the title, as a map cut short after its head.
bool writeMapHeadOnly(const QString &path, const QByteArray &gbkTitle);
