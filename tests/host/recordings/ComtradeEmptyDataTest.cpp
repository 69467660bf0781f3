// An ASCII data part that holds nothing at all (no bytes, not even an
// address): the reader must answer without handing the empty text to the C
// library's search routines. Found by the COMTRADE fuzz target.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/recordings/Comtrade.h"
#include "host/recordings/RecordingError.h"

namespace recordings {
namespace {

TEST(ComtradeRead, AnAsciiDataPartWithNoBytesAtAllIsAnsweredCleanly) {
  const std::string cfg =
      "ST,DEV,2013\n1,1A,0D\n1,U,,,V,1,0,0,-32767,32767,1,1,P\n50\n1\n1000,3\n"
      "01/02/2020,10:20:30.123456\n01/02/2020,10:20:30.123456\nASCII\n1\n0,0\n0,0\n";
  ComtradeSource source;
  source.cfg = cfg;
  source.dat = std::string_view();  // no data pointer
  try {
    const Recording r = ParseComtrade(source);
    ASSERT_EQ(r.signals.size(), 1u);
    EXPECT_TRUE(r.signals[0].raw.empty());
  } catch (const RecordingError& e) {
    EXPECT_NE(std::string(e.what()), "");
  }
}

}  // namespace
}  // namespace recordings
