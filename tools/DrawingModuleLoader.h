// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct DrawingModule;
class QTextStream;

// The drawing module, loaded as every module of orvanetool is (ToolModule.h).
// Nothing when it cannot be loaded, after one line saying why on err.
const DrawingModule *loadDrawingModule(QTextStream &err);
