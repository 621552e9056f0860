// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

class OrvaneData;
struct MapFeatureData;
struct MapLayer;

// Benchmarks print one line per figure:
//   BENCH <name> <value> <limit> <unit> ratio <median> min <min> max <max> goal <goal> holds|FAILS
// value and limit are the medians of their runs, measured in the same
// program, run for run in turn, so that a slow spell of the machine falls on
// both; the ratio is the median of the runs' own ratios, with the smallest and
// the largest beside it. A figure holds when its median ratio is at most its
// goal; a figure without a goal (0) prints "goal - -". bench/run gathers the
// lines into one table.
constexpr int benchRuns = 9; // every figure is the median of this many runs

struct BenchPair
{
    double value = 0;
    double limit = 0;
};

double benchSeconds(const std::function<void()> &work); // one run, wall time
// `runs` pairs, each the limit's work and then the value's work, one run each.
std::vector<BenchPair> benchPairs(const std::function<void()> &valueWork, const std::function<void()> &limitWork,
                                  int runs = benchRuns);
double benchMedian(std::vector<double> values);
// Both sides of every pair times `factor` (seconds to milliseconds, or to the
// time of one step of many).
std::vector<BenchPair> benchScaled(std::vector<BenchPair> pairs, double factor);
// The figure is the median run, or, for a bound every run must keep, the
// worst run (its value and ratio are the largest).
enum class BenchFigure { Median, Worst };
void benchReport(const QString &name, const std::vector<BenchPair> &pairs, const QString &unit, double goal,
                 BenchFigure figure = BenchFigure::Median);
long benchPeakRssKb(); // of this process so far

// A program run to its end: found on PATH, standard input from `input`
// (none: /dev/null), its output and errors to /dev/null. Its wall time, its
// own peak resident memory and its exit status (-1 when it did not exit).
struct BenchProcess
{
    double seconds = 0;
    long peakKb = 0;
    int status = -1;
};
BenchProcess benchProcess(const QString &program, const QStringList &arguments, const QString &input = QString());
QString benchTempDir(); // a fresh folder under the system's temporary folder

// Figures measured in a fresh process: this program is run again with
// `arguments` and prints "SAMPLE <key> <value>" lines, which come back as a
// map (empty after saying why, when the child failed).
QMap<QString, double> benchChild(const QStringList &arguments);
void benchSample(const char *key, double value); // prints one SAMPLE line
// The child run that loads the map at `path` and does nothing else: its time
// (load_s) and the process's peak memory (peak_kb) as SAMPLE lines.
int benchLoadChild(const QString &path);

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
                            const std::function<void(int layerIndex, MapFeatureData &f, const BenchRandom &next)> &fillFeature);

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
