# The layers of the sources, checked. Each rule below names what it fails on:
#
#   include  every #include "..." and every #include <...> of one of our own
#            folders goes only to the folders its own folder may use (the
#            table below);
#   qt       only the Qt back-end and the window mode include a Qt header
#            (<QWidget>, <QtCore/...>, <qstring.h>, <qcustomplot.h>);
#   windows  only the platform's Windows body includes a Windows API header
#            (<windows.h>, <commctrl.h>, ...); the host reaches the system
#            through platform/win32/WindowsApi.h;
#   link     a function declared in a header of one floor is defined on that
#            floor, not on another one (a declaration below and its body
#            above is an arrow pointing up at link time), unless the floor
#            that defines it is one of those that implement the header's
#            floor (the system-call bodies and the back-ends implement
#            platform/, the host implements the ABI headers of plugin/);
#   place    a folder of sources that the table does not name fails too, so
#            that a new folder is given its place.
#
#   cmake -DROOT=<checkout> -P cmake/CheckLayers.cmake
#
# Every wrong arrow is printed as "file: <rule>: ..." and the check fails when
# there is one. Sources are .cpp, .cc, .h, .hpp and .inl files. Tests,
# benchmarks and fuzz targets stand above every layer and are not checked.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: -DROOT=<checkout> is required")
endif()

# The declarations of the host's interfaces in plugin/: the one truth of the
# binary boundary, which the host stand-in implements from the same headers.
set(abi plugin/CallConv.h plugin/Exports.h plugin/HostShell.h plugin/Quandle.h)
# The host may call the system itself; on Windows it includes <windows.h>
# through the platform's Windows header.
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
set(layer_platform/posix   platform/posix platform support)
set(layer_app              app platform support)
set(layer_plugin           plugin platform app support)
set(layer_signals          signals plugin expr platform app support)
set(layer_dialog           dialog signals plugin expr platform app support)
set(layer_module           module dialog plugin platform app support)
set(layer_module/version   module/version platform support)
set(layer_host/quandle     host/quandle ${abi} ${windows_api} platform support)
set(layer_host/shell       host/shell ${abi} ${windows_api} support)
set(layer_host/loader      host/loader ${abi} ${windows_api} support)
set(layer_host/recordings  host/recordings ${abi} ${windows_api} platform support)
set(layer_host/automation  host/automation ${windows_api} platform support)
set(layer_host/session     host/session ${host_lower} platform support)
set(layer_host/batch       host/batch host/session host/automation ${host_lower} platform/headless platform support)
set(layer_host/gui         host/gui host/session ${host_lower} platform/qt platform support)
set(layer_host/app         host/app host/batch host/gui host/session ${host_lower} platform support)

# Where a Qt header may be included, and a Windows API header.
set(qt_folders platform/qt host/gui)
set(windows_folders platform/win32)

# floor -> the floors that may define what its headers declare.
set(implements_platform platform/posix platform/headless platform/qt platform/win32)
set(implements_plugin/CallConv.h host/quandle host/shell)
set(implements_plugin/Exports.h module host/quandle host/shell)
set(implements_plugin/HostShell.h host/quandle host/shell)
set(implements_plugin/Quandle.h host/quandle host/shell)

set(top_folders support expr platform app plugin signals dialog module host)

# Our own folders: an angle-bracketed include that starts with one of them is
# one of ours and is checked like a quoted one.
list(JOIN top_folders "|" own_roots)
set(qt_header "^(Q[A-Za-z0-9]*|Qt[A-Za-z0-9]*/.*|q[a-z0-9_]*\\.h)$")
set(windows_header
  "^(windows|win[a-z0-9_]*|commctrl|commdlg|shlwapi|shlobj|shellapi|psapi|dbghelp|objbase|ole2|oleauto|tlhelp32|imagehlp|mmsystem|richedit|uxtheme|dwmapi|versionhelpers|winsock2|ws2tcpip|ntdef|ntstatus)\\.h$")

set(failures "")
set(checked 0)

# allowed_of(<file> <out>): the folders and files <file> may include from;
# empty when its folder has no place.
function(allowed_of file out)
  get_filename_component(folder ${file} DIRECTORY)
  if(DEFINED layer_${file})
    set(${out} ${layer_${file}} PARENT_SCOPE)
  elseif(DEFINED layer_${folder})
    set(${out} ${layer_${folder}} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The names of the functions a file declares (kind "declared", a header) or
# defines (kind "defined", a source) at namespace scope: clang-format leaves
# namespace members unindented, class members are indented, and a member
# defined out of its class is Class::Name, which the name pattern leaves out.
function(namespace_function_names file kind out)
  set(name "[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&]([A-Za-z_][A-Za-z0-9_]*)\\(")
  if(kind STREQUAL "declared")
    set(first "[A-Za-z_\\[]")
    set(skip "^(using|typedef|return|static_assert|template|class|struct|enum|namespace|inline|constexpr|static|extern \"C\" {|#)")
    set(other "[{=]")  # a definition or an initialised variable
    set(pattern "^(([[][[][^]]*[]][]] )?)${name}")
  else()
    set(first "[A-Za-z_]")
    set(skip "^(using|typedef|return|static|template|class|struct|enum|namespace|#)")
    set(other ";$")  # a declaration or a statement
    set(pattern "^(())${name}")
  endif()
  file(STRINGS ${ROOT}/${file} lines REGEX "^${first}.*[A-Za-z0-9_]\\(")
  set(names "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "${skip}" AND NOT line MATCHES "${other}" AND line MATCHES "${pattern}")
      list(APPEND names ${CMAKE_MATCH_3})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The floor a header's declarations belong to: the file where the table
# names it on its own, its folder otherwise.
function(floor_of file out)
  get_filename_component(folder ${file} DIRECTORY)
  if(DEFINED implements_${file} OR DEFINED layer_${file})
    set(${out} ${file} PARENT_SCOPE)
  else()
    set(${out} ${folder} PARENT_SCOPE)
  endif()
endfunction()

foreach(top IN LISTS top_folders)
  if(NOT IS_DIRECTORY ${ROOT}/${top})
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${ROOT}
    ${ROOT}/${top}/*.cpp ${ROOT}/${top}/*.cc ${ROOT}/${top}/*.h ${ROOT}/${top}/*.hpp
    ${ROOT}/${top}/*.inl)
  foreach(file IN LISTS sources)
    get_filename_component(folder ${file} DIRECTORY)
    allowed_of(${file} allowed)
    if(NOT allowed)
      list(APPEND failures "${file}: place: its folder ${folder} has no place among the layers")
      continue()
    endif()
    list(JOIN allowed " " may)
    math(EXPR checked "${checked} + 1")
    set(own_headers "")
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(target ${CMAKE_MATCH_1})
        set(shown "\"${target}\"")
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(target ${CMAKE_MATCH_1})
        set(shown "<${target}>")
        if(target MATCHES "${qt_header}")
          if(NOT folder IN_LIST qt_folders)
            list(JOIN qt_folders " " where)
            list(APPEND failures "${file}: qt: #include ${shown} (Qt only in: ${where})")
          endif()
          continue()
        endif()
        string(TOLOWER "${target}" lower)
        if(lower MATCHES "${windows_header}")
          if(NOT folder IN_LIST windows_folders)
            list(APPEND failures
              "${file}: windows: #include ${shown} (the Windows API only in ${windows_folders}, elsewhere through ${windows_api})")
          endif()
          continue()
        endif()
        if(NOT target MATCHES "^(${own_roots})/")
          continue()  # the standard library or a package's header
        endif()
      else()
        continue()
      endif()
      get_filename_component(target_folder ${target} DIRECTORY)
      if(NOT target IN_LIST allowed AND NOT target_folder IN_LIST allowed)
        list(APPEND failures "${file}: include: #include ${shown} (${folder} may use: ${may})")
      elseif(EXISTS ${ROOT}/${target} AND NOT target_folder STREQUAL folder)
        list(APPEND own_headers ${target})
      endif()
    endforeach()

    # A body here of what a header of another floor declares.
    if(file MATCHES "\\.(cpp|cc)$" AND own_headers)
      namespace_function_names(${file} defined defined)
      foreach(header IN LISTS own_headers)
        floor_of(${header} header_floor)
        get_filename_component(header_folder ${header} DIRECTORY)
        if(folder IN_LIST implements_${header_floor} OR folder IN_LIST implements_${header_folder})
          continue()
        endif()
        namespace_function_names(${header} declared declared)
        foreach(name IN LISTS defined)
          if(name IN_LIST declared)
            list(APPEND failures
              "${file}: link: defines ${name}, which ${header} declares (a function is defined on the floor that declares it)")
          endif()
        endforeach()
      endforeach()
    endif()
  endforeach()
endforeach()

if(failures)
  list(LENGTH failures count)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "CheckLayers: ${count} wrong arrow(s) between the layers:\n  ${text}")
endif()
message(STATUS "CheckLayers: the includes and definitions of ${checked} files keep to their layers")
