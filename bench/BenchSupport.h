#pragma once
#include <QString>
#include <functional>

// Benchmarks print one line per figure:
//   BENCH <name> <value> <unit> limit <limit> <unit> ratio <value/limit>
// where the limit is measured in the same run, on the same machine.
double benchSeconds(const std::function<void()> &work, int repeats = 3); // best of repeats
long benchPeakRssKb();
void benchReport(const QString &name, double value, double limit, const QString &unit);
QString benchTempDir(); // a fresh folder under the system's temporary folder
