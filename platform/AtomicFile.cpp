// Whole-file writes: the steps and the group commit, over the file calls of
// FileSystem.h (one body per system).
//
// A group write keeps the old contents of each of its files under a second
// name (KeptName, a hard link) before it renames the first temporary file,
// the commit point's first, and removes them once the commit point is
// renamed, the commit point's last. So whoever finds kept names tells from
// the commit point whether the commit was passed: its kept name names
// another file than its path does (or, when it had none, the commit point
// exists now). Before the commit point the kept names hold the group as it
// was.
#include "platform/AtomicFile.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace platform {

namespace filesys {

namespace {

// Room for the marks around the name within the usual 255 bytes of a name.
constexpr std::size_t kNameRoom = 200;
constexpr std::string_view kMark = ".evalon-";
constexpr std::size_t kRandomLength = 10;
constexpr std::string_view kAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

std::string Prefix(const std::string& forName) {
  return "." + forName.substr(0, kNameRoom) + std::string(kMark);
}

}  // namespace

std::string TemporaryName(const std::string& forName) {
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string name = Prefix(forName);
  for (std::size_t k = 0; k < kRandomLength; ++k) name += kAlphabet[pick(random)];
  return name;
}

bool IsTemporaryName(std::string_view candidate, const std::string& forName) {
  const std::string prefix = Prefix(forName);
  if (candidate.size() != prefix.size() + kRandomLength || !candidate.starts_with(prefix))
    return false;
  return candidate.substr(prefix.size()).find_first_not_of(kAlphabet) == std::string_view::npos;
}

std::string KeptName(const std::string& forName) {
  // Long names that share their first bytes still keep apart.
  std::uint32_t hash = 2166136261u;
  for (const char c : forName) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (int shift = 28; shift >= 0; shift -= 4) hex += kHex[(hash >> shift) & 0xF];
  return "." + forName.substr(0, kNameRoom) + "." + hex + std::string(kMark) + "old";
}

}  // namespace filesys

namespace {

using filesys::Kind;
using filesys::Target;

std::mutex hookMutex;
WriteFaultHook faultHook;

int InjectedFault(WriteStep step, const std::string& nativePath) {
  std::lock_guard lock(hookMutex);
  return faultHook ? faultHook(step, nativePath) : 0;
}

int Refusal(const Target& t) {
  if (t.error != 0) return t.error;
  if (t.kind == Kind::Folder) return filesys::kFolderError;
  if (t.kind == Kind::Other) return static_cast<int>(kErrorNotRegularFile);
  return 0;
}

std::string KeptPath(const Target& t) { return filesys::Join(t.folder, filesys::KeptName(t.name)); }

// One file of a write on its way: its destination, the old file opened for
// writing, and its temporary file (none when it is written in place). The
// temporary file goes with the member, however the write ends.
struct Member {
  const Target* target = nullptr;
  std::string_view contents;
  const StreamedContents* streamed = nullptr;  // else contents
  filesys::Handle existing;
  filesys::FileInfo info;
  bool exists = false;
  bool inPlace = false;
  filesys::Temporary temporary;
  bool kept = false;

  Member() = default;
  Member(const Member&) = delete;
  Member& operator=(const Member&) = delete;
  ~Member() { Discard(); }

  const std::string& Path() const { return target->path; }
  std::uint64_t Size() const { return streamed ? streamed->size : contents.size(); }

  void Discard() {
    temporary.file.Close();
    if (!temporary.path.empty()) filesys::Remove(temporary.path);
    temporary.path.clear();
  }
};

// Opens the old file and makes the temporary file, or finds that the file
// is to be written in place.
int Prepare(Member& m, const AtomicWriteOptions& options, WriteStep& step) {
  step = WriteStep::Open;
  if (m.target->kind == Kind::Regular) {
    if (const int error = filesys::OpenForWriting(m.Path(), m.existing, m.info)) return error;
    m.exists = true;
    // A rename would leave the file's other names with the old contents.
    m.inPlace = m.info.links > 1;
  }
  if (m.inPlace) return 0;
  step = WriteStep::CreateTemporary;
  if (const int fault = InjectedFault(step, m.Path())) return fault;
  const int error = filesys::CreateTemporary(m.target->folder, m.target->name,
                                             m.exists ? &m.info : nullptr,
                                             options.newFilePermissions, m.temporary);
  // A folder that takes no new file, holding a file the user may write.
  if (error != 0 && m.exists && filesys::IsNoRights(error)) {
    m.inPlace = true;
    return 0;
  }
  return error;
}

// The member's contents written at the file's position, piece by piece
// where they are streamed.
int WriteContents(Member& m, filesys::Handle& file) {
  if (!m.streamed) return filesys::WriteAll(file, m.contents);
  std::uint64_t written = 0;
  const PieceSink put = [&](std::string_view piece) {
    written += piece.size();
    return filesys::WriteAll(file, piece);
  };
  if (!m.streamed->produce) return m.streamed->size == 0 ? 0 : filesys::kUnknownError;
  if (const int error = m.streamed->produce(put)) return error;
  return written == m.streamed->size ? 0 : filesys::kUnknownError;
}

// The new contents in the temporary file, flushed.
int Fill(Member& m, WriteStep& step) {
  step = WriteStep::Write;
  if (const int fault = InjectedFault(step, m.Path())) return fault;
  if (const int error = WriteContents(m, m.temporary.file)) return error;
  step = WriteStep::Sync;
  if (const int fault = InjectedFault(step, m.Path())) return fault;
  return filesys::Sync(m.temporary.file);
}

// The temporary file named and closed, just before its rename: a process
// killed until then leaves no name behind where the system has unnamed
// files.
int Publish(Member& m, WriteStep& step) {
  step = WriteStep::Rename;
  if (const int error = filesys::GiveName(m.temporary, m.target->folder, m.target->name))
    return error;
  if (const int error = m.temporary.file.Close()) return error;
  // Windows renames no file over one that is open.
  m.existing.Close();
  return 0;
}

int WriteInPlace(Member& m, WriteStep& step) {
  step = WriteStep::Write;
  if (const int fault = InjectedFault(step, m.Path())) return fault;
  if (const int error = filesys::BeginInPlace(m.existing, m.Size())) return error;
  if (const int error = WriteContents(m, m.existing)) return error;
  if (const int error = filesys::EndInPlace(m.existing, m.Size())) return error;
  step = WriteStep::Sync;
  if (const int fault = InjectedFault(step, m.Path())) return fault;
  return filesys::Sync(m.existing);
}

int RenameIntoPlace(Member& m) {
  if (const int fault = InjectedFault(WriteStep::Rename, m.Path())) return fault;
  const int error = filesys::Rename(m.temporary.path, m.Path());
  if (error == 0) m.temporary.path.clear();
  return error;
}

// The folder's names on the disk: without it a power cut may take back a
// rename that was reported done. `path` is the file the hook is told of.
int FlushFolder(const std::string& folder, const std::string& path) {
  if (const int fault = InjectedFault(WriteStep::SyncFolder, path)) return fault;
  return filesys::SyncFolder(folder);
}

AtomicWriteResult Failed(WriteStep step, int error, std::size_t file = 0, std::size_t replaced = 0) {
  return AtomicWriteResult{error != 0 ? error : filesys::kUnknownError, step, file, replaced};
}

// Puts back what a group write that was killed before its commit point
// left, and removes the kept names of one that passed it.
void Recover(const std::vector<const Target*>& group) {
  const Target& commit = *group.back();
  const filesys::Identity keptCommit = filesys::IdentityOf(KeptPath(commit));
  const bool passed = keptCommit.exists ? filesys::IdentityOf(commit.path) != keptCommit
                                        : filesys::IdentityOf(commit.path).exists;
  for (std::size_t i = 0; i + 1 < group.size(); ++i) {
    const std::string kept = KeptPath(*group[i]);
    const filesys::Identity old = filesys::IdentityOf(kept);
    if (!old.exists) continue;
    if (!passed && filesys::IdentityOf(group[i]->path) != old)
      filesys::Rename(kept, group[i]->path);
    else
      filesys::Remove(kept);
  }
  if (keptCommit.exists) filesys::Remove(KeptPath(commit));
}

}  // namespace

// --- the lock ------------------------------------------------------------------

struct WriteLock::State {
  Target target;
  std::unique_ptr<filesys::FolderLock> lock;
  int error = 0;
};

WriteLock::WriteLock(const std::string& nativePath) : state_(std::make_unique<State>()) {
  State& s = *state_;
  // The folder to lock follows from the destination, which is examined again
  // under the lock: a link may have been pointed elsewhere meanwhile.
  Target t = filesys::Examine(nativePath);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if ((s.error = Refusal(t)) != 0) break;
    s.lock.reset();
    s.lock = std::make_unique<filesys::FolderLock>(t.folder);
    if ((s.error = s.lock->Error()) != 0) break;
    const Target again = filesys::Examine(nativePath);
    const bool same = again.folder == t.folder;
    t = again;
    if (same) break;
  }
  s.target = t;
  if (s.error == 0) s.error = Refusal(t);
  if (s.error != 0) return;
  if (t.kind == Kind::Regular) {
    filesys::Handle file;
    filesys::FileInfo info;
    s.error = filesys::OpenForWriting(t.path, file, info);
  } else {
    s.error = filesys::CheckFolderWritable(t.folder);
  }
}

WriteLock::~WriteLock() = default;

int WriteLock::Error() const { return state_->error; }

AtomicWriteResult WriteLock::Write(std::string_view contents, const AtomicWriteOptions& options) {
  return WriteMember(contents, nullptr, options);
}

AtomicWriteResult WriteLock::Write(const StreamedContents& contents,
                                   const AtomicWriteOptions& options) {
  return WriteMember({}, &contents, options);
}

AtomicWriteResult WriteLock::WriteMember(std::string_view contents,
                                         const StreamedContents* streamed,
                                         const AtomicWriteOptions& options) {
  const State& s = *state_;
  if (const int fault = InjectedFault(WriteStep::Open, s.target.path)) return Failed(WriteStep::Open, fault);
  if (s.error != 0) return Failed(WriteStep::Open, s.error);
  if (s.lock && s.lock->Locked()) filesys::RemoveStaleTemporaries(s.target.folder, s.target.name);

  Member m;
  m.target = &s.target;
  m.contents = contents;
  m.streamed = streamed;
  WriteStep step = WriteStep::Open;
  int error = Prepare(m, options, step);
  if (error == 0 && m.inPlace) {
    error = WriteInPlace(m, step);
    return error == 0 ? AtomicWriteResult{} : Failed(step, error);
  }
  if (error == 0) error = Fill(m, step);
  if (error == 0) error = Publish(m, step);
  if (error == 0 && (error = RenameIntoPlace(m)) != 0) step = WriteStep::Rename;
  if (error != 0) {
    m.Discard();
    return Failed(step, error);
  }
  if (const int flush = FlushFolder(s.target.folder, s.target.path))
    return Failed(WriteStep::SyncFolder, flush, 0, 1);
  return {};
}

AtomicWriteResult WriteFileAtomically(const std::string& nativePath, std::string_view contents,
                                      const AtomicWriteOptions& options) {
  WriteLock lock(nativePath);
  return lock.Write(contents, options);
}

AtomicWriteResult WriteFileAtomically(const std::string& nativePath,
                                      const StreamedContents& contents,
                                      const AtomicWriteOptions& options) {
  WriteLock lock(nativePath);
  return lock.Write(contents, options);
}

// --- groups --------------------------------------------------------------------

namespace {

// Writes every file of the group in place (or, where one is new, through its
// temporary file), in order: no commit point can be had.
AtomicWriteResult WriteGroupInPlace(std::vector<Member>& members) {
  for (std::size_t i = 0; i < members.size(); ++i) {
    Member& m = members[i];
    WriteStep step = WriteStep::Open;
    int error = 0;
    if (m.inPlace) {
      error = WriteInPlace(m, step);
    } else {
      error = Fill(m, step);
      if (error == 0) error = Publish(m, step);
      if (error == 0 && (error = RenameIntoPlace(m)) != 0) step = WriteStep::Rename;
    }
    if (error != 0) {
      for (Member& other : members) other.Discard();
      return Failed(step, error, i, i);
    }
  }
  // A file of the group that was new got its name by a rename.
  const bool renamed =
      std::any_of(members.begin(), members.end(), [](const Member& m) { return !m.inPlace; });
  if (renamed)
    if (const int flush = FlushFolder(members.back().target->folder, members.back().Path()))
      return Failed(WriteStep::SyncFolder, flush, members.size() - 1, members.size());
  return {};
}

// Keeps the old contents of each file under its kept name, the commit
// point's first. A file system without hard links keeps none: the files are
// then renamed in order, and a failure between them cannot be undone.
int KeepOldContents(std::vector<Member>& members, std::size_t& failed) {
  std::vector<std::size_t> order{members.size() - 1};
  for (std::size_t i = 0; i + 1 < members.size(); ++i) order.push_back(i);
  for (const std::size_t i : order) {
    Member& m = members[i];
    if (!m.exists) continue;
    const int error = filesys::Link(m.Path(), KeptPath(*m.target));
    if (error != 0 && filesys::IsNoLinks(error)) return 0;
    if (error != 0) {
      failed = i;
      return error;
    }
    m.kept = true;
  }
  return 0;
}

void RemoveKept(Member& m) {
  if (m.kept) filesys::Remove(KeptPath(*m.target));
  m.kept = false;
}

// The commit point's last, so that a kept name of another file never stands
// without it while the commit is not passed.
void RemoveKept(std::vector<Member>& members) {
  for (std::size_t i = 0; i + 1 < members.size(); ++i) RemoveKept(members[i]);
  RemoveKept(members.back());
}

// Undoes the renames of the files before `upTo`: each gets its old contents
// back from its kept name (a file that was new is removed). Returns how many
// could not be put back.
std::size_t PutBack(std::vector<Member>& members, std::size_t upTo) {
  std::size_t left = 0;
  for (std::size_t j = 0; j < upTo; ++j) {
    Member& m = members[j];
    // A file that was new goes again; one whose old contents were not kept
    // cannot be put back.
    const int error = m.kept     ? filesys::Rename(KeptPath(*m.target), m.Path())
                      : m.exists ? filesys::kUnknownError
                                 : filesys::Remove(m.Path());
    if (error == 0)
      m.kept = false;
    else
      ++left;
  }
  return left;
}

}  // namespace

AtomicWriteResult WriteFilesTogether(std::span<const FileContents> files,
                                     const AtomicWriteOptions& options) {
  if (files.empty()) return {};
  std::vector<std::unique_ptr<WriteLock>> locks;
  std::vector<const Target*> group;
  for (std::size_t i = 0; i < files.size(); ++i) {
    locks.push_back(std::make_unique<WriteLock>(files[i].nativePath));
    const WriteLock::State& s = *locks.back()->state_;
    group.push_back(&s.target);
    if (const int fault = InjectedFault(WriteStep::Open, s.target.path))
      return Failed(WriteStep::Open, fault, i);
    if (s.error != 0) return Failed(WriteStep::Open, s.error, i);
    if (filesys::IdentityOf(s.target.folder) != filesys::IdentityOf(group.front()->folder))
      return Failed(WriteStep::Open, filesys::kOtherFolderError, i);
  }
  const auto locked = [&](std::size_t i) {
    return locks[i]->state_->lock && locks[i]->state_->lock->Locked();
  };
  // Only a writer that holds the lock may take what it finds for left over.
  if (locked(0)) Recover(group);

  std::vector<Member> members(files.size());
  bool inPlace = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    Member& m = members[i];
    m.target = group[i];
    m.contents = files[i].contents;
    m.streamed = files[i].streamed;
    if (locked(i)) filesys::RemoveStaleTemporaries(m.target->folder, m.target->name);
    WriteStep step = WriteStep::Open;
    if (const int error = Prepare(m, options, step)) {
      for (Member& other : members) other.Discard();
      return Failed(step, error, i);
    }
    inPlace = inPlace || m.inPlace;
  }
  if (inPlace) return WriteGroupInPlace(members);

  // The long part (writing and flushing every file) comes before anything
  // has a name; what follows are a few calls on names.
  for (std::size_t i = 0; i < members.size(); ++i) {
    WriteStep step = WriteStep::Write;
    if (const int error = Fill(members[i], step)) {
      for (Member& m : members) m.Discard();
      return Failed(step, error, i);
    }
  }
  for (std::size_t i = 0; i < members.size(); ++i) {
    WriteStep step = WriteStep::Rename;
    if (const int error = Publish(members[i], step)) {
      for (Member& m : members) m.Discard();
      return Failed(step, error, i);
    }
  }
  const std::string& folder = group.front()->folder;
  std::size_t failed = 0;
  if (const int error = KeepOldContents(members, failed)) {
    RemoveKept(members);
    for (Member& m : members) m.Discard();
    return Failed(WriteStep::Rename, error, failed);
  }
  // Between the renames the group is torn: nothing that can wait comes
  // between them.
  std::optional<filesys::SignalsHeld> held(std::in_place);
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (const int renameError = RenameIntoPlace(members[i])) {
      const std::size_t left = PutBack(members, i);
      // The files not renamed still hold their old contents, of which their
      // kept names are second names; while a file could not be put back,
      // its kept name and the commit point's tell readers and the next
      // write where the old contents are.
      for (std::size_t j = i; j < members.size(); ++j) {
        members[j].Discard();
        if (left == 0 || j + 1 < members.size()) RemoveKept(members[j]);
      }
      return Failed(WriteStep::Rename, renameError, i, left);
    }
  }
  held.reset();
  const int flush = FlushFolder(folder, members.back().Path());
  RemoveKept(members);
  if (flush != 0) return Failed(WriteStep::SyncFolder, flush, members.size() - 1, members.size());
  return {};
}

std::string CommittedFile(const std::string& nativePath, const std::string& commitPath) {
  const Target file = filesys::Examine(nativePath);
  const Target commit = filesys::Examine(commitPath);
  const filesys::Identity kept = filesys::IdentityOf(KeptPath(file));
  if (!kept.exists) return nativePath;
  const filesys::Identity keptCommit = filesys::IdentityOf(KeptPath(commit));
  const bool passed = keptCommit.exists ? filesys::IdentityOf(commit.path) != keptCommit
                                        : filesys::IdentityOf(commit.path).exists;
  if (passed || filesys::IdentityOf(file.path) == kept) return nativePath;
  return KeptPath(file);
}

void SetWriteFaultHook(WriteFaultHook hook) {
  std::lock_guard lock(hookMutex);
  faultHook = std::move(hook);
}

}  // namespace platform
