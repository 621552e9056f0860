// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageBlock.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

// Gets page-aligned memory whose size is a whole number of pages, passes it on by move and frees
// it once in the destructor.
PageBlock::PageBlock(qint64 size)
{
    // Rounds up, so 5000 becomes 8192 and 0 still gets one page of 4096; aligned_alloc needs a
    // multiple of the alignment.
    m_size = (std::max<qint64>(size, 1) + pageSize - 1) / pageSize * pageSize;
    m_data = static_cast<uchar *>(std::aligned_alloc(size_t(pageSize), size_t(m_size)));
    if (!m_data)
        throw std::bad_alloc();
}

PageBlock::~PageBlock()
{
    std::free(m_data);
}

PageBlock::PageBlock(PageBlock &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

PageBlock &PageBlock::operator=(PageBlock &&other) noexcept
{
    // The old block moves to other, whose destructor frees it.
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    return *this;
}

void PageBlock::prefault(qint64 from, qint64 to) const
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    // With 5000 to 9000 the range becomes 4096 to 12288, cut at m_size.
    from = std::max<qint64>(from, 0) / pageSize * pageSize;
    to = std::min((to + pageSize - 1) / pageSize * pageSize, m_size);
    if (from < to)
        madvise(m_data + from, size_t(to - from), MADV_POPULATE_WRITE); // a hint: failure changes nothing
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
#endif
}
