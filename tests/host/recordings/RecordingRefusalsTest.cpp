// What is not a recording is refused with the file and the line or byte:
// numbers that are not finite, scales that cannot be, more signals than a
// recording holds, bytes after a JSON document, and bad fields quoted short.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/recordings/RecordingError.h"
#include "host/recordings/RecordingFiles.h"
#include "tests/host/recordings/RecordingTestSupport.h"

namespace recordings {
namespace {

// A .cff of one analogue channel whose fields can be replaced.
std::string Cff(const std::string& channel = "1,U,,,V,1,0,0,-1,1,1,1,P",
                const std::string& rate = "1000,2", const std::string& timemult = "1",
                const std::string& dat = "DAT ASCII ---\n1,0,5\n2,0,6\n") {
  const std::string format = dat.starts_with("DAT BINARY") ? "BINARY" : "ASCII";
  return "--- file type: CFG ---\nST,DEV,1999\n1,1A,0D\n" + channel + "\n50\n1\n" + rate +
         "\n01/01/2024,00:00:00.000000\n01/01/2024,00:00:00.000000\n" + format + "\n" +
         timemult + "\n--- file type: " + dat;
}

const std::string kChannel = "1,U,,,V,1,0,0,-1,1,1,1,P";

std::string Repeat(const std::string& s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string ErrorOf(const std::filesystem::path& path) {
  try {
    ReadRecording(path);
  } catch (const RecordingError& e) {
    return e.what();
  }
  return "no error";
}

TEST(RecordingRefusals, WhatIsNotARecordingIsRefusedWithItsPlace) {
  struct Case {
    const char* file;
    std::string bytes;
    std::string message;
  };
  const std::string longField(100000, '7');
  const Case cases[] = {
      {"rate.cff", Cff("1,U,,,V,1,0,0,-1,1,1,1,P", "nan,2"),
       "rate.cff: line 7: the sampling rate \"nan\" is not a finite number"},
      {"rate.cff", Cff("1,U,,,V,1,0,0,-1,1,1,1,P", "inf,2"),
       "rate.cff: line 7: the sampling rate \"inf\" is not a finite number"},
      {"rate.cff", Cff("1,U,,,V,1,0,0,-1,1,1,1,P", "-50,2"),
       "rate.cff: line 7: the sampling rate is negative"},
      {"mult.cff", Cff("1,U,,,V,1,0,0,-1,1,1,1,P", "1000,2", "inf"),
       "mult.cff: line 11: the time multiplier \"inf\" is not a finite number"},
      {"mult.cff", Cff("1,U,,,V,1,0,0,-1,1,1,1,P", "1000,2", "0"),
       "mult.cff: line 11: the time multiplier is not positive"},
      {"a.cff", Cff("1,U,,,V,nan,0,0,-1,1,1,1,P"),
       "a.cff: line 4: the multiplier a \"nan\" is not a finite number"},
      {"b.cff", Cff("1,U,,,V,1,-inf,0,-1,1,1,1,P"),
       "b.cff: line 4: the offset b \"-inf\" is not a finite number"},
      {"ratio.cff", Cff("1,U,,,V,1,0,0,-1,1,-100,1,P"), "ratio.cff: line 4: the ratio -100/1 is negative"},
      {"ratio.cff", Cff("1,U,,,V,1,0,0,-1,1,inf,1,P"),
       "ratio.cff: line 4: the primary ratio \"inf\" is not a finite number"},
      {"many.cff", "--- file type: CFG ---\nST,DEV,1999\n1000000,1000000A,0D\n--- file type: DAT ASCII ---\n",
       "many.cff: line 3: the recording declares 1000000 channels, more than the 32768"},
      {"long.cff", Cff("1,U,,,V," + longField + "x,0,0,-1,1,1,1,P"),
       "long.cff: line 4: the multiplier a \"" + longField.substr(0, 40) + "...\" is not a number"},
      {"wide.csv", Repeat("A,", 40000) + "B\n1\n", "wide.csv: line 1: the header has more than 32769 columns"},
      {"cell.csv", "A\n" + longField + "x\n", "cell.csv: line 2: cell 1 is not a number: \"" +
                                                 longField.substr(0, 40) + "...\""},
      {"nul.json", std::string("{\"signals\": []}\n\0garbage", 25),
       "nul.json: line 2: a NUL byte (byte 16) where JSON text or its end should be"},
      {"tail.json", "{\"signals\": []} {}", "tail.json: line 1: syntax error"},
      {"many.json", "{\"signals\": [" + Repeat("{},", 32768) + "{}]}",
       "many.json: \"signals\" holds 32769 signals, more than the 32768"},
      {"times.json", "{\"times\": [0, null], \"signals\": [{\"raw\": [1, 2]}]}",
       "times.json: the time of sample 1 is not a finite number"},
      // A copy cut short inside a record (20074 cut to 20), or after a comma.
      {"cut.cff", Cff(kChannel, "1000,3", "1", "DAT ASCII ---\n1,0,5\n2,0,20"),
       "cut.cff: line 14: record 2 is cut short: the file ends inside it, without a line end "
       "(1 whole records of the 3 declared)"},
      {"comma.cff", Cff(kChannel, "1000,2", "1", "DAT ASCII ---\n1,0,5\n2,0,"),
       "comma.cff: line 14: record 2 is cut short"},
      {"cut.csv", "t,A,B\n0,1,2\n0.001,1,", "cut.csv: line 3: row 2 is cut short"},
      {"short.csv", "t,A,B\n0,1,2\n0.001,1", "short.csv: line 3: row 2 has 2 cells, the header 3"},
      // A single file whose DAT count says nothing was written.
      {"zero.cff", Cff(kChannel, "1000,2", "1", "DAT BINARY: 0 ---\n"),
       "zero.cff: the DAT section declares 0 bytes, but the configuration declares 2 records"},
      // Times as every reader takes them.
      {"back.json", "{\"times\": [0, 0.002, 0.001], \"signals\": [{\"raw\": [1, 2, 3]}]}",
       "back.json: the time of sample 2 (0.001 s) comes before the one before it (0.002 s)"},
      {"still.json", "{\"times\": [1, 1, 1], \"signals\": [{\"raw\": [1, 2, 3]}]}",
       "still.json: the sample times do not increase (the median step is 0 s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.substr(0, 80));
    testing::ScratchFolder folder;
    std::ofstream(folder / c.file, std::ios::binary) << c.bytes;
    const std::string error = ErrorOf(folder / c.file);
    EXPECT_NE(error.find(c.message), std::string::npos) << error.substr(0, 300);
    EXPECT_LT(error.size(), 400u);  // a bad field is quoted short
  }
}

// What stays accepted beside those refusals: a whole last line without its
// line end (a status value closes it, or it is the last record declared),
// fewer records than declared, a single file of 0 records that says 0 bytes.
TEST(RecordingRefusals, WholeLastLinesAndEmptyRecordingsStayAccepted) {
  struct Case {
    const char* file;
    std::string bytes;
    std::size_t samples;
  };
  const std::string withStatus =
      "--- file type: CFG ---\nST,DEV,1999\n2,1A,1D\n" + kChannel +
      "\n1,S,,,0\n50\n1\n1000,9\n01/01/2024,00:00:00.000000\n01/01/2024,00:00:00.000000\n"
      "ASCII\n1\n--- file type: DAT ASCII ---\n1,0,5,0\n2,0,6,1";
  const Case cases[] = {
      {"last.cff", Cff(kChannel, "1000,2", "1", "DAT ASCII ---\n1,0,5\n2,0,6"), 2},
      {"fewer.cff", Cff(kChannel, "1000,9"), 2},
      {"status.cff", withStatus, 2},
      {"none.cff", Cff(kChannel, "1000,0", "1", "DAT BINARY: 0 ---\n"), 0},
      {"last.csv", "t,A\n0,1\n0.001,2", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testing::ScratchFolder folder;
    std::ofstream(folder / c.file, std::ios::binary) << c.bytes;
    const Recording r = ReadRecording(folder / c.file);
    ASSERT_FALSE(r.signals.empty());
    EXPECT_EQ(r.Length(), c.samples);
  }
}

}  // namespace
}  // namespace recordings
