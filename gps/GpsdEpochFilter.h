// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsFix.h"
#include "GpsdReport.h"

#include <QList>
#include <optional>

// gpsd reports one epoch more than once on some receivers: while it learns
// which sentence ends a cycle, each sentence of the epoch brings a TPV, the
// first ones without the course. One fix per epoch goes on: a report with a
// course goes on at once (so that the window gets it without delay) and
// later reports of the same time are dropped; a report without a course is
// held, replaced by a later one of its time, and goes on when a report of
// another time comes or when the caller's hold time has passed (flush()): a
// receiver that stands still sends no course at all.
class GpsdEpochFilter
{
public:
    // The fixes to hand on now, in order.
    QList<GpsFix> offer(const GpsdReport &report);
    // The held fix, if any (the hold time has passed).
    std::optional<GpsFix> flush();
    bool holding() const { return m_held.has_value(); }
    // A new connection: nothing held, no epoch seen.
    void reset();

private:
    std::optional<GpsFix> m_held;
    QByteArray m_heldStamp;
    QByteArray m_lastStamp; // time and date of the last fix handed on
};
