// A file cut short by another program while the host reads it: each read
// ends in a recording or a RecordingError that names the file ("the file
// changed while it was read"), never in a SIGBUS that would take the host
// and every open recording down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "host/recordings/FileIo.h"
#include "host/recordings/RecordingError.h"
#include "host/recordings/RecordingFiles.h"
#include "tests/host/recordings/RecordingTestSupport.h"

namespace recordings {
namespace {

std::string Config(std::size_t analog, std::size_t status, const char* format) {
  std::string cfg = "ST,DEV,1999\n" + std::to_string(analog + status) + "," +
                    std::to_string(analog) + "A," + std::to_string(status) + "D\n";
  for (std::size_t k = 0; k < analog; ++k)
    cfg += std::to_string(k + 1) + ",U" + std::to_string(k) + ",,,V,1,0,0,-1,1,1,1,P\n";
  for (std::size_t k = 0; k < status; ++k)
    cfg += std::to_string(analog + k + 1) + ",D" + std::to_string(k) + ",,,0\n";
  return cfg + "50\n1\n1000,100000000\n01/01/2024,00:00:00.000000\n01/01/2024,00:00:00.000000\n" +
         format + "\n1\n";
}

// The bytes of a file cut short after they were mapped: the pages past the
// new end read as zeros instead of faulting, and the parse that used them
// ends in the error whatever it made of them.
TEST(RecordingFaults, BytesOfAFileCutShortReadAsZerosAndTheParseReportsTheChange) {
  testing::ScratchFolder folder;
  std::ofstream(folder / "cut.csv", std::ios::binary) << std::string(1 << 20, '7');
  const FileBytes bytes(folder / "cut.csv");
  ASSERT_EQ(::truncate((folder / "cut.csv").c_str(), 0), 0);
  try {
    ParseGuarded({&bytes}, [&] {
      std::size_t sevens = 0;
      for (char c : bytes.View()) sevens += c == '7';
      EXPECT_LT(sevens, std::size_t{1} << 20);
      return sevens;
    });
    ADD_FAILURE() << "no error";
  } catch (const RecordingError& e) {
    EXPECT_NE(std::string(e.what()).find("cut.csv: the file changed while it was read"),
              std::string::npos)
        << e.what();
  }
  // Another file read afterwards is not taken for a changed one.
  std::ofstream(folder / "whole.csv", std::ios::binary) << "A\n1\n";
  EXPECT_EQ(ReadRecording(folder / "whole.csv").Length(), 1u);
}

// Another program cuts the .dat while the host reads it, again and again at
// moments spread over the read.
TEST(RecordingFaults, ADatTruncatedWhileItIsReadIsAnErrorNotACrash) {
  testing::ScratchFolder folder;
  std::ofstream(folder / "rec.cfg", std::ios::binary) << Config(8, 0, "ASCII");
  std::string record = "1,0,12345,-12345,23456,-23456,1,2,3,4\n";
  std::string dat;
  while (dat.size() < (std::size_t{32} << 20)) dat += record;
  std::size_t errors = 0, reads = 0, changed = 0;
  for (int round = 0; round < 10; ++round) {
    std::ofstream(folder / "rec.dat", std::ios::binary | std::ios::trunc) << dat;
    std::atomic<bool> started{false};
    std::thread cutter([&] {
      while (!started) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::microseconds(500 * round));
      ::truncate((folder / "rec.dat").c_str(), 4096);
    });
    try {
      started = true;
      ReadRecording(folder / "rec.cfg");
      ++reads;
    } catch (const RecordingError& e) {
      ++errors;
      const std::string what = e.what();
      EXPECT_NE(what.find("rec.dat: "), std::string::npos) << what;
      changed += what.find("the file changed while it was read") != std::string::npos;
    }
    cutter.join();
  }
  EXPECT_EQ(reads + errors, 10u);
  RecordProperty("changed", static_cast<int>(changed));
}

}  // namespace
}  // namespace recordings
