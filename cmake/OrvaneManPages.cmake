# SPDX-License-Identifier: GPL-3.0-or-later
# The man pages orvane.1 and orvanetool.1 (BUILD/man/), made by help2man from
# the programs' own --help and --version, each command of orvanetool's help
# a section of its own (cmake/man-page-commands), and the checked-in parts of
# man/*.h2m (exit status, environment, files), so that the pages follow the
# programs. The built programs run at build time: a cross build, or a machine
# without help2man or python3, builds no pages (and installs none).
find_program(HELP2MAN help2man)
find_program(PYTHON3 python3)
set(ORVANE_MAN_PAGES)
if(NOT HELP2MAN OR NOT PYTHON3)
  message(STATUS "help2man or python3 not found: the man pages are not built")
  return()
endif()
if(CMAKE_CROSSCOMPILING)
  message(STATUS "cross build: the man pages (which run the programs) are not built")
  return()
endif()

set(man_dir ${CMAKE_BINARY_DIR}/man)
# LC_ALL=C.UTF-8: the programs' help texts and the pages in one encoding.
set(run_env ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen)

add_custom_command(OUTPUT ${man_dir}/orvanetool.1
  COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
  COMMAND ${run_env} ${PYTHON3} ${CMAKE_SOURCE_DIR}/cmake/man-page-commands $<TARGET_FILE:orvanetool>
          ${man_dir}/orvanetool-commands.h2m
  COMMAND ${run_env} ${HELP2MAN} --no-info --section 1 --source "Orvane ${PROJECT_VERSION}"
          --name "convert, inspect, render and search Orvane maps"
          --include ${CMAKE_SOURCE_DIR}/man/orvanetool.h2m --include ${man_dir}/orvanetool-commands.h2m
          --output ${man_dir}/orvanetool.1 $<TARGET_FILE:orvanetool>
  DEPENDS orvanetool orvanetool-draw ${CMAKE_SOURCE_DIR}/man/orvanetool.h2m ${CMAKE_SOURCE_DIR}/cmake/man-page-commands
  COMMENT "Man page orvanetool.1"
  VERBATIM)
list(APPEND ORVANE_MAN_PAGES ${man_dir}/orvanetool.1)

add_custom_target(man_pages ALL DEPENDS ${ORVANE_MAN_PAGES})
