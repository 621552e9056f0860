# SPDX-License-Identifier: GPL-3.0-or-later
# The man pages orvane.1 and orvanetool.1 (BUILD/man/), made by help2man from
# the programs' own --help and --version; cmake/man-page-sections lays out
# what help2man cannot (orvane's options, a section for each command of
# orvanetool), and the checked-in parts of man/*.h2m add the exit status, the
# environment and the files; so the pages follow the programs. The built
# programs run at build time: a cross build, or a machine without help2man or
# python3, builds no pages (and installs none).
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
# One locale for the help texts and the pages.
set(run_env ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen)

# orvane_man_page(PROGRAM "WHAT IT IS" [TARGETS ITS HELP NEEDS...])
function(orvane_man_page target name)
  set(page ${man_dir}/${target}.1)
  set(made ${man_dir}/${target}-sections.h2m)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND ${run_env} ${PYTHON3} ${CMAKE_SOURCE_DIR}/cmake/man-page-sections $<TARGET_FILE:${target}> ${made}
    COMMAND ${run_env} ${HELP2MAN} --no-info --section 1 --source "Orvane ${PROJECT_VERSION}" --name ${name}
            --include ${CMAKE_SOURCE_DIR}/man/${target}.h2m --include ${made} --output ${page} $<TARGET_FILE:${target}>
    DEPENDS ${target} ${ARGN} ${CMAKE_SOURCE_DIR}/man/${target}.h2m ${CMAKE_SOURCE_DIR}/cmake/man-page-sections
    COMMENT "Man page ${target}.1"
    VERBATIM)
  set(ORVANE_MAN_PAGES ${ORVANE_MAN_PAGES} ${page} PARENT_SCOPE)
endfunction()

orvane_man_page(orvane "offline map viewer with GPS for a 240x320 touch screen")
orvane_man_page(orvanetool "convert, inspect, render and search Orvane maps" orvanetool-draw)
add_custom_target(man_pages ALL DEPENDS ${ORVANE_MAN_PAGES})
