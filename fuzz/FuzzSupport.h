// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target shares. A target is one function,
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
// run by libFuzzer (ORVANE_FUZZ builds) or by the replay of its corpus that
// the normal test command runs (FuzzReplay.cpp).

// The GUI application that fonts and painting need, offscreen, made once.
void fuzzApplication();
// The input as a file of its own (one per target process and suffix, written
// anew each time), for readers that take a path.
QString fuzzInputFile(const uint8_t *data, size_t size, const char *suffix);
// A property of the target that does not hold: says which and aborts, so that
// libFuzzer keeps the input and the replay fails.
[[noreturn]] void fuzzPropertyFailed(const char *property);
inline void fuzzCheck(bool holds, const char *property)
{
    if (!holds)
        fuzzPropertyFailed(property);
}
