// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QtGlobal>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Sixteen bytes of a line, compared all at once. The compilers' generic
// vectors give one instruction per comparison on any target with vector
// registers, and portable code elsewhere. A comparison gives a mask: 0xff in
// every byte that matched, 0 in the others; bits() packs it into one bit per
// byte, with the one SSE2 instruction made for that where there is one.
struct NmeaBytes16
{
    typedef unsigned char Vector __attribute__((vector_size(16)));
    struct Halves
    {
        quint64 low, high; // bytes 0-7 and 8-15, little-endian
    };

    Vector v;

    static NmeaBytes16 load(const char *at)
    {
        NmeaBytes16 b;
        std::memcpy(&b.v, at, 16);
        return b;
    }
    // Bytes [from, 16) of `at` kept, the others 0.
    static NmeaBytes16 loadFrom(const char *at, unsigned from)
    {
        static constexpr Vector index = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        NmeaBytes16 b = load(at);
        b.v &= reinterpret_cast<Vector>(index >= static_cast<unsigned char>(from));
        return b;
    }

    NmeaBytes16 equals(unsigned char c) const { return {reinterpret_cast<Vector>(v == c)}; }
    Halves halves() const { return std::bit_cast<Halves>(v); }
    // The exclusive or of the sixteen bytes.
    unsigned folded() const
    {
        const Halves h = halves();
        quint64 wide = h.low ^ h.high;
        wide ^= wide >> 32;
        wide ^= wide >> 16;
        wide ^= wide >> 8;
        return unsigned(wide & 0xff);
    }
    bool any() const
    {
        const Halves h = halves();
        return (h.low | h.high) != 0;
    }
    // Bit i set where byte i of a mask matched.
    unsigned bits() const
    {
#if defined(__SSE2__)
        return unsigned(_mm_movemask_epi8(reinterpret_cast<__m128i>(v)));
#else
        unsigned bits = 0;
        for (unsigned i = 0; i < 16; ++i)
            bits |= unsigned(v[i] >> 7) << i;
        return bits;
#endif
    }
};
