// Reading and writing by file name: every format through the disk.
#include <gtest/gtest.h>

#include <string>

#include "host/recordings/RecordingError.h"
#include "host/recordings/RecordingFiles.h"
#include "tests/host/recordings/RecordingTestSupport.h"

namespace recordings {
namespace {

TEST(RecordingFiles, EveryFormatRoundTripsThroughTheDisk) {
  const Recording original = ReadRecording(
      testing::Sample("dparrini_python-comtrade/tests/sample_files/sample_bin.cfg"));
  for (const char* name : {"out.cfg", "OUT.CFG", "out.cff", "out.json", "out.csv"}) {
    SCOPED_TRACE(name);
    testing::ScratchFolder folder;
    WriteRecording(original, folder / name);
    const Recording back = ReadRecording(folder / name);
    EXPECT_EQ(back.rate, original.rate);
    if (std::string(name).ends_with(".csv")) {
      // CSV keeps the values of the recording's scale only.
      ASSERT_EQ(back.signals.size(), original.signals.size());
      for (std::size_t i = 0; i < original.Length(); ++i)
        EXPECT_EQ(back.signals[0].raw[i], original.signals[0].Value(i, original.scale));
    } else {
      testing::ExpectSameValues(original, back);
    }
  }
}

TEST(RecordingFiles, UnknownExtensionsAndMissingFilesAreRefused) {
  testing::ScratchFolder folder;
  const Recording empty;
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

}  // namespace
}  // namespace recordings
