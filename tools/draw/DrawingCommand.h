// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringList>

// A command of the drawing module. Each cmd_*.cpp here defines one static
// DrawingCommand under the name orvanetool lists it by (tools/cmd_drawing.cpp);
// its run function is called as a ToolCommand's is (ToolCommand.h).
struct DrawingCommand
{
    using Run = int (*)(const QStringList &arguments);

    DrawingCommand(const char *name, Run run);

    const char *name;
    Run run;
    DrawingCommand *next = nullptr;

    static const DrawingCommand *find(const char *name);
};
