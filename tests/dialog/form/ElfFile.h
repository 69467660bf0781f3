// Test helper: writes a minimal 64-bit ELF file whose sections are the given
// (name, contents) pairs, so that version resources built in a test can be
// read back through the platform's file functions.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace evalon_test {

inline void WriteElfWithSections(
    const std::string& path,
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& sections) {
  std::vector<std::uint8_t> out(64, 0);
  auto put = [&out](std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(v >> (8 * i));
  };
  // Section names, then contents, then the headers.
  std::vector<std::uint8_t> names(1, 0);
  std::vector<std::uint64_t> nameAt, dataAt;
  for (const auto& [name, data] : sections) {
    nameAt.push_back(names.size());
    names.insert(names.end(), name.begin(), name.end());
    names.push_back(0);
    while (out.size() % 8) out.push_back(0);
    dataAt.push_back(out.size());
    out.insert(out.end(), data.begin(), data.end());
  }
  const std::uint64_t shstrName = names.size();
  const std::string shstrtab = ".shstrtab";
  names.insert(names.end(), shstrtab.begin(), shstrtab.end());
  names.push_back(0);
  const std::uint64_t namesAt = out.size();
  out.insert(out.end(), names.begin(), names.end());
  while (out.size() % 8) out.push_back(0);
  const std::uint64_t shoff = out.size();
  const std::size_t count = sections.size() + 2;
  out.resize(out.size() + 64 * count, 0);
  auto header = [&](std::size_t index, std::uint64_t name, std::uint32_t type, std::uint64_t offset,
                    std::uint64_t size) {
    const std::size_t at = shoff + 64 * index;
    put(at, name, 4);
    put(at + 4, type, 4);
    put(at + 24, offset, 8);
    put(at + 32, size, 8);
  };
  for (std::size_t i = 0; i < sections.size(); ++i)
    header(i + 1, nameAt[i], 1, dataAt[i], sections[i].second.size());
  header(count - 1, shstrName, 3, namesAt, names.size());

  const std::uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
  for (std::size_t i = 0; i < sizeof ident; ++i) out[i] = ident[i];
  put(16, 3, 2);       // shared object
  put(18, 62, 2);      // x86-64
  put(20, 1, 4);       // version
  put(40, shoff, 8);
  put(52, 64, 2);      // header size
  put(58, 64, 2);      // section header size
  put(60, count, 2);
  put(62, count - 1, 2);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

}  // namespace evalon_test
