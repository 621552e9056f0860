// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ToolModule.h"

#include <QStringList>

class QCoreApplication;

// The commands that paint (tools/draw/) are built as a shared module beside
// orvanetool, loaded only when one of them runs (DrawingModuleLoader.h), so
// that every other command starts without the GUI libraries. The module hands
// orvanetool this table through its one exported function.
struct DrawingModule : ToolModule
{
    // The GUI application drawing needs (offscreen platform, fonts); the
    // caller owns it and keeps argc alive as long.
    QCoreApplication *(*startApplication)(int &argc, char **argv);
    // Runs the drawing command `name` as a ToolCommand runs (ToolCommand.h);
    // -1 when the module has no such command.
    int (*run)(const char *name, const QStringList &arguments);
};

#define ORVANE_DRAWING_MODULE_ENTRY "orvanetoolDrawingModule"
extern "C" const ToolModule *orvanetoolDrawingModule();
