// Reading and writing by file name: every format through the disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/recordings/RecordingError.h"
#include "host/recordings/RecordingFiles.h"
#include "tests/host/recordings/ComtradeFixture.h"
#include "tests/host/recordings/RecordingTestSupport.h"

namespace recordings {
namespace {

TEST(RecordingFiles, EveryFormatRoundTripsThroughTheDisk) {
  testing::ComtradeFixture fixture;
  fixture.format = ComtradeFormat::kBinary;
  fixture.offsets = false;
  const Recording original = fixture.Read();
  // The upper-case name checks that the extension is matched whatever its case. It takes the else
  // branch below, since only a name ending in lower-case ".csv" gets the looser comparison.
  for (const char* name : {"out.cfg", "OUT.CFG", "out.cff", "out.json", "out.csv"}) {
    SCOPED_TRACE(name);
    // A new folder for each name, so a read can find only what this round wrote and not a file
    // left by another format.
    testing::ScratchFolder folder;
    WriteRecording(original, folder / name);
    const Recording back = ReadRecording(folder / name);
    EXPECT_EQ(back.rate, original.rate);
    if (std::string(name).ends_with(".csv")) {
      // CSV keeps the values of the recording's scale only, at 15 digits.
      ASSERT_EQ(back.signals.size(), original.signals.size());
      // The CSV values come back as raw readings, so they are compared with the original's values
      // after scaling, not with its raw ones. Only the first signal is compared by value; the
      // others count through the size check above.
      for (std::size_t i = 0; i < original.Length(); ++i)
        EXPECT_TRUE(testing::SameAtFifteenDigits(back.signals[0].raw[i],
                                                 original.signals[0].Value(i, original.scale)))
            << i;
    } else {
      testing::ExpectSameValues(original, back);
    }
  }
}

TEST(RecordingFiles, UnknownExtensionsAndMissingFilesAreRefused) {
  testing::ScratchFolder folder;
  const Recording empty;
  // ADD_FAILURE records the failure without throwing, so the catch sees only errors from the
  // action. An exception of another type leaves the lambda and fails the test.
  const auto expectError = [](auto action, const std::string& part) {
    try {
      action();
      ADD_FAILURE() << "no error";
    } catch (const RecordingError& e) {
      EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
  };
  expectError([&] { ReadRecording(folder / "x.txt"); }, "x.txt: unknown recording format");
  expectError([&] { WriteRecording(empty, folder / "x.wav"); }, "x.wav: unknown recording format");
  expectError([&] { ReadRecording(folder / "none.json"); }, "none.json: cannot open");
  expectError([&] { ReadRecording(folder / "none.cfg"); }, "none.cfg: no such file");
}

// An empty file reads as one; what is no regular file (a FIFO, a device, a
// folder) is refused at once, never waited on nor read without end.
TEST(RecordingFiles, OnlyRegularFilesAreReadAndAFifoNeverBlocks) {
  testing::ScratchFolder folder;
  // The rate line "1000,0" declares 0 records, so the empty .dat agrees with its configuration and
  // reads as a recording of length 0.
  const std::string cfg =
      "ST,DEV,1999\n1,1A,0D\n1,U,,,V,1,0,0,-32767,32767,1,1,P\n50\n1\n1000,0\n"
      "01/02/2020,10:20:30.123456\n01/02/2020,10:20:30.123456\nASCII\n1\n";
  std::ofstream(folder / "rec.cfg", std::ios::binary) << cfg;
  std::ofstream(folder / "rec.dat", std::ios::binary).flush();
  EXPECT_EQ(ReadRecording(folder / "rec.cfg").Length(), 0u);

  // mkfifo fails with EEXIST on a name that exists, so the regular .dat has to go first.
  std::filesystem::remove(folder / "rec.dat");
  ASSERT_EQ(mkfifo((folder / "rec.dat").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((folder / "fifo.cfg").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((folder / "fifo.json").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((folder / "fifo.csv").c_str(), 0600), 0);
  // A regular .dat beside the FIFO .cfg leaves the .cfg as the only irregular file of that pair.
  std::ofstream(folder / "fifo.dat", std::ios::binary).flush();
  std::filesystem::create_directory(folder / "dir.json");
  std::ofstream(folder / "zero.cfg", std::ios::binary) << cfg;
  // The check has to follow the link: reading /dev/zero never reaches an end.
  std::filesystem::create_symlink("/dev/zero", folder / "zero.dat");
  // For rec.cfg and zero.cfg the .cfg itself is regular, so the message must name the .dat.
  const std::pair<std::filesystem::path, std::string> refused[] = {
      {folder / "rec.cfg", "rec.dat: not a regular file"},
      {folder / "fifo.cfg", "fifo.cfg: not a regular file"},
      {folder / "fifo.json", "fifo.json: not a regular file"},
      {folder / "fifo.csv", "fifo.csv: not a regular file"},
      {folder / "dir.json", "dir.json: not a regular file"},
      {folder / "zero.cfg", "zero.dat: not a regular file"},
  };
  for (const auto& [path, message] : refused) {
    SCOPED_TRACE(path.string());
    try {
      // Nothing opens the FIFOs for writing, so a plain blocking open here would hang the test
      // instead of failing it.
      ReadRecording(path);
      ADD_FAILURE() << "no error";
    } catch (const RecordingError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace recordings
