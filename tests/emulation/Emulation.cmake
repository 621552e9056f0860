# SPDX-License-Identifier: GPL-3.0-or-later
# Cross builds (cmake/toolchain-*.cmake) run the target's programs through
# the user-mode emulator of CMAKE_CROSSCOMPILING_EMULATOR; binfmt_misc is not
# assumed. CTest does so for the test programs. Tests that start a target
# program themselves (orvane, orvanetool, or themselves again) get wrappers
# in BUILD/emulated/ that do it the same way:
#   BUILD/emulated/orvane, BUILD/emulated/orvanetool   the two programs
#   BUILD/emulated/run PROGRAM ARGS...                 any target program
# Each target program gets the QProcess shim (QemuPidfdShim.cpp) preloaded.
# Time bounds stretch by ORVANE_TEST_TIME_FACTOR under emulation: CTest's
# time-outs and QtTest's per-function one (tests/CMakeLists.txt), the tests'
# own waits through TestSupport's timeScaled().
set(ORVANE_TEST_TIME_FACTOR 1)
if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "a cross build runs its tests through CMAKE_CROSSCOMPILING_EMULATOR (cmake/toolchain-*.cmake sets it)")
endif()
# Measured on one machine: tests that compute run 8 to 20 times slower under
# qemu-user than natively (search/test_names_buffer 7 s, 105 s on armhf),
# those that mostly wait 1 to 4 times; none comes near a stretched bound.
set(ORVANE_TEST_TIME_FACTOR 10)

add_library(orvane_qemu_pidfd_shim SHARED ${CMAKE_CURRENT_LIST_DIR}/QemuPidfdShim.cpp)
target_link_libraries(orvane_qemu_pidfd_shim PRIVATE ${CMAKE_DL_LIBS})
set(emulator ${CMAKE_CROSSCOMPILING_EMULATOR} -E LD_PRELOAD=$<TARGET_FILE:orvane_qemu_pidfd_shim>)
list(JOIN emulator " " emulator_line)

set(emulated_dir ${CMAKE_BINARY_DIR}/emulated)
file(GENERATE OUTPUT ${emulated_dir}/run CONTENT "#!/bin/sh\nexec ${emulator_line} \"$@\"\n"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
foreach(program orvane orvanetool)
  file(GENERATE OUTPUT ${emulated_dir}/${program}
       CONTENT "#!/bin/sh\nexec ${emulator_line} $<TARGET_FILE:${program}> \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(ORVANE_EMULATED_RUN ${emulated_dir}/run)
