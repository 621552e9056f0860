// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoutingGraphFile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>

namespace {
// Turns a routing graph into the bytes of its file and back. Memory and open files are read by the
// same path: the header comes first and its counts must add up to the exact file size, then the
// sections are read in file order into the graph, and last the indices are checked. The first
// fault ends the reading with its text in *error and no graph. Encoding lays the sections down in
// the order that reading takes them, so the two sides must change together.
constexpr char magic[8] = {'O', 'R', 'V', 'R', 'O', 'U', 'T', 'E'};
constexpr qint64 metricsOffset = 36;
constexpr qint64 landmarksOffset = 39;
// Coordinates count ten-millionths of a degree: 180 degrees is 1,800,000,000, which still fits a
// qint32.
constexpr qint32 maxLon = 180 * 10000000, maxLat = 90 * 10000000;
constexpr quint8 profileBits = (1u << routeProfileCount) - 1;
// Two bits for each profile, one for each direction: with three profiles the mask is 63.
constexpr quint8 accessBits = (1u << (2 * routeProfileCount)) - 1;

// Where the sections come from: bytes in memory or an open file, read in
// order, each read exactly as long as asked.
class Source
{
public:
    virtual ~Source() = default;
    virtual qint64 size() const = 0;
    // After a false the position means nothing to the caller, so the whole reading is given up.
    virtual bool read(void *to, qint64 bytes) = 0;
};

class MemorySource final : public Source
{
public:
    explicit MemorySource(QByteArrayView bytes) : m_bytes(bytes) {}
    qint64 size() const override { return m_bytes.size(); }
    bool read(void *to, qint64 bytes) override
    {
        // Compared with what is left instead of adding to m_pos, so that a huge count cannot
        // overflow the sum.
        if (bytes > m_bytes.size() - m_pos)
            return false;
        // An empty section may pass a null pointer, which memcpy must not get even for 0 bytes.
        if (bytes > 0)
            std::memcpy(to, m_bytes.data() + m_pos, size_t(bytes));
        m_pos += bytes;
        return true;
    }

private:
    // Only a view: the bytes must outlive the source.
    QByteArrayView m_bytes;
    qint64 m_pos = 0;
};

class FileSource final : public Source
{
public:
    explicit FileSource(QFile &file) : m_file(file) {}
    qint64 size() const override { return m_file.size(); }
    // QFile may return fewer bytes than asked, or -1 on an error; both differ from `bytes` and
    // count as failure.
    bool read(void *to, qint64 bytes) override { return bytes == 0 || m_file.read(static_cast<char *>(to), bytes) == bytes; }

private:
    // Borrowed and already open; the sections are taken from its current position onwards.
    QFile &m_file;
};

struct Header
{
    // The order of the members matters: readHeader fills the first six by position from the
    // header's offsets 12 to 32, and sets landmarks afterwards from its single byte.
    quint32 nodes = 0, edges = 0, shape = 0, names = 0, nameBytes = 0, classes = 0, landmarks = 0;
};

quint32 u32At(const char *header, int offset)
{
    return qFromLittleEndian<quint32>(header + offset);
}

// The file's numbers are little-endian; on a big-endian machine each is
// turned round after the section is read, and before it is written.
[[maybe_unused]] void turn(quint32 &v) { v = qFromLittleEndian(v); }
[[maybe_unused]] void turn(qint32 &v) { v = qFromLittleEndian(v); }
[[maybe_unused]] void turn(quint8 &) {}
[[maybe_unused]] void turn(char &) {}
[[maybe_unused]] void turn(RoutePoint &p) { turn(p.x), turn(p.y); }
// Class, access and speeds are single bytes and have no order to turn.
[[maybe_unused]] void turn(RouteEdge &e) { turn(e.from), turn(e.to), turn(e.lengthCm), turn(e.name); }

// Reads straight over the elements, so T must be laid out exactly as in the file: 8 bytes for a
// point, 24 for an edge. A type of another size would shift every section after it.
template <typename T>
bool readSection(Source &source, std::vector<T> &section, qint64 count)
{
    // readHeader has already matched the counts to the file's size, so a false count cannot ask
    // for more memory than the file has bytes.
    section.resize(size_t(count));
    if (!source.read(section.data(), count * qint64(sizeof(T))))
        return false;
    if constexpr (std::endian::native == std::endian::big)
        for (T &v : section)
            turn(v);
    return true;
}

template <typename T>
void appendSection(QByteArray &out, const std::vector<T> &section)
{
    // Kept as an offset, since the resize may move the buffer.
    const qsizetype at = out.size();
    out.resize(at + qsizetype(section.size() * sizeof(T)));
    if (section.empty())
        return;
    std::memcpy(out.data() + at, section.data(), section.size() * sizeof(T));
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = 0; i < section.size(); ++i) {
            // The bytes in `out` need not be aligned for T, so each element is turned in a local
            // copy and put back.
            T v;
            std::memcpy(&v, out.data() + at + i * sizeof(T), sizeof(T));
            turn(v);
            std::memcpy(out.data() + at + i * sizeof(T), &v, sizeof(T));
        }
    }
}

bool inRange(const RoutePoint &p)
{
    return p.x >= -maxLon && p.x <= maxLon && p.y >= -maxLat && p.y <= maxLat;
}

// Offsets that run from 0 to `last` without going back.
bool offsetsRun(const std::vector<quint32> &offsets, quint64 last)
{
    // front() and back() need at least one entry; the callers' arrays have one more entry than
    // they have items, so even an empty graph gives a single 0.
    if (offsets.front() != 0 || offsets.back() != last)
        return false;
    // Equal neighbours are fine and mean an empty range: 0, 0, 3 gives the first item nothing and
    // the second three entries. With both ends fixed and no step back, no offset can exceed
    // `last`.
    for (size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] < offsets[i - 1])
            return false;
    return true;
}

// Returns the counts and writes the metrics straight into `graph`. The checks go from the cheapest
// to the one that needs all counts, and no section is read before they pass.
std::optional<Header> readHeader(Source &source, RoutingGraph &graph, QString *error)
{
    const qint64 size = source.size();
    if (size < RoutingGraphFile::headerBytes) {
        *error = QStringLiteral("shorter (%1 bytes) than the header of a routing graph").arg(size);
        return std::nullopt;
    }
    if (size >= RoutingGraphFile::maxFileBytes) {
        *error = QStringLiteral("larger than a routing graph may be (2 GiB)");
        return std::nullopt;
    }
    char bytes[RoutingGraphFile::headerBytes];
    if (!source.read(bytes, sizeof bytes)) {
        *error = QStringLiteral("its header cannot be read");
        return std::nullopt;
    }
    if (std::memcmp(bytes, magic, sizeof magic) != 0) {
        *error = QStringLiteral("not a routing graph (it does not start with ORVROUTE)");
        return std::nullopt;
    }
    if (const quint32 v = u32At(bytes, 8); v != RoutingGraphFile::version) {
        *error = QStringLiteral("a routing graph of version %1; this program reads version %2").arg(v).arg(RoutingGraphFile::version);
        return std::nullopt;
    }
    Header h{u32At(bytes, 12), u32At(bytes, 16), u32At(bytes, 20), u32At(bytes, 24), u32At(bytes, 28), u32At(bytes, 32)};
    for (int p = 0; p < routeProfileCount; ++p) {
        // Through quint8, because a plain char may be signed and a high byte would then be
        // negative.
        const quint8 metric = quint8(bytes[metricsOffset + p]);
        if (metric > quint8(RouteMetric::Time)) {
            *error = QStringLiteral("the %1 profile has metric %2 (0 or 1 expected)").arg(routeProfileName(RouteProfile(p))).arg(metric);
            return std::nullopt;
        }
        graph.metrics[size_t(p)] = RouteMetric(metric);
    }
    h.landmarks = quint8(bytes[landmarksOffset]);
    if (h.landmarks > quint32(RoutingGraphFile::maxLandmarks)) {
        *error = QStringLiteral("%1 landmarks, more than %2").arg(h.landmarks).arg(RoutingGraphFile::maxLandmarks);
        return std::nullopt;
    }
    for (qint64 i = landmarksOffset + 1; i < RoutingGraphFile::headerBytes; ++i) {
        if (bytes[i] != 0) {
            *error = QStringLiteral("header byte %1 is not zero").arg(i);
            return std::nullopt;
        }
    }
    // A class is stored in one byte, so 256 is the most. An arc is 2 * edge + 1 at most and must
    // fit 32 bits, as must the last arc offset, 2 * edges.
    if (h.classes > 256 || h.edges > 0x7fffffffu) {
        *error = QStringLiteral("more road classes (%1) or edges (%2) than the format holds").arg(h.classes).arg(h.edges);
        return std::nullopt;
    }
    // Summed in 64 bits, so that no count can wrap. Two nodes and one edge with one class, no
    // shape, names or landmarks, need 64 + 16 + 2 + 12 + 8 + 24 + 8 + 4 + 16 = 154 bytes. An empty
    // graph needs 76: the header and the single entry of each of three offset arrays.
    const quint64 needed = quint64(RoutingGraphFile::headerBytes) + 8ull * h.nodes + h.nodes + 4ull * (h.nodes + 1ull)
                           + 8ull * h.edges + 24ull * h.edges + 4ull * (h.edges + 1ull) + 8ull * h.shape
                           + 4ull * (h.names + 1ull) + h.nameBytes + quint64(RoutingGraph::classNameBytes) * h.classes
                           + 4ull * h.landmarks + 4ull * routeProfileCount * 2 * h.landmarks * h.nodes;
    // Equality also refuses bytes left over after the last section.
    if (needed != quint64(size)) {
        *error = QStringLiteral("its counts need %1 bytes, the file has %2").arg(needed).arg(size);
        return std::nullopt;
    }
    return h;
}

// Empty, or why the sections cannot be taken.
QString readSections(Source &source, const Header &h, RoutingGraph &g)
{
    std::vector<char> classBytes;
    g.nameBytes.resize(qsizetype(h.nameBytes));
    // The && chain runs from left to right and stops at the first failure. A source cannot seek,
    // so this order is the file's order.
    const bool read = readSection(source, g.nodes, h.nodes) && readSection(source, g.barriers, h.nodes)
                      && readSection(source, g.arcStart, h.nodes + 1ll) && readSection(source, g.arcs, 2ll * h.edges)
                      && readSection(source, g.edges, h.edges) && readSection(source, g.shapeStart, h.edges + 1ll)
                      && readSection(source, g.shape, h.shape) && readSection(source, g.nameStart, h.names + 1ll)
                      && source.read(g.nameBytes.data(), h.nameBytes)
                      && readSection(source, classBytes, qint64(RoutingGraph::classNameBytes) * h.classes)
                      && readSection(source, g.landmarks, h.landmarks)
                      && readSection(source, g.landmarkDistances, qint64(routeProfileCount) * 2 * h.landmarks * h.nodes);
    if (!read)
        return QStringLiteral("its sections cannot be read");
    for (quint32 c = 0; c < h.classes; ++c) {
        const char *name = classBytes.data() + c * RoutingGraph::classNameBytes;
        // A name of the full 16 bytes has no ending zero; the length then stops at 16 and there is
        // no padding to check.
        const qsizetype length = qsizetype(qstrnlen(name, RoutingGraph::classNameBytes));
        if (std::any_of(name + length, name + RoutingGraph::classNameBytes, [](char b) { return b != 0; }))
            return QStringLiteral("road class %1 has bytes after its name's end").arg(c);
        g.classNames.emplace_back(name, length);
    }
    return {};
}

// Every index the search and the route's drawing follow, checked once.
QString checkSections(const RoutingGraph &g)
{
    // 64 bits wide, so that 2 * edges below cannot wrap.
    const quint64 nodes = g.nodes.size(), edges = g.edges.size();
    for (size_t i = 0; i < g.nodes.size(); ++i) {
        if (!inRange(g.nodes[i]))
            return QStringLiteral("node %1 lies beyond 180 degrees of longitude or 90 of latitude").arg(i);
        if (g.barriers[i] & ~profileBits)
            return QStringLiteral("node %1 has barrier bits beyond the three profiles").arg(i);
    }
    for (size_t i = 0; i < g.edges.size(); ++i) {
        const RouteEdge &e = g.edges[i];
        if (e.from >= nodes || e.to >= nodes)
            return QStringLiteral("edge %1 names a node beyond the %2 nodes").arg(i).arg(nodes);
        if (e.roadClass >= g.classNames.size())
            return QStringLiteral("edge %1 has road class %2 of %3").arg(i).arg(e.roadClass).arg(g.classNames.size());
        // nameStart has one entry more than there are names, hence the - 1.
        if (e.name != RoutingGraph::noName && e.name >= g.nameStart.size() - 1)
            return QStringLiteral("edge %1 has name %2 of %3").arg(i).arg(e.name).arg(g.nameStart.size() - 1);
        if (e.access & ~accessBits)
            return QStringLiteral("edge %1 has access bits beyond the three profiles").arg(i);
        for (RouteProfile p : allRouteProfiles)
            if (g.mayUse(e, p) && e.speedKmh[size_t(p)] == 0)
                return QStringLiteral("edge %1 lets %2 pass at speed 0").arg(i).arg(routeProfileName(p));
    }
    // Must hold before the loop below, which uses these offsets to index the arcs.
    if (!offsetsRun(g.arcStart, 2 * edges))
        return QStringLiteral("the nodes' arc offsets do not run from 0 to twice the edges in order");
    // Each edge once at each of its ends, so that the search finds it from
    // either side alike.
    std::vector<bool> seen(2 * edges, false);
    for (quint32 n = 0; n < nodes; ++n) {
        for (quint32 a = g.arcStart[n]; a < g.arcStart[n + 1]; ++a) {
            const quint32 edge = g.arcs[a] / 2;
            if (edge >= edges)
                return QStringLiteral("arc %1 names edge %2 of %3").arg(a).arg(edge).arg(edges);
            const RouteEdge &e = g.edges[edge];
            // The low bit tells the end: arc 7 is edge 3 at its `to` node, arc 6 the same edge at
            // its `from` node.
            if ((g.arcs[a] & 1 ? e.to : e.from) != n)
                return QStringLiteral("arc %1 of node %2 names edge %3, which does not end there").arg(a).arg(n).arg(edge);
            if (seen[g.arcs[a]])
                return QStringLiteral("arc %1 names edge %2 at that end a second time").arg(a).arg(edge);
            seen[g.arcs[a]] = true;
        }
    }
    if (!offsetsRun(g.shapeStart, g.shape.size()))
        return QStringLiteral("the edges' shape offsets do not run from 0 to the shape points in order");
    for (size_t i = 0; i < g.shape.size(); ++i)
        if (!inRange(g.shape[i]))
            return QStringLiteral("shape point %1 lies beyond 180 degrees of longitude or 90 of latitude").arg(i);
    if (!offsetsRun(g.nameStart, quint64(g.nameBytes.size())))
        return QStringLiteral("the name offsets do not run from 0 to the name bytes in order");
    for (size_t i = 0; i < g.landmarks.size(); ++i)
        if (g.landmarks[i] >= nodes)
            return QStringLiteral("landmark %1 names node %2 of %3").arg(i).arg(g.landmarks[i]).arg(nodes);
    return {};
}

// checkSections relies on the array lengths that readSections sets, so it runs only after a full
// read. On success *error is left empty.
std::optional<RoutingGraph> readFrom(Source &source, QString *error)
{
    RoutingGraph graph;
    const std::optional<Header> header = readHeader(source, graph, error);
    if (!header)
        return std::nullopt;
    *error = readSections(source, *header, graph);
    if (error->isEmpty())
        *error = checkSections(graph);
    if (!error->isEmpty())
        return std::nullopt;
    return graph;
}
} // namespace

namespace RoutingGraphFile {

QString pathBeside(const QString &mapPath)
{
    const QString mapSuffix = QStringLiteral(".mapdata");
    // The suffix is compared with its case: "A.MAPDATA" becomes "A.MAPDATA.routing".
    const QString stem = mapPath.endsWith(mapSuffix) ? mapPath.chopped(mapSuffix.size()) : mapPath;
    return stem + QStringLiteral(".routing");
}

// nameStart must hold at least its leading 0, or the count of names, size() - 1, would wrap round.
QByteArray encode(const RoutingGraph &g)
{
    // The zeros also fill the header's unused tail, which readHeader requires to be zero.
    QByteArray out(headerBytes, '\0');
    std::memcpy(out.data(), magic, sizeof magic);
    // In the order of the header's offsets: the version lands at 8 and the count of classes, entry
    // 6, at 8 + 24 = 32.
    const quint32 counts[] = {version, quint32(g.nodes.size()), quint32(g.edges.size()), quint32(g.shape.size()),
                              quint32(g.nameStart.size() - 1), quint32(g.nameBytes.size()), quint32(g.classNames.size())};
    for (size_t i = 0; i < std::size(counts); ++i)
        qToLittleEndian(counts[i], out.data() + 8 + 4 * i);
    for (int p = 0; p < routeProfileCount; ++p)
        out[metricsOffset + p] = char(g.metrics[size_t(p)]);
    out[landmarksOffset] = char(g.landmarks.size());
    appendSection(out, g.nodes);
    appendSection(out, g.barriers);
    appendSection(out, g.arcStart);
    appendSection(out, g.arcs);
    appendSection(out, g.edges);
    appendSection(out, g.shapeStart);
    appendSection(out, g.shape);
    appendSection(out, g.nameStart);
    out.append(g.nameBytes);
    // leftJustified pads but does not cut by default, so left() first limits the name to its slot;
    // a longer one would shift the sections after it.
    for (const QByteArray &name : g.classNames)
        out.append(name.left(RoutingGraph::classNameBytes).leftJustified(RoutingGraph::classNameBytes, '\0'));
    appendSection(out, g.landmarks);
    appendSection(out, g.landmarkDistances);
    return out;
}

// The bytes need to live only for this call, since the graph gets copies.
std::optional<RoutingGraph> decode(QByteArrayView bytes, QString *error)
{
    MemorySource source(bytes);
    return readFrom(source, error);
}

std::optional<RoutingGraph> read(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot be opened: %1").arg(file.errorString());
        return std::nullopt;
    }
    FileSource source(file);
    return readFrom(source, error);
}

} // namespace RoutingGraphFile
