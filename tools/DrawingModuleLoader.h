// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct DrawingModule;
class QTextStream;

// The drawing module, loaded from its one place relative to the
// executable's own file (bin/ to lib/orvane/, or lib/<multiarch>/orvane/ where
// the library folder is a multiarch one as in the package; the same in the
// build tree as installed), never from a path the environment or the current
// folder could change. Nothing
// when it cannot be loaded, after one line saying why on err.
const DrawingModule *loadDrawingModule(QTextStream &err);
