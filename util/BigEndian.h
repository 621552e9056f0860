// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QtEndian>

// Map files store every number big-endian: 2-byte unsigned lengths, 4-byte
// signed values, and 8-byte fields of which only the low four bytes count
// (00 00 00 01 00 00 00 05 reads as 5, FF FF FF FF FF FF FF FE as -2; a value
// is written sign-extended). Readers take bytes their caller has measured.
// Inline: the loader and the decoder read every field through them.

inline quint16 readBigEndian16(const uchar *at)
{
    return qFromBigEndian<quint16>(at);
}

inline qint32 readBigEndian32(const uchar *at)
{
    return qFromBigEndian<qint32>(at);
}

inline qint32 readBigEndian64Low(const uchar *at)
{
    return readBigEndian32(at + 4);
}

inline void writeBigEndian16(quint16 value, uchar *at)
{
    qToBigEndian(value, at);
}

inline void writeBigEndian32(qint32 value, uchar *at)
{
    qToBigEndian(value, at);
}

inline void appendBigEndian16(QByteArray &out, quint16 value)
{
    uchar bytes[2];
    writeBigEndian16(value, bytes);
    out.append(reinterpret_cast<const char *>(bytes), 2);
}

inline void appendBigEndian32(QByteArray &out, qint32 value)
{
    uchar bytes[4];
    writeBigEndian32(value, bytes);
    out.append(reinterpret_cast<const char *>(bytes), 4);
}

inline void appendBigEndian64(QByteArray &out, qint32 value)
{
    appendBigEndian32(out, value < 0 ? -1 : 0);
    appendBigEndian32(out, value);
}
