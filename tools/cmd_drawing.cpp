// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that paint. Their code is the drawing module's (tools/draw/),
// loaded only when one of them runs; they are listed here so that the usage
// text and `orvanetool help NAME` know them without it.
#include "DrawingModule.h"
#include "DrawingModuleLoader.h"
#include "ToolCommand.h"
#include "ToolExit.h"

#include <QTextStream>

namespace {
template<const char *name>
int runDrawing(const QStringList &arguments)
{
    QTextStream err(stderr);
    const DrawingModule *module = loadDrawingModule(err);
    if (!module)
        return ExitRefused;
    const int status = module->run(name, arguments);
    if (status < 0) {
        err << "orvanetool: the drawing module has no command " << name << '\n';
        return ExitRefused;
    }
    return status;
}

constexpr char render[] = "render";
constexpr char drawResources[] = "draw-resources";

const ToolCommand renderCommand(render, "render a map file to a PNG picture as the viewer shows it",
                                runDrawing<render>, ToolCommand::Drawing);
const ToolCommand drawResourcesCommand(drawResources, "draw the tool bar and help pictures into a folder",
                                       runDrawing<drawResources>, ToolCommand::Drawing);
} // namespace
