// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QtGlobal>
#include <functional>

// Whether the last known position is still current: it is not once no known
// position has come for staleAfterMs, or once the link is gone. Ages come
// from a monotonic clock (milliseconds), never from the receiver's time; the
// clock can be replaced (tests drive it).
class FixFreshness
{
public:
    using Clock = std::function<qint64()>;
    static constexpr qint64 staleAfterMs = 10000;

    FixFreshness();
    void setClock(Clock clock) { m_clock = std::move(clock); }

    void knownPosition();
    void linkLost() { m_linkUp = false; }
    bool stale() const;

private:
    Clock m_clock;
    bool m_linkUp = false;
    qint64 m_lastKnown = 0;
};
