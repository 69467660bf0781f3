// A file cut short by another program while the host reads it: each read
// ends in a recording or a RecordingError that names the file ("the file
// changed while it was read"), never in a SIGBUS that would take the host
// and every open recording down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "host/recordings/FileIo.h"
#include "host/recordings/RecordingError.h"
#include "host/recordings/RecordingFiles.h"
#include "platform/AtomicFile.h"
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

// A .cfg/.dat pair whose write fails, before anything was renamed or at
// the rename of the .cfg (the commit point, renamed last: the new .dat is
// put back), says so of both files, naming the one that failed, and the
// pair still reads as the recording it held before.
TEST(RecordingFaults, APairWriteThatFailsLeavesBothFilesAsTheyWereAndSaysSo) {
  testing::ScratchFolder folder;
  std::ofstream(folder / "old.csv", std::ios::binary) << "U\r\n1\r\n2\r\n";
  std::ofstream(folder / "new.csv", std::ios::binary) << "U\r\n3\r\n4\r\n5\r\n";
  const std::filesystem::path cfg = folder / "rec.cfg";
  const std::string said = "; " + (folder / "rec.dat").string() + " and " + cfg.string() +
                           " are as they were";
  struct Case {
    platform::WriteStep step;
    const char* failing;  // the file whose step fails
  };
  const Case cases[] = {
      {platform::WriteStep::CreateTemporary, "rec.dat"},
      {platform::WriteStep::Write, "rec.cfg"},
      {platform::WriteStep::Rename, "rec.cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    WriteRecording(ReadRecording(folder / "old.csv"), cfg);
    const Recording before = ReadRecording(cfg);
    platform::SetWriteFaultHook([&](platform::WriteStep step, const std::string& path) {
      return step == c.step && path.ends_with(c.failing) ? EIO : 0;
    });
    try {
      WriteRecording(ReadRecording(folder / "new.csv"), cfg);
      ADD_FAILURE() << "the write did not fail";
    } catch (const RecordingError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind((folder / c.failing).string() + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(said), std::string::npos) << what;
    }
    platform::SetWriteFaultHook(nullptr);
    const Recording back = ReadRecording(cfg);
    ASSERT_EQ(back.Length(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
      EXPECT_EQ(back.signals[0].Value(i, 1), before.signals[0].Value(i, 1)) << i;
  }
}

}  // namespace
}  // namespace recordings
