// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <memory>

class QIODevice;

// Reads big-endian map fields from a file in chunks of a bounded size: never
// through a mapping, never the whole file at once. Every read checks the
// length first, against the size the file had when it was opened; reading
// past it, or a file that ends sooner (it shrank while being read), sets
// failed() and yields 0 or nothing, so a short file can never make the loader
// read beyond its data.
class MapFileStream
{
public:
    static constexpr qint64 chunkSize = 256 * 1024;

    MapFileStream(QIODevice &device, qint64 size);
    ~MapFileStream();
    MapFileStream(const MapFileStream &) = delete;
    MapFileStream &operator=(const MapFileStream &) = delete;

    qint32 read8();  // 8-byte field: the low four bytes, signed
    qint32 read4();  // signed 32-bit
    qint32 read2();  // unsigned 16-bit length
    qint32 read1();  // unsigned byte
    QByteArray readBytes(qint64 count); // a text of count bytes
    bool readInto(uchar *dest, qint64 count); // count bytes of any size
    // The next count bytes (at most chunkSize), taken or only looked at, or
    // nullptr when the file holds fewer; valid until the next read.
    const uchar *take(qint64 count)
    {
        if (m_end - m_begin < count && !fill(count))
            return nullptr;
        const uchar *at = m_buffer.get() + m_begin;
        m_begin += count;
        m_pos += count;
        return at;
    }
    const uchar *peek(qint64 count);

    qint64 pos() const { return m_pos; }
    qint64 remaining() const { return m_size - m_pos; }
    bool failed() const { return m_failed; }
    // Gives the chunk buffer back once reading is done; later reads fail.
    void release();

private:
    bool fill(qint64 count); // at least count bytes buffered

    QIODevice &m_device;
    qint64 m_size = 0;
    qint64 m_pos = 0;  // bytes taken so far
    std::unique_ptr<uchar[]> m_buffer;
    qint64 m_begin = 0; // buffered bytes not taken yet: m_buffer[m_begin, m_end)
    qint64 m_end = 0;
    qint64 m_fetched = 0; // bytes read from the device so far
    bool m_failed = false;
};
