# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` lays out, and the Debian package (debian/) with it:
#   bin/orvane, bin/orvanetool
#   LIBDIR/orvane/orvanetool-draw.so  orvanetool's drawing commands (its place
#                          relative to bin/ is compiled into orvanetool; LIBDIR
#                          is lib, or lib/<multiarch> for the prefix /usr)
#   LIBDIR/orvane/orvanetool-convert.so  its converter, where built with it
#   share/orvane/res/      the styles and the viewer's two pictures
#   share/orvane/data/     the OpenStreetMap extract of the Beijing demo map
#   share/orvane/scripts/  make-demo-root (and the make-demo-maps and the
#                          demo-bluetooth stand-ins it installs)
#   share/doc/orvane/      README and the data's source and licence
#   share/man/man1/        orvane.1, orvanetool.1 (cmake/OrvaneManPages.cmake)
# share/orvane keeps the source tree's own layout, so the scripts find the
# pictures and the data the same way in both.
include(GNUInstallDirs)
set(ORVANE_SHARE ${CMAKE_INSTALL_DATADIR}/orvane)
set(ORVANE_DOC ${CMAKE_INSTALL_DATADIR}/doc/orvane)

install(TARGETS orvane orvanetool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS orvanetool-draw LIBRARY DESTINATION ${ORVANE_DRAWING_MODULE_DIR})
if(ORVANE_CONVERTER)
  install(TARGETS orvanetool-convert LIBRARY DESTINATION ${ORVANE_DRAWING_MODULE_DIR})
endif()
install(FILES ${ORVANE_STYLES} ${CMAKE_SOURCE_DIR}/res/menubar.png ${CMAKE_SOURCE_DIR}/res/sp.png
        DESTINATION ${ORVANE_SHARE}/res)
install(FILES ${CMAKE_SOURCE_DIR}/data/beijing-haidian-pku-tsinghua.osm DESTINATION ${ORVANE_SHARE}/data)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/make-demo-root ${CMAKE_SOURCE_DIR}/scripts/make-demo-maps
        DESTINATION ${ORVANE_SHARE}/scripts)
# The demo's simulated Bluetooth GPS receiver, which make-demo-root installs.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scripts/demo-bluetooth DESTINATION ${ORVANE_SHARE}/scripts
        USE_SOURCE_PERMISSIONS)
if(ORVANE_MAN_PAGES)
  install(FILES ${ORVANE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${ORVANE_DOC})
install(FILES ${CMAKE_SOURCE_DIR}/data/README.md DESTINATION ${ORVANE_DOC} RENAME README.data.md)
install(FILES ${CMAKE_SOURCE_DIR}/data/ODbL-1.0.txt DESTINATION ${ORVANE_DOC})
