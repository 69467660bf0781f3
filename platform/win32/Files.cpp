// Files and folders over the Windows API (ANSI: paths in the code page of
// the process, 1251 on the systems the module runs on).
#include "platform/Files.h"

#include "platform/win32/WindowsApi.h"

#include <shlobj.h>

#include <atomic>
#include <string>

namespace platform {

namespace {

// %APPDATA% as the process's environment gives it (what the user and the
// documentation call it), else the shell's folder of that name.
std::string UserSettingsFolder() {
  char variable[MAX_PATH + 1] = {};
  const DWORD length = GetEnvironmentVariableA("APPDATA", variable, sizeof variable);
  if (length > 2 && length < sizeof variable && (variable[1] == ':' || variable[0] == '\\')) return variable;
  char folder[MAX_PATH + 1] = {};
  if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                 folder)))
    return folder;
  char temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathA(MAX_PATH, temp);
  std::string path(temp, n > 0 && n <= MAX_PATH ? n : 0);
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path.empty() ? "." : path;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

FileStamp StampOf(const std::string& nativePath) {
  HANDLE file = CreateFileA(nativePath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(file, &info) != FALSE;
  CloseHandle(file);
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
  const auto join = [](DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
  };
  return FileStamp{true, info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
                   join(info.nFileSizeHigh, info.nFileSizeLow),
                   static_cast<std::int64_t>(join(info.ftLastWriteTime.dwHighDateTime,
                                                  info.ftLastWriteTime.dwLowDateTime))};
}

bool IsFolder(const std::string& nativePath) {
  const DWORD attributes = GetFileAttributesA(nativePath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string FolderOf(const std::string& nativePath) {
  const auto slash = nativePath.find_last_of("\\/");
  if (slash == std::string::npos) {
    // "C:name" lies in the current folder of drive C.
    return nativePath.size() >= 2 && nativePath[1] == ':' ? nativePath.substr(0, 2) : ".";
  }
  // The root keeps its separator ("C:\", "\").
  if (slash == 0 || (slash == 2 && nativePath[1] == ':')) return nativePath.substr(0, slash + 1);
  return nativePath.substr(0, slash);
}

bool FileWritable(const std::string& nativePath) {
  // An existing file: opened for writing, as a reader beside it allows.
  HANDLE file = CreateFileA(nativePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    const bool disk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return disk;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;  // held a moment
  if (error != ERROR_FILE_NOT_FOUND) return false;
  // A missing one: the folder takes a new file if one is made there.
  // (GetTempFileNameA is no probe: Wine's returns a name without making
  // the file.)
  static std::atomic<unsigned> counter{0};
  const std::string probe = FolderOf(nativePath) + "\\evalon-probe-" + std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(counter.fetch_add(1)) + ".tmp";
  HANDLE made = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (made == INVALID_HANDLE_VALUE) return false;
  CloseHandle(made);
  DeleteFileA(probe.c_str());
  return true;
}

int MakeFolders(const std::string& nativeFolder) {
  for (std::size_t i = 0; i <= nativeFolder.size(); ++i) {
    if (i < nativeFolder.size() && !IsSeparator(nativeFolder[i])) continue;
    const std::string part = nativeFolder.substr(0, i);
    // Skip the drive ("C:") and the root; a folder there already is fine.
    if (part.empty() || (part.size() == 2 && part[1] == ':')) continue;
    if (!CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return static_cast<int>(GetLastError());
  }
  const DWORD attributes = GetFileAttributesA(nativeFolder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<int>(GetLastError());
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ERROR_DIRECTORY;
}

bool IsPlaceError(int error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
    case ERROR_NOT_READY:
      return true;
    default:
      return false;
  }
}

std::string UserSettingsPath(const std::string& fileName) {
  return UserSettingsFolder() + "\\evalon\\" + fileName;
}

}  // namespace platform
