# Installation under any prefix (cmake --install, make install PREFIX=...)
# and the Debian package (make deb). Included by the top CMakeLists.txt once
# every target is defined.

# Compressed as Debian wants its manual pages and change logs: best
# compression, no name or time stamp in the header.
function(cb_gzip out in)
  add_custom_command(OUTPUT ${out}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" cb_gzip ${in} ${out}
    DEPENDS ${in} VERBATIM)
endfunction()
cb_gzip(${CMAKE_BINARY_DIR}/cuttlebox.1.gz ${CMAKE_BINARY_DIR}/cuttlebox.1)

# The package's change log, and the AppStream release, from the project's
# version and release date.
execute_process(COMMAND date -u -R -d ${CB_RELEASE_DATE}
                OUTPUT_VARIABLE CB_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(CB_PACKAGE_MAINTAINER "Veldra <cuttlebox@veldra.org>" CACHE STRING "The package's maintainer")
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
cb_gzip(${CMAKE_BINARY_DIR}/packaging/changelog.gz ${CMAKE_BINARY_DIR}/packaging/changelog)
# The launcher and the software centre's page, named by the desktop entry's id.
configure_file(${CMAKE_CURRENT_LIST_DIR}/cuttlebox.desktop.in
               ${CMAKE_BINARY_DIR}/packaging/${CB_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/cuttlebox.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${CB_APP_ID}.metainfo.xml @ONLY)
add_custom_target(cb_package_files ALL DEPENDS
  ${CMAKE_BINARY_DIR}/cuttlebox.1.gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_dependencies(cb_package_files cb_cli_doc_files)

# The executable; the modules it loads (the program, the web engine) are
# read-only data to the system, as any dlopen()ed object.
set(CB_MODULE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(TARGETS cuttlebox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS cuttlebox_program LIBRARY DESTINATION ${CB_INSTALL_MODULEDIR} PERMISSIONS ${CB_MODULE_PERMISSIONS})
if(TARGET cuttlebox_web)
  install(TARGETS cuttlebox_web LIBRARY DESTINATION ${CB_INSTALL_MODULEDIR} PERMISSIONS ${CB_MODULE_PERMISSIONS})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/help/ DESTINATION ${CB_INSTALL_HELPDIR})
install(FILES ${CMAKE_BINARY_DIR}/cuttlebox.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/cuttlebox.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME cuttlebox)

# Desktop integration: the launcher, its icons, the software centre's page.
install(FILES ${CMAKE_BINARY_DIR}/packaging/${CB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${CB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/src/app/icons/cuttlebox.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${CB_APP_ID}.svg)
foreach(size ${CB_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${CB_APP_ID}.png)
endforeach()

# What Debian asks of every package: its copyright and its change log.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/cuttlebox)

# The Debian package: cpack -G DEB in the build folder (make deb).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cuttlebox)
set(CPACK_PACKAGE_VENDOR Veldra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${CB_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard history manager for X11 and Wayland desktops")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: Qt's display plugins, the web engine's page
# process, and the libraries opened at the first e-mail and the first sound.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6webenginecore6-bin, libcurl4, libcanberra0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, hunspell-en-us | hunspell-dictionary, xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/WithoutLdconfig.cmake)
include(CPack)
