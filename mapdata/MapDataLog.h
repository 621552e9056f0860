// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QLoggingCategory>

// Why a map file was refused or a body could not be decoded. Off by default;
// enable with QT_LOGGING_RULES="orvane.mapdata.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcMapData)
