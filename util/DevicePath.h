// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// The program names its files by the phone's absolute paths ("/diska/...",
// "/mmc/mmca1/...", "/dev/rfcomm0"). When ORVANE_ROOT is set, every such path
// is resolved under that folder instead; this is the only place that does it.
QString devicePath(const QString &absolutePath);
