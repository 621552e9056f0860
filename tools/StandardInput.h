// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// A copy of standard input in a temporary file, for readers that need to seek
// or to open a file by name (the map loader, GDAL's drivers). The file lives
// until the program ends. Returns its path, or an empty string with *error set.
QString standardInputCopy(QString *error);
