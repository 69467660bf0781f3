// The profile (INI) file: named sections of key=value lines, in the
// Windows-1251 code page with CR LF line ends. Section and key names compare
// ignoring case by the 1251 tables (Cyrillic included); the first section and
// the first key of a name count.
//
// Every write reaches the disk at once and atomically (platform/AtomicFile.h:
// a synced temporary file renamed over the old one, at the target of a
// symbolic link, keeping the file's permissions; in place where its folder
// takes no new file), so a crash leaves either the old or the new file, never
// a torn one. Every change is a read-modify-write under the file's write lock
// (a write, or a Batch from its start to its end): the file is read again
// inside the lock, so that hosts running at the same time lose none of each
// other's changes. Tests inject faults into its steps with
// SetWriteFaultHook. When the file cannot be written where it is (its
// directory takes no new file, or the file is not the user's to write), it
// moves to the user's own location ($XDG_CONFIG_HOME, else ~/.config, folder
// "evalon", same file name; %APPDATA%\evalon on Windows), taking what the
// original held along when nothing is there yet, and stays there: later
// reads and writes use it, and so does a later opening while the original
// place still cannot be written (found out by writing, FileWritable). A file
// that another program holds open is no reason to move: the write waits for
// it briefly, then writes it in place or fails. Only when the move fails as
// well does a write throw ProfileFileError (and set the last error code); the
// file on disk and the object are then as before the write. The file of the
// other place (OtherLocation) may hold entries written while this one could
// not be written; a reader that must offer everything reads both.
// A folder that holds the marker file kSettingsPerUser (an installed
// program's, which may be root's to write but is no one user's) keeps no
// settings file: it is in the per-user location from the start.
//
// Reads come from the disk too: a change made by another writer is seen by the
// next read. The reader never fails: a missing or unreadable file, garbage,
// binary bytes, what is no regular file and missing keys all give the
// defaults. A value with blanks at either end, or one wrapped in double
// quotes, is written in double quotes, which the reader strips, so every value
// reads back as written.
//
// One object per thread.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Export.h"

namespace platform {

inline constexpr const char* kSettingsPerUser = "evalon-settings-per-user";

class EVALON_PLATFORM_API ProfileFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EVALON_PLATFORM_API ProfileFile {
 public:
  // FollowUser: moves to the per-user location as described above; AsGiven:
  // stays at the path (a reader of the file there; a write that the place
  // refuses throws).
  enum class Placement { FollowUser, AsGiven };

  // Opens the file at path (1251); a missing file reads as empty and is
  // created by the first write.
  explicit ProfileFile(const std::string& path, Placement placement = Placement::FollowUser);
  ~ProfileFile();
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  // Where the file is read and written now (1251): the path it was opened
  // with, or its per-user location once it has moved there.
  const std::string& FileName() const;
  bool MovedToUserLocation() const;
  // The other place of the file (1251): the per-user location while the file
  // is where it was opened, the path it was opened with once it has moved.
  std::string OtherLocation() const;

  // Refuses the file from now on, for a reason the caller words (a path the
  // system cannot be given, say): reads give the defaults, and every write
  // throws ProfileFileError with the reason, writing nothing anywhere.
  void Refuse(const std::string& reason1251);

  // The value of key in section, or defaultValue when there is none.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // The value read as a 32-bit integer: optional sign, then decimal digits or
  // hexadecimal ones after "$" or "0x". Anything else gives defaultValue.
  std::int32_t ReadInteger(const std::string& section, const std::string& key,
                           std::int32_t defaultValue) const;

  // Sets key in section (both made when missing) and writes the file. Throws
  // std::invalid_argument for an empty name, a line break in a name or value,
  // "=" in a key or "]" in a section name (they cannot be stored), and
  // ProfileFileError when the file cannot be written anywhere.
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key,
                    std::int32_t value);

  // Groups writes into one atomic step, so that keys that belong together
  // (the six keys of a history entry) reach the disk whole or not at all. The
  // outermost batch takes the file's write lock and reads the file again:
  // reads inside it see the file as no other writer can change it until the
  // batch ends, which is what a read-modify-write needs. While a batch is
  // open, writes change this object only and reads see them;
  // Commit of the outermost batch writes the file once and throws, as a write
  // does, when it cannot be written anywhere (the object then reads the disk
  // again). A batch that ends without Commit (an exception left the scope)
  // drops every change made in it, and an inner one that does so drops the
  // changes of the outer batch too. Batches nest.
  class EVALON_PLATFORM_API Batch {
   public:
    explicit Batch(ProfileFile& file);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    void Commit();

   private:
    ProfileFile& file_;
    bool open_ = true;
  };

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

  // Flushes the file. Every write is on disk already; kept for callers that
  // flush before they release the file.
  void UpdateFile();

  // The per-user location of a file of that name (1251).
  static std::string UserLocation(const std::string& fileName);

 private:
  struct State;
  std::unique_ptr<State> state_;
  void EndBatch(bool commit);
};

}  // namespace platform
