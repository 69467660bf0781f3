// Expression files directly: line breaks made uniform, and a save that fails
// half-way leaving the previous file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dialog/ExpressionFiles.h"
#include "support/Text1251.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ExpressionFiles, NormalizeLineBreaks) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"A\r\nB", "A\r\nB"},
      {"A\nB\n", "A\r\nB\r\n"},
      {"A\rB\r", "A\r\nB\r\n"},
      {"A\n\r\nB\r\r", "A\r\n\r\nB\r\n\r\n"},
      {std::string("A\r\n\0B\n", 6), "A\r\n"},
      {"Ток\tI", "Ток\tI"},
  };
  for (const auto& [raw, text] : cases) {
    SCOPED_TRACE(support::ToUtf8(raw));
    EXPECT_EQ(dialog::NormalizeLineBreaks(raw), text);
  }
}

class ExpressionFileSave : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("evalon-ezx-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ExpressionFileSave, WritesBytesUnchangedAndReplaces) {
  // The module's paths are 1251; the file system's name is UTF-8.
  const std::string path = dir_.string() + "/" + "Выражение.ezx"_w;
  dialog::SaveExpressionFile(path, "old");
  dialog::SaveExpressionFile(path, "X=U1\r\nX*2");
  EXPECT_EQ(Read(dir_ / "Выражение.ezx"), "X=U1\r\nX*2");
  EXPECT_EQ(dialog::LoadExpressionFile(path), "X=U1\r\nX*2");
  // Nothing but the file is left in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ExpressionFileSave, FailureHalfWayKeepsThePreviousFile) {
  const std::string path = (dir_ / "keep.ezx").string();
  dialog::SaveExpressionFile(path, "U1*2");
  // Files may not grow past 16 bytes now: the write of the new text fails
  // part-way through (EFBIG instead of the signal).
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(dialog::SaveExpressionFile(path, std::string(4096, 'A')), dialog::ExpressionFileError);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(Read(dir_ / "keep.ezx"), "U1*2");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ExpressionFileSave, DirectoriesAndMissingFilesAreRefused) {
  EXPECT_THROW(dialog::SaveExpressionFile(dir_.string(), "x"), dialog::ExpressionFileError);
  EXPECT_THROW(dialog::LoadExpressionFile(dir_.string()), dialog::ExpressionFileError);
  try {
    dialog::LoadExpressionFile((dir_ / "none.ezx").string());
    FAIL() << "no error";
  } catch (const dialog::ExpressionFileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Не удалось прочитать файл выражения \""_w, 0), 0u);
  }
}

}  // namespace
