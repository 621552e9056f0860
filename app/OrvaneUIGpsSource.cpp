// SPDX-License-Identifier: GPL-3.0-or-later
// A position source named on the command line (orvane --gps): its fixes go
// through the same handler as the serial poll's; a position that is no
// longer current is drawn grey.
#include "OrvaneUI.h"

#include "GpsPosition.h"
#include "GpsSource.h"
#include "OrvaneUtil.h"
#include "PositionSource.h"

#include <QTimer>

namespace {
constexpr int freshnessCheckMs = 1000;
}

void OrvaneUI::useGpsSource(const GpsSource &source)
{
    dropGpsSource();
    gpsSource = PositionSource::create(source, this);
    connect(gpsSource, &PositionSource::fixReady, this, [this](const GpsFix &fix) {
        if (positionKnown(fix.lon, fix.lat))
            freshness.knownPosition();
        const char stale = positionStale() ? 1 : 0;
        const bool lookChanged = stale != staleShown;
        staleShown = stale;
        handleFix(fix); // repaints while a map is open
        if (lookChanged && loadState != 1)
            repaintNow();
    });
    connect(gpsSource, &PositionSource::linkLost, this, [this] {
        freshness.linkLost();
        checkFreshness();
    });
    connect(gpsSource, &PositionSource::attemptFailed, this, [this](const QString &reason, bool userMustAct) {
        // Said once; the source keeps trying quietly.
        if (!userMustAct || gpsProblemShown)
            return;
        gpsProblemShown = 1;
        util->showMsg(QByteArray("GPS device unusable: ") + reason.toLocal8Bit(), this);
    });
    if (!freshnessTimer) {
        freshnessTimer = new QTimer(this);
        connect(freshnessTimer, &QTimer::timeout, this, &OrvaneUI::checkFreshness);
    }
    freshnessTimer->start(freshnessCheckMs);
    gpsSource->start();
}

void OrvaneUI::dropGpsSource()
{
    delete gpsSource;
    gpsSource = nullptr;
    if (freshnessTimer)
        freshnessTimer->stop();
    staleShown = 0;
}

bool OrvaneUI::positionStale() const
{
    return gpsSource && freshness.stale();
}

void OrvaneUI::checkFreshness()
{
    const char stale = positionStale() ? 1 : 0;
    if (stale == staleShown)
        return;
    staleShown = stale;
    if (positionKnown(gpsLong, gpsLat))
        repaintNow();
}
