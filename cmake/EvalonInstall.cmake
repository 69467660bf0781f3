# Installing evalon-host (cmake --install), and its Debian package
# (cpack -G DEB). Included at the end of the top-level CMakeLists.txt, when
# every target exists.
#
# The host finds the module and the help file beside itself, as an installed
# host has them, so the program, the module, the host's libraries and the
# help file go together into lib/evalon under the prefix, and find each other
# through a relative run path ($ORIGIN): the installed tree can be moved
# anywhere. bin/evalon-host is a relative link to the program there (the
# program resolves its own path through the link). The desktop entry and the
# icon go where desktops look for them, with the MIME type of the .cff
# recordings the entry opens. The settings file Evalon.ini is not installed:
# the marker file beside the program (platform/ProfileFile.h) keeps it per
# user in $XDG_CONFIG_HOME/evalon/, also for root, who could write the
# installed folder (and would leave a file there that no package owns).
include(GNUInstallDirs)

set(EVALON_INSTALL_DIR lib/evalon)
set(evalon_installed)
foreach(target evalon-host Evalon Quandle platform platform_qt)
  if(TARGET ${target})
    list(APPEND evalon_installed ${target})
  endif()
endforeach()
if(NOT TARGET evalon-host)
  return()
endif()
set_target_properties(${evalon_installed} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${evalon_installed}
  RUNTIME DESTINATION ${EVALON_INSTALL_DIR}
  LIBRARY DESTINATION ${EVALON_INSTALL_DIR})
if(TARGET evalon_help)
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Movaro.hlp DESTINATION ${EVALON_INSTALL_DIR})
endif()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install-links)
file(WRITE ${PROJECT_BINARY_DIR}/install-links/evalon-settings-per-user
  "The settings of the program in this folder are kept per user (~/.config/evalon/).\n")
install(FILES ${PROJECT_BINARY_DIR}/install-links/evalon-settings-per-user DESTINATION ${EVALON_INSTALL_DIR})
file(CREATE_LINK ../${EVALON_INSTALL_DIR}/evalon-host ${PROJECT_BINARY_DIR}/install-links/evalon-host SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/install-links/evalon-host DESTINATION ${CMAKE_INSTALL_BINDIR})
if(EVALON_BUILD_QT)
  install(FILES ${PROJECT_SOURCE_DIR}/host/gui/data/evalon-host.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/host/gui/data/evalon-host.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/host/gui/data/evalon-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME evalon.xml)
endif()

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME evalon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Evalon")
set(CPACK_PACKAGE_CONTACT "Evalon maintainers <evalon@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "measurement recordings viewer with a signal-expression module")
set(CPACK_PACKAGE_DESCRIPTION
  "evalon-host opens recordings of sampled signals (COMTRADE, JSON, CSV) in\n\
windows with plots, cursors and zoom, and runs the Evalon module, which\n\
computes new signals from expressions over the recorded ones, in its menu\n\
or in a batch mode (evalon-host calc).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the files link come from dpkg-shlibdeps; the package's own
# libraries lie in its private directory. What no file links but the window
# mode needs: Qt's platform plugins, and Qt's Russian texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${EVALON_INSTALL_DIR})
if(EVALON_BUILD_QT)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
endif()
# Debug information stays in the build folder.
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
