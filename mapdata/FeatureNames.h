// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "PageBlock.h"

#include <QtEndian>
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

class FeatureStore;

// The name of every feature of a store, in feature order, one after another
// in one buffer, laid as each body comes in (its bytes are at hand then), so
// that a search runs over them at once rather than name by name, and never
// has to gather them from the bodies spread over the store's arena.
//
// Each name is as decoding it gives it (cut at its first zero byte; empty
// when it is empty or runs past its body) and followed by a zero byte, which
// no name holds. A feature decoded from a body that did not hold together,
// its name never known, shows no name although the buffer holds one; a
// search skips it. start() is where a name starts (for the count laid, the
// end of the buffer); it steps from the nearest mark, kept every 64 names.
//
// A search decodes the names it reaches; rather than a write to every record
// it passes, the buffer keeps how far searches have reached, and a feature
// below that mark counts as having its name decoded (see
// FeatureStore::nameReached()). Searches reach the features in order:
// reachTo() moves the mark reached() on to `upTo`, which decodes the names of
// the features it passes as OrvaneUtil::processFeatureName would;
// giveBack() moves it back to `from`, within the last reachTo(), and so gives
// back the decoding of the names past it, so that a search that stops there
// leaves them as it found them.
class FeatureNames
{
public:
    static constexpr int namesPerMark = 64;

    const char *bytes() const { return reinterpret_cast<const char *>(m_names.data()); }
    qint64 start(qsizetype index) const;
    const std::vector<quint32> &marks() const { return m_marks; } // start of names 0, 64, 128, ...

    qsizetype reached() const { return m_reached; }
    void reachTo(qsizetype upTo);
    void giveBack(qsizetype from);

    // The names of the store's features from laid() on, from their bodies,
    // which must be written by then.
    qsizetype laid() const { return m_laid; }
    void layFrom(const FeatureStore &features);
    // The loader's, after each body, while its bytes are in the cache: lays
    // the name of the next feature, whose body passed checkFeatureBody with a
    // name of `nameLength` bytes; `body` is that body or the bytes it was
    // copied from. Lays it and gives true in the common case (a short name,
    // room at hand, no mark due); else lays nothing and gives false, for
    // layFrom() to lay it.
    bool layCheckedShort(const uchar *body, qint64 nameLength)
    {
        const qint64 used = m_used;
        if (nameLength > 16 || used + 17 > m_prefaulted || m_laid % namesPerMark == 0)
            return false;
        // A checked body holds the 16 bytes: its fixed fields follow the name.
        m_used = used + layShortName(m_names.data() + used, body + 2, nameLength) + 1;
        ++m_laid;
        return true;
    }

private:
    // Lays a short name, the common case, at `to`: 16 bytes copied at once
    // from `name` (which must hold them) and cut, with a zero byte, at the
    // first zero among its first `length` (at most 16). Gives the length
    // laid. Each 8-byte word is tested for a zero byte at once (the lowest
    // bit that the test sets marks the first zero).
    static qint64 layShortName(uchar *to, const uchar *name, qint64 length)
    {
        std::memcpy(to, name, 16);
        constexpr quint64 ones = 0x0101010101010101ull;
        constexpr quint64 highs = 0x8080808080808080ull;
        const quint64 low = qFromLittleEndian<quint64>(to);
        const quint64 high = qFromLittleEndian<quint64>(to + 8);
        const quint64 lowZeros = (low - ones) & ~low & highs;
        const quint64 highZeros = (high - ones) & ~high & highs;
        const qint64 firstZero = lowZeros ? std::countr_zero(lowZeros) / 8 : 8 + std::countr_zero(highZeros) / 8;
        const qint64 laid = std::min(length, firstZero);
        to[laid] = 0;
        return laid;
    }
    void makeRoom(qint64 needed);

    // The buffer grows eightfold when full; its pages are asked for a window
    // ahead of the names written.
    PageBlock m_names;
    qint64 m_used = 0;
    qint64 m_prefaulted = 0;
    std::vector<quint32> m_marks;
    qsizetype m_laid = 0;
    qsizetype m_reached = 0;
    qsizetype m_lastReachFrom = 0;
};
