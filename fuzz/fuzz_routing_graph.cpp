// SPDX-License-Identifier: GPL-3.0-or-later
// The routing graph reader on any bytes. Properties: a file is refused with a
// reason or read whole; from memory and from a file alike; what is read
// encodes back to the same bytes; and on what is read, the A* search finds
// a route where the plain Dijkstra does, no lighter, between a few of its
// nodes, for every profile, without leaving the graph's arrays (on graphs
// that the converter wrote, the table test checks they find the same).
#include "FuzzSupport.h"
#include "RouteSearch.h"
#include "RoutingGraphFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(input), qsizetype(size));
    QString error;
    const std::optional<RoutingGraph> graph = RoutingGraphFile::decode(bytes, &error);
    fuzzCheck(bool(graph) == error.isEmpty(), "a refusal says why, and only a refusal");
    QString fileError;
    const std::optional<RoutingGraph> fromFile = RoutingGraphFile::read(fuzzInputFile(input, size, ".routing"), &fileError);
    fuzzCheck(fileError == error, "the file reader decides as the memory reader");
    if (!graph)
        return 0;
    fuzzCheck(RoutingGraphFile::encode(*graph) == bytes, "a graph read encodes back to its bytes");
    if (graph->nodes.empty())
        return 0;
    for (RouteProfile p : allRouteProfiles) {
        const size_t n = graph->nodes.size();
        const std::optional<RouteSnap> a = snapToGraph(*graph, graph->nodes[0], p);
        const std::optional<RouteSnap> b = snapToGraph(*graph, graph->nodes[n / 2], p);
        const std::optional<RouteSnap> c = snapToGraph(*graph, graph->nodes[n - 1], p);
        if (!a)
            continue;
        RouteSearch search(*graph, p);
        for (const auto &[from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            const std::optional<RoutePath> star = search.shortest(*from, *to);
            const std::optional<RoutePath> plain = search.plainShortest(*from, *to);
            fuzzCheck(bool(star) == bool(plain), "both searches find a route, or neither");
            // A damaged file may hold lengths or landmark distances that
            // break the estimates: the A* then misses the best way, but
            // what it finds is a way.
            if (star)
                fuzzCheck(star->weight >= plain->weight, "the A* route weighs no less than the Dijkstra route");
        }
    }
    return 0;
}
