// A unit reads as the same quantity wherever it is read: every host unit of
// a table (plain, prefixed, factor forms, Latin and Cyrillic, a blank inside)
// times a set of factors, each accepted twice with F9 through `evalon-host
// calc`, then written (COMTRADE and JSON), reopened and accepted once more:
// value times the unit's multiplier is the same quantity every time.
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Prefix.h"
#include "support/Text1251.h"
#include "tests/host/batch/HostRunner.h"

namespace {

using hosttest::HostRun;
using hosttest::RunHost;
using hosttest::Scratch;
using nlohmann::json;

struct HostUnit {
  const char* unit;  // UTF-8, as the recording holds it
  double multiplier;  // what one unit is, in the unprefixed unit
};

// The units the module itself writes for a scaled result are among them.
const HostUnit kUnits[] = {
    {"V", 1},          {"В", 1},          {"кВ", 1e3},        {"kV", 1e3},
    {"мкА", 1e-6},     {"mA", 1e-3},      {"MW", 1e6},        {"Гц", 1},
    {"1e-6*A", 1e-6},  {"1e3*1/V", 1e3},  {"1e-9*Ohm", 1e-9}, {"1e3*V", 1e3},
    {"1e-3*Гкал", 1e-3}, {"*1e3", 1e3},   {"1e21*V", 1e21},   {"к В", 1e3},
    {"", 1},
};

const std::vector<double> kRaw = {1, 3, 2, 4};
// The kV operand K.
const std::vector<double> kKilovolts = {2, 1, 4, 0.5};

struct Factor {
  const char* text;  // what the expression multiplies by
  std::vector<double> value;  // per sample, in unprefixed units
};

std::vector<Factor> Factors() {
  std::vector<Factor> factors = {
      {"1", {1, 1, 1, 1}}, {"1000", {1e3, 1e3, 1e3, 1e3}}, {"1E-6", {1e-6, 1e-6, 1e-6, 1e-6}}};
  Factor k{"K", {}};
  for (double x : kKilovolts) k.value.push_back(x * 1e3);
  factors.push_back(k);
  return factors;
}

std::string Channel(std::size_t k) { return "S" + std::to_string(k); }

std::string RecordingJson() {
  json signals = json::array();
  for (std::size_t k = 0; k < std::size(kUnits); ++k)
    signals.push_back({{"short", Channel(k)}, {"long", Channel(k)}, {"unit", kUnits[k].unit}, {"raw", kRaw}});
  signals.push_back({{"short", "K"}, {"long", "K"}, {"unit", "кВ"}, {"raw", kKilovolts}});
  return json{{"rate", 1000.0}, {"scale", 1}, {"signals", signals}}.dump();
}

// The quantities a created signal stands for: each value times the
// multiplier of the unit the host was given.
std::vector<double> Quantities(const json& signal) {
  const double m = support::PrefixMultiplier(support::FromUtf8(signal["units"][0].get<std::string>()));
  std::vector<double> q;
  for (const json& v : signal["values"]) q.push_back(v.get<double>() * m);
  return q;
}

void ExpectQuantities(const json& signal, const std::vector<double>& expected) {
  SCOPED_TRACE("unit " + signal["units"][0].get<std::string>());
  const std::vector<double> q = Quantities(signal);
  ASSERT_EQ(q.size(), expected.size());
  for (std::size_t i = 0; i < q.size(); ++i)
    EXPECT_NEAR(q[i], expected[i], 1e-6 * std::fabs(expected[i])) << "sample " << i;
}

// What "Sk*factor" stands for.
std::vector<double> Expected(const HostUnit& unit, const Factor& factor) {
  std::vector<double> q;
  for (std::size_t i = 0; i < kRaw.size(); ++i) q.push_back(kRaw[i] * unit.multiplier * factor.value[i]);
  return q;
}

TEST(UnitQuantity, SameQuantityOnEveryAcceptAndAfterReopening) {
  const std::vector<Factor> factors = Factors();
  for (const char* format : {"cfg", "json"}) {
    SCOPED_TRACE(format);
    Scratch dir;
    const std::string recording = dir.Write("units.json", RecordingJson());
    const std::string output = dir.Str() + "/out." + format;
    // Each expression twice with F9: the second accept meets the first one's
    // unit in the box.
    std::vector<std::string> args = {"calc", recording, "--home", dir.Str()};
    for (std::size_t k = 0; k < std::size(kUnits); ++k)
      for (const Factor& f : factors)
        args.insert(args.end(), {"--expr", Channel(k) + "*" + f.text, "--f9", "--f9"});
    args.insert(args.end(), {"--cancel", "--json", "--values", "-o", output});
    const HostRun run = RunHost(args);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const std::vector<json> signals = run.Events("signal");
    ASSERT_EQ(signals.size(), 2 * std::size(kUnits) * factors.size()) << run.out;

    // Reopened: the first signal of each pair, times 1.
    std::vector<std::string> again = {"calc", output, "--home", dir.Str()};
    for (std::size_t n = 0; n < signals.size(); n += 2) {
      std::string name = signals[n]["short"].get<std::string>();
      std::erase(name, '-');
      again.insert(again.end(), {"--expr", name + "*1", "--f9"});
    }
    again.insert(again.end(), {"--cancel", "--json", "--values"});
    const HostRun reopened = RunHost(again);
    ASSERT_EQ(reopened.status, 0) << reopened.err << reopened.out;
    const std::vector<json> read = reopened.Events("signal");
    ASSERT_EQ(read.size(), signals.size() / 2) << reopened.out;

    std::size_t n = 0;
    for (std::size_t k = 0; k < std::size(kUnits); ++k) {
      for (const Factor& f : factors) {
        SCOPED_TRACE(std::string("'") + kUnits[k].unit + "' * " + f.text);
        const std::vector<double> expected = Expected(kUnits[k], f);
        ExpectQuantities(signals[2 * n], expected);
        ExpectQuantities(signals[2 * n + 1], expected);
        EXPECT_EQ(signals[2 * n]["units"], signals[2 * n + 1]["units"]);
        ExpectQuantities(read[n], expected);
        ++n;
      }
    }
  }
}

}  // namespace
