// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimeScale.h"

#include <QtGlobal>
#include <climits>
#include <cmath>

double parseTimeScale(const QByteArray &text)
{
    bool ok = false;
    const double factor = text.toDouble(&ok);
    if (!ok || !std::isfinite(factor) || factor <= 0)
        return 1.0;
    return factor;
}

double timeScale()
{
    static const double factor = parseTimeScale(qgetenv("ORVANE_TIME_SCALE"));
    return factor;
}

int scaledMilliseconds(int seconds)
{
    const double ms = std::round(double(seconds) * 1000.0 * timeScale());
    // Clamped before the cast, since converting an out-of-range double to int is undefined: 30 s
    // at 100000 gives INT_MAX.
    if (ms >= double(INT_MAX))
        return INT_MAX;
    if (ms <= 0)
        return 0;
    return int(ms);
}
