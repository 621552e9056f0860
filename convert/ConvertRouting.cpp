// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConvertRouting.h"

#include "OsmWayReader.h"
#include "RoutingGraphFile.h"
#include "ToolArguments.h"
#include "ToolOutput.h"
#include "ToolPath.h"

#include <QTextStream>

// Chooses the tag rules for a routing graph and builds that graph from the OpenStreetMap files
// among a conversion's sources. Those files go to the reader in one call, and the encoded graph is
// written to a path derived from the map's.
std::optional<RoutingProfiles> convertRoutingProfiles(const QString &argument, QString *error)
{
    if (argument.isEmpty())
        return RoutingProfiles::shipped();
    return RoutingProfiles::load(openablePath(argument), shownArgument(argument), error);
}

bool writeConvertRouting(const QStringList &sources, const QString &mapPath, const RoutingProfiles &profiles,
                         QTextStream &out, QTextStream &err, QString *error)
{
    QList<QByteArray> osmSources;
    // The standard stream is ruled out first, so isOsmFile() is not asked about it.
    for (const QString &source : sources)
        if (!isStandardStream(source) && OsmWayReader::isOsmFile(source))
            osmSources << argumentBytes(source);
    if (osmSources.isEmpty()) {
        err << "orvanetool convert: --routing: no OpenStreetMap source (.osm, .pbf; standard input is read once, "
               "for the map), so no routing graph was written\n";
        // Not a failure: *error stays untouched.
        return true;
    }
    const std::optional<RoutingGraph> graph = OsmWayReader::read(osmSources, profiles, error);
    if (!graph)
        return false;
    const QByteArray bytes = RoutingGraphFile::encode(*graph);
    const QString graphPath = RoutingGraphFile::pathBeside(mapPath);
    if (!writeToolOutput(graphPath, bytes, error))
        return false; // the error names the file and the reason
    // Reported after the write has succeeded, so a failed run claims no file.
    out << "wrote " << shownArgument(graphPath) << " (" << bytes.size() << " bytes): " << graph->nodes.size()
        << " junctions, " << graph->edges.size() << " edges\n";
    return true;
}
