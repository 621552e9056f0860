// SPDX-License-Identifier: GPL-3.0-or-later
// The search command: one search window per use, released when it closes.
#include "OrvaneQueryUI.h"
#include "OrvaneUI.h"
#include "OrvaneUtil.h"
#include "ScreenGeometry.h"

namespace {
const char *const openMapFirstText = "Pls Open Map  ";
} // namespace

void OrvaneUI::menu_query()
{
    if (loadState != 1) {
        util->showMsg(openMapFirstText, this);
        return;
    }
    auto *window = new OrvaneQueryUI(codec, util, data, ScreenGeometry::width, ScreenGeometry::height, true, nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The window has no parent, yet it works on this window's store and
    // view: it must not outlive them.
    connect(this, &QObject::destroyed, window, [window] { delete window; });
    window->init(this);
    window->show();
}
