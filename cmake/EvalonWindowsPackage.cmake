# What Windows users get, two zips made by cpack (scripts/build-win32 makes
# both; tests/win32 unpacks and checks them):
#
# - Evalon-<version>-win32.zip, the module package for a user of the real
#   host: the module (its debugging sections stripped) and a readme, Russian
#   then English. It carries no file named like one of the host's own (its
#   help file above all): copied into the host's folder it replaces nothing.
# - Evalon-<version>-win32-trial.zip, the trial kit for someone without the
#   host: the stand-in host (evalon-host.exe, Quandle.dll and the C++
#   runtime they share), the module, the stand-in's help under the name the
#   module opens, the sample recording, a .bat that opens it in the window
#   and one that runs the batch job, and a readme.
#
#   cmake --build build-win32 --target package      (or: cpack in build-win32)
#
# The readmes are UTF-8 with a byte order mark, the .bat files ASCII, all
# with CR LF, as the files hold them.

# A text of help/win32 with the version put in, byte for byte otherwise.
function(evalon_versioned_text name out)
  file(READ ${PROJECT_SOURCE_DIR}/help/win32/${name} text)
  string(REPLACE "@VERSION@" "${PROJECT_VERSION}" text "${text}")
  set(path ${PROJECT_BINARY_DIR}/package-texts/${name})
  file(WRITE ${path} "${text}")
  set(${out} ${path} PARENT_SCOPE)
endfunction()
evalon_versioned_text(readme-module.txt evalon_module_readme)
evalon_versioned_text(readme-trial.txt evalon_trial_readme)

# Strips the debugging sections of files installed into the package root.
function(evalon_strip_installed component)
  set(files ${ARGN})
  install(CODE "foreach(f ${files})
    execute_process(COMMAND ${CMAKE_STRIP} --strip-debug \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${f}\")
  endforeach()" COMPONENT ${component})
endfunction()

# The module package.
install(FILES $<TARGET_FILE:Evalon> DESTINATION . COMPONENT module)
install(FILES ${evalon_module_readme} DESTINATION . RENAME readme.txt COMPONENT module)
evalon_strip_installed(module Evalon.dll)

# The trial kit.
install(FILES $<TARGET_FILE:evalon-host> $<TARGET_FILE:Quandle> $<TARGET_FILE:Evalon>
              ${_evalon_mingw_runtime_dlls}
        DESTINATION . COMPONENT trial)
install(FILES ${PROJECT_SOURCE_DIR}/help/Movaro.html DESTINATION . RENAME Movaro.hlp COMPONENT trial)
install(FILES ${PROJECT_SOURCE_DIR}/samples/feeder.cfg ${PROJECT_SOURCE_DIR}/samples/feeder.dat
              ${PROJECT_SOURCE_DIR}/help/win32/open-sample.bat ${PROJECT_SOURCE_DIR}/help/win32/run-batch.bat
        DESTINATION . COMPONENT trial)
install(FILES ${evalon_trial_readme} DESTINATION . RENAME readme.txt COMPONENT trial)
evalon_strip_installed(trial evalon-host.exe Quandle.dll Evalon.dll)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Evalon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL module trial)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_ARCHIVE_MODULE_FILE_NAME Evalon-${PROJECT_VERSION}-win32)
set(CPACK_ARCHIVE_TRIAL_FILE_NAME Evalon-${PROJECT_VERSION}-win32-trial)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(CPack)
