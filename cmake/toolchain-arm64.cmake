# SPDX-License-Identifier: GPL-3.0-or-later
# 64-bit ARM (Debian's arm64): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-arm64.cmake
# (scripts/orvane cross arm64 sets it all up).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ORVANE_CROSS_TRIPLET aarch64-linux-gnu)
set(ORVANE_CROSS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/OrvaneCrossToolchain.cmake)
