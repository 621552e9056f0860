// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTextStream;

// What every module of orvanetool hands over first through its one exported
// function: the version it was built as, for orvanetool takes only its own.
// A module's table (DrawingModule.h, ConverterModule.h) begins with it.
struct ToolModule
{
    const char *version;
};

// The table of the module at `relativePath` from the executable's own file
// (BUILD/bin to BUILD/lib/orvane, as installed), never from a path the
// environment or the current folder could change, got through its exported
// function `entryName`. Nothing when it cannot be loaded, after one line on
// err: "orvanetool: <what> cannot be run: <why>".
const ToolModule *loadToolModule(const char *relativePath, const char *entryName, const char *what, QTextStream &err);
