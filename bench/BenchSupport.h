#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

class OrvaneData;
struct MapFeature;
struct MapLayer;

// Benchmarks print one line per figure:
//   BENCH <name> <value> <unit> limit <limit> <unit> ratio <value/limit>
// where the limit is measured in the same run, on the same machine.
double benchSeconds(const std::function<void()> &work, int repeats = 3); // best of repeats
long benchPeakRssKb();
void benchReport(const QString &name, double value, double limit, const QString &unit);
QString benchTempDir(); // a fresh folder under the system's temporary folder

// The 1,000,000-feature map the load and search benches share, so that their
// figures stay comparable: the same header (1 degree square, scale 100:130,
// unit 117260/10), 8 layers named "layer 0".."layer 7" of 125,000 features
// each, ids 1.. in file order, and one LCG stream (seeded by `seed`) drawn in
// that order. Each bench fills its own layers and features through the
// callbacks; `next(range)` draws from the stream a value in 0..range-1.
using BenchRandom = std::function<qint32(quint32 range)>;
constexpr int benchMapFeatures = 1000000;
constexpr int benchMapLayers = 8;
void buildMillionFeatureMap(OrvaneData &data, const QByteArray &title, quint32 seed,
                            const std::function<void(int layerIndex, MapLayer &layer)> &fillLayer,
                            const std::function<void(int layerIndex, MapFeature &f, const BenchRandom &next)> &fillFeature);

// Bench maps are built in a child process, this program run again with
// `--generate PATH`, so that the generator's memory stays out of the figures
// the parent measures. In main, first
//   if (const std::optional<int> status = benchGenerateChild(app.arguments(), build))
//       return *status;
// (the child: `build` fills a store, which is written to PATH; status 0 or 1),
// then benchGeneratedMap(fileName) starts the child and returns the path of
// the map it wrote under benchTempDir(), or an empty string after saying why.
std::optional<int> benchGenerateChild(const QStringList &arguments, const std::function<void(OrvaneData &)> &build);
QString benchGeneratedMap(const QString &fileName);
