// The profile file: a line model kept in step with the disk, and the atomic
// write with its move to the per-user location.
#include "platform/ProfileFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "support/LineBreaks.h"
#include "support/Text1251.h"

namespace platform {

namespace {

// --- the line model -----------------------------------------------------------

enum class LineKind { Other, Section, Key };

// One line of the file. Lines read keep their raw text, so that comments,
// garbage and layout survive every rewrite; lines we set are rendered anew.
struct Line {
  LineKind kind = LineKind::Other;
  std::string raw;
  std::string name;   // section or key name
  std::string value;  // the key's value, quotes stripped
};

using Lines = std::vector<Line>;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsQuoted(std::string_view s) {
  return s.size() >= 2 && s.front() == '"' && s.back() == '"';
}

Line ParseLine(std::string_view raw, bool inSection) {
  Line line;
  line.raw = std::string(raw);
  const std::string_view s = Trim(raw);
  if (!s.empty() && s.front() == '[') {
    const auto close = s.find(']');
    if (close != std::string_view::npos) {
      line.kind = LineKind::Section;
      line.name = std::string(Trim(s.substr(1, close - 1)));
      return line;
    }
  }
  const auto equals = s.find('=');
  if (inSection && equals != std::string_view::npos && equals > 0 && s.front() != ';') {
    line.kind = LineKind::Key;
    line.name = std::string(Trim(s.substr(0, equals)));
    std::string_view value = Trim(s.substr(equals + 1));
    if (IsQuoted(value)) value = value.substr(1, value.size() - 2);
    line.value = std::string(value);
  }
  return line;
}

// Lines end with CR LF, LF or a lone CR.
Lines Parse(std::string_view content) {
  Lines lines;
  bool inSection = false;
  for (const std::string_view raw : support::SplitLines(content)) {
    lines.push_back(ParseLine(raw, inSection));
    if (lines.back().kind == LineKind::Section) inSection = true;
  }
  return lines;
}

std::string Serialize(const Lines& lines) {
  std::size_t size = 0;
  for (const Line& line : lines) size += line.raw.size() + 2;
  std::string out;
  out.reserve(size);
  for (const Line& line : lines) {
    out += line.raw;
    out += "\r\n";
  }
  return out;
}

std::string RenderKey(const std::string& key, const std::string& value) {
  const bool quote = IsQuoted(value) ||
                     (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())));
  return key + "=" + (quote ? "\"" + value + "\"" : value);
}

// The index of the first section of that name, or lines.size().
std::size_t FindSection(const Lines& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].kind == LineKind::Section && text::SameText(lines[i].name, section)) return i;
  return lines.size();
}

// The end of the section that starts at index: the next section's line.
std::size_t SectionEnd(const Lines& lines, std::size_t index) {
  std::size_t i = index + 1;
  while (i < lines.size() && lines[i].kind != LineKind::Section) ++i;
  return i;
}

const Line* FindKey(const Lines& lines, std::string_view section, std::string_view key) {
  const std::size_t begin = FindSection(lines, section);
  if (begin == lines.size()) return nullptr;
  const std::size_t end = SectionEnd(lines, begin);
  for (std::size_t i = begin + 1; i < end; ++i)
    if (lines[i].kind == LineKind::Key && text::SameText(lines[i].name, key)) return &lines[i];
  return nullptr;
}

// Sets key in section; false when it holds that value already.
bool SetKey(Lines& lines, const std::string& section, const std::string& key,
            const std::string& value) {
  std::size_t begin = FindSection(lines, section);
  if (begin == lines.size()) {
    lines.push_back(Line{LineKind::Section, "[" + section + "]", section, {}});
    lines.push_back(Line{LineKind::Key, RenderKey(key, value), key, value});
    return true;
  }
  const std::size_t end = SectionEnd(lines, begin);
  std::size_t insertAt = begin + 1;
  for (std::size_t i = begin + 1; i < end; ++i) {
    Line& line = lines[i];
    if (line.kind != LineKind::Key) continue;
    if (text::SameText(line.name, key)) {
      if (line.value == value) return false;
      line.raw = RenderKey(line.name, value);
      line.value = value;
      return true;
    }
    insertAt = i + 1;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
               Line{LineKind::Key, RenderKey(key, value), key, value});
  return true;
}

void CheckName(const std::string& name, std::string_view forbidden, const char* what) {
  if (Trim(name).empty() || Trim(name).size() != name.size() ||
      name.find_first_of(forbidden) != std::string::npos)
    throw std::invalid_argument(std::string(what) + " \"" + name + "\"");
}

// --- integers -----------------------------------------------------------------

bool ParseInteger(std::string_view s, std::int32_t& out) {
  s = Trim(s);  // blanks kept inside quotes do not make a number unreadable
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // from_chars takes no sign of its own here: the digits must follow at once.
  if (s.empty() || s.front() == '+' || s.front() == '-') return false;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (error != std::errc() || end != s.data() + s.size()) return false;
  if (base == 16) {
    // Eight hexadecimal digits cover the 32 bits: $FFFFFFFF is -1.
    if (magnitude > 0xFFFFFFFFu) return false;
    const auto bits = static_cast<std::uint32_t>(magnitude);
    out = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  if (magnitude > (negative ? 2147483648u : 2147483647u)) return false;
  out = negative ? static_cast<std::int32_t>(0 - static_cast<std::int64_t>(magnitude))
                 : static_cast<std::int32_t>(magnitude);
  return true;
}

// --- the disk -----------------------------------------------------------------

// What identifies one version of the file on disk.
struct Stamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const Stamp& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

Stamp StampOf(const std::string& nativePath) {
  struct stat st{};
  if (stat(nativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return Stamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// The whole file, or empty when it cannot be read.
std::string ReadWhole(const std::string& nativePath) {
  const int fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string content;
  struct stat st{};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      content.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return content;
}

std::string DirectoryOf(const std::string& nativePath) {
  const auto slash = nativePath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : nativePath.substr(0, slash);
}

// Replaces the file with content, keeping a symbolic link and the
// permissions of the file it replaces (a new one is rw-r--r--). Returns 0 or
// the errno value of the step that failed; the old file is untouched then.
int WriteAtomically(const std::string& nativePath, const std::string& content) {
  AtomicWriteOptions options;
  options.throughLinks = true;
  options.newFilePermissions = 0644;
  return WriteFileAtomically(nativePath, content, options).error;
}

// Errors that say the file cannot live in its directory.
bool IsPlaceError(int error) {
  switch (error) {
    case EACCES: case EPERM: case EROFS: case ENOTDIR: case ENOENT:
    case EISDIR: case ELOOP: case ENAMETOOLONG: case ETXTBSY:
      return true;
    default:
      return false;
  }
}

bool DirectoryWritable(const std::string& nativePath) {
  return access(DirectoryOf(nativePath).c_str(), W_OK | X_OK) == 0;
}

// mkdir -p; true when the directory exists afterwards.
bool MakeDirectories(const std::string& nativeDir) {
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = nativeDir.find('/', pos + 1);
    const std::string part = nativeDir.substr(0, pos);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st{};
  return stat(nativeDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string UserConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config";
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return std::string(pw->pw_dir) + "/.config";
  return "/tmp";
}

}  // namespace

// --- the class ------------------------------------------------------------------

struct ProfileFile::State {
  std::string path;        // 1251, as FileName() gives it
  std::string nativePath;  // the same, as the file system spells it
  std::string userPath;    // the per-user location (1251)
  bool moved = false;
  mutable Lines lines;
  mutable Stamp stamp;
  // An open batch: the model holds changes the disk has not seen yet.
  int batchDepth = 0;
  bool batchDirty = false;
  bool batchDropped = false;
  // The model must be read from the disk again (a batch was dropped).
  mutable bool stale = false;

  // Brings the model in step with the disk when the file changed there; never
  // while a batch holds changes of its own.
  void Refresh() const {
    if (batchDepth > 0) return;
    const Stamp now = StampOf(nativePath);
    if (now == stamp && !stale) return;
    lines = now.exists ? Parse(ReadWhole(nativePath)) : Lines{};
    stamp = now;
    stale = false;
  }

  // Writes updated to the disk atomically (moving to the per-user location
  // when the directory refuses it) and makes it the model, or throws with
  // the model and the disk as they were.
  void Store(Lines updated);

  void MoveTo(const std::string& newPath) {
    path = newPath;
    nativePath = NativePath(newPath);
    moved = true;
  }
};

ProfileFile::ProfileFile(const std::string& path) : state_(std::make_unique<State>()) {
  state_->path = path;
  state_->nativePath = NativePath(path);
  const auto separator = path.find_last_of("/\\");
  state_->userPath = UserLocation(separator == std::string::npos ? path : path.substr(separator + 1));
  // A file moved earlier is found where it went while its home stays closed.
  if (!DirectoryWritable(state_->nativePath) && StampOf(NativePath(state_->userPath)).exists)
    state_->MoveTo(state_->userPath);
  state_->Refresh();
}

ProfileFile::~ProfileFile() = default;

const std::string& ProfileFile::FileName() const { return state_->path; }
bool ProfileFile::MovedToUserLocation() const { return state_->moved; }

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
  CheckName(section, "]\r\n", "Недопустимое имя раздела файла настроек"_w);
  CheckName(key, "=\r\n", "Недопустимое имя ключа файла настроек"_w);
  if (key.front() == '[' || key.front() == ';')
    throw std::invalid_argument("Недопустимое имя ключа файла настроек"_w + std::string(" \"") +
                                key + "\"");
  if (value.find_first_of("\r\n") != std::string::npos)
    throw std::invalid_argument("Значение для файла настроек содержит перевод строки"_w);

  State& s = *state_;
  s.Refresh();
  if (s.batchDepth > 0) {
    if (SetKey(s.lines, section, key, value)) s.batchDirty = true;
    return;
  }
  Lines updated = s.lines;
  if (!SetKey(updated, section, key, value)) return;
  s.Store(std::move(updated));
}

void ProfileFile::State::Store(Lines updated) {
  State& s = *this;
  const std::string content = Serialize(updated);

  int error = WriteAtomically(s.nativePath, content);
  if (error != 0 && !s.moved && IsPlaceError(error)) {
    const std::string userNative = NativePath(s.userPath);
    const int userError = MakeDirectories(DirectoryOf(userNative))
                              ? WriteAtomically(userNative, content) : errno;
    if (userError == 0) {
      s.MoveTo(s.userPath);
      error = 0;
    }
  }
  if (error != 0) {
    SetLastErrorCode(static_cast<std::uint32_t>(error));
    throw ProfileFileError("Не удаётся записать файл настроек "_w + s.path + ": " +
                           SystemErrorText(static_cast<std::uint32_t>(error)));
  }
  s.lines = std::move(updated);
  s.stamp = StampOf(s.nativePath);
}

ProfileFile::Batch::Batch(ProfileFile& file) : file_(file) { ++file_.state_->batchDepth; }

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
  if (drop) {
    s.stale = true;
    return;
  }
  if (!write) return;
  try {
    s.Store(s.lines);
  } catch (...) {
    s.stale = true;
    throw;
  }
}

void ProfileFile::WriteInteger(const std::string& section, const std::string& key,
                               std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

bool ProfileFile::SectionExists(const std::string& section) const {
  state_->Refresh();
  return FindSection(state_->lines, section) != state_->lines.size();
}

bool ProfileFile::ValueExists(const std::string& section, const std::string& key) const {
  state_->Refresh();
  return FindKey(state_->lines, section, key) != nullptr;
}

void ProfileFile::UpdateFile() {}

std::string ProfileFile::UserLocation(const std::string& fileName) {
  return FromNativePath(UserConfigDirectory()) + "/evalon/" + fileName;
}

}  // namespace platform
