// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsFix.h"

#include <QObject>
#include <QString>

struct GpsSource;

// A source of positions the user names (GpsSource), run by the event loop of
// the thread that owns it: nothing it does waits. It keeps trying for as long
// as it lives: a link that cannot be made or is lost is tried again.
class PositionSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The source for `source`, not started.
    static PositionSource *create(const GpsSource &source, QObject *parent = nullptr);

    virtual void start() = 0;

signals:
    // One position report, in order; a position not known has lon, lat 0.
    void fixReady(const GpsFix &fix);
    void linkUp();
    void linkLost();
    // An attempt to make the link failed for `reason` (the system's words).
    // `userMustAct`: waiting will not help (no permission, not a receiver).
    void attemptFailed(const QString &reason, bool userMustAct);
};
