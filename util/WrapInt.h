// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 32-bit arithmetic as the phone's ARM core does it: sums and products wrap
// modulo 2^32, and a double converted to int saturates. Written with unsigned
// operations so that the compiler sees no signed overflow.

#include <cmath>
#include <cstdint>
#include <limits>

inline int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t wrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Division truncating toward zero; INT_MIN / -1 wraps to INT_MIN. A zero
// divisor is a programmer's mistake upstream (maps with zero divisors are
// refused at load); it yields 0 instead of trapping.
inline int32_t wrapDiv(int32_t a, int32_t b)
{
    if (b == 0)
        return 0;
    if (b == -1)
        return wrapSub(0, a);
    return a / b;
}

// trunc() of a double into int32, saturating like the hardware conversion.
inline int32_t truncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
