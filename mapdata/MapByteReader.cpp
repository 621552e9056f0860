/*
 * Decodes fields one after another from a buffer it does not own, with take() as the gate before
 * each access to the bytes. A refused take() leaves the position where it was and makes every
 * later read fail too, so a caller can read a run of fields and test failed() once at the end.
 */
#include "MapByteReader.h"

#include <cstring>

// Fields are big-endian. An 8-byte field keeps only its low four bytes: the
// value 00 00 00 01 00 00 00 05 reads as 5, FF FF FF FF FF FF FF FE as -2.

bool MapByteReader::take(qint64 count)
{
    // The count is compared with what is left, not added to the position, where a huge count could
    // overflow.
    if (m_failed || count < 0 || count > m_size - m_pos) {
        m_failed = true;
        return false;
    }
    return true;
}

qint32 MapByteReader::read8()
{
    if (!take(8))
        return 0;
    const uchar *p = m_data + m_pos + 4;
    m_pos += 8;
    return static_cast<qint32>((quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]));
}

qint32 MapByteReader::read4()
{
    if (!take(4))
        return 0;
    const uchar *p = m_data + m_pos;
    m_pos += 4;
    return static_cast<qint32>((quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]));
}

qint32 MapByteReader::read2()
{
    if (!take(2))
        return 0;
    const uchar *p = m_data + m_pos;
    m_pos += 2;
    return qint32(p[0]) * 256 + qint32(p[1]);
}

qint32 MapByteReader::read1()
{
    if (!take(1))
        return 0;
    return m_data[m_pos++];
}

QByteArray MapByteReader::readBytes(qint64 count)
{
    if (!take(count))
        return QByteArray();
    QByteArray bytes(reinterpret_cast<const char *>(m_data + m_pos), count);
    m_pos += count;
    return bytes;
}

bool MapByteReader::skip(qint64 count)
{
    if (!take(count))
        return false;
    m_pos += count;
    return true;
}
