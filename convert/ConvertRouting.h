// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "RoutingProfiles.h"

#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

// convert --routing: the road network of the OpenStreetMap sources, written
// as MAP.routing beside the map (RoutingGraphFile.h).

// The tag rules: the shipped table, or the file --routing-profiles names (an
// argument, ToolPath.h). Nothing and *error says why.
std::optional<RoutingProfiles> convertRoutingProfiles(const QString &argument, QString *error);

// Writes the graph beside `mapPath` and reports it on `out`; a run without an
// OpenStreetMap source says so on `err` and writes nothing. False and *error
// says why when a source or the graph's file fails.
bool writeConvertRouting(const QStringList &sources, const QString &mapPath, const RoutingProfiles &profiles,
                         QTextStream &out, QTextStream &err, QString *error);
