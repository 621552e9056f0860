// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolPath.h"

#include <QStringDecoder>
#include <fcntl.h>

namespace {
// Carries command-line arguments through QString without losing bytes that are not UTF-8.
// argumentFromBytes copies well-formed sequences as text and turns each other byte into a lone low
// surrogate; argumentBytes reverses this, and isEscape tells such a surrogate from half of a real
// pair. shownArgument and openablePath go back to the bytes for display and for opening. The bytes
// B1 B1 BE A9, for instance, are held as U+DCB1 U+DCB1 U+DCBE U+DCA9.
constexpr char16_t firstEscape = 0xDC80; // byte 0x80
constexpr char16_t lastEscape = 0xDCFF;  // byte 0xFF

// Bytes of the well-formed UTF-8 sequence at `at` (no overlong form, no
// surrogate, nothing past U+10FFFF), or 0.
int utf8SequenceLength(const QByteArray &bytes, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80)
        return 1;
    int length = 0;
    char32_t c = 0, smallest = 0;
    if ((lead & 0xE0) == 0xC0)
        length = 2, c = lead & 0x1F, smallest = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, c = lead & 0x0F, smallest = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, c = lead & 0x07, smallest = 0x10000;
    else
        return 0;
    // A sequence cut off by the end gives 0, so the caller escapes its lead byte and then looks at
    // the next byte afresh.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (next & 0x3F);
    }
    // C0 80 would give 0, below the smallest 0x80 for two bytes, and is refused as overlong.
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

bool isEscape(const QString &text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    // U+1F4A9 is stored as D83D DCA9; without the look at the preceding unit its second half would
    // be taken for byte A9.
    return c >= firstEscape && c <= lastEscape && !(i > 0 && text.at(i - 1).isHighSurrogate());
}

QString descriptorPath(int fd)
{
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}
} // namespace

QString argumentFromBytes(const QByteArray &bytes)
{
    QString text;
    for (qsizetype at = 0; at < bytes.size();) {
        if (const int length = utf8SequenceLength(bytes, at)) {
            text += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        } else {
            text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[at])));
            ++at;
        }
    }
    return text;
}

QByteArray argumentBytes(const QString &argument)
{
    QByteArray bytes;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (!isEscape(argument, i))
            continue;
        bytes += QStringView(argument).mid(runStart, i - runStart).toUtf8();
        bytes += char(argument.at(i).unicode() - 0xDC00);
        runStart = i + 1;
    }
    bytes += QStringView(argument).mid(runStart).toUtf8();
    return bytes;
}

bool isUtf8Argument(const QString &argument)
{
    for (qsizetype i = 0; i < argument.size(); ++i)
        if (isEscape(argument, i))
            return false;
    return true;
}

QString shownArgument(const QString &argument)
{
    if (isUtf8Argument(argument))
        return argument;
    // One stray byte makes the whole argument read as GBK, so the result is for display, not for
    // opening.
    QStringDecoder gbk("GBK");
    return gbk.decode(argumentBytes(argument));
}

QString openablePath(const QString &argument)
{
    if (isUtf8Argument(argument))
        return argument;
    const int fd = open(argumentBytes(argument).constData(), O_PATH | O_CLOEXEC);
    return fd < 0 ? QString() : descriptorPath(fd);
}
