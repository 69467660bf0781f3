# The 32-bit x86 build: the module, the host's libraries and every test that
# needs no GUI, compiled with -m32 (where the boundary is stdcall).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
# SSE2 arithmetic: doubles are computed in double precision, as on 64-bit,
# not in the x87 unit's wider registers (results would then differ between
# the builds by the rounding of intermediates). The calling convention is
# unchanged: floating-point results still come back in st(0).
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(EVALON_GTEST_FROM_SOURCE ON CACHE BOOL "" FORCE)
set(EVALON_BUILD_QT OFF CACHE BOOL "" FORCE)
set(EVALON_BUILD_BENCH OFF CACHE BOOL "" FORCE)
# i686 programs run natively on the x86_64 build machine: build-time tools
# (the version resource generator) and test discovery run them directly.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env)
# GCC 12 with -m32 -O2 reports a null dereference inside libstdc++'s
# istreambuf_iterator (a false positive in the library's own header). The
# 64-bit build keeps the warning; here it is switched off after every other
# flag, so that -Werror still holds for everything else.
set(CMAKE_CXX_COMPILE_OBJECT
  "<CMAKE_CXX_COMPILER> <DEFINES> <INCLUDES> <FLAGS> -Wno-null-dereference -o <OBJECT> -c <SOURCE>")
