// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a map of 1,000,000 features (half the layers decoded at load, half
// kept raw) against reading the same file into one buffer, each the first
// thing a fresh process does, and the peak memory of a process that only
// loads the map against the file's size. Then the same load seen from
// outside, as any program could measure it: orvanetool info of the map
// less orvanetool info of a map of one feature, against the same read; and
// where that figure's time beyond the in-process load goes.
#include "BenchSupport.h"
#include "MapFeatureData.h"
#include "MapWriter.h"
#include "OrvaneData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
// Mixed kinds: points, lines of 4 points, regions of two parts (5 + 3 points),
// spread over a 1 degree square, names of 6 to 12 bytes.
void buildBenchMap(OrvaneData &data)
{
    buildMillionFeatureMap(
        data, "bench", 12345,
        [](int l, MapLayer &layer) {
            layer.visible = l % 2 == 0 ? 1 : 0; // even layers are decoded at load
            layer.showLabels = 1;
        },
        [&](int l, MapFeatureData &f, const BenchRandom &next) {
            const int kind = 1 + l % 3;
            f.kind = kind;
            f.name = "f" + QByteArray::number(f.id);
            f.color = next(0xffffff);
            const qint32 x = data.minX + next(10000000);
            const qint32 y = data.minY + next(10000000);
            const QList<qint32> parts = kind == qint32(MapFeatureKind::Point) ? QList<qint32>{2} : kind == qint32(MapFeatureKind::Line) ? QList<qint32>{8} : QList<qint32>{10, 6};
            QList<qint32> coords;
            for (qint32 length : parts) {
                for (int k = 0; k < length; k += 2) {
                    coords.append(x + next(2000));
                    coords.append(y + next(2000));
                }
            }
            f.setGeometry(parts, std::move(coords));
        });
}

// A map of one feature, to take a program's own start and end out of its
// time.
QString writeTinyMap()
{
    OrvaneData data;
    data.title = "tiny";
    data.unitScale = 117260;
    data.unitDivisor = 10;
    data.scaleX = 100;
    data.scaleY = 130;
    data.minX = data.maxX = 1160000000;
    data.minY = data.maxY = 395000000;
    data.layers.resize(1);
    data.layers.front().name = "layer 0";
    data.layers.front().features.push_back(
        MapFeatureData::decodedFeature(MapFeatureKind::Point, 0, {{data.minX, data.minY}}));
    const QString path = benchTempDir() + QStringLiteral("/tiny.mapdata");
    return MapWriter::write(data, path) ? path : QString();
}

// The child runs, each in a fresh process: reading the whole file into one
// buffer, and loading the map and nothing else (its peak memory is the
// figure, so that nothing else in the process counts).
int childRun(const QStringList &arguments)
{
    const QString &mode = arguments.at(1);
    const QString &path = arguments.at(2);
    if (mode == QLatin1String("--read")) {
        const double seconds = benchSeconds([&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.readAll().size() != file.size())
                qFatal("short read");
        });
        benchSample("read_s", seconds);
        return 0;
    }
    return benchLoadChild(path);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const std::optional<int> status = benchGenerateChild(app.arguments(), buildBenchMap))
        return *status;
    if (app.arguments().size() == 3)
        return childRun(app.arguments());
    const QString path = benchGeneratedMap(QStringLiteral("bench.mapdata"));
    if (path.isEmpty())
        return 1;
    const double fileMiB = QFileInfo(path).size() / 1048576.0;
    QTextStream out(stdout);
    out << "map of " << benchMapFeatures << " features, " << fileMiB << " MiB\n";
    out.flush();

    benchChild({QStringLiteral("--read"), path}); // the file in the page cache for every run alike
    std::vector<BenchPair> time, memory;
    for (int i = 0; i < benchRuns; ++i) {
        const QMap<QString, double> read = benchChild({QStringLiteral("--read"), path});
        const QMap<QString, double> load = benchChild({QStringLiteral("--load"), path});
        if (!read.contains(QStringLiteral("read_s")) || !load.contains(QStringLiteral("load_s")))
            return 1;
        time.push_back({load.value(QStringLiteral("load_s")), read.value(QStringLiteral("read_s"))});
        memory.push_back({load.value(QStringLiteral("peak_kb")) / 1024.0, fileMiB});
    }
    benchReport(QStringLiteral("first_load_vs_read"), time, QStringLiteral("s"), 1.5);
    benchReport(QStringLiteral("load_peak_rss_vs_file"), memory, QStringLiteral("MiB"), 2.0);

    // From outside: whole processes, each less the same process on the tiny
    // map. The load child's own (start, load, exit of memory) tells how
    // much of orvanetool info's time is the load, how much the return of
    // the map's memory when the process ends, and how much info's own work.
    const QString tiny = writeTinyMap();
    if (tiny.isEmpty())
        return 1;
    const QString orvanetool = QStringLiteral(ORVANETOOL_PATH);
    const auto info = [&](const QString &map) {
        return benchProcess(orvanetool, {QStringLiteral("info"), map}).seconds;
    };
    const auto loadChild = [&](const QString &map) {
        return benchSeconds([&] { benchChild({QStringLiteral("--load"), map}); });
    };
    std::vector<BenchPair> whole;
    std::vector<double> loads, processes, infos;
    for (int i = 0; i < benchRuns; ++i) {
        const double read = benchChild({QStringLiteral("--read"), path}).value(QStringLiteral("read_s"));
        loads.push_back(benchChild({QStringLiteral("--load"), path}).value(QStringLiteral("load_s")));
        processes.push_back(loadChild(path) - loadChild(tiny));
        infos.push_back(info(path) - info(tiny));
        whole.push_back({infos.back(), read});
    }
    benchReport(QStringLiteral("load_whole_process_info_vs_read"), whole, QStringLiteral("s"), 0);
    const double loadMs = benchMedian(loads) * 1000, processMs = benchMedian(processes) * 1000,
                 infoMs = benchMedian(infos) * 1000;
    out << "whole-process load (info of the map less info of one feature, medians): " << infoMs << " ms = the load "
        << loadMs << " ms + the end of a process that holds the map (its memory returned) " << processMs - loadMs
        << " ms + info's work beyond the load " << infoMs - processMs << " ms\n";
    return 0;
}
