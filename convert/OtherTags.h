// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QHash>
#include <QString>

// The other_tags field of GDAL's OSM driver, the tags it has no field for:
//   "key"=>"value","key2"=>"value2"
// with backslash escapes inside the quotes. A pair cut short ends the list.
QHash<QString, QString> parseOtherTags(const QString &text);
