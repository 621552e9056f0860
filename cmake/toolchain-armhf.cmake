# SPDX-License-Identifier: GPL-3.0-or-later
# 32-bit ARM with hardware floating point (Debian's armhf), the phones' and
# small boards' kind: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake
# (scripts/orvane cross armhf sets it all up).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(ORVANE_CROSS_TRIPLET arm-linux-gnueabihf)
set(ORVANE_CROSS_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/OrvaneCrossToolchain.cmake)
