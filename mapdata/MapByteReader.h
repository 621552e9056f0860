#pragma once
#include <QByteArray>
#include <QtGlobal>

// Reads big-endian map fields from one buffer. Every read checks the length
// first; reading past the end sets failed() and yields 0 or an empty text, so
// a truncated file can never make the loader read beyond its data.
class MapByteReader
{
public:
    MapByteReader(const uchar *data, qint64 size) : m_data(data), m_size(size) {}

    qint32 read8();  // 8-byte field: the low four bytes, signed
    qint32 read4();  // signed 32-bit
    qint32 read2();  // unsigned 16-bit length
    qint32 read1();  // unsigned byte
    QByteArray readBytes(qint64 count); // raw copy of count bytes
    bool skip(qint64 count);

    qint64 pos() const { return m_pos; }
    qint64 remaining() const { return m_size - m_pos; }
    bool failed() const { return m_failed; }
    const uchar *current() const { return m_data + m_pos; } // the next unread byte

private:
    bool take(qint64 count);

    const uchar *m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_pos = 0;
    bool m_failed = false;
};
