// Export macro of libplatform.so, which the host program and every module of
// the process share, and the import macro of a module's imported functions.
#pragma once

#if defined(EVALON_PLATFORM_BUILDING)
#define EVALON_PLATFORM_API __attribute__((visibility("default")))
#else
#define EVALON_PLATFORM_API
#endif

// A function a module imports from another shared library by name. On
// Windows the declaration says so (dllimport): the module then calls through
// its import table, and a function's address taken in the module is the
// library's own, not that of the jump stub the linker would otherwise put
// into the module (platform::FunctionBeside needs the library's own).
#if defined(_WIN32)
#define EVALON_IMPORTED __declspec(dllimport)
#else
#define EVALON_IMPORTED
#endif
