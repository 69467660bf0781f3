// Files for the tests of the platform's file classes: a fresh folder per test,
// whole-file reads and writes, the per-user settings folder of a test's own,
// and the system's codes of the failures tests inject (POSIX and Windows).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#if defined(_WIN32)
#include <process.h>

#include <random>
#else
#include <cerrno>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace filetest {

namespace fs = std::filesystem;

#if defined(_WIN32)
// ERROR_WRITE_FAULT and ERROR_ACCESS_DENIED (without windows.h, whose macros
// clash with the platform's names in the tests that include this).
inline constexpr int kIoError = 29;
inline constexpr int kAccessDenied = 5;
#else
inline constexpr int kIoError = EIO;
inline constexpr int kAccessDenied = EACCES;
#endif

// Where ProfileFile::UserLocation puts the per-user files: folder/evalon
// (XDG_CONFIG_HOME on POSIX systems, APPDATA on Windows); empty: the user's.
inline bool SetUserConfigFolder(const fs::path& folder) {
#if defined(_WIN32)
  return _putenv_s("APPDATA", folder.string().c_str()) == 0;
#else
  return folder.empty() ? unsetenv("XDG_CONFIG_HOME") == 0 : setenv("XDG_CONFIG_HOME", folder.c_str(), 1) == 0;
#endif
}

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fixture with a folder of its own under the system's temporary folder,
// removed with everything in it after the test.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    for (unsigned n = std::random_device{}();; ++n) {
      dir_ = fs::temp_directory_path() / ("evalon-files-" + std::to_string(_getpid()) + "-" + std::to_string(n));
      std::error_code error;
      if (fs::create_directory(dir_, error)) break;
      ASSERT_FALSE(error) << error.message();
    }
#else
    std::string pattern = (fs::temp_directory_path() / "evalon-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
#endif
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The names in dir, sorted.
  std::vector<std::string> FilesIn(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

}  // namespace filetest
