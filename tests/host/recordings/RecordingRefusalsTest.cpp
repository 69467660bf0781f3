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
                const std::string& rate = "1000,2", const std::string& timemult = "1") {
  return "--- file type: CFG ---\nST,DEV,1999\n1,1A,0D\n" + channel + "\n50\n1\n" + rate +
         "\n01/01/2024,00:00:00.000000\n01/01/2024,00:00:00.000000\nASCII\n" + timemult +
         "\n--- file type: DAT ASCII ---\n1,0,5\n2,0,6\n";
}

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

}  // namespace
}  // namespace recordings
