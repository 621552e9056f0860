#include "BenchSupport.h"

#include "MapWriter.h"
#include "OrvaneData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

double benchSeconds(const std::function<void()> &work, int repeats)
{
    double best = -1;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double s = timer.nsecsElapsed() / 1e9;
        if (best < 0 || s < best)
            best = s;
    }
    return best;
}

long benchPeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void benchReport(const QString &name, double value, double limit, const QString &unit)
{
    QTextStream out(stdout);
    out << "BENCH " << name << ' ' << value << ' ' << unit << " limit " << limit << ' ' << unit
        << " ratio " << (limit > 0 ? value / limit : 0.0) << '\n';
    out.flush();
}

QString benchTempDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvane-bench-XXXXXX"));
    return dir.path();
}

void buildMillionFeatureMap(OrvaneData &data, const QByteArray &title, quint32 seed,
                            const std::function<void(int layerIndex, MapLayer &layer)> &fillLayer,
                            const std::function<void(int layerIndex, MapFeature &f, const BenchRandom &next)> &fillFeature)
{
    data.title = title;
    data.unitScale = 117260;
    data.unitDivisor = 10;
    data.scaleX = 100;
    data.scaleY = 130;
    data.minX = 1160000000;
    data.minY = 395000000;
    data.maxX = 1170000000;
    data.maxY = 405000000;
    data.layers.resize(benchMapLayers);
    const BenchRandom next = [&seed](quint32 range) {
        seed = seed * 1664525u + 1013904223u;
        return qint32((seed >> 8) % range);
    };
    qint32 id = 0;
    for (int l = 0; l < benchMapLayers; ++l) {
        MapLayer &layer = data.layers[size_t(l)];
        layer.name = "layer " + QByteArray::number(l);
        fillLayer(l, layer);
        layer.features.resize(benchMapFeatures / benchMapLayers);
        layer.featureCount = qint32(layer.features.size());
        for (MapFeature &f : layer.features) {
            f.decoded = true;
            f.id = ++id;
            fillFeature(l, f, next);
        }
    }
    data.layerCount = benchMapLayers;
}

std::optional<int> benchGenerateChild(const QStringList &arguments, const std::function<void(OrvaneData &)> &build)
{
    if (arguments.size() != 3 || arguments.at(1) != QLatin1String("--generate"))
        return std::nullopt;
    OrvaneData data;
    build(data);
    QString error;
    if (!MapWriter::write(data, arguments.at(2), &error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    return 0;
}

QString benchGeneratedMap(const QString &fileName)
{
    const QString path = benchTempDir() + QLatin1Char('/') + fileName;
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--generate"), path}) != 0) {
        QTextStream(stderr) << QCoreApplication::applicationName() << ": could not generate " << path << '\n';
        return {};
    }
    return path;
}
