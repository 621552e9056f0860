# SPDX-License-Identifier: GPL-3.0-or-later
# What the two cross toolchains share (toolchain-armhf.cmake and
# toolchain-arm64.cmake set ORVANE_CROSS_TRIPLET and ORVANE_CROSS_QEMU, then
# include this). The target's libraries are Debian's multi-arch development
# packages (qt6-base-dev:ARCH, ...): they live in the host's own root, under
# /usr/lib/TRIPLET, beside the host's, and the compiler is
# crossbuild-essential-ARCH's TRIPLET-g++.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${ORVANE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ORVANE_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ORVANE_CROSS_TRIPLET})

# Libraries, headers and package files of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(PKG_CONFIG_EXECUTABLE ${ORVANE_CROSS_TRIPLET}-pkg-config CACHE FILEPATH "pkg-config of the target")

# Qt's code generators (moc, rcc, uic) run on the host: they are the host's
# qt6-base-dev-tools, found through the host's Qt.
set(QT_HOST_PATH /usr CACHE PATH "The host's Qt, whose moc, rcc and uic the build runs")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake CACHE PATH "The host Qt's CMake files")

# Tests and build steps that run a target program run it through user-mode
# emulation. The multi-arch packages put the target's loader where its
# programs look for it (/lib/ld-linux-*.so.*) and its libraries in the
# multi-arch folders of the host's own root, so that root is the emulator's
# library prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVANE_CROSS_QEMU} -L / CACHE STRING "Runs a target program on the host")
