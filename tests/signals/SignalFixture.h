// A process of the Quandle stand-in built for the signal evaluator's tests,
// and a context opened on it as the dialog opens one.
//
// The standard process has 8 samples at 100 Hz in the primary value scale:
//   A  "кВ"  draw 0  raw 1..8             factors {1, 0.5, 10}  (values in kV)
//   B  "В"   draw 2  raw 2 4 8 1 5 0 10 20  factors {1, 2, 3}  (zero at 5)
//   C  "А"   draw 1  raw 1..8
//   N  ""    host draw 7 (module 1)  raw all 3
//   W  "В"   draw 0  raw 0 1 NaN 2 2 2 2 2  (zero at 0, NaN at 2)
//   S  "Па"  draw 0  raw 4 9 1 -1 16 0.25 2 3  (negative at 3)
//   L  "мм"  draw 2  raw 1..8  (values in mm)
// and, between them, channels of the types 2, 3 and 6, which get no operand.
// Operations take A in V and L in m: Value() gives that.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "signals/EvalContext.h"
#include "signals/SignalItem.h"
#include "signals/SignalParser.h"
#include "host/quandle/Store.h"
#include "platform/Application.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/Text1251.h"
#include "support/Variant.h"

namespace signals_test {

using signals::tEvalContext;
using signals::tSignalItem;
using support::Variant;

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

struct ChannelSpec {
  const char* name;
  std::string unit;
  std::int32_t draw;
  std::vector<double> raw;
  std::array<double, 3> factors{1.0, 1.0, 1.0};
  std::uint8_t type = quandle::kAnalogue;
  double prefix = 1.0;  // what the unit's prefix multiplies by: 1000 for kV
};

class SignalEvalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quandle::Reset();
    backend_ = &platform::headless::HeadlessBackend::Install();
    backend_->Reset();
    backend_->SetRealSleep(false);
    quandle::SetReadCounting(true);  // Reads() checks the evaluator's host reads
  }
  void TearDown() override {
    signals::ReleaseSignalOperands(context_);
    quandle::SetReadCounting(false);
    quandle::Reset();
  }

  // Builds the standard process (or the given channels) and opens on it.
  void OpenStandard(double frequency = 100.0, std::int32_t scale = quandle::kPrimary) {
    Open(StandardChannels(), frequency, 8, scale);
  }
  void Open(const std::vector<ChannelSpec>& channels, double frequency, std::int32_t records,
            std::int32_t scale = quandle::kPrimary) {
    process_ = quandle::CreateProcess(frequency, records, scale);
    for (const ChannelSpec& c : channels) {
      quandle::SignalSpec desc;
      desc.shortName = c.name;
      desc.longName = std::string("long ") + c.name;
      desc.unit = c.unit;
      desc.type = c.type;
      desc.drawMode = c.draw;
      desc.raw = c.raw;
      desc.factors = c.factors;
      handles_[c.name] = quandle::AddSignal(process_, desc);
      prefixes_[c.name] = c.prefix;
    }
    signals::MakeSignalOperands(context_, process_, &app_);
    context_.ErrorChoice = [this] { return choice_; };
  }

  static std::vector<ChannelSpec> StandardChannels() {
    return {
        {"A", "кВ"_w, 0, {1, 2, 3, 4, 5, 6, 7, 8}, {1.0, 0.5, 10.0}, quandle::kAnalogue, 1e3},
        {"D2", "", 0, {}, {1, 1, 1}, quandle::kDigital},
        {"B", "В"_w, 2, {2, 4, 8, 1, 5, 0, 10, 20}, {1.0, 2.0, 3.0}},
        {"D3", "", 0, {}, {1, 1, 1}, quandle::kEventMarks},
        {"C", "А"_w, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"N", "", 7, {3, 3, 3, 3, 3, 3, 3, 3}},
        {"D6", "", 0, {}, {1, 1, 1}, quandle::kAnnotations},
        {"W", "В"_w, 0, {0, 1, kNaN, 2, 2, 2, 2, 2}},
        {"S", "Па"_w, 0, {4, 9, 1, -1, 16, 0.25, 2, 3}},
        {"L", "мм"_w, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 1, 1}, quandle::kAnalogue, 1e-3},
    };
  }

  Variant Eval(const std::string& text) {
    Variant result;
    context_.Evaluator->Parse(text, result);
    return result;
  }
  const tSignalItem& ItemOf(const Variant& operand) {
    EXPECT_TRUE(signals::IsSignalOperand(operand)) << support::Describe(operand);
    return context_.Item(operand);
  }
  // A computed item's samples (empty for a host item).
  std::vector<float> SamplesOf(const Variant& operand) {
    const signals::SampleVector& s = ItemOf(operand).Samples;
    return {s.begin(), s.end()};
  }

  // The value of a host channel's sample i in the process's current scale,
  // in its unit without the prefix (3 kV is 3000).
  double Value(const std::string& name, std::int32_t i) const {
    const quandle::Signal* s = quandle::FindSignal(handles_.at(name));
    const quandle::Process* p = quandle::FindProcess(process_);
    return s->raw.at(static_cast<std::size_t>(i)) *
           (s->factors.at(static_cast<std::size_t>(p->valueScale)) * prefixes_.at(name));
  }
  std::uint64_t Reads(const std::string& name) const {
    return quandle::FindSignal(handles_.at(name))->reads;
  }
  std::size_t ItemCount() const { return context_.SignalItems.size(); }

  std::string ErrorOf(const std::string& text) {
    try {
      Eval(text);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(no error)";
  }

  tEvalContext context_;
  platform::Application app_;
  platform::headless::HeadlessBackend* backend_ = nullptr;
  QProcess process_ = 0;
  std::map<std::string, QSignal> handles_;
  std::map<std::string, double> prefixes_;
  int choice_ = signals::kErrorChoiceZero;
};

}  // namespace signals_test
