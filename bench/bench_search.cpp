// A name search for a key that matches nothing over a map of 1,000,000
// features, all kept raw at load: the first run decodes every name, the
// second finds them decoded. Both are measured against one plain byte search
// (memmem) over the same names laid end to end.
#include "BenchSupport.h"
#include "NameSearch.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
        [&](int, MapFeature &f, const BenchRandom &next) {
            f.kind = 1;
            const int characters = 2 + next(5);
            for (int c = 0; c < characters; ++c) {
                f.name.append(char(0xb0 + next(0xd8 - 0xb0)));
                f.name.append(char(0xa1 + next(0xff - 0xa1)));
            }
            f.nameLength = qint32(f.name.size());
            const qint32 x = data.minX + next(10000000);
            const qint32 y = data.minY + next(10000000);
            f.coords = {x, y};
            f.coordCount = 2;
            f.partLengths = {2};
            f.partCount = 1;
            f.minX = f.maxX = x;
            f.minY = f.maxY = y;
        });
}

void load(OrvaneData &data, OrvaneUtil &util, const QString &path)
{
    data.cleardata();
    data.setOrvaneUtil(&util, nullptr, path);
    if (data.loaddata() != OrvaneData::LoadOk)
        qFatal("the bench map was refused");
}

void searchExpectingNothing(OrvaneData &data, OrvaneUtil &util)
{
    if (!searchNames(data, util, missingKey).isEmpty())
        qFatal("the bench key was meant to match nothing");
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const std::optional<int> status = benchGenerateChild(app.arguments(), buildBenchMap))
        return *status;
    const QString path = benchGeneratedMap(QStringLiteral("search.mapdata"));
    if (path.isEmpty())
        return 1;

    OrvaneUtil util;
    OrvaneData data;
    // First run: every name still raw. A fresh load for each repeat; the
    // load itself is not timed.
    double firstSeconds = -1;
    for (int i = 0; i < 3; ++i) {
        load(data, util, path);
        QElapsedTimer timer;
        timer.start();
        searchExpectingNothing(data, util);
        const double s = timer.nsecsElapsed() / 1e9;
        if (firstSeconds < 0 || s < firstSeconds)
            firstSeconds = s;
    }
    // Second run: the names the first run decoded.
    const double secondSeconds = benchSeconds([&] { searchExpectingNothing(data, util); });

    QByteArray allNames;
    for (const MapLayer &layer : data.layers)
        for (const MapFeature &f : layer.features)
            allNames.append(f.name);
    volatile const void *sink = nullptr;
    const double memmemSeconds = benchSeconds([&] {
        sink = memmem(allNames.constData(), size_t(allNames.size()), missingKey.constData(), size_t(missingKey.size()));
    });
    if (sink)
        qFatal("the bench key occurs in the names laid end to end");

    QTextStream(stdout) << benchMapFeatures << " features, " << allNames.size() << " name bytes; first search "
                        << firstSeconds << " s, second " << secondSeconds << " s, memmem " << memmemSeconds << " s\n";
    benchReport(QStringLiteral("search_first_vs_memmem"), firstSeconds, memmemSeconds, QStringLiteral("s"));
    benchReport(QStringLiteral("search_second_vs_memmem"), secondSeconds, memmemSeconds, QStringLiteral("s"));
    return 0;
}
