# What a Windows user gets: Evalon-<version>-win32.zip with the module (its
# debugging sections stripped), the help file under the name the module
# opens, and a short Russian readme (UTF-8 with a byte order mark, CR LF).
#
#   cmake --build build-win32 --target package      (or: cpack in build-win32)
install(FILES $<TARGET_FILE:Evalon> DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/help/Movaro.html DESTINATION . RENAME Movaro.hlp)
install(FILES ${PROJECT_SOURCE_DIR}/help/readme-win32.txt DESTINATION . RENAME readme.txt)
install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --strip-debug
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/Evalon.dll\")")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Evalon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Evalon-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(CPack)
