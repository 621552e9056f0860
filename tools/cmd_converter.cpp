// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool convert, as orvanetool lists it. Its code is the converter
// module's (ConverterModule.h), loaded only when the command runs; listed
// here so that the usage text knows it without the module.
#include "ConverterModule.h"
#include "ToolCommand.h"
#include "ToolExit.h"

#include <QTextStream>

namespace {
int runConverter(const QStringList &arguments)
{
    QTextStream err(stderr);
    const auto *module = static_cast<const ConverterModule *>(
        loadToolModule(ORVANE_CONVERTER_MODULE_PATH, ORVANE_CONVERTER_MODULE_ENTRY, "the converter", err));
    return module ? module->run(arguments) : ExitRefused;
}

const ToolCommand command("convert", "build a map from OpenStreetMap, Shapefile, GeoJSON or GeoPackage sources",
                          runConverter);
} // namespace
