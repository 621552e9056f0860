// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstddef>

// The value of a hexadecimal digit of a checksum, either case, or -1 for any
// other byte. From a table: the digits follow no pattern, and comparisons
// with their ranges would be guessed wrong for about every other line.
inline int nmeaHexDigit(char c)
{
    static constexpr std::array<signed char, 256> values = [] {
        std::array<signed char, 256> table{};
        for (int b = 0; b < 256; ++b)
            table[size_t(b)] = static_cast<signed char>(b >= '0' && b <= '9'   ? b - '0'
                                                        : b >= 'A' && b <= 'F' ? b - 'A' + 10
                                                        : b >= 'a' && b <= 'f' ? b - 'a' + 10
                                                                               : -1);
        return table;
    }();
    return values[static_cast<unsigned char>(c)];
}
