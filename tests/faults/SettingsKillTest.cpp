// The settings file under SIGKILL (TerminateProcess on Windows): a process records history entries in a
// loop (evalon-history-writer) and is killed at random moments. After every
// kill the file must read back whole: a depth of 0 to 10, each entry's six
// keys present and belonging together, the entries in order, and nothing
// lost that the writer had finished recording; and after the next write no
// file of theirs is left beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dialog/History.h"
#include "platform/ProfileFile.h"
#include "tests/faults/WriterProcess.h"

namespace {

namespace fs = std::filesystem;

// The last k the writer reported as recorded, or first - 1 when it
// finished none.
std::int32_t LastRecorded(const std::string& reported, std::int32_t first) {
  std::int32_t last = first - 1;
  std::size_t end = reported.rfind('\n');
  if (end != std::string::npos) {
    const std::size_t begin = reported.rfind('\n', end - 1);
    last = std::stoi(reported.substr(begin == std::string::npos ? 0 : begin + 1));
  }
  return last;
}

// The k entry n was made from, or -1 when its keys do not belong together.
std::int32_t EntryK(const dialog::tHistoryEntry& e) {
  if (e.Expr.rfind("U1*", 0) != 0) return -1;
  const std::int32_t k = std::stoi(e.Expr.substr(3));
  const bool whole = e.Name == "Name " + std::to_string(k) && e.EdIzm == "V " + std::to_string(k) &&
                     e.Color == k && e.Pos == k % 1000 && e.Div0 == k % 2;
  return whole ? k : -1;
}

TEST(SettingsFileUnderKill, NeverTornNeverLosesARecordedEntry) {
  const fs::path dir = fs::temp_directory_path() / ("evalon-kill-" + std::to_string(std::random_device{}()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "Evalon.ini").string();

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pause(0, 25000);  // microseconds
  std::int32_t next = 1;          // the k the next writer starts with
  std::int32_t acknowledged = 0;  // the last k a writer reported done
  int leftBehind = 0;             // kills after which a file lay beside it
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    faulttest::WriterProcess writer(file, next);
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    const std::int32_t last = LastRecorded(writer.Kill(), next);
    if (last >= next) acknowledged = last;
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++files;
    leftBehind += files > 1;

    // The file as the next opening of the dialog reads it.
    platform::ProfileFile ini(file);
    dialog::tExpressionHistory history(ini);
    const std::int32_t depth = history.HistoryDepth();
    ASSERT_GE(depth, 0);
    ASSERT_LE(depth, dialog::kHistoryLimit);
    if (acknowledged == 0) {
      next = 1;
      continue;
    }
    ASSERT_GE(depth, 1);
    std::int32_t previous = -1;
    for (std::int32_t n = 0; n < depth; ++n) {
      const dialog::tHistoryEntry e = history.Entry(n);
      const std::int32_t k = EntryK(e);
      ASSERT_GE(k, 0) << "entry " << n << " is torn: " << e.Expr << " | " << e.Name << " | "
                      << e.EdIzm << " | " << e.Color << " | " << e.Pos << " | " << e.Div0;
      if (previous >= 0) {
        ASSERT_EQ(k, previous + 1) << "entry " << n << " out of order";
      }
      previous = k;
    }
    // The newest entry is the last one recorded, or the one being recorded.
    ASSERT_GE(previous, acknowledged);
    ASSERT_LE(previous, acknowledged + 1);
    acknowledged = previous;
    next = previous + 1;

    // The file itself: whole lines, CR LF after each.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  }
  // The writers got far enough for the history to be full and shifting.
  EXPECT_GT(acknowledged, dialog::kHistoryLimit);
  // What a kill left beside the file (a temporary file named just before its
  // rename) is gone after the next write.
  platform::ProfileFile(file).WriteInteger("COMMON", "After", 1);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::cout << "[ figures  ] 40 writers of the settings file killed at random moments: " << leftBehind
            << " left a file beside it, none after the next write\n";
  EXPECT_EQ(names, std::vector<std::string>{"Evalon.ini"});
  fs::remove_all(dir);
}

}  // namespace
