// Loading a map of 1,000,000 features (half the layers decoded at load, half
// kept raw) against reading the same file into memory, and the peak memory
// of loading against the file's size.
#include "BenchSupport.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"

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
        [&](int l, MapFeature &f, const BenchRandom &next) {
            const int kind = 1 + l % 3;
            f.kind = kind;
            f.name = "f" + QByteArray::number(f.id);
            f.color = next(0xffffff);
            const qint32 x = data.minX + next(10000000);
            const qint32 y = data.minY + next(10000000);
            const QList<qint32> parts = kind == 1 ? QList<qint32>{2} : kind == 2 ? QList<qint32>{8} : QList<qint32>{10, 6};
            for (qint32 length : parts) {
                f.partLengths.append(length);
                for (int k = 0; k < length; k += 2) {
                    f.coords.append(x + next(2000));
                    f.coords.append(y + next(2000));
                }
            }
            const MapRect box = OrvaneUtil::getPointsRect(f.coords.constData(), int(f.coords.size()));
            f.minX = box.x1;
            f.minY = box.y1;
            f.maxX = box.x2;
            f.maxY = box.y2;
        });
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (const std::optional<int> status = benchGenerateChild(app.arguments(), buildBenchMap))
        return *status;
    const QString path = benchGeneratedMap(QStringLiteral("bench.mapdata"));
    if (path.isEmpty())
        return 1;
    const double fileMiB = QFileInfo(path).size() / 1048576.0;
    out << "map of " << benchMapFeatures << " features, " << fileMiB << " MiB\n";

    const double readSeconds = benchSeconds([&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        if (bytes.size() != file.size())
            qFatal("short read");
    });
    const long rssBeforeKb = benchPeakRssKb();

    OrvaneUtil util;
    OrvaneData data;
    double loadSeconds = -1;
    long peakKb = 0;
    for (int i = 0; i < 3; ++i) {
        data.setOrvaneUtil(&util, nullptr, path);
        QElapsedTimer timer;
        timer.start();
        if (data.loaddata() != OrvaneData::LoadOk)
            qFatal("the bench map was refused");
        const double s = timer.nsecsElapsed() / 1e9;
        if (loadSeconds < 0 || s < loadSeconds)
            loadSeconds = s;
        peakKb = benchPeakRssKb();
        data.cleardata();
    }
    out << "read " << readSeconds << " s, load " << loadSeconds << " s, peak RSS " << peakKb / 1024.0
        << " MiB (" << rssBeforeKb / 1024.0 << " MiB before loading)\n";
    benchReport(QStringLiteral("load_time_vs_read"), loadSeconds, readSeconds, QStringLiteral("s"));
    benchReport(QStringLiteral("load_peak_rss_vs_file"), peakKb / 1024.0, fileMiB, QStringLiteral("MiB"));
    return 0;
}
