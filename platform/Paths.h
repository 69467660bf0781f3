// Paths and the last system error. Paths inside the module are Windows-1251
// like every other text; the file system sees UTF-8 (NativePath), so a name
// with a character outside 1251 reads back with '?' in its place.
//
// The host executable's path is the process's own file unless the host says
// where it is "installed" (SetHostExecutablePath): the settings and help files
// lie beside it. The last-error code is per thread, as the platform's is; the
// routines of this layer that fail set it, and callers may set it themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Export.h"

namespace platform {

// The full path of the host executable: what SetHostExecutablePath last set,
// else /proc/self/exe resolved (on Windows: what the process's program says
// through kHostExecutableExport, else its file). Empty when none is known.
EVALON_PLATFORM_API std::string HostExecutablePath();
// Whether HostExecutablePath spells the real path: false when a character of
// the process's own file name has no letter in 1251 (and, on Windows, no
// short 8.3 name spells it either), so that the path has '?' in its place
// and names no file of the host's. A path the host set or said is exact.
EVALON_PLATFORM_API bool HostExecutablePathExact();
// A path as the system gives it (UTF-8) in 1251, as the module's file
// calls take it: the path itself where 1251 spells it; on Windows else its
// short form (the wide API's GetShortPathNameW, for the longest part of
// it that exists) where that spells it; else with '?' for what cannot be
// spelled, and exact false.
EVALON_PLATFORM_API std::string SpelledPath(std::string_view utf8Path, bool& exact);
// Overrides the host executable's path (an empty path restores the default).
EVALON_PLATFORM_API void SetHostExecutablePath(const std::string& path);
// The function a Windows host program exports to tell the module where it is
// "installed" (platform/win32/Paths.cpp): const char* Name(), 1251.
inline constexpr const char* kHostExecutableExport = "EvalonHostExecutable";

// The full path of the shared object (module, library or program) that holds
// the given address, from the dynamic loader; empty when the address lies in
// none.
EVALON_PLATFORM_API std::string ModuleFilePath(const void* addressInModule);

// The thread's last system error code (0: none).
EVALON_PLATFORM_API std::uint32_t LastErrorCode();
EVALON_PLATFORM_API void SetLastErrorCode(std::uint32_t code);
// The error of a file that is no regular file where one is needed (a device,
// a FIFO, a socket): a code of the platform's own beside the system's codes
// (Windows keeps this bit for codes of applications), which SystemErrorText
// words as well.
inline constexpr std::uint32_t kErrorNotRegularFile = 0x20000001;

// The system's message text for an error code (errno values), in 1251, in
// Russian: the system's own where it has Russian messages, else ours for the
// errors met with files (no such file, access denied, disk full, a directory,
// ...), else the system's text as it is. Empty for 0.
EVALON_PLATFORM_API std::string SystemErrorText(std::uint32_t code);

// A 1251 path as the file system spells it (UTF-8), and back.
EVALON_PLATFORM_API std::string NativePath(std::string_view path1251);
EVALON_PLATFORM_API std::string FromNativePath(std::string_view nativePath);

}  // namespace platform
