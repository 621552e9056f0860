// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArrayView>

// How GBK bytes make characters: a byte 0x81 to 0xFE followed by another byte
// is one two-byte character; any other byte (ASCII, 0x80, 0xFF, or a lead
// byte with nothing after it) is a character of its own.
inline bool isGbkLeadByte(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return b >= 0x81 && b <= 0xfe;
}

// Bytes of the character that starts at `at` (0 <= at < text.size()).
inline qsizetype gbkCharacterLength(QByteArrayView text, qsizetype at)
{
    return isGbkLeadByte(text[at]) && at + 1 < text.size() ? 2 : 1;
}
