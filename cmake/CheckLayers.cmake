# The layers of the sources, checked: every #include "..." of a file goes
# only to the folders its own folder may use (the table below), and only the
# Qt back-end and the window mode include a Qt header. A folder of sources
# that the table does not name fails as well, so that a new folder is given
# its place.
#
#   cmake -DROOT=<checkout> -P cmake/CheckLayers.cmake
#
# Prints every wrong arrow as "file: #include "target" (folder may use: ...)"
# and fails when there is one. Tests, benchmarks and fuzz targets stand above
# every layer and are not checked.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: -DROOT=<checkout> is required")
endif()

# The declarations of the host's interfaces in plugin/: the one truth of the
# binary boundary, which the host stand-in implements from the same headers.
set(abi plugin/CallConv.h plugin/Exports.h plugin/HostShell.h plugin/Quandle.h)
# The host may call the system itself; on Windows it includes <windows.h> as
# the platform's Windows bodies do.
set(windows_api platform/win32/WindowsApi.h)
set(host_lower host/quandle host/shell host/loader host/recordings ${abi} ${windows_api})

# folder (or file) -> the folders (or files) it may include from. A folder
# stands for the files directly in it, not for its subfolders.
set(layer_support          support)
set(layer_expr             expr support)
set(layer_platform         platform support)
set(layer_platform/headless platform/headless platform support)
set(layer_platform/qt      platform/qt platform support)
set(layer_platform/win32   platform/win32 platform support)
set(layer_support/app      support/app platform support)
set(layer_plugin           plugin platform support/app support)
set(layer_plugin/Evalon.cpp dialog plugin platform support/app support)
set(layer_dialog           dialog plugin expr platform support/app support)
set(layer_dialog/version   dialog/version platform support)
set(layer_host/quandle     host/quandle ${abi} ${windows_api} platform support)
set(layer_host/shell       host/shell ${abi} ${windows_api} support)
set(layer_host/loader      host/loader ${abi} ${windows_api} support)
set(layer_host/recordings  host/recordings ${abi} ${windows_api} platform support)
set(layer_host/automation  host/automation ${windows_api} platform support)
set(layer_host/session     host/session ${host_lower} platform support)
set(layer_host/batch       host/batch host/session host/automation ${host_lower} platform/headless platform support)
set(layer_host/gui         host/gui host/session ${host_lower} platform/qt platform support)
set(layer_host/app         host/app host/batch host/gui host/session ${host_lower} platform support)

# Where a Qt header may be included.
set(qt_folders platform/qt host/gui)

set(top_folders support expr platform plugin dialog host)

set(failures "")
set(checked 0)
foreach(top IN LISTS top_folders)
  if(NOT IS_DIRECTORY ${ROOT}/${top})
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${top}/*.cpp ${ROOT}/${top}/*.h)
  foreach(file IN LISTS sources)
    get_filename_component(folder ${file} DIRECTORY)
    if(DEFINED layer_${file})
      set(allowed ${layer_${file}})
    elseif(DEFINED layer_${folder})
      set(allowed ${layer_${folder}})
    else()
      list(APPEND failures "${file}: its folder ${folder} has no place among the layers")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(target ${CMAKE_MATCH_1})
        get_filename_component(target_folder ${target} DIRECTORY)
        if(NOT target IN_LIST allowed AND NOT target_folder IN_LIST allowed)
          list(JOIN allowed " " may)
          list(APPEND failures "${file}: #include \"${target}\" (${folder} may use: ${may})")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*|Qt[A-Za-z]*/[^>]*)>")
        if(NOT folder IN_LIST qt_folders)
          list(JOIN qt_folders " " where)
          list(APPEND failures "${file}: #include <${CMAKE_MATCH_1}> (Qt only in: ${where})")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(LENGTH failures count)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "CheckLayers: ${count} wrong arrow(s) between the layers:\n  ${text}")
endif()
message(STATUS "CheckLayers: the includes of ${checked} files keep to their layers")
