# The 32-bit x86 build: the module, the host's libraries and every test that
# needs no GUI, compiled with -m32 (where the boundary is stdcall).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(EVALON_GTEST_FROM_SOURCE ON CACHE BOOL "" FORCE)
set(EVALON_BUILD_QT OFF CACHE BOOL "" FORCE)
set(EVALON_BUILD_BENCH OFF CACHE BOOL "" FORCE)
