// The table of whole accepts (tests/dialog/form/ResultCases.h) played
// through `evalon-host calc` on a small JSON recording: the signals printed
// and the boxes shown.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Text1251.h"
#include "tests/dialog/form/ResultCases.h"
#include "tests/host/batch/HostRunner.h"

namespace {

using hosttest::HostRun;
using hosttest::RunHost;
using hosttest::Scratch;
using nlohmann::json;

// Plays each case of the shared table in one run of the host and holds the exit status, the
// printed signals and the boxes against the table. The table's units, typed values and messages go
// through ToUtf8, because the host's arguments and output are UTF-8. Each case gets its own
// scratch folder, so no settings pass from one case to the next.
std::string RecordingJson() {
  json signals = json::array();
  for (const resultcases::Channel& c : resultcases::Channels())
    signals.push_back({{"short", c.name}, {"long", c.name}, {"unit", support::ToUtf8(c.unit)}, {"raw", c.raw}});
  return json{{"rate", resultcases::kRate}, {"scale", 1}, {"signals", signals}}.dump();
}

TEST(BatchAcceptCases, WholeAcceptsGiveThePhysicalValuesAndUnits) {
  for (const resultcases::ResultCase& c : resultcases::Cases()) {
    SCOPED_TRACE(c.title);
    Scratch dir;
    const std::string recording = dir.Write("grid.json", RecordingJson());
    std::vector<std::string> args = {"calc", recording, "--home", dir.Str()};
    for (const resultcases::Action& action : c.actions) {
      args.push_back(action.flag);
      // --f9 takes no value; pushing the empty one would add a stray argument.
      if (action.flag != "--f9") args.push_back(support::ToUtf8(action.value));
    }
    // Without --cancel the run would end with one more accept and print a signal or box that the
    // table does not list.
    for (const char* flag : {"--cancel", "--json", "--values"}) args.push_back(flag);
    const HostRun run = RunHost(args);
    ASSERT_EQ(run.status, c.messages.empty() ? 0 : 1) << run.err;

    const std::vector<json> signals = run.Events("signal");
    ASSERT_EQ(signals.size(), c.signals.size()) << run.out;
    for (std::size_t k = 0; k < signals.size(); ++k) {
      SCOPED_TRACE("signal " + std::to_string(k + 1));
      EXPECT_EQ(signals[k]["units"][0], support::ToUtf8(c.signals[k].unit));
      const json& values = signals[k]["values"];
      ASSERT_EQ(values.size(), c.signals[k].values.size());
      for (std::size_t i = 0; i < values.size(); ++i) {
        const double expected = c.signals[k].values[i];
        // The tolerance is relative: an expected 2000 allows 0.002, an expected 0 allows no
        // difference.
        EXPECT_NEAR(values[i].get<double>(), expected, 1e-6 * std::fabs(expected)) << "sample " << i;
      }
    }
    std::vector<std::string> texts;
    for (const json& box : run.Events("message")) texts.push_back(box["text"]);
    std::vector<std::string> expected;
    for (const std::string& m : c.messages) expected.push_back(support::ToUtf8(m));
    EXPECT_EQ(texts, expected);
  }
}

}  // namespace
