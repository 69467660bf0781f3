// evalon-version-blob DESCRIPTION OUTPUT: writes the raw version resource
// that a description (ModuleVersion.txt.in, once configured) asks for, so
// that the build can put it into the module's own file.
//
// Description lines are "Key=Value" (UTF-8); '#' starts a comment line. Keys:
// FileVersion and ProductVersion (a.b.c.d), FileFlagsMask, FileFlags, FileOS,
// FileType, FileSubtype (decimal), FileDate (two decimal halves, most
// significant first), Table (the string table's name), Translation (language
// and code page in hexadecimal) and "String <key>" for each string, in
// order. A malformed line or a text outside Windows-1251 fails the build with
// a message naming the line.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/VersionResource.h"
#include "support/Text1251.h"

namespace {

std::uint32_t Number(std::string_view s, int base = 10) {
  std::uint32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc{} || end != s.data() + s.size())
    throw std::runtime_error("not a number: '" + std::string(s) + "'");
  return v;
}

// "a,b" (or "a.b.c.d" for versions) cut into its parts.
std::vector<std::string_view> Split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto cut = s.find(separator);
    parts.push_back(s.substr(0, cut));
    if (cut == std::string_view::npos) return parts;
    s.remove_prefix(cut + 1);
  }
}

void Version(std::string_view s, std::uint32_t& ms, std::uint32_t& ls) {
  const auto parts = Split(s, '.');
  if (parts.size() != 4) throw std::runtime_error("a version is a.b.c.d: '" + std::string(s) + "'");
  std::uint32_t v[4];
  for (int i = 0; i < 4; ++i) {
    v[i] = Number(parts[static_cast<std::size_t>(i)]);
    if (v[i] > 0xFFFF) throw std::runtime_error("a version part is at most 65535");
  }
  ms = v[0] << 16 | v[1];
  ls = v[2] << 16 | v[3];
}

std::string To1251(std::string_view utf8) {
  bool ok = true;
  std::string s = support::FromUtf8(utf8, &ok);
  if (!ok) throw std::runtime_error("a character outside Windows-1251");
  return s;
}

void Apply(platform::VersionResourceDescription& d, std::string_view key, std::string_view value) {
  auto& f = d.fixed;
  if (key.starts_with("String ")) {
    if (d.stringTables.empty()) throw std::runtime_error("a string before the Table line");
    d.stringTables.back().strings.emplace_back(To1251(key.substr(7)), To1251(value));
  } else if (key == "FileVersion") {
    Version(value, f.fileVersionMS, f.fileVersionLS);
  } else if (key == "ProductVersion") {
    Version(value, f.productVersionMS, f.productVersionLS);
  } else if (key == "FileFlagsMask") {
    f.fileFlagsMask = Number(value);
  } else if (key == "FileFlags") {
    f.fileFlags = Number(value);
  } else if (key == "FileOS") {
    f.fileOS = Number(value);
  } else if (key == "FileType") {
    f.fileType = Number(value);
  } else if (key == "FileSubtype") {
    f.fileSubtype = Number(value);
  } else if (key == "FileDate") {
    const auto halves = Split(value, ',');
    if (halves.size() != 2) throw std::runtime_error("FileDate is two halves: ms,ls");
    f.fileDateMS = Number(halves[0]);
    f.fileDateLS = Number(halves[1]);
  } else if (key == "Table") {
    d.stringTables.push_back({To1251(value), {}});
  } else if (key == "Translation") {
    const auto parts = Split(value, ',');
    if (parts.size() != 2) throw std::runtime_error("Translation is language,codepage");
    d.translations.push_back(Number(parts[0], 16) | Number(parts[1], 16) << 16);
  } else {
    throw std::runtime_error("unknown key '" + std::string(key) + "'");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: evalon-version-blob DESCRIPTION OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  platform::VersionResourceDescription description;
  std::string line;
  int number = 0;
  try {
    while (std::getline(in, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      const auto equals = line.find('=');
      if (equals == std::string::npos) throw std::runtime_error("no '=' in the line");
      Apply(description, std::string_view(line).substr(0, equals),
            std::string_view(line).substr(equals + 1));
    }
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ":" << number << ": " << e.what() << "\n";
    return 1;
  }
  const std::vector<std::uint8_t> blob = platform::BuildVersionResource(description);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
  out.close();
  if (!out) {
    std::cerr << argv[2] << ": cannot be written\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
