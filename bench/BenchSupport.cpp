#include "BenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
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
