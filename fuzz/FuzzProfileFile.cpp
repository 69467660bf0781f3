// Fuzz target: the profile-file reader, one rewrite of what it read, and the
// expression history over it.
//
// The input is the settings file's bytes. Reading never fails: every key the
// dialog reads gives a value or its default. Then one key is written; the
// rewrite must keep every other value as it read before, and the key must
// read back as written (the value is taken from the input, line breaks
// removed, since a value cannot hold them). Last, the history opens on the
// file as the dialog opens it, recalls a few entries and records one, which
// must then be the newest.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "dialog/History.h"
#include "platform/ProfileFile.h"

namespace {

const std::string& FilePath() {
  static const std::string path = [] {
    char dir[] = "/tmp/evalon-fuzz-ini-XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    // The history also reads the file's per-user place: the run's own.
    setenv("XDG_CONFIG_HOME", (std::string(dir) + "/config").c_str(), 1);
    return std::string(dir) + "/Evalon.ini";
  }();
  return path;
}

using Key = std::pair<const char*, const char*>;
constexpr std::array<Key, 9> kKeys = {{{"COMMON", "OldPrmStckDpt"},
                                       {"LAST", "Expr0"},
                                       {"LAST", "Name0"},
                                       {"LAST", "EdIzm0"},
                                       {"LAST", "Color0"},
                                       {"last", "pos0"},
                                       {"LAST", "Div00"},
                                       {"LAST", "Expr9"},
                                       {"Other", "Key"}}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = FilePath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  platform::ProfileFile ini(path);
  std::array<std::string, kKeys.size()> before;
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    before[i] = ini.ReadString(kKeys[i].first, kKeys[i].second, "\x01" "default");
    (void)ini.ReadInteger(kKeys[i].first, kKeys[i].second, -7);
    (void)ini.ValueExists(kKeys[i].first, kKeys[i].second);
    (void)ini.SectionExists(kKeys[i].first);
  }

  std::string value(reinterpret_cast<const char*>(data), size > 64 ? 64 : size);
  std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
  ini.WriteString("LAST", "Probe", value);
  if (ini.ReadString("LAST", "Probe", "\x01none") != value) std::abort();
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (ini.ReadString(kKeys[i].first, kKeys[i].second, "\x01" "default") != before[i]) std::abort();
  }
  // A second object on the same file sees the same.
  const platform::ProfileFile again(path);
  if (again.ReadString("last", "PROBE", "\x01none") != value) std::abort();

  dialog::tExpressionHistory history(ini);
  for (int i = 0; i < 3; ++i) (void)history.Recall();
  dialog::tHistoryEntry entry;
  entry.Expr = value;
  entry.Name = "fuzz";
  entry.Color = static_cast<std::int32_t>(size);
  history.Record(entry);
  const std::int32_t depth = history.HistoryDepth();
  if (depth < 1 || depth > dialog::kHistoryLimit) std::abort();
  if (!dialog::SameEntry(history.Entry(depth - 1), entry)) std::abort();
  return 0;
}
