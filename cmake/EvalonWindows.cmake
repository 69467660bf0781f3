# The Windows build (cmake/mingw-w64-i686-toolchain.cmake): what differs from
# the Linux build in how targets are made.
#
# - Evalon.dll is one file: the C++ runtime is linked into it (-static), so it
#   needs nothing but Windows' own DLLs. The host stand-in and the tests share
#   one C++ runtime with Quandle.dll instead (as the Linux build shares
#   libstdc++.so): objects and exceptions of the host-side interface cross
#   between them, which two static copies of the runtime cannot carry. Those
#   runtime DLLs are copied beside the programs.
# - The header-only libraries come from Debian's packages of them, whose
#   include folder is the build machine's /usr/include: only their own
#   folders are put on the include path, never the rest of it.

set(_evalon_mingw_runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
    message(FATAL_ERROR "the MinGW-w64 runtime ${dll} was not found")
  endif()
  list(APPEND _evalon_mingw_runtime_dlls ${_path})
endforeach()
file(COPY ${_evalon_mingw_runtime_dlls} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

# A header-only package's own folder, as an interface target.
function(evalon_header_package target folder)
  set(dir ${PROJECT_BINARY_DIR}/third-party/${target})
  file(MAKE_DIRECTORY ${dir})
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing (scripts/install-deps)")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${dir}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${dir})
endfunction()
evalon_header_package(evalon_nlohmann_json nlohmann)
evalon_header_package(evalon_cli11 CLI)
add_library(nlohmann_json::nlohmann_json ALIAS evalon_nlohmann_json)
add_library(CLI11::CLI11 ALIAS evalon_cli11)
# find_package() of them, as the folders ask for them, finds these targets.
foreach(package nlohmann_json CLI11)
  set(dir ${PROJECT_BINARY_DIR}/third-party/cmake/${package})
  file(WRITE ${dir}/${package}Config.cmake "# The header-only package, as cmake/EvalonWindows.cmake made it.\n")
  file(WRITE ${dir}/${package}ConfigVersion.cmake
    "set(PACKAGE_VERSION 3.99)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
  set(${package}_DIR ${dir} CACHE PATH "" FORCE)
endforeach()

# evalon_static_runtime(<target>): links the C++ runtime and the thread
# library into the target, for a DLL that must stand alone.
function(evalon_static_runtime target)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
endfunction()

# evalon_import_library(<target> <def file>): an import library made by
# dlltool from a .def that lists stdcall functions with their decoration
# (Name@bytes): callers link against the decorated names, the DLL is asked
# for the undecorated ones (--kill-at). GNU ld's own import library of a DLL
# linked with --kill-at loses the decoration, so stdcall callers cannot use it.
function(evalon_import_library target def)
  get_filename_component(stem ${def} NAME_WE)
  set(lib ${CMAKE_CURRENT_BINARY_DIR}/lib${stem}Imports.a)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${CMAKE_DLLTOOL} --kill-at -d ${def} -l ${lib}
    DEPENDS ${def}
    COMMENT "Making the import library of ${stem}.dll from ${stem}.def")
  add_custom_target(${target}_file DEPENDS ${lib})
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${lib})
  add_dependencies(${target} ${target}_file)
endfunction()

# evalon_version_resource(<target> <description>): the target's VERSIONINFO
# resource, written from a version description (module/version/
# ModuleVersion.txt.in, configured) and compiled by windres.
enable_language(RC)
function(evalon_version_resource target description)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  set(script ${PROJECT_SOURCE_DIR}/module/version/MakeVersionRc.cmake)
  add_custom_command(OUTPUT ${rc}
    COMMAND ${CMAKE_COMMAND} -DDESCRIPTION=${description} -DOUTPUT=${rc} -P ${script}
    DEPENDS ${description} ${script}
    COMMENT "Writing the version resource of ${target}")
  target_sources(${target} PRIVATE ${rc})
endfunction()
