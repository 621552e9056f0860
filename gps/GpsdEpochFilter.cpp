// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpsdEpochFilter.h"

#include <cmath>

// Lets one fix per date and time stamp through. offer first releases a held fix of another stamp,
// then drops, holds or hands on the new one; m_lastStamp, set whenever a fix leaves, is what
// identifies repeats. An empty stamp, from a no-fix report without a time, is never treated as a
// repeat.
QList<GpsFix> GpsdEpochFilter::offer(const GpsdReport &report)
{
    QList<GpsFix> out;
    const std::optional<GpsFix> fix = gpsFixFromReport(report);
    if (!fix)
        return out;
    const QByteArray stamp = fix->date + fix->time;
    if (m_held && m_heldStamp != stamp)
        out << *flush();
    if (!stamp.isEmpty() && stamp == m_lastStamp)
        return out; // this epoch went on already
    if (report.hasPosition() && !std::isfinite(report.track)) {
        m_held = fix;
        m_heldStamp = stamp;
        return out;
    }
    m_held.reset();
    m_lastStamp = stamp;
    out << *fix;
    return out;
}

std::optional<GpsFix> GpsdEpochFilter::flush()
{
    std::optional<GpsFix> held;
    // The swap leaves m_held empty, so a second flush gives nothing.
    held.swap(m_held);
    if (held)
        m_lastStamp = m_heldStamp;
    return held;
}

void GpsdEpochFilter::reset()
{
    m_held.reset();
    m_heldStamp.clear();
    m_lastStamp.clear();
}
