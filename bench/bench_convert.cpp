// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool convert against ogr2ogr (GDAL's own converter, writing a
// GeoPackage) on OpenStreetMap extracts of about 10 MB, 100 MB and, with
// ORVANE_BENCH_LARGE=1, 1 GB, made here by laying copies of the Beijing
// extract side by side. Each program runs in a fresh process with its
// default clip (the area the extract declares), in turn, each writing a
// fresh output: wall time and peak memory (the child's largest resident set),
// and how both grow with the input (the exponent k of size^k between two
// sizes). The goals compare with ogr2ogr as it runs by default; ogr2ogr runs
// a second time with the converter's size of GDAL's in-memory OSM store
// (OsmReadingOptions.h), GDAL's own reading floor under that setting, which
// the converter's memory above it is measured against.
// `bench_convert --tile MiB PATH` writes one such extract.
#include "BenchSupport.h"
#include "OsmReadingOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <optional>

// An OpenStreetMap XML extract read once and written as a grid of copies of
// itself, each moved by the extract's own width and height, the whole
// declaring the grid as its area: a larger extract of the same density. The
// ids of each kind are renumbered in file order (1, 2, ... in the first copy,
// then on in the next), so that every copy's nodes, then ways, then relations
// come in ascending order as in a real extract; references to objects the
// extract lacks are left out.
class OsmTiling
{
public:
    static std::optional<OsmTiling> read(const QString &path);
    int tilesFor(qint64 bytes) const { return int(qMax<qint64>(1, (bytes + m_tileBytes / 2) / m_tileBytes)); }
    // Writes about `bytes` of extract to `path`; its size, or -1.
    qint64 write(const QString &path, qint64 bytes) const;

private:
    enum Kind { Node, Way, Relation, Kinds };
    enum Field { Text, Id, Lat, Lon, Ref };
    struct Piece
    {
        Field field;
        Kind kind;        // of the id or the referenced object
        QByteArray text;  // Text: the bytes; otherwise the bytes after the number
        qint64 value = 0; // rank of an id or a reference; units of 10^-7 degree
    };

    bool parseLine(const QByteArray &line, Kind section, std::vector<Piece> &out) const;
    void appendLine(QByteArray &out, const std::vector<Piece> &line, int tile, qint64 dx, qint64 dy) const;

    QByteArray m_head, m_tail;
    std::vector<std::vector<Piece>> m_lines[Kinds];
    QHash<qint64, qint64> m_rank[Kinds];
    qint64 m_minLon = 0, m_minLat = 0, m_width = 0, m_height = 0; // 10^-7 degree
    qint64 m_tileBytes = 1;
};

namespace {
// "116.3098280" -> 1163098280: up to 7 decimals, as OpenStreetMap writes them.
std::optional<qint64> unitsOf(QByteArrayView text)
{
    const bool negative = text.startsWith('-');
    if (negative)
        text = text.sliced(1);
    const qsizetype point = text.indexOf('.');
    QByteArray digits = (point < 0 ? text : text.first(point)).toByteArray();
    QByteArray decimals = point < 0 ? QByteArray() : text.sliced(point + 1).toByteArray();
    if (decimals.size() > 7)
        return std::nullopt;
    decimals = decimals.leftJustified(7, '0');
    bool ok = false;
    const qint64 value = (digits + decimals).toLongLong(&ok);
    return ok ? std::optional<qint64>(negative ? -value : value) : std::nullopt;
}

void appendUnits(QByteArray &out, qint64 units)
{
    if (units < 0) {
        out += '-';
        units = -units;
    }
    out += QByteArray::number(units / 10000000);
    out += '.';
    out += QByteArray::number(units % 10000000).rightJustified(7, '0');
}

// The value of attribute `name` in `line` and where it stands, or nothing.
bool attribute(const QByteArray &line, const char *name, qsizetype &from, qsizetype &to)
{
    const QByteArray key = QByteArray(" ") + name + "=\"";
    from = line.indexOf(key);
    if (from < 0)
        return false;
    from += key.size();
    to = line.indexOf('"', from);
    return to > from;
}

const char *const kindNames[] = {"node", "way", "relation"};
} // namespace

std::optional<OsmTiling> OsmTiling::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    OsmTiling t;
    // First the ranks of every object, so that references can be renumbered.
    for (const QByteArray &line : lines) {
        const QByteArray trimmed = line.trimmed();
        for (int k = 0; k < Kinds; ++k) {
            qsizetype from, to;
            if (trimmed.startsWith(QByteArray("<") + kindNames[k] + ' ') && attribute(line, "id", from, to))
                t.m_rank[k].insert(line.mid(from, to - from).toLongLong(), t.m_rank[k].size());
        }
    }
    int section = -1;
    bool done = false;
    for (const QByteArray &line : lines) {
        const QByteArray trimmed = line.trimmed();
        for (int k = 0; k < Kinds; ++k)
            if (trimmed.startsWith(QByteArray("<") + kindNames[k] + ' '))
                section = k;
        if (trimmed == "</osm>")
            done = true;
        if (done) {
            t.m_tail += line + '\n';
        } else if (section < 0) {
            qsizetype from, to;
            if (trimmed.startsWith("<bounds")) {
                std::optional<qint64> v[4];
                const char *names[] = {"minlat", "minlon", "maxlat", "maxlon"};
                for (int i = 0; i < 4; ++i)
                    if (attribute(line, names[i], from, to))
                        v[i] = unitsOf(QByteArrayView(line).sliced(from, to - from));
                if (!v[0] || !v[1] || !v[2] || !v[3])
                    return std::nullopt;
                t.m_minLat = *v[0], t.m_minLon = *v[1], t.m_height = *v[2] - *v[0], t.m_width = *v[3] - *v[1];
            } else {
                t.m_head += line + '\n';
            }
        } else {
            std::vector<Piece> pieces;
            if (!t.parseLine(line, Kind(section), pieces))
                return std::nullopt;
            if (!pieces.empty())
                t.m_lines[section].push_back(std::move(pieces));
        }
    }
    if (t.m_width <= 0 || t.m_height <= 0)
        return std::nullopt;
    QByteArray one;
    for (int k = 0; k < Kinds; ++k)
        for (const std::vector<Piece> &line : t.m_lines[k])
            t.appendLine(one, line, 0, 0, 0);
    t.m_tileBytes = qMax<qint64>(1, one.size());
    return t;
}

// A line of a node, way or relation: its numbers cut out as pieces. A
// reference to an object the extract lacks leaves the line out (no pieces).
bool OsmTiling::parseLine(const QByteArray &line, Kind section, std::vector<Piece> &out) const
{
    struct Cut
    {
        qsizetype from, to;
        Field field;
        Kind kind;
    };
    std::vector<Cut> cuts;
    const QByteArray trimmed = line.trimmed();
    qsizetype from, to;
    if (trimmed.startsWith(QByteArray("<") + kindNames[section] + ' ')) {
        if (attribute(line, "id", from, to))
            cuts.push_back({from, to, Id, section});
        if (section == Node && attribute(line, "lat", from, to))
            cuts.push_back({from, to, Lat, Node});
        if (section == Node && attribute(line, "lon", from, to))
            cuts.push_back({from, to, Lon, Node});
    } else if (trimmed.startsWith("<nd ") && attribute(line, "ref", from, to)) {
        cuts.push_back({from, to, Ref, Node});
    } else if (trimmed.startsWith("<member ") && attribute(line, "ref", from, to)) {
        qsizetype typeFrom, typeTo;
        if (!attribute(line, "type", typeFrom, typeTo))
            return false;
        const QByteArray type = line.mid(typeFrom, typeTo - typeFrom);
        const Kind kind = type == "node" ? Node : type == "way" ? Way : Relation;
        cuts.push_back({from, to, Ref, kind});
    }
    std::sort(cuts.begin(), cuts.end(), [](const Cut &a, const Cut &b) { return a.from < b.from; });
    qsizetype at = 0;
    out.push_back({Text, Node, {}, 0});
    for (const Cut &cut : cuts) {
        out.back().text = line.mid(at, cut.from - at);
        const QByteArray number = line.mid(cut.from, cut.to - cut.from);
        Piece p{cut.field, cut.kind, {}, 0};
        if (cut.field == Lat || cut.field == Lon) {
            const std::optional<qint64> units = unitsOf(number);
            if (!units)
                return false;
            p.value = *units;
        } else {
            const auto rank = m_rank[cut.kind].constFind(number.toLongLong());
            if (rank == m_rank[cut.kind].cend()) {
                out.clear();
                return true;
            }
            p.value = *rank;
        }
        out.push_back(p);
        at = cut.to;
    }
    out.back().text = line.mid(at) + '\n';
    return true;
}

void OsmTiling::appendLine(QByteArray &out, const std::vector<Piece> &line, int tile, qint64 dx, qint64 dy) const
{
    for (const Piece &p : line) {
        switch (p.field) {
        case Text:
            break;
        case Id:
        case Ref:
            out += QByteArray::number(qint64(tile) * m_rank[p.kind].size() + p.value + 1);
            break;
        case Lat:
            appendUnits(out, p.value + dy);
            break;
        case Lon:
            appendUnits(out, p.value + dx);
            break;
        }
        out += p.text;
    }
}

qint64 OsmTiling::write(const QString &path, qint64 bytes) const
{
    const int tiles = tilesFor(bytes);
    const int columns = int(std::ceil(std::sqrt(double(tiles))));
    const int rows = (tiles + columns - 1) / columns;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QByteArray out = m_head;
    out += " <bounds minlat=\"";
    appendUnits(out, m_minLat);
    out += "\" minlon=\"";
    appendUnits(out, m_minLon);
    out += "\" maxlat=\"";
    appendUnits(out, m_minLat + rows * m_height);
    out += "\" maxlon=\"";
    appendUnits(out, m_minLon + columns * m_width);
    out += "\"/>\n";
    for (int k = 0; k < Kinds; ++k) {
        for (int tile = 0; tile < tiles; ++tile) {
            const qint64 dx = (tile % columns) * m_width;
            const qint64 dy = (tile / columns) * m_height;
            for (const std::vector<Piece> &line : m_lines[k])
                appendLine(out, line, tile, dx, dy);
            if (out.size() >= (8 << 20)) {
                if (file.write(out) != out.size())
                    return -1;
                out.resize(0);
            }
        }
    }
    out += m_tail;
    if (file.write(out) != out.size() || !file.flush())
        return -1;
    return file.size();
}

namespace {
const char extract[] = ORVANE_DATA_DIR "/beijing-haidian-pku-tsinghua.osm";

QTextStream &note()
{
    static QTextStream err(stderr);
    return err;
}

struct Size
{
    const char *name;
    qint64 bytes;
    int runs; // fewer for the larger: each run takes long
};

struct Runs
{
    // theirs: ogr2ogr by default; floor: ogr2ogr with the converter's store size
    std::vector<BenchProcess> ours, theirs, floor;
};
using Program = std::vector<BenchProcess> Runs::*;

Runs measure(const QString &osm, int runs)
{
    const QString dir = benchTempDir();
    const QString map = dir + QStringLiteral("/tiled.mapdata");
    const QString gpkg = dir + QStringLiteral("/tiled.gpkg");
    Runs r;
    for (int i = 0; i < runs; ++i) {
        QFile::remove(gpkg);
        r.theirs.push_back(benchProcess(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("GPKG"), gpkg, osm}));
        QFile::remove(map);
        r.ours.push_back(benchProcess(QStringLiteral(ORVANETOOL_PATH), {QStringLiteral("convert"), osm, QStringLiteral("--out"), map}));
        QFile::remove(gpkg);
        r.floor.push_back(benchProcess(QStringLiteral("ogr2ogr"),
                                       {QStringLiteral("--config"), QStringLiteral("OSM_MAX_TMPFILE_SIZE"),
                                        QLatin1String(OsmReadingOptions::inMemoryStoreMB), QStringLiteral("--config"),
                                        QStringLiteral("CPL_TMPDIR"), QDir::tempPath(), QStringLiteral("-f"),
                                        QStringLiteral("GPKG"), gpkg, osm}));
        if (r.ours.back().status != 0 || r.theirs.back().status != 0 || r.floor.back().status != 0)
            qFatal("bench_convert: a conversion of %s failed", qPrintable(osm));
    }
    QFile::remove(map);
    QFile::remove(gpkg);
    return r;
}

// The converter's runs against those of `limit` (ogr2ogr, by default or on its floor).
std::vector<BenchPair> pairsOf(const Runs &r, double (*field)(const BenchProcess &), Program limit)
{
    std::vector<BenchPair> pairs;
    for (size_t i = 0; i < r.ours.size(); ++i)
        pairs.push_back({field(r.ours[i]), field((r.*limit)[i])});
    return pairs;
}

double medianAbove(const Runs &r, double (*field)(const BenchProcess &), Program limit)
{
    std::vector<double> above;
    for (const BenchPair &p : pairsOf(r, field, limit))
        above.push_back(p.value - p.limit);
    return benchMedian(above);
}

double seconds(const BenchProcess &p)
{
    return p.seconds;
}
double peakMiB(const BenchProcess &p)
{
    return p.peakKb / 1024.0;
}

// The exponent k of size^k from the smaller to the larger input of one
// program, run i of the one against run i of the other. A figure of its own
// with the limit 1, so that its ratio is k.
std::vector<BenchPair> exponents(const Runs &small, const Runs &large, double sizeRatio,
                                 double (*field)(const BenchProcess &), Program program)
{
    std::vector<BenchPair> out;
    const size_t n = qMin(small.ours.size(), large.ours.size());
    for (size_t i = 0; i < n; ++i) {
        const double a = field((small.*program)[i]);
        const double b = field((large.*program)[i]);
        out.push_back({std::log(b / a) / std::log(sizeRatio), 1});
    }
    return out;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!QFile::exists(QString::fromUtf8(extract))) {
        note() << "bench_convert: no " << extract << ": nothing measured\n";
        return 0;
    }
    std::optional<OsmTiling> tiling = OsmTiling::read(QString::fromUtf8(extract));
    if (!tiling)
        qFatal("bench_convert: cannot read %s", extract);
    // bench_convert --tile MiB PATH writes one tiled extract and stops.
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--tile"))
        return tiling->write(arguments.at(3), arguments.at(2).toLongLong() << 20) > 0 ? 0 : 1;

    if (QStandardPaths::findExecutable(QStringLiteral("ogr2ogr")).isEmpty()) {
        note() << "bench_convert: no ogr2ogr (Debian package gdal-bin): nothing measured\n";
        return 0;
    }
    if (benchProcess(QStringLiteral(ORVANETOOL_PATH), {QStringLiteral("convert"), QStringLiteral("--help")}).status != 0) {
        note() << "bench_convert: this orvanetool has no converter: nothing measured\n";
        return 0;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("maptool")).isEmpty())
        note() << "bench_convert: maptool is not installed here: no figure against it\n";
    else
        note() << "bench_convert: maptool is installed but not compared by this bench\n";


    std::vector<Size> sizes{{"10MB", 10LL << 20, 5}, {"100MB", 100LL << 20, 3}};
    if (qEnvironmentVariable("ORVANE_BENCH_LARGE") == QLatin1String("1"))
        sizes.push_back({"1GB", 1LL << 30, 3});
    else
        note() << "bench_convert: the 1 GB extract is left out (ORVANE_BENCH_LARGE=1 adds it; it takes minutes)\n";

    std::vector<Runs> measured;
    std::vector<qint64> written;
    for (const Size &size : sizes) {
        const QString osm = benchTempDir() + QStringLiteral("/tiled-%1.osm").arg(QLatin1String(size.name));
        const qint64 bytes = tiling->write(osm, size.bytes);
        if (bytes <= 0)
            qFatal("bench_convert: cannot write %s", qPrintable(osm));
        note() << "bench_convert: " << size.name << ": " << tiling->tilesFor(size.bytes) << " tiles, " << bytes
               << " bytes\n";
        note().flush();
        measured.push_back(measure(osm, size.runs));
        written.push_back(bytes);
        QFile::remove(osm);
        const QString name = QStringLiteral("convert_osm_%1_").arg(QLatin1String(size.name));
        const bool largest = qstrcmp(size.name, "1GB") == 0;
        const Runs &r = measured.back();
        benchReport(name + QStringLiteral("time_vs_ogr2ogr"), pairsOf(r, seconds, &Runs::theirs), QStringLiteral("s"), 1.0);
        benchReport(name + QStringLiteral("peak_vs_ogr2ogr"), pairsOf(r, peakMiB, &Runs::theirs), QStringLiteral("MiB"),
                    largest ? 1.2 : 0);
        benchReport(name + QStringLiteral("time_vs_ogr2ogr_same_store"), pairsOf(r, seconds, &Runs::floor),
                    QStringLiteral("s"), 0);
        benchReport(name + QStringLiteral("peak_vs_ogr2ogr_same_store"), pairsOf(r, peakMiB, &Runs::floor),
                    QStringLiteral("MiB"), 0);
        // GDAL's own reading needs memory of its own (its batches of ways
        // and nodes, its store while in memory): what the converter holds
        // beyond it is the difference from ogr2ogr under the same store size.
        QTextStream(stdout) << size.name << ": the converter's peak memory less ogr2ogr's (medians): "
                            << QString::asprintf("%+.1f", medianAbove(r, peakMiB, &Runs::theirs))
                            << " MiB against ogr2ogr by default, "
                            << QString::asprintf("%+.1f", medianAbove(r, peakMiB, &Runs::floor))
                            << " MiB against ogr2ogr with the converter's " << OsmReadingOptions::inMemoryStoreMB
                            << " MB of GDAL's OSM store in memory (GDAL's reading floor)\n";
    }
    for (size_t i = 1; i < measured.size(); ++i) {
        const double ratio = double(written[i]) / double(written[i - 1]);
        const QString span = QStringLiteral("%1_%2").arg(QLatin1String(sizes[i - 1].name), QLatin1String(sizes[i].name));
        const bool goal = qstrcmp(sizes[i].name, "1GB") == 0;
        const Runs &small = measured[i - 1], &large = measured[i];
        benchReport(QStringLiteral("convert_peak_exponent_") + span, exponents(small, large, ratio, peakMiB, &Runs::ours),
                    QStringLiteral("k"), goal ? 0.1 : 0);
        benchReport(QStringLiteral("ogr2ogr_peak_exponent_") + span, exponents(small, large, ratio, peakMiB, &Runs::theirs),
                    QStringLiteral("k"), 0);
        benchReport(QStringLiteral("ogr2ogr_same_store_peak_exponent_") + span,
                    exponents(small, large, ratio, peakMiB, &Runs::floor), QStringLiteral("k"), 0);
        benchReport(QStringLiteral("convert_time_exponent_") + span, exponents(small, large, ratio, seconds, &Runs::ours),
                    QStringLiteral("k"), 0);
        benchReport(QStringLiteral("ogr2ogr_time_exponent_") + span, exponents(small, large, ratio, seconds, &Runs::theirs),
                    QStringLiteral("k"), 0);
    }
    return 0;
}
