// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapFileStream.h"

#include "BigEndian.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

// Fields are big-endian; an 8-byte field keeps only its low four bytes (BigEndian.h).

MapFileStream::MapFileStream(QIODevice &device, qint64 size)
    : m_device(device), m_size(size), m_buffer(std::make_unique_for_overwrite<uchar[]>(chunkSize))
{
}

MapFileStream::~MapFileStream() = default;

// Slides the bytes not taken yet to the front of the buffer, then reads from the device until
// count bytes are there. One call asks for as much as fits, so the many small field reads that
// follow are served from memory.
bool MapFileStream::fill(qint64 count)
{
    if (m_end - m_begin >= count)
        return true;
    // A request larger than the buffer could never be met. remaining() still includes the buffered
    // bytes, because m_pos moves when bytes are taken, not when they are fetched.
    if (m_failed || !m_buffer || count > chunkSize || count > remaining()) {
        m_failed = true;
        return false;
    }
    const qint64 kept = m_end - m_begin;
    // The old and new places can overlap, hence memmove.
    std::memmove(m_buffer.get(), m_buffer.get() + m_begin, size_t(kept));
    m_begin = 0;
    m_end = kept;
    // Never past the size the file had at opening: what is read is measured
    // against it.
    const qint64 wanted = std::min(chunkSize - kept, m_size - m_fetched);
    // A device may return fewer bytes than asked for. With 3 bytes kept and 100 read so far, m_end
    // is 103 and the next read asks for wanted - 100.
    while (m_end < count) {
        const qint64 got = m_device.read(reinterpret_cast<char *>(m_buffer.get() + m_end), wanted - (m_end - kept));
        if (got <= 0) {
            m_failed = true; // the file ended sooner than it said
            return false;
        }
        m_end += got;
        m_fetched += got;
    }
    return true;
}

qint32 MapFileStream::read8()
{
    const uchar *p = take(8);
    return p ? readBigEndian64Low(p) : 0;
}

qint32 MapFileStream::read4()
{
    const uchar *p = take(4);
    return p ? readBigEndian32(p) : 0;
}

qint32 MapFileStream::read2()
{
    const uchar *p = take(2);
    return p ? readBigEndian16(p) : 0;
}

qint32 MapFileStream::read1()
{
    const uchar *p = take(1);
    return p ? *p : 0;
}

QByteArray MapFileStream::readBytes(qint64 count)
{
    // Checked before the array is allocated, so a length larger than the rest of the file costs no
    // memory.
    if (m_failed || count < 0 || count > remaining()) {
        m_failed = true;
        return QByteArray();
    }
    QByteArray bytes(count, Qt::Uninitialized);
    if (!readInto(reinterpret_cast<uchar *>(bytes.data()), count))
        return QByteArray();
    return bytes;
}

// Empties the buffer first, then fetches the rest either directly or through the buffer, depending
// on its size. On failure dest may be partly written.
bool MapFileStream::readInto(uchar *dest, qint64 count)
{
    if (m_failed || count < 0 || count > remaining() || !m_buffer) {
        m_failed = true;
        return false;
    }
    const qint64 buffered = std::min(count, m_end - m_begin);
    if (buffered > 0)
        std::memcpy(dest, m_buffer.get() + m_begin, size_t(buffered));
    m_begin += buffered;
    m_pos += buffered;
    qint64 left = count - buffered;
    dest += buffered;
    // The buffer is empty whenever left is above 0, so reading the device directly keeps the bytes
    // in file order.
    if (left >= chunkSize) {
        // A large piece goes straight from the file to its place.
        while (left > 0) {
            const qint64 got = m_device.read(reinterpret_cast<char *>(dest), left);
            if (got <= 0) {
                m_failed = true;
                return false;
            }
            dest += got;
            left -= got;
            m_pos += got;
            m_fetched += got;
        }
        return true;
    }
    // With left at 0 this takes nothing and still yields a non-null pointer, so a fully buffered
    // request succeeds.
    const uchar *rest = take(left);
    if (!rest)
        return false;
    if (left > 0)
        std::memcpy(dest, rest, size_t(left));
    return true;
}

const uchar *MapFileStream::peek(qint64 count)
{
    if (!fill(count))
        return nullptr;
    return m_buffer.get() + m_begin;
}

void MapFileStream::release()
{
    m_buffer.reset();
    // An empty range sends the next field read into fill(), which fails without a buffer.
    m_begin = m_end = 0;
}
