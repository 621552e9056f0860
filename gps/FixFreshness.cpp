// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixFreshness.h"

#include <QElapsedTimer>

// Times the last known position against one process-wide clock, started at its first use. A new
// object is stale until knownPosition is called.
FixFreshness::FixFreshness()
    : m_clock([] {
          static QElapsedTimer clock = [] {
              QElapsedTimer started;
              started.start();
              return started;
          }();
          return clock.elapsed();
      })
{
}

void FixFreshness::knownPosition()
{
    m_linkUp = true;
    m_lastKnown = m_clock();
}

bool FixFreshness::stale() const
{
    // With a position at 5000, 14999 is still fresh and 15000 is stale.
    return !m_linkUp || m_clock() - m_lastKnown >= staleAfterMs;
}
