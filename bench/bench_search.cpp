// SPDX-License-Identifier: GPL-3.0-or-later
// A name search for a key that matches nothing over a map of 1,000,000
// features, all kept raw at load: the first run (in a fresh process, after
// the load) decodes every name, later runs find them decoded. Both are
// measured against one plain byte search (memmem) over the same names laid
// end to end.
#include "BenchSupport.h"
#include "MapFeatureData.h"
#include "NameSearch.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstring>

namespace {
// GBK names of 2 to 6 characters, lead bytes 0xB0..0xD7 (the common
// characters), trail bytes 0xA1..0xFE. The key's lead byte 0xF7 never occurs
// in a name, so nothing matches and every name is looked at.
const QByteArray missingKey = "\xf7\xa1\xf7\xa2";

void buildBenchMap(OrvaneData &data)
{
    buildMillionFeatureMap(
        data, "search bench", 4711,
        [](int, MapLayer &layer) {
            layer.visible = 0; // neither shown at every zoom nor zoom-limited: raw at load
        },
        [&](int, MapFeatureData &f, const BenchRandom &next) {
            f.kind = qint32(MapFeatureKind::Point);
            const int characters = 2 + next(5);
            for (int c = 0; c < characters; ++c) {
                f.name.append(char(0xb0 + next(0xd8 - 0xb0)));
                f.name.append(char(0xa1 + next(0xff - 0xa1)));
            }
            f.nameLength = qint32(f.name.size());
            const qint32 x = data.minX + next(10000000);
            const qint32 y = data.minY + next(10000000);
            f.setGeometry({2}, {x, y});
        });
}

void searchExpectingNothing(OrvaneData &data, OrvaneUtil &util)
{
    if (!searchNames(data, util, missingKey).isEmpty())
        qFatal("the bench key was meant to match nothing");
}

// One child run in a fresh process: load (not timed), the first search, then
// the median of five later searches and of five memmem runs over the names
// laid end to end.
int childRun(const QString &path)
{
    OrvaneUtil util;
    OrvaneData data;
    data.setOrvaneUtil(&util, nullptr, path);
    if (data.loaddata() != OrvaneData::LoadOk)
        qFatal("the bench map was refused");
    benchSample("first_s", benchSeconds([&] { searchExpectingNothing(data, util); }));
    std::vector<double> second;
    for (int i = 0; i < 5; ++i)
        second.push_back(benchSeconds([&] { searchExpectingNothing(data, util); }));
    benchSample("second_s", benchMedian(second));

    QByteArray allNames;
    for (const MapLayer &layer : data.layers)
        for (MapFeature f : layer.features)
            allNames.append(f.name());
    volatile const void *sink = nullptr;
    std::vector<double> scan;
    for (int i = 0; i < 5; ++i) {
        scan.push_back(benchSeconds([&] {
            sink = memmem(allNames.constData(), size_t(allNames.size()), missingKey.constData(),
                          size_t(missingKey.size()));
        }));
    }
    if (sink)
        qFatal("the bench key occurs in the names laid end to end");
    benchSample("memmem_s", benchMedian(scan));
    benchSample("name_bytes", double(allNames.size()));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const std::optional<int> status = benchGenerateChild(app.arguments(), buildBenchMap))
        return *status;
    if (app.arguments().size() == 3 && app.arguments().at(1) == QLatin1String("--search"))
        return childRun(app.arguments().at(2));
    const QString path = benchGeneratedMap(QStringLiteral("search.mapdata"));
    if (path.isEmpty())
        return 1;

    std::vector<BenchPair> first, second;
    double nameBytes = 0;
    for (int i = 0; i < benchRuns; ++i) {
        const QMap<QString, double> run = benchChild({QStringLiteral("--search"), path});
        if (!run.contains(QStringLiteral("memmem_s")))
            return 1;
        const double scan = run.value(QStringLiteral("memmem_s"));
        first.push_back({run.value(QStringLiteral("first_s")), scan});
        second.push_back({run.value(QStringLiteral("second_s")), scan});
        nameBytes = run.value(QStringLiteral("name_bytes"));
    }
    QTextStream(stdout) << benchMapFeatures << " features, " << qint64(nameBytes) << " name bytes\n";
    benchReport(QStringLiteral("search_first_vs_memmem"), first, QStringLiteral("s"), 4.0);
    benchReport(QStringLiteral("search_second_vs_memmem"), second, QStringLiteral("s"), 2.0);
    return 0;
}
