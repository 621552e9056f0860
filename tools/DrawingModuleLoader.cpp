// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingModuleLoader.h"

#include "DrawingModule.h"

// Gets the module's table through loadToolModule() and casts it down; a null result stays null.
const DrawingModule *loadDrawingModule(QTextStream &err)
{
    return static_cast<const DrawingModule *>(
        loadToolModule(ORVANE_DRAWING_MODULE_PATH, ORVANE_DRAWING_MODULE_ENTRY, "the drawing commands", err));
}
