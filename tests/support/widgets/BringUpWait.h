// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For tests that link the application: waits until no Bluetooth bring-up
// worker runs any more, and deletes the ended ones.
#include "MapBTGPS.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTest>

inline bool waitForBringUpEnd(int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (MapBTGPS::bringUpRunning() && !deadline.hasExpired())
        QTest::qWait(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !MapBTGPS::bringUpRunning();
}
