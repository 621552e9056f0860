// SPDX-License-Identifier: GPL-3.0-or-later
#include "NmeaLineAssembler.h"

// Holds the start of an unfinished line between feeds; once that passes maxLineLength only a flag
// stays, and further bytes are dropped.
void NmeaLineAssembler::clear()
{
    m_kept.resize(0);
    m_overlong = false;
}

void NmeaLineAssembler::keep(const char *from, const char *to)
{
    const qsizetype size = to - from;
    if (m_overlong)
        return;
    if (m_kept.size() + size > maxLineLength) {
        m_overlong = true;
        m_kept.resize(0);
        return;
    }
    m_kept.append(from, size);
}
