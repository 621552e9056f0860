// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ToolModule.h"

#include <QStringList>

// The converter (cmd_convert.cpp and what it uses: GDAL and its hundred
// libraries) is built as a module beside orvanetool, loaded only when
// `orvanetool convert` runs (cmd_converter.cpp), so that every other command
// starts without GDAL. A build without the converter has no module.
struct ConverterModule : ToolModule
{
    // Runs `orvanetool convert` as a ToolCommand runs (ToolCommand.h), on the
    // core application orvanetool made.
    int (*run)(const QStringList &arguments);
};

#define ORVANE_CONVERTER_MODULE_ENTRY "orvanetoolConverterModule"
extern "C" const ToolModule *orvanetoolConverterModule();
