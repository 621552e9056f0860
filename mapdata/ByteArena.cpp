// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteArena.h"

#include <algorithm>
#include <cstdint>

namespace {
// Bytes to skip at `address` so that address + skip + alignedAt is a
// multiple of 4.
qint64 paddingFor(const uchar *address, qint64 alignedAt)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address) + std::uintptr_t(alignedAt);
    return qint64((4 - at % 4) % 4);
}
} // namespace

// The piece at the block's free end, or nullptr when it does not fit.
uchar *ByteArena::take(Block &block, qint64 size, qint64 alignedAt)
{
    uchar *next = block.memory.data() + block.used;
    const qint64 padding = paddingFor(next, alignedAt);
    if (padding + size > block.memory.size() - block.used)
        return nullptr;
    block.used += padding + size;
    if (block.used > block.prefaulted) {
        const qint64 upTo = std::min(block.memory.size(), block.used + prefaultWindow);
        block.memory.prefault(block.prefaulted, upTo);
        block.prefaulted = upTo;
    }
    return next + padding;
}

// Where the piece does not fit what the current block has asked for.
uchar *ByteArena::allocateSlow(qint64 size, qint64 alignedAt)
{
    Q_ASSERT(size >= 0 && alignedAt >= 0);
    if (m_current >= 0) {
        if (uchar *piece = take(m_blocks[size_t(m_current)], size, alignedAt))
            return piece;
    }
    // Blocks start on a page, so a block that takes the piece alone needs at
    // most 3 bytes of padding.
    const qint64 needed = size + 3;
    if (needed > largestBlockSize) {
        // Not asked for ahead: such a piece is written as it is read, and its
        // pages come as they are written.
        m_blocks.push_back(Block{PageBlock(needed), 0, needed});
        return take(m_blocks.back(), size, alignedAt);
    }
    while (m_nextBlockSize < needed)
        m_nextBlockSize *= 2;
    m_blocks.push_back(Block{PageBlock(m_nextBlockSize)});
    m_nextBlockSize = std::min(m_nextBlockSize * 2, largestBlockSize);
    m_current = qsizetype(m_blocks.size()) - 1;
    return take(m_blocks.back(), size, alignedAt);
}

void ByteArena::clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_current = -1;
    m_nextBlockSize = firstBlockSize;
}
