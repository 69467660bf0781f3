// Files and folders as the settings file and the About box need them, over
// the system's own calls: one body per system (platform/posix/Files.cpp for POSIX
// systems, platform/win32/Files.cpp for Windows). Whole files are read with
// platform/FileRead.h, written with platform/AtomicFile.h.
//
// Paths are native (as the file system spells them, platform/Paths.h).
// Failures are the system's error codes, errno values on POSIX systems and
// GetLastError values on Windows, which SystemErrorText words; nothing
// throws but std::bad_alloc.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Export.h"

namespace platform {

// What tells one version of a regular file on disk from another: the file
// itself (device and file number) and its size and time of change.
struct FileStamp {
  bool exists = false;  // a regular file is there
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's units
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

EVALON_PLATFORM_API FileStamp StampOf(const std::string& nativePath);

// The folder that holds a path ("." for a bare name).
EVALON_PLATFORM_API std::string FolderOf(const std::string& nativePath);
// Whether a file may be made in the folder that holds nativePath.
EVALON_PLATFORM_API bool FolderWritable(const std::string& nativePath);
// Makes a folder and the folders above it that are missing: 0, or the
// system's code.
EVALON_PLATFORM_API int MakeFolders(const std::string& nativeFolder);
// Whether a write failed for where the file is (its folder refuses it or is
// missing, the name cannot be a file), not for what was written.
EVALON_PLATFORM_API bool IsPlaceError(int error);

// Where a program keeps a settings file for the user, when its own folder
// refuses it (1251): XDG_CONFIG_HOME (else ~/.config) / evalon / fileName;
// on Windows %APPDATA%\evalon\fileName.
EVALON_PLATFORM_API std::string UserSettingsPath(const std::string& fileName);

}  // namespace platform
