// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpsFixJson.h"

#include <charconv>
#include <cstring>

namespace {
// Writes a fix as JSON straight onto the end of the caller's buffer. The two texts are escaped
// byte by byte, since a receiver may send anything, and the numbers go through to_chars, which no
// locale affects.
void appendJsonText(QByteArray &out, const QByteArray &text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x80) {
            // Two hex digits are enough for one byte: 0x1f ends in 001f, 0xe9 in 00e9.
            const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 15]};
            out.append(escape, sizeof escape);
        } else {
            out += c;
        }
    }
    out += '"';
}

// The key brings its own comma, quotes and colon.
void appendNumber(QByteArray &out, const char *key, qint32 value)
{
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(key, qsizetype(std::strlen(key)));
    out.append(digits, end - digits);
}
} // namespace

void appendFixJson(QByteArray &out, const GpsFix &fix)
{
    out += "{\"time\":";
    appendJsonText(out, fix.time);
    out += ",\"date\":";
    appendJsonText(out, fix.date);
    appendNumber(out, ",\"lon\":", fix.lon);
    appendNumber(out, ",\"lat\":", fix.lat);
    appendNumber(out, ",\"speed\":", fix.speed);
    appendNumber(out, ",\"heading\":", fix.heading);
    appendNumber(out, ",\"height\":", fix.height);
    out += "}\n";
}
