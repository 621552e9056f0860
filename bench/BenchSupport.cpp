// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSupport.h"

#include "MapFeatureData.h"
#include "MapWriter.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QFile>
#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Times pieces of work against a baseline and prints each comparison as one line of text. Timed
// runs are collected as pairs, optionally scaled, then reduced to medians and ratios by the
// report. Work that needs a process of its own goes through a child: either another program, timed
// and measured from outside, or this same executable, whose printed samples are parsed back. Large
// input maps are likewise generated by a child, into a temporary folder that lasts as long as the
// parent.
double benchSeconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

std::vector<BenchPair> benchPairs(const std::function<void()> &valueWork, const std::function<void()> &limitWork,
                                  int runs)
{
    std::vector<BenchPair> pairs;
    for (int i = 0; i < runs; ++i) {
        BenchPair p;
        p.limit = benchSeconds(limitWork);
        p.value = benchSeconds(valueWork);
        pairs.push_back(p);
    }
    return pairs;
}

double benchMedian(std::vector<double> values)
{
    // Without this, n / 2 - 1 below would wrap around for n = 0.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // Five values give the one at index 2; four give the mean of those at 1 and 2.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<BenchPair> benchScaled(std::vector<BenchPair> pairs, double factor)
{
    for (BenchPair &p : pairs) {
        p.value *= factor;
        p.limit *= factor;
    }
    return pairs;
}

void benchReport(const QString &name, const std::vector<BenchPair> &pairs, const QString &unit, double goal,
                 BenchFigure figure)
{
    if (pairs.empty())
        return;
    std::vector<double> values, limits, ratios;
    for (const BenchPair &p : pairs) {
        values.push_back(p.value);
        limits.push_back(p.limit);
        // Ratios are taken pair by pair, so the printed ratio can differ from value over limit:
        // 2/1, 3/3 and 10/4 have medians 3 and 3, but a median ratio of 2. A limit of 0 gives 0
        // instead of a division by zero.
        ratios.push_back(p.limit > 0 ? p.value / p.limit : 0.0);
    }
    const bool worst = figure == BenchFigure::Worst;
    const double lowest = *std::min_element(ratios.begin(), ratios.end());
    const double highest = *std::max_element(ratios.begin(), ratios.end());
    // In the worst case the largest ratio and the largest value may come from different runs,
    // while the printed limit stays a median.
    const double ratio = worst ? highest : benchMedian(ratios);
    const double value = worst ? *std::max_element(values.begin(), values.end()) : benchMedian(values);
    QTextStream out(stdout);
    out << "BENCH " << name << ' ' << value << ' ' << benchMedian(limits) << ' ' << unit << " ratio " << ratio
        << " min " << lowest << " max " << highest;
    if (goal > 0)
        out << " goal " << goal << ' ' << (ratio <= goal ? "holds" : "FAILS") << '\n';
    else
        out << " goal - -\n";
    out.flush();
}

long benchPeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // A high-water mark that never falls, in kilobytes on Linux, so earlier work in the same
    // process counts too.
    return usage.ru_maxrss;
}

BenchProcess benchProcess(const QString &program, const QStringList &arguments, const QString &input)
{
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    // These pointers lead into the arrays held by words, which must therefore be complete by now
    // and outlive the spawn.
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray in = input.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    BenchProcess run;
    QElapsedTimer timer;
    // Started before the spawn, so the time includes process start-up.
    timer.start();
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child, where RUSAGE_CHILDREN would give the largest peak of
    // all children waited for so far.
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.peakKb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

QMap<QString, double> benchChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QMap<QString, double> samples;
    // The wait has no time limit; a child that fails to start, crashes or returns nonzero yields
    // an empty map.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        QTextStream(stderr) << QCoreApplication::applicationName() << ": the child run " << arguments.join(u' ')
                            << " failed\n";
        return samples;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        // Other output of the child is skipped, and a repeated key keeps its last value.
        if (words.size() == 3 && words[0] == "SAMPLE")
            samples.insert(QString::fromLatin1(words[1]), words[2].toDouble());
    }
    return samples;
}

void benchSample(const char *key, double value)
{
    QTextStream out(stdout);
    // At the default six digits a peak of 1234567 would print as 1.23457e+06 and lose its last
    // digits.
    out.setRealNumberPrecision(9);
    out << "SAMPLE " << key << ' ' << value << '\n';
    out.flush();
}

QString benchTempDir()
{
    // Created on the first call and shared by later ones; its destructor removes the folder at
    // normal exit.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvane-bench-XXXXXX"));
    return dir.path();
}

int benchLoadChild(const QString &path)
{
    OrvaneUtil util;
    OrvaneData data;
    data.setOrvaneUtil(&util, nullptr, path);
    const double seconds = benchSeconds([&] {
        // qFatal aborts the process, so the parent sees a crashed child and no samples.
        if (data.loaddata() != OrvaneData::LoadOk)
            qFatal("the bench map was refused");
    });
    benchSample("load_s", seconds);
    benchSample("peak_kb", double(benchPeakRssKb()));
    return 0;
}

void buildMillionFeatureMap(OrvaneData &data, const QByteArray &title, quint32 seed,
                            const std::function<void(int layerIndex, MapLayer &layer)> &fillLayer,
                            const std::function<void(int layerIndex, MapFeatureData &f, const BenchRandom &next)> &fillFeature)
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
        // Unsigned arithmetic wraps modulo 2^32. From seed 1 the state becomes 1015568748; shifted
        // by 8 that is 3967065, and a range of 100 draws 65. The shift drops the low bits, which
        // repeat soonest in such a generator. The range must not be 0.
        seed = seed * 1664525u + 1013904223u;
        return qint32((seed >> 8) % range);
    };
    // Counts on across layers: the second layer starts at 125001.
    qint32 id = 0;
    for (int l = 0; l < benchMapLayers; ++l) {
        MapLayer &layer = data.layers[size_t(l)];
        layer.name = "layer " + QByteArray::number(l);
        fillLayer(l, layer);
        for (int i = 0; i < benchMapFeatures / benchMapLayers; ++i) {
            MapFeatureData f;
            f.decoded = true;
            f.id = ++id;
            fillFeature(l, f, next);
            layer.features.push_back(f);
        }
        layer.featureCount = qint32(layer.features.size());
    }
    data.layerCount = benchMapLayers;
}

std::optional<int> benchGenerateChild(const QStringList &arguments, const std::function<void(OrvaneData &)> &build)
{
    // No value means an ordinary run, so main carries on with the bench.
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
    // Blocks until the child ends; a failed start or a crash also gives a nonzero result.
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--generate"), path}) != 0) {
        QTextStream(stderr) << QCoreApplication::applicationName() << ": could not generate " << path << '\n';
        return {};
    }
    return path;
}
