// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class OrvaneData;
class OrvaneUtil;
class QTextStream;

// Loads the map file at `path` (an argument, ToolPath.h: its bytes name the
// file) into `data` the way every map-reading subcommand does: `util` gets the
// GBK codec first, and a refused file is reported on `err` as
//   orvanetool <command>: <path> cannot be opened (-1)
//   orvanetool <command>: <path> is not a well-formed map file (-2)
// The path "-" reads the map from standard input: the loader reads bodies on
// demand from an open file, so the bytes go to a temporary file first, which
// lives until the program ends.
// Returns the loader's status (OrvaneData::LoadOk when the map is usable).
int loadToolMap(QTextStream &err, const char *command, const QString &path, OrvaneUtil &util, OrvaneData &data);
