// A small COMTRADE recording written out by hand, byte by byte, in any
// revision year and data layout, as .cfg + .dat or as one .cff: the format
// tests' own recordings, made without the writer under test.
//
// Three analogue channels (one recorded in secondary units with an offset,
// one in primary units, one with a Cyrillic name and unit) and eighteen
// status channels (two status words), six records at 1000 Hz.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/recordings/Comtrade.h"

namespace recordings::testing {

struct ComtradeFixture {
  int revision = 1999;  // 1991, 1999, 2013 or another year a recorder states
  ComtradeFormat format = ComtradeFormat::kAscii;
  bool missing = false;      // analogue channel k lacks sample k + 1
  bool nratesZero = false;   // no rate in the .cfg: the timestamps give it
  bool crlf = true;
  bool offsets = true;       // false: every offset b is 0, the raws whole numbers

  std::string Cfg() const;
  std::string Dat() const;
  std::string Cff() const;  // the three sections and the DAT in one file
  std::string Name() const;  // "2013 FLOAT32" and so on, for traces
  Recording Read() const;    // the recording the reader makes of it

  static constexpr std::size_t kAnalog = 3, kStatus = 18, kRecords = 6;
  static constexpr double kRate = 1000;
  // The file's number x of analogue channel k at record i.
  static double Number(std::size_t k, std::size_t i);
  // What the reader must give: the value in primary and in secondary units
  // (NaN where missing) and the status channel's reading.
  double Primary(std::size_t k, std::size_t i) const;
  double Secondary(std::size_t k, std::size_t i) const;
  static double Status(std::size_t k, std::size_t i);
  bool IsMissing(std::size_t k, std::size_t i) const { return missing && i == k + 1; }
};

// Every revision year and data layout the readers take, each once with
// missing values.
std::vector<ComtradeFixture> EveryComtradeLayout();

}  // namespace recordings::testing
