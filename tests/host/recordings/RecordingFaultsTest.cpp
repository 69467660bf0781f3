// A file cut short by another program while the host reads it: each read
// ends in a recording or a RecordingError that names the file ("the file
// changed while it was read"), never in a SIGBUS that would take the host
// and every open recording down.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "host/recordings/Checksum.h"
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

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ErrorOf(const std::filesystem::path& path) {
  try {
    ReadRecording(path);
  } catch (const RecordingError& e) {
    return e.what();
  }
  return "no error";
}

// The checksum a .cfg records of its .dat is the XXH64 that xxhsum gives
// (the values are its own), whatever the pieces it is taken in.
TEST(RecordingFaults, TheChecksumOfADatIsTheXxh64OfItsBytes) {
  std::string bytes;
  for (int i = 0; i < 4 * 256; ++i) bytes += static_cast<char>(i);
  bytes += "xyz";
  struct Case {
    std::string_view bytes;
    std::uint64_t sum;
  };
  const Case cases[] = {{"", 0xEF46DB3751D8E999ull},
                        {"abc", 0x44BC2CF5AD770999ull},
                        {"123456789", 0x8CB841DB40E6AE83ull},
                        {bytes, 0xE146CB31B65BC21Aull}};
  for (const Case& c : cases) EXPECT_EQ(ChecksumOf(c.bytes), c.sum) << c.bytes.size();
  Checksum pieces;
  for (std::size_t at = 0, size = 1; at < bytes.size(); at += size, size = size * 2 + 1)
    pieces.Add(std::string_view(bytes).substr(at, size));
  EXPECT_EQ(pieces.Value(), ChecksumOf(bytes));
}

// A pair write killed between its two renames leaves the new .dat beside
// the old .cfg. This program reads the old .dat kept beside them; where
// that is gone (a copy of the pair, another tool's cleaning, a file
// replaced since) the .cfg's record of its .dat refuses the mixed pair
// instead of reading the new values as the old recording's. Without that
// line the pair is read as it stands.
TEST(RecordingFaults, ACfgRefusesADatItWasNotWrittenWith) {
  testing::ScratchFolder folder;
  std::ofstream(folder / "old.csv", std::ios::binary) << "U\r\n1\r\n2\r\n";
  std::ofstream(folder / "new.csv", std::ios::binary) << "U\r\n3\r\n4\r\n";
  const std::filesystem::path cfg = folder / "x.cfg", dat = folder / "x.dat";
  WriteRecording(ReadRecording(folder / "old.csv"), cfg);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::SetWriteFaultHook([](platform::WriteStep step, const std::string& path) {
      if (step == platform::WriteStep::Rename && path.ends_with("x.cfg")) _exit(9);
      return 0;
    });
    WriteRecording(ReadRecording(folder / "new.csv"), cfg);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
  EXPECT_EQ(ReadRecording(cfg).signals[0].Value(1, kPrimary), 2);  // the old pair, kept
  for (const auto& entry : std::filesystem::directory_iterator(folder / ""))
    if (entry.path().filename().string().starts_with(".x.dat.")) std::filesystem::remove(entry);

  const std::string error = ErrorOf(cfg);
  EXPECT_EQ(error.rfind(dat.string() + ": not the data file " + cfg.string() +
                            " was written with (line 13 there records ",
                        0),
            0u)
      << error;
  EXPECT_NE(error.find("a write of the pair was cut off"), std::string::npos) << error;
  std::string text = ReadText(cfg);
  const std::size_t marker = text.find("evalon-dat,");
  ASSERT_NE(marker, std::string::npos) << text;
  std::ofstream(cfg, std::ios::binary | std::ios::trunc) << text.substr(0, marker);
  EXPECT_EQ(ReadRecording(cfg).signals[0].Value(1, kPrimary), 4);  // the mixed pair, as asked
  // A marker line that is not whole is no marker to trust.
  std::ofstream(cfg, std::ios::binary | std::ios::trunc) << text.substr(0, marker + 14) << "\r\n";
  EXPECT_NE(ErrorOf(cfg).find("x.cfg: line 13: the line \"evalon-dat,...\" is not"),
            std::string::npos)
      << ErrorOf(cfg);
}

}  // namespace
}  // namespace recordings
