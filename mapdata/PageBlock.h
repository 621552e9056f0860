// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QtGlobal>

// Memory taken from the system in whole pages and not written. prefault()
// asks the system for a range of it at once, which costs far less than the
// page faults one after the other that first writes would take; it is a
// hint, and without it the memory works the same.
class PageBlock
{
public:
    static constexpr qint64 pageSize = 4096;

    PageBlock() = default;
    explicit PageBlock(qint64 size); // rounded up to whole pages
    ~PageBlock();
    PageBlock(PageBlock &&other) noexcept;
    PageBlock &operator=(PageBlock &&other) noexcept;
    PageBlock(const PageBlock &) = delete;
    PageBlock &operator=(const PageBlock &) = delete;

    uchar *data() const { return m_data; }
    qint64 size() const { return m_size; }
    void prefault(qint64 from, qint64 to) const; // [from, to), widened to pages

private:
    uchar *m_data = nullptr;
    qint64 m_size = 0;
};
