# Installs the build into a fresh prefix, moves the installed tree elsewhere
# (the run paths are relative) and runs the program from there with no
# display and nothing on the library path: the batch mode on the sample
# recording, and --help and --version.
#   cmake -DBUILD=<build dir> -DPREFIX=<scratch dir> -DSAMPLE=<recording>
#         -DWINDOWS=<ON|OFF> -P InstallCheck.cmake
set(moved ${PREFIX}-moved)
file(REMOVE_RECURSE ${PREFIX} ${moved})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(status)
  message(FATAL_ERROR "cmake --install failed (${status}): ${errors}")
endif()

set(expected bin/evalon-host lib/evalon/evalon-host lib/evalon/Evalon.so lib/evalon/libQuandle.so
  lib/evalon/libplatform.so lib/evalon/evalon-settings-per-user)
if(WINDOWS)
  list(APPEND expected lib/evalon/libplatform_qt.so lib/evalon/Movaro.hlp
    share/applications/evalon-host.desktop share/icons/hicolor/scalable/apps/evalon-host.svg
    share/mime/packages/evalon.xml)
endif()
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(WINDOWS)
  # The entry opens .cff recordings (a type of our own, shipped), CSV and JSON.
  file(READ ${PREFIX}/share/applications/evalon-host.desktop entry)
  string(REGEX MATCH "\nMimeType=[^\n]*" mime "${entry}")
  foreach(type application/x-comtrade-cff text/csv application/json)
    string(FIND "${mime}" "${type}" at)
    if(at LESS 0)
      message(FATAL_ERROR "the desktop entry does not open ${type}: ${mime}")
    endif()
  endforeach()
  file(READ ${PREFIX}/share/mime/packages/evalon.xml types)
  if(NOT types MATCHES "type=\"application/x-comtrade-cff\"" OR NOT types MATCHES "pattern=\"\\*\\.cff\"")
    message(FATAL_ERROR "share/mime/packages/evalon.xml does not define the .cff type")
  endif()
endif()
foreach(file evalon-host Evalon.so libplatform.so)
  file(READ_ELF ${PREFIX}/lib/evalon/${file} RUNPATH runpath)
  if(NOT runpath STREQUAL "$ORIGIN")
    message(FATAL_ERROR "${file}: run path \"${runpath}\", not \"$ORIGIN\"")
  endif()
endforeach()

file(RENAME ${PREFIX} ${moved})
# The user's configuration folder (where the module keeps its settings when
# its folder refuses them) is one of the test's, never the real one.
set(config ${PREFIX}-config)
file(REMOVE_RECURSE ${config})
file(MAKE_DIRECTORY ${config})
set(clean ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
  --unset=LD_LIBRARY_PATH XDG_CONFIG_HOME=${config})
function(run expect)
  execute_process(COMMAND ${clean} ${moved}/bin/evalon-host ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "${expect}")
    message(FATAL_ERROR "evalon-host ${ARGN}: status ${status}\n${out}${err}")
  endif()
  message(STATUS "evalon-host ${ARGN}: ${out}")
endfunction()
run("signal short=\"ВС-1\" long=\"U1\\*I1\"" calc ${SAMPLE} --expr U1*I1 --ok)
# The settings went to the user's folder, not the installed one (also as
# root, who could write there).
if(NOT EXISTS ${config}/evalon/Evalon.ini OR EXISTS ${moved}/lib/evalon/Evalon.ini)
  message(FATAL_ERROR "the settings are not the user's: ${config}/evalon/Evalon.ini missing or "
    "${moved}/lib/evalon/Evalon.ini written")
endif()
run("^evalon-host [0-9.]+\nEvalon.so [0-9.]+ \\(${moved}/lib/evalon/Evalon.so\\)" --version)
run("evalon-host" --help)
file(REMOVE_RECURSE ${moved} ${config})
