# Project-wide helpers: compiler warnings, sanitizers, and a test declaration.

# evalon_target_defaults(<target>): the warnings and sanitizer flags every
# target of ours is built with.
function(evalon_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wformat=2 -Wimplicit-fallthrough)
  if(EVALON_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(EVALON_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=${EVALON_SANITIZE}
      -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=${EVALON_SANITIZE})
  endif()
endfunction()

# evalon_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> [FOLDER <dir>]
#                     [FILES ...]): the
# target's include root, a folder of the build that holds only its own
# folder of the sources (a link to it), or only the named FILES of it, under
# its path in the checkout (FOLDER: another folder than the current one,
# for a target that compiles a file of it in): "expr/Parser.h" is found through evalon_expr's
# root, and "platform/Backend.h" is not, unless the target links the
# platform. The repository root is on no target's path, so a floor sees the
# floors it links and no other, and the compiler enforces the layers too.
function(evalon_include_root target scope)
  cmake_parse_arguments(ARG "" "FOLDER" "FILES" ${ARGN})
  set(source_dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_FOLDER)
    set(source_dir ${ARG_FOLDER})
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${source_dir})
  set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
  if(ARG_FILES)
    set(links ${ARG_FILES})
  else()
    set(links .)
  endif()
  foreach(link IN LISTS links)
    cmake_path(APPEND root ${folder} ${link} OUTPUT_VARIABLE name)
    cmake_path(NORMAL_PATH name)
    string(REGEX REPLACE "/$" "" name "${name}")
    cmake_path(REMOVE_FILENAME name OUTPUT_VARIABLE parent)
    cmake_path(APPEND source_dir ${link} OUTPUT_VARIABLE original)
    cmake_path(NORMAL_PATH original)
    string(REGEX REPLACE "/$" "" original "${original}")
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${name})
    file(CREATE_LINK ${original} ${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# evalon_add_library(<name> <STATIC|SHARED|MODULE> SOURCES ... [PUBLIC_LIBS ...]
#                    [PRIVATE_LIBS ...])
function(evalon_add_library name kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} ${kind} ${ARG_SOURCES})
  evalon_include_root(${name} PUBLIC)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  evalon_target_defaults(${name})
endfunction()

# evalon_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...])
# One GoogleTest executable; its tests are discovered into CTest.
function(evalon_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  evalon_target_defaults(${name})
  target_compile_definitions(${name} PRIVATE
    EVALON_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    EVALON_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared"
    EVALON_BIN_DIR="${PROJECT_BINARY_DIR}/bin")
  # Test discovery splits a list-valued property, so several labels travel
  # as one ("faults-nosan"); ctest -L/-LE match them as regular expressions.
  list(JOIN ARG_LABELS "-" labels)
  if(CMAKE_CROSSCOMPILING AND WIN32)
    # Under Wine, the tests are listed when CTest runs, where scripts/test-win32
    # has made the prefix and the display, not while building.
    # GoogleTestWatcher.cpp: GoogleTest's watcher thread done starting before
    # the tests run (a program that exits while it starts dies under Wine).
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/win32/GoogleTestWatcher.cpp)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "${labels}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${labels}")
  endif()
endfunction()

# GCC 12 at -O3 (a Release build) reports -Wrestrict inside libstdc++'s
# std::string when a short literal is assigned to or prepended to a string
# (`s = "T"`, `"." + name`): the inlined _M_replace is seen with impossible
# sizes. It is a known false positive of GCC 12 (GCC bug 105329 and those
# closed as its duplicates). The files where it fires are listed here, each
# with the target that compiles it; only they, and only with GCC 12, build
# without that one warning. Called once, after every target is defined.
function(evalon_gcc12_restrict_false_positives)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 12
     OR NOT CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    return()
  endif()
  set(files
    evalon_support support/Strings.cpp
    evalon_support support/EdIzm.cpp
    evalon_support support/Prefix.cpp
    evalon_app app/VersionInfo.cpp
    platform platform/AtomicFile.cpp
    platform platform/posix/FileSystem.cpp
    evalon_dialog dialog/Accept.cpp
    Quandle host/quandle/QuandleExports.cpp
    evalon_recordings host/recordings/Comtrade.cpp
    evalon_recordings host/recordings/ComtradeAscii.cpp
    evalon_recordings host/recordings/ComtradeConfig.cpp
    evalon_recordings host/recordings/CsvRecording.cpp
    evalon_host_batch host/batch/BatchOutput.cpp
    evalon_bench_support bench/BenchSupport.cpp
    bench_recordings bench/RecordingBench.cpp
    support_units_test tests/support/EdIzmTest.cpp
    expr_tests tests/expr/FloatRoutinesTest.cpp
    signals_test tests/signals/SignalPathsTest.cpp
    platform_profile_file_test tests/platform/ProfileFileTest.cpp
    host_batch_test tests/host/batch/UnitQuantityTest.cpp
    qt_host_gui_test tests/qt/SignalPlotTest.cpp
    dialog_version_info_test tests/dialog/form/VersionInfoTest.cpp
    recordings_test tests/host/recordings/ComtradeFixture.cpp
    recordings_test tests/host/recordings/ComtradeLayoutsTest.cpp)
  while(files)
    list(POP_FRONT files target file)
    if(TARGET ${target})
      set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS -Wno-restrict)
    endif()
  endwhile()
endfunction()
