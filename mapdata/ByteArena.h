// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "PageBlock.h"

#include <QtGlobal>
#include <vector>

// Bytes handed out in pieces that never move, released only all together.
// Pieces come from blocks that grow from 4 KiB to 1 MiB; a piece larger than
// that gets a block of its own. Memory is asked of the system a window ahead
// of the bytes stored, so it follows them, never a size announced ahead.
class ByteArena
{
public:
    // A piece of `size` bytes whose byte at `alignedAt` lies on a 4-byte
    // boundary (up to 3 bytes are skipped before it for that).
    uchar *allocate(qint64 size, qint64 alignedAt = 0)
    {
        if (m_current >= 0) {
            Block &block = m_blocks[size_t(m_current)];
            uchar *next = block.memory.data() + block.used;
            const qint64 padding = qint64((4 - (reinterpret_cast<quintptr>(next) + quintptr(alignedAt)) % 4) % 4);
            if (block.used + padding + size <= block.prefaulted) {
                block.used += padding + size;
                return next + padding;
            }
        }
        return allocateSlow(size, alignedAt);
    }
    void clear();

private:
    struct Block
    {
        PageBlock memory;
        qint64 used = 0;
        qint64 prefaulted = 0; // bytes of the block already asked for
    };
    static constexpr qint64 firstBlockSize = 4096;
    static constexpr qint64 largestBlockSize = 1 << 20;
    static constexpr qint64 prefaultWindow = 256 * 1024;

    uchar *take(Block &block, qint64 size, qint64 alignedAt);
    uchar *allocateSlow(qint64 size, qint64 alignedAt);

    std::vector<Block> m_blocks;
    qsizetype m_current = -1; // the block that small pieces come from
    qint64 m_nextBlockSize = firstBlockSize;
};
