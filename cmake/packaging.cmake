# Installation into the system's folders and the Debian package (script/package builds it).
# The install rules hold for every build; what only a package needs (icons rendered from the SVG,
# compressed manual pages, the check of the built package) comes with SORVAK_SYSTEM_INSTALL.
include(GNUInstallDirs)

set(SORVAK_APP_ID org.sorvak.Sorvak)
set(SORVAK_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(SORVAK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/sorvak)
set(SORVAK_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

install(TARGETS sorvak sorvak-board RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${SORVAK_PACKAGING_DIR}/${SORVAK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SORVAK_PACKAGING_DIR}/${SORVAK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${SORVAK_PACKAGING_DIR}/${SORVAK_APP_ID}.svg DESTINATION ${SORVAK_ICON_DIR}/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${SORVAK_PACKAGING_DIR}/copyright
        DESTINATION ${SORVAK_DOC_DIR})

if(NOT SORVAK_SYSTEM_INSTALL)
  return()
endif()

# Installed into /usr/bin, which root may write to: the workspace is always the user's data
# folder, never the program's own folder.
target_compile_definitions(sorvak_app PRIVATE SORVAK_SYSTEM_INSTALL)

# Files made from the sources: the icon in the sizes desktops look for, and the manual pages and
# changelog compressed as Debian wants them. Built with the programs (ALL).
find_program(SORVAK_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(SORVAK_GZIP gzip REQUIRED)
set(generated ${CMAKE_BINARY_DIR}/packaging)
set(generated_files)
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${generated}/icons/${size}x${size}/${SORVAK_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}x${size}
    COMMAND ${SORVAK_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${SORVAK_PACKAGING_DIR}/${SORVAK_APP_ID}.svg
    DEPENDS ${SORVAK_PACKAGING_DIR}/${SORVAK_APP_ID}.svg
    VERBATIM)
  list(APPEND generated_files ${png})
  install(FILES ${png} DESTINATION ${SORVAK_ICON_DIR}/${size}x${size}/apps)
endforeach()
# gzip -n: no name or time stamp inside, so the package is the same from one build to the next.
foreach(source sorvak.1 sorvak-board.1 changelog)
  set(gz ${generated}/${source}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${SORVAK_GZIP} -9 -n -c ${SORVAK_PACKAGING_DIR}/${source} > ${gz}
    DEPENDS ${SORVAK_PACKAGING_DIR}/${source}
    VERBATIM)
  list(APPEND generated_files ${gz})
endforeach()
add_custom_target(sorvak_package_files ALL DEPENDS ${generated_files})
install(FILES ${generated}/sorvak.1.gz ${generated}/sorvak-board.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${generated}/changelog.gz DESTINATION ${SORVAK_DOC_DIR})

# The package needs the programs and these files only; the tests are not built for it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorvak)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Sorvak developers <sorvak@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "operator program for an LED display board")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Sorvak prepares what one LED display board of 256 x 48 pixels (red, green
and yellow) shows and sends it there: a schedule of up to 40 pictures and data
screens, data screens with live accident-free day counters, clock, temperature
and humidity, pictures made from formatted Korean text, and the board's
settings. The board is reached over a serial port or TCP.
.
The package also holds sorvak-board, a virtual board for trying the program
without a board.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the library scan cannot see them: the Nanum fonts standing in for the
# Windows Korean fonts and the Korean texts of Qt's own dialog buttons. The platform plugins
# (xcb, offscreen) ship in libqt6gui6, which the scan finds. Wayland sessions run the program
# natively with qt6-wayland, or through XWayland without it. The SQLite driver of the play log
# is a Qt plugin, loaded at run time as well.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum, qt6-translations-l10n, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/deb)
include(CPack)

# The check of the built package: script/package --check runs it through CTest (label package).
add_test(NAME package
  COMMAND ${SORVAK_PACKAGING_DIR}/check-package ${CMAKE_BINARY_DIR}/deb)
set_tests_properties(package PROPERTIES LABELS package TIMEOUT 600)
