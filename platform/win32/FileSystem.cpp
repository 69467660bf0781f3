// The file calls of the atomic writer on Windows: the ANSI file API (paths
// are 1251, as the module's texts are), a named mutex per folder for the
// lock, CREATE_NEW for the temporary file, FlushFileBuffers, MoveFileExA with
// replace and write-through, CreateHardLinkA for the kept names.
//
// The lock is a mutex named after the folder, not a lock of the file: a file
// that some process holds open cannot be replaced by a rename on Windows.
// The system gives it up when its owner dies, as flock is given up.
#include "platform/FileSystem.h"

#include <algorithm>
#include <utility>

#include "platform/Paths.h"
#include "platform/win32/WindowsApi.h"

namespace platform::filesys {

// What Windows itself answers when a folder is opened as a file.
const int kFolderError = ERROR_ACCESS_DENIED;
const int kOtherFolderError = ERROR_NOT_SAME_DEVICE;
const int kUnknownError = ERROR_GEN_FAILURE;

namespace {

HANDLE Native(const Handle& h) { return reinterpret_cast<HANDLE>(h.Native()); }
std::intptr_t Wrap(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

int LastError() {
  const DWORD error = GetLastError();
  return error != 0 ? static_cast<int>(error) : kUnknownError;
}

// Another program (a host reading its settings) may hold a file open for a
// moment; what it blocks is tried again for about a second before it fails.
constexpr DWORD kHeldRetryMs = 1000;
constexpr DWORD kHeldRetryStepMs = 50;

bool IsSharingError(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// Calls attempt (a Windows call: true on success) until it succeeds, fails
// for another reason than retryable(GetLastError()), or the time is up.
template <typename Attempt, typename Retryable>
bool RetryWhileHeld(Attempt attempt, Retryable retryable) {
  for (DWORD waited = 0;; waited += kHeldRetryStepMs) {
    if (attempt()) return true;
    const DWORD error = GetLastError();
    if (!retryable(error) || waited >= kHeldRetryMs) {
      SetLastError(error);
      return false;
    }
    Sleep(kHeldRetryStepMs);
  }
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

void Split(Target& t) {
  const auto slash = t.path.find_last_of("\\/");
  // "C:\x" lies in "C:\", "\x" in "\", "x" in ".".
  const bool root = slash == 0 || (slash == 2 && t.path[1] == ':');
  std::string folder = slash == std::string::npos ? std::string(1, '.')
                                                  : t.path.substr(0, root ? slash + 1 : slash);
  t.name = slash == std::string::npos ? t.path : t.path.substr(slash + 1);
  t.folder = std::move(folder);
}

// Opens what path names for no access at all (folders too), following links.
HANDLE OpenToLookAt(const std::string& path, DWORD flags = 0) {
  return CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

// The file a link leads to, as the system spells it.
std::string FinalPath(HANDLE h) {
  char buffer[MAX_PATH + 8] = {};
  const DWORD n = GetFinalPathNameByHandleA(h, buffer, MAX_PATH + 4, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n > MAX_PATH + 4) return {};
  std::string path(buffer, n);
  if (path.starts_with("\\\\?\\")) path.erase(0, 4);
  return path;
}

}  // namespace

Target Examine(const std::string& nativePath) {
  Target t;
  t.path = nativePath;
  const DWORD attributes = GetFileAttributesA(nativePath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      t.error = LastError();
    } else if (HANDLE link = OpenToLookAt(nativePath, FILE_FLAG_OPEN_REPARSE_POINT);
               link != INVALID_HANDLE_VALUE) {
      // A name that is there as a link to nothing (as Wine shows one): refused.
      CloseHandle(link);
      t.error = ERROR_FILE_NOT_FOUND;
    }
    Split(t);
    return t;
  }
  HANDLE h = OpenToLookAt(nativePath);
  if (h == INVALID_HANDLE_VALUE) {
    // A link to nothing is refused (the system's "not found"): replacing it
    // would drop the link.
    t.error = LastError();
    Split(t);
    return t;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(h, &info) != 0;
  const DWORD type = GetFileType(h);
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    const std::string target = FinalPath(h);
    if (!target.empty()) t.path = target;
  }
  CloseHandle(h);
  if (type != FILE_TYPE_DISK)
    t.kind = Kind::Other;  // NUL, CON, a pipe
  else if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    t.kind = Kind::Folder;
  else
    t.kind = Kind::Regular;
  Split(t);
  return t;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && IsSeparator(folder.back())) return folder + name;
  return folder + "\\" + name;
}

Identity IdentityOf(const std::string& path) {
  HANDLE h = OpenToLookAt(path, FILE_FLAG_OPEN_REPARSE_POINT);
  if (h == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!known) return {};
  return Identity{true, info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

int Handle::Close() {
  if (native_ == kNone) return 0;
  HANDLE h = reinterpret_cast<HANDLE>(std::exchange(native_, kNone));
  return CloseHandle(h) != 0 ? 0 : LastError();
}

namespace {

// Opens an existing file for `access`; refuses folders and devices.
int OpenExisting(const std::string& path, DWORD access, Handle& file) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return kFolderError;
  HANDLE h = INVALID_HANDLE_VALUE;
  const bool gotIt = RetryWhileHeld(
      [&] {
        h = CreateFileA(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return h != INVALID_HANDLE_VALUE;
      },
      IsSharingError);
  if (!gotIt) return LastError();
  Handle opened(Wrap(h));
  if (GetFileType(h) != FILE_TYPE_DISK) return static_cast<int>(kErrorNotRegularFile);
  file = std::move(opened);
  return 0;
}

}  // namespace

int OpenForReading(const std::string& path, Handle& file, std::uint64_t& size) {
  if (const int error = OpenExisting(path, GENERIC_READ, file)) return error;
  LARGE_INTEGER bytes{};
  if (GetFileSizeEx(Native(file), &bytes) == 0) return LastError();
  size = static_cast<std::uint64_t>(bytes.QuadPart);
  return 0;
}

int ReadAll(Handle& file, std::uint64_t size, std::string& out) {
  out.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < out.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(out.size() - got, 1u << 30));
    DWORD n = 0;
    if (ReadFile(Native(file), out.data() + got, chunk, &n, nullptr) == 0) return LastError();
    if (n == 0) break;
    got += n;
  }
  out.resize(got);
  return 0;
}

int OpenForWriting(const std::string& path, Handle& file, FileInfo& info) {
  if (const int error = OpenExisting(path, GENERIC_WRITE, file)) return error;
  BY_HANDLE_FILE_INFORMATION about{};
  if (GetFileInformationByHandle(Native(file), &about) == 0) return LastError();
  info.identity = Identity{true, about.dwVolumeSerialNumber,
                           (static_cast<std::uint64_t>(about.nFileIndexHigh) << 32) | about.nFileIndexLow};
  info.links = about.nNumberOfLinks;
  info.permissions = about.dwFileAttributes;
  return 0;
}

bool IsNoRights(int error) { return error == ERROR_ACCESS_DENIED; }

// Rights on Windows are lists that only an attempt tells; a folder that is
// there may take the file.
int CheckFolderWritable(const std::string& folder) {
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ERROR_DIRECTORY;
}

// --- the folder lock ----------------------------------------------------------

struct FolderLock::Held {
  HANDLE mutex = nullptr;
};

FolderLock::FolderLock(const std::string& folder) {
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error_ = attributes == INVALID_FILE_ATTRIBUTES ? LastError() : ERROR_DIRECTORY;
    return;
  }
  // One name for every spelling of the folder: its full path, upper case
  // (the file system ignores case), hashed into the length a name may have.
  char full[MAX_PATH + 1] = {};
  const DWORD n = GetFullPathNameA(folder.c_str(), MAX_PATH, full, nullptr);
  std::string key = n > 0 && n < MAX_PATH ? std::string(full, n) : folder;
  CharUpperBuffA(key.data(), static_cast<DWORD>(key.size()));
  while (key.size() > 3 && IsSeparator(key.back())) key.pop_back();
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = "Local\\evalon-write-";
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(hash >> shift) & 0xF];

  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) {
    error_ = LastError();
    return;
  }
  // An owner that died gives the mutex up as abandoned: it is ours then.
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    error_ = LastError();
    CloseHandle(mutex);
    return;
  }
  held_ = std::make_shared<Held>();
  held_->mutex = mutex;
}

bool FolderLock::Locked() const { return held_ != nullptr; }

FolderLock::~FolderLock() {
  if (!held_) return;
  ReleaseMutex(held_->mutex);
  CloseHandle(held_->mutex);
}

// --- temporaries ---------------------------------------------------------------

int CreateTemporary(const std::string& folder, const std::string& forName, const FileInfo* like,
                    std::uint32_t, Temporary& out) {
  // The attributes of the replaced file that a new file can be given.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD kept = like != nullptr ? like->permissions & kKept : 0;
  const DWORD attributes = kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
  for (int attempt = 0; attempt < 100; ++attempt) {
    out.path = Join(folder, TemporaryName(forName));
    HANDLE h = CreateFileA(out.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           attributes, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      out.file = Handle(Wrap(h));
      return 0;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
      const int error = LastError();
      out.path.clear();
      return error;
    }
  }
  out.path.clear();
  return ERROR_FILE_EXISTS;
}

int GiveName(Temporary&, const std::string&, const std::string&) { return 0; }

int WriteAll(Handle& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD n = 0;
    if (WriteFile(Native(file), bytes.data(), chunk, &n, nullptr) == 0) return LastError();
    if (n == 0) return kUnknownError;
    bytes.remove_prefix(n);
  }
  return 0;
}

namespace {

int SetLength(Handle& file, std::uint64_t length) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(length);
  if (SetFilePointerEx(Native(file), at, nullptr, FILE_BEGIN) == 0) return LastError();
  return SetEndOfFile(Native(file)) != 0 ? 0 : LastError();
}

}  // namespace

int BeginInPlace(Handle& file, std::uint64_t length) {
  LARGE_INTEGER size{};
  if (GetFileSizeEx(Native(file), &size) == 0) return LastError();
  if (static_cast<std::uint64_t>(size.QuadPart) < length)
    if (const int error = SetLength(file, length)) return error;
  LARGE_INTEGER start{};
  return SetFilePointerEx(Native(file), start, nullptr, FILE_BEGIN) != 0 ? 0 : LastError();
}

int EndInPlace(Handle& file, std::uint64_t length) { return SetLength(file, length); }

int Sync(Handle& file) { return FlushFileBuffers(Native(file)) != 0 ? 0 : LastError(); }

// MoveFileExA with MOVEFILE_WRITE_THROUGH returns once the rename is on the
// disk: there is no folder to flush.
int SyncFolder(const std::string&) { return 0; }

struct SignalsHeld::Saved {};
SignalsHeld::SignalsHeld() = default;
SignalsHeld::~SignalsHeld() = default;

// A destination that another program holds open without sharing its
// deletion refuses the rename (a sharing violation, or access denied for a
// file that could be opened for writing a moment ago): tried again briefly.
int Rename(const std::string& from, const std::string& to) {
  const bool renamed = RetryWhileHeld(
      [&] { return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0; },
      [](DWORD error) { return IsSharingError(error) || error == ERROR_ACCESS_DENIED; });
  return renamed ? 0 : LastError();
}

bool IsHeldOpen(int error) {
  return IsSharingError(static_cast<DWORD>(error)) || error == ERROR_ACCESS_DENIED;
}

int Link(const std::string& existing, const std::string& newPath) {
  return CreateHardLinkA(newPath.c_str(), existing.c_str(), nullptr) != 0 ? 0 : LastError();
}

// FAT has no second names for files.
bool IsNoLinks(int error) { return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED; }

int Remove(const std::string& path) { return DeleteFileA(path.c_str()) != 0 ? 0 : LastError(); }

void RemoveStaleTemporaries(const std::string& folder, const std::string& forName) {
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(Join(folder, "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsTemporaryName(found.cFileName, forName))
      DeleteFileA(Join(folder, found.cFileName).c_str());
  } while (FindNextFileA(search, &found) != 0);
  FindClose(search);
}

}  // namespace platform::filesys
