# The Windows build: 32-bit x86 Windows through Debian's MinGW-w64 cross
# compiler (the POSIX thread model, whose C++ runtime has std::mutex), run
# and tested under Wine (scripts/build-win32, scripts/test-win32).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(EVALON_MINGW i686-w64-mingw32)
set(CMAKE_C_COMPILER ${EVALON_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${EVALON_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${EVALON_MINGW}-windres)
set(CMAKE_DLLTOOL ${EVALON_MINGW}-dlltool)
set(CMAKE_OBJDUMP ${EVALON_MINGW}-objdump)
# SSE2 arithmetic, as in the -m32 build: doubles are computed in double
# precision, not in the x87 unit's wider registers, so results match the
# Linux builds. Floating-point results still come back in st(0).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_FIND_ROOT_PATH /usr/${EVALON_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(EVALON_GTEST_FROM_SOURCE ON CACHE BOOL "" FORCE)
set(EVALON_BUILD_QT OFF CACHE BOOL "" FORCE)

# Programs run under Wine: test discovery, the tests and build-time tools.
# scripts/wine-run gives Wine its prefix, locale and quiet defaults.
get_filename_component(_evalon_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${_evalon_root}/scripts/wine-run)
