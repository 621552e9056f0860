// SPDX-License-Identifier: GPL-3.0-or-later
#include "OsmWayReader.h"

#include "RoutingGraphBuilder.h"

#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>

#include <exception>

namespace {
using LocationIndex = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
using LocationHandler = osmium::handler::NodeLocationsForWays<LocationIndex>;

// Sits behind the location handler and turns each tagged node and accepted way into calls on the
// builder. Its two references must outlive it, and the vectors are scratch space for one way at a
// time.
class WayHandler : public osmium::handler::Handler
{
public:
    WayHandler(const RoutingProfiles &profiles, RoutingGraphBuilder &builder) : m_profiles(profiles), m_builder(builder) {}

    void node(const osmium::Node &node)
    {
        const osmium::TagList &tags = node.tags();
        // An untagged node can hold no barrier tag, so the rule lookup is skipped for it.
        if (tags.empty())
            return;
        m_builder.addBarrier(node.id(), m_profiles.barrier([&tags](const char *key) { return tags[key]; }));
    }

    void way(const osmium::Way &way)
    {
        const osmium::TagList &tags = way.tags();
        const std::optional<RoutingProfiles::Way> w = m_profiles.way([&tags](const char *key) { return tags[key]; });
        if (!w)
            return;
        const char *name = tags["name"];
        // A road without a name goes by its ref; with neither tag the name bytes are empty.
        if (!name)
            name = tags["ref"];
        const QByteArray nameBytes(name ? name : "");
        m_ids.clear();
        m_points.clear();
        // Ends the current run of located nodes. A run of one node has no edge and is dropped:
        // nodes A B ? C D E, with ? missing, give the ways A B and C D E, while A ? B C gives only
        // B C.
        const auto flush = [&] {
            if (m_ids.size() >= 2)
                m_builder.addWay(m_ids, m_points, *w, nameBytes);
            m_ids.clear();
            m_points.clear();
        };
        for (const osmium::NodeRef &ref : way.nodes()) {
            const osmium::Location &at = ref.location();
            if (!at.valid()) {
                flush();
                continue;
            }
            m_ids.push_back(ref.ref());
            m_points.push_back({at.x(), at.y()});
        }
        flush();
    }

private:
    const RoutingProfiles &m_profiles;
    RoutingGraphBuilder &m_builder;
    std::vector<qint64> m_ids;
    std::vector<RoutePoint> m_points;
};
} // namespace

namespace OsmWayReader {

bool isOsmFile(const QString &path)
{
    const QString lower = path.toLower();
    // The compressed forms need entries of their own because ".osm.gz" does not end in ".osm";
    // ".pbf" also covers ".osm.pbf".
    for (const char *suffix : {".osm", ".pbf", ".osm.gz", ".osm.bz2"})
        if (lower.endsWith(QLatin1String(suffix)))
            return true;
    return false;
}

std::optional<RoutingGraph> read(const QList<QByteArray> &paths, const RoutingProfiles &profiles, QString *error)
{
    // One builder takes the ways of all the files, so a node id means the same junction in each of
    // them.
    RoutingGraphBuilder builder(profiles.classNames(), profiles.metrics());
    WayHandler handler(profiles, builder);
    for (const QByteArray &path : paths) {
        // libosmium reports bad input by exceptions; none leaves this reader.
        try {
            // The index starts empty for each file, so a way finds only the positions of nodes
            // read from its own file.
            LocationIndex index;
            LocationHandler locations(index);
            locations.ignore_errors(); // a way's missing nodes are cut out (see above)
            osmium::io::Reader reader(osmium::io::File(path.toStdString()),
                                      osmium::osm_entity_bits::node | osmium::osm_entity_bits::way);
            // The order of the handlers matters: locations must see each way first to fill in the
            // positions that handler reads.
            osmium::apply(reader, locations, handler);
            // Closing here lets an error from the end of reading reach the catch below; the
            // destructor would swallow it.
            reader.close();
        } catch (const std::exception &e) {
            *error = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(e.what()));
            // One failing file discards the whole result, the files already read included.
            return std::nullopt;
        }
    }
    return builder.build();
}

} // namespace OsmWayReader
