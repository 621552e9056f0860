# What `cmake --install` lays out and `cpack -G DEB` packages:
#   bin/orvane, bin/orvanetool
#   lib/orvane/orvanetool-draw.so  orvanetool's drawing commands (its place
#                          relative to bin/ is compiled into orvanetool)
#   lib/orvane/orvanetool-convert.so  its converter, where built with it
#   share/orvane/res/      the styles and the viewer's two pictures
#   share/orvane/data/     the OpenStreetMap extract of the Beijing demo map
#   share/orvane/scripts/  make-demo-root (and the make-demo-maps and the
#                          demo-bluetooth stand-ins it installs)
#   share/doc/orvane/      README and the data's source and licence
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
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${ORVANE_DOC})
install(FILES ${CMAKE_SOURCE_DIR}/data/README.md DESTINATION ${ORVANE_DOC} RENAME README.data.md)
install(FILES ${CMAKE_SOURCE_DIR}/data/ODbL-1.0.txt DESTINATION ${ORVANE_DOC})

# The Debian package. Its run-time dependencies are read off the installed
# binaries (dpkg-shlibdeps); the font is loaded by name, so it is named here.
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_CONTACT "Orvane developers <maintainers@orvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "The viewer orvane opens maps of its own .mapdata format in a 240 by 320 window;\n"
  "orvanetool converts OpenStreetMap, Shapefile, GeoJSON and GeoPackage data to such maps,\n"
  "prints, renders and searches them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-unifont")
set(CPACK_GENERATOR DEB)
include(CPack)
