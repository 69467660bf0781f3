// COMTRADE files: the sections of a .cff, and the .cfg and .dat found beside
// each other.
#include <optional>
#include <string>
#include <vector>

#include "host/recordings/Comtrade.h"
#include "host/recordings/ComtradeConfig.h"
#include "host/recordings/FileIo.h"
#include "host/recordings/NumberText.h"
#include "host/recordings/RecordingError.h"
#include "platform/AtomicFile.h"

namespace recordings {
namespace {

struct CffMarker {
  std::string type;      // CFG, INF, HDR, DAT (upper case)
  std::string dataType;  // for DAT: ASCII, BINARY, ... or empty
  std::optional<std::size_t> bytes;
};

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// "--- file type: DAT BINARY: 1234 ---", tolerant of the number of dashes,
// a missing colon and extra blanks.
std::optional<CffMarker> ParseCffMarker(std::string_view line) {
  std::string_view t = TrimField(line);
  if (t.size() < 4 || t.substr(0, 2) != "--" || t.substr(t.size() - 2) != "--") return std::nullopt;
  while (!t.empty() && t.front() == '-') t.remove_prefix(1);
  while (!t.empty() && t.back() == '-') t.remove_suffix(1);
  t = TrimField(t);
  if (Upper(t.substr(0, 9)) != "FILE TYPE") return std::nullopt;
  t = TrimField(t.substr(9));
  if (!t.empty() && t.front() == ':') t = TrimField(t.substr(1));
  CffMarker m;
  std::string rest = Upper(t);
  for (char& c : rest)
    if (c == ':') c = ' ';
  std::vector<std::string> words;
  for (std::size_t i = 0; i < rest.size();) {
    if (rest[i] == ' ' || rest[i] == '\t') { ++i; continue; }
    const std::size_t j = rest.find_first_of(" \t", i);
    words.push_back(rest.substr(i, j == std::string::npos ? std::string::npos : j - i));
    i = j == std::string::npos ? rest.size() : j;
  }
  if (words.empty()) return std::nullopt;
  m.type = words[0];
  if (words.size() > 1) m.dataType = words[1];
  if (words.size() > 2) {
    std::int64_t n = 0;
    if (ParseInteger(words[2], n) && n >= 0) m.bytes = static_cast<std::size_t>(n);
  }
  return m;
}

Recording ParseCff(std::string_view bytes, const std::string& name) {
  LineCursor lines(bytes, 1);
  std::string_view line;
  std::optional<std::size_t> cfgStart, cfgEnd;
  std::size_t cfgLine = 1;
  std::size_t sectionStart = 0;
  std::string current;
  while (true) {
    const std::size_t lineOffset = lines.Offset();
    if (!lines.Next(line)) break;
    const std::optional<CffMarker> marker = ParseCffMarker(line);
    if (!marker) continue;
    if (current == "CFG") cfgEnd = lineOffset;
    current = marker->type;
    sectionStart = lines.Offset();
    if (current == "CFG") {
      cfgStart = sectionStart;
      cfgLine = lines.LineNumber() + 1;
    }
    if (current != "DAT") continue;
    if (!cfgStart || !cfgEnd)
      throw RecordingError::AtLine(name, lines.LineNumber(), "the DAT section comes before a CFG section");
    ComtradeSource source;
    source.cfg = bytes.substr(*cfgStart, *cfgEnd - *cfgStart);
    source.cfgName = name;
    source.cfgFirstLine = cfgLine;
    source.datName = name;
    source.datFirstLine = lines.LineNumber() + 1;
    source.datFirstByte = sectionStart;
    source.dat = bytes.substr(sectionStart);
    source.cffDataType = marker->dataType;
    source.cffDataBytes = marker->bytes;
    if (marker->bytes) {
      if (*marker->bytes > source.dat.size())
        throw RecordingError::AtByte(name, bytes.size(),
                                     "the DAT section declares " + std::to_string(*marker->bytes) +
                                         " bytes but only " + std::to_string(source.dat.size()) +
                                         " follow");
      source.dat = source.dat.substr(0, *marker->bytes);
    }
    return ParseComtrade(source);
  }
  if (!cfgStart) throw RecordingError::InFile(name, "no \"--- file type: CFG ---\" section");
  throw RecordingError::InFile(name, "no \"--- file type: DAT ... ---\" section");
}

// The same stem with `extension` (".dat"), in the case of the given file's
// extension, else in any case found in the folder.
std::optional<std::filesystem::path> Companion(const std::filesystem::path& path,
                                               std::string_view extension) {
  const std::string own = path.extension().string();
  std::string wanted(extension);
  // Follow the case of the file's own extension letter by letter.
  for (std::size_t k = 1; k < wanted.size() && k < own.size(); ++k)
    if (own[k] >= 'A' && own[k] <= 'Z') wanted[k] = static_cast<char>(wanted[k] - 'a' + 'A');
  std::filesystem::path candidate = path;
  candidate.replace_extension(wanted);
  std::error_code ec;
  if (std::filesystem::exists(candidate, ec)) return candidate;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::string stem = path.stem().string();
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::filesystem::path& p = entry.path();
    if (p.stem().string() == stem && LowerExtension(p) == extension) return p;
  }
  return std::nullopt;
}

}  // namespace

Recording ReadComtrade(const std::filesystem::path& cfg, const std::filesystem::path& dat) {
  const FileBytes cfgBytes(cfg);
  // A write of the pair killed between its two renames leaves the new .dat
  // beside the old .cfg, and the old .dat kept: the old pair is read.
  const FileBytes datBytes(platform::CommittedFile(dat.string(), cfg.string()));
  ComtradeSource source;
  source.cfg = cfgBytes.View();
  source.dat = datBytes.View();
  source.cfgName = DisplayName(cfg);
  source.datName = DisplayName(dat);
  return ParseGuarded({&cfgBytes, &datBytes}, [&] { return ParseComtrade(source); });
}

Recording ReadComtrade(const std::filesystem::path& path) {
  const std::string ext = LowerExtension(path);
  if (ext == ".cff") {
    const FileBytes bytes(path);
    return ParseGuarded({&bytes}, [&] { return ParseCff(bytes.View(), DisplayName(path)); });
  }
  if (ext == ".dat") {
    const auto cfg = Companion(path, ".cfg");
    if (!cfg)
      throw RecordingError::InFile(DisplayName(path), "no configuration file (.cfg) beside it");
    return ReadComtrade(*cfg, path);
  }
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    throw RecordingError::InFile(DisplayName(path), "no such file");
  const auto dat = Companion(path, ".dat");
  if (!dat) {
    std::filesystem::path expected = path;
    expected.replace_extension(".dat");
    throw RecordingError::InFile(DisplayName(path), "its data file " + DisplayName(expected) +
                                                        " does not exist");
  }
  return ReadComtrade(path, *dat);
}

}  // namespace recordings
