// SPDX-License-Identifier: GPL-3.0-or-later
#include "FeatureNames.h"

#include "FeatureBody.h"
#include "FeatureStore.h"

#include <limits>

namespace {
constexpr qint64 prefaultWindow = 256 * 1024;
constexpr qint64 firstSize = 4096;
// Pages are given as names are written, so a block far larger than its names
// costs nothing; growing fast keeps the copies few.
constexpr qint64 growth = 8;

// The bytes before the first zero byte.
qint64 cutLength(const uchar *text, qint64 length)
{
    if (length > 16) {
        const void *zero = std::memchr(text, 0, size_t(length));
        return zero ? static_cast<const uchar *>(zero) - text : length;
    }
    for (qint64 k = 0; k < length; ++k)
        if (text[k] == 0)
            return k;
    return length;
}
} // namespace

qint64 FeatureNames::start(qsizetype index) const
{
    if (index >= m_laid)
        return m_used;
    const auto *names = m_names.data();
    qint64 at = m_marks[size_t(index / namesPerMark)];
    for (qsizetype i = index / namesPerMark * namesPerMark; i < index; ++i)
        at = static_cast<const uchar *>(std::memchr(names + at, 0, size_t(m_used - at))) - names + 1;
    return at;
}

void FeatureNames::layFrom(const FeatureStore &features)
{
    const qsizetype count = features.size();
    for (qsizetype i = m_laid; i < count; ++i) {
        // Locals: every byte written would otherwise make the compiler read
        // the members again.
        const FeatureStore::Record &r = features.record(i);
        const qint64 a = knowableNameLength(r.body, r.bodySize);
        const qint64 used = m_used;
        // Short names are copied 16 bytes at once, and each takes a zero byte.
        if (used + 17 + a > m_prefaulted)
            makeRoom(used + 17 + a);
        if (i % namesPerMark == 0)
            m_marks.push_back(quint32(used));
        uchar *const at = m_names.data() + used;
        qint64 length = 0;
        if (a <= 16 && r.bodySize >= 18) {
            // All 16 bytes within the body, whose fixed fields follow the name.
            length = layShortName(at, r.body + 2, a);
        } else {
            if (a > 0) {
                length = cutLength(r.body + 2, a);
                std::memcpy(at, r.body + 2, size_t(length));
            }
            at[length] = 0;
        }
        m_used = used + length + 1;
    }
    Q_ASSERT(m_used <= std::numeric_limits<quint32>::max());
    m_laid = count;
}

// At least `needed` bytes of the buffer asked for: when full it grows, its
// pages asked for before the names are copied over, and a window ahead of the
// names written.
void FeatureNames::makeRoom(qint64 needed)
{
    if (needed > m_names.size()) {
        PageBlock larger(std::max({needed, growth * m_names.size(), firstSize}));
        larger.prefault(0, m_used);
        if (m_used > 0)
            std::memcpy(larger.data(), m_names.data(), size_t(m_used));
        m_names = std::move(larger);
        m_prefaulted = m_used;
    }
    const qint64 upTo = std::min(m_names.size(), needed + prefaultWindow);
    m_names.prefault(m_prefaulted, upTo);
    m_prefaulted = upTo;
}

// A search asks for the names first (FeatureStore::names() lays them all),
// and no feature comes while it runs: m_laid is the store's count here.
void FeatureNames::reachTo(qsizetype upTo)
{
    upTo = std::min(upTo, m_laid);
    if (upTo <= m_reached)
        return;
    m_lastReachFrom = m_reached;
    m_reached = upTo;
}

void FeatureNames::giveBack(qsizetype from)
{
    Q_ASSERT(from >= m_lastReachFrom);
    m_reached = std::min(m_reached, from);
}
