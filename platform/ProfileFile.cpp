// The profile file: its line model (ProfileLines.h) kept in step with the
// disk, and the atomic write with its move to the per-user location.
#include "platform/ProfileFile.h"

#include <string_view>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileRead.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ProfileLines.h"
#include "support/Text1251.h"

namespace platform {

namespace {

using profile::FindKey;
using profile::Line;
using profile::Lines;
using profile::Parse;
using profile::ParseInteger;
using profile::Serialize;
using profile::SetKey;

// --- the disk -----------------------------------------------------------------

// The whole file, or empty when it cannot be read.
std::string ReadWhole(const std::string& nativePath) {
  std::string content;
  ReadRegularFile(nativePath, content);
  return content;
}

// A new settings file is rw-r--r--; a replaced one keeps its permissions.
AtomicWriteOptions WriteOptions() {
  AtomicWriteOptions options;
  options.newFilePermissions = 0644;
  return options;
}

}  // namespace

// --- the class ------------------------------------------------------------------

struct ProfileFile::State {
  std::string path;        // 1251, as FileName() gives it
  std::string nativePath;  // the same, as the file system spells it
  std::string homePath;    // the path it was opened with (1251)
  std::string userPath;    // the per-user location (1251)
  bool moved = false;
  bool followUser = true;
  std::string refusal;     // why the file is refused; empty: it is not
  mutable Lines lines;
  mutable FileStamp stamp;
  // An open batch: the model holds changes the disk has not seen yet.
  int batchDepth = 0;
  bool batchDirty = false;
  bool batchDropped = false;
  // The model must be read from the disk again (a batch was dropped).
  mutable bool stale = false;

  // Brings the model in step with the disk when the file changed there; never
  // while a batch holds changes of its own.
  void Refresh() const {
    if (batchDepth > 0 || !refusal.empty()) return;
    const FileStamp now = StampOf(nativePath);
    if (now == stamp && !stale) return;
    lines = now.exists ? Parse(ReadWhole(nativePath)) : Lines{};
    stamp = now;
    stale = false;
  }

  // Takes the file's write lock for a change and reads the file again under
  // it, so that the change is made to what other processes wrote since. A
  // file that cannot be written where it is moves to the per-user location
  // first, and the change is made to the file there.
  void Lock();

  // Writes updated to the disk atomically under the lock (moving to the
  // per-user location when the directory refuses it after all) and makes it
  // the model, or throws with the model and the disk as they were.
  void Store(Lines updated);

  void MoveTo(const std::string& newPath) {
    path = newPath;
    nativePath = NativePath(newPath);
    moved = true;
  }

  std::unique_ptr<WriteLock> lock;  // held while a batch is open
};

void ProfileFile::State::Lock() {
  if (!refusal.empty()) throw ProfileFileError(refusal);
  lock = std::make_unique<WriteLock>(nativePath);
  if (!moved && followUser && IsPlaceError(lock->Error())) {
    const std::string userNative = NativePath(userPath);
    if (MakeFolders(FolderOf(userNative)) == 0) {
      lock.reset();
      auto userLock = std::make_unique<WriteLock>(userNative);
      if (userLock->Error() == 0) {
        // What the original held goes along where nothing is yet.
        stale = true;
        Refresh();
        const Lines original = lines;
        lock = std::move(userLock);
        MoveTo(userPath);
        stale = true;
        Refresh();
        if (!stamp.exists) lines = original;
        return;
      }
      lock = std::make_unique<WriteLock>(nativePath);
    }
  }
  stale = true;
  Refresh();
}

ProfileFile::ProfileFile(const std::string& path, Placement placement) : state_(std::make_unique<State>()) {
  state_->path = path;
  state_->homePath = path;
  state_->nativePath = NativePath(path);
  state_->followUser = placement == Placement::FollowUser;
  const auto separator = path.find_last_of("/\\");
  state_->userPath = UserLocation(separator == std::string::npos ? path : path.substr(separator + 1));
  // A file moved earlier is found where it went while its home stays closed;
  // an installed program's folder sends every user to their own.
  const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
  if (state_->followUser && StampOf(NativePath(folder + kSettingsPerUser)).exists) {
    MakeFolders(FolderOf(NativePath(state_->userPath)));
    state_->MoveTo(state_->userPath);
  } else if (state_->followUser && !FileWritable(state_->nativePath) &&
             StampOf(NativePath(state_->userPath)).exists) {
    state_->MoveTo(state_->userPath);
  }
  state_->Refresh();
}

ProfileFile::~ProfileFile() = default;

const std::string& ProfileFile::FileName() const { return state_->path; }
bool ProfileFile::MovedToUserLocation() const { return state_->moved; }
std::string ProfileFile::OtherLocation() const { return state_->moved ? state_->homePath : state_->userPath; }

void ProfileFile::Refuse(const std::string& reason1251) {
  state_->refusal = reason1251.empty() ? std::string("Файл настроек недоступен"_w) : reason1251;
  state_->lines = Lines{};
}

std::string ProfileFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
  state_->Refresh();
  const Line* line = FindKey(state_->lines, section, key);
  return line != nullptr ? line->value : defaultValue;
}

std::int32_t ProfileFile::ReadInteger(const std::string& section, const std::string& key,
                                      std::int32_t defaultValue) const {
  state_->Refresh();
  const Line* line = FindKey(state_->lines, section, key);
  std::int32_t value = 0;
  return line != nullptr && ParseInteger(line->value, value) ? value : defaultValue;
}

void ProfileFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
  profile::CheckStorable(section, key, value);

  State& s = *state_;
  if (s.batchDepth == 0) {
    // One write is a batch of its own: a read-modify-write under the lock.
    Batch batch(*this);
    WriteString(section, key, value);
    batch.Commit();
    return;
  }
  if (SetKey(s.lines, section, key, value)) s.batchDirty = true;
}

void ProfileFile::State::Store(Lines updated) {
  State& s = *this;
  const std::string content = Serialize(updated);

  int error = s.lock->Write(content, WriteOptions()).error;
  if (error != 0 && !s.moved && s.followUser && IsPlaceError(error)) {
    const std::string userNative = NativePath(s.userPath);
    int userError = MakeFolders(FolderOf(userNative));
    if (userError == 0) {
      WriteLock userLock(userNative);
      userError = userLock.Write(content, WriteOptions()).error;
    }
    if (userError == 0) {
      s.MoveTo(s.userPath);
      error = 0;
    }
  }
  if (error != 0) {
    ProfileFileError failure("Не удаётся записать файл настроек "_w + s.path + ": " +
                             SystemErrorText(static_cast<std::uint32_t>(error)));
    SetLastErrorCode(static_cast<std::uint32_t>(error));
    throw failure;
  }
  s.lines = std::move(updated);
  s.stamp = StampOf(s.nativePath);
}

ProfileFile::Batch::Batch(ProfileFile& file) : file_(file) {
  if (file_.state_->batchDepth == 0) file_.state_->Lock();
  ++file_.state_->batchDepth;
}

ProfileFile::Batch::~Batch() {
  if (open_) file_.EndBatch(false);
}

void ProfileFile::Batch::Commit() {
  if (!open_) return;
  open_ = false;
  file_.EndBatch(true);
}

void ProfileFile::EndBatch(bool commit) {
  State& s = *state_;
  if (!commit) s.batchDropped = true;
  if (--s.batchDepth > 0) return;
  const bool write = s.batchDirty && !s.batchDropped;
  const bool drop = s.batchDropped;
  s.batchDirty = false;
  s.batchDropped = false;
  try {
    if (write) s.Store(s.lines);
  } catch (...) {
    // Releasing the lock makes system calls of its own (Windows keeps the
    // last error per thread): the failure's code is set again after it.
    const std::uint32_t code = LastErrorCode();
    s.lock.reset();
    s.stale = true;
    SetLastErrorCode(code);
    throw;
  }
  // The lock goes with the batch.
  s.lock.reset();
  if (drop) s.stale = true;
}

void ProfileFile::WriteInteger(const std::string& section, const std::string& key,
                               std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

bool ProfileFile::SectionExists(const std::string& section) const {
  state_->Refresh();
  return profile::HasSection(state_->lines, section);
}

bool ProfileFile::ValueExists(const std::string& section, const std::string& key) const {
  state_->Refresh();
  return FindKey(state_->lines, section, key) != nullptr;
}

void ProfileFile::UpdateFile() {}

std::string ProfileFile::UserLocation(const std::string& fileName) {
  return UserSettingsPath(fileName);
}

}  // namespace platform
