// Fuzz target: the signal evaluator (tSignalParserC) through Parse, over a
// small process of the Quandle stand-in, opened as the formula dialog opens
// one.
//
// Input: the first byte picks the error choice (none, report, use 0) and the
// value scale; the rest is the expression box's text, cut into lines at line
// breaks and ";", each line trimmed of blanks and upper-cased, as the accept
// step does. Every line ends with an operand or with an engine error; a
// signal operand must name a live item of the right length; no variable's
// value (samples and unit) changes but by assigning it, whatever a line
// computes or however it fails; a computed item's unit has no prefix, is
// within the length limit, and is empty when unknown. Anything else is a
// finding.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "signals/EvalContext.h"
#include "signals/SignalItem.h"
#include "signals/SignalParser.h"
#include "expr/Errors.h"
#include "host/quandle/Store.h"
#include "support/EdIzm.h"
#include "support/Prefix.h"
#include "support/Text1251.h"
#include "support/Variant.h"

namespace {

constexpr std::int32_t kRecords = 16;

std::vector<double> Ramp(double from, double step) {
  std::vector<double> raw;
  for (std::int32_t i = 0; i < kRecords; ++i) raw.push_back(from + step * i);
  return raw;
}

void AddChannel(QProcess p, const char* name, const std::string& unit, std::uint8_t type,
                std::vector<double> raw, std::array<double, 3> factors = {1.0, 1.0, 1.0}) {
  quandle::SignalSpec desc;
  desc.shortName = name;
  desc.longName = name;
  desc.unit = unit;
  desc.type = type;
  desc.raw = std::move(raw);
  desc.factors = factors;
  quandle::AddSignal(p, desc);
}

// A process with zeros, negatives, a NaN and an infinity among its samples,
// units with and without prefixes, and channels of the types that get no
// operand.
QProcess MakeProcess() {
  const QProcess made = quandle::CreateProcess(100.0, kRecords);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> odd = Ramp(-4.0, 0.5);
  odd[3] = nan;
  odd[5] = inf;
  odd[8] = 0.0;
  AddChannel(made, "U1", "кВ"_w, quandle::kAnalogue, Ramp(-8.0, 1.0), {1.0, 0.5, 1e-3});
  AddChannel(made, "I1", "А"_w, quandle::kAnalogue, Ramp(0.0, 0.25), {1.0, 2.0, 3.0});
  AddChannel(made, "P", "МВт"_w, quandle::kAnalogue, odd);
  AddChannel(made, "F", "Гц"_w, quandle::kAnalogue, Ramp(50.0, 0.0));
  AddChannel(made, "I2", "мкА"_w, quandle::kAnalogue, Ramp(-3.0, 0.75));
  AddChannel(made, "N", "", quandle::kAnalogue, Ramp(1e30, 1e30));
  AddChannel(made, "D", "", quandle::kDigital, Ramp(0.0, 1.0));
  AddChannel(made, "C", "V/A", quandle::kComputed, Ramp(1.0, -0.125));
  return made;
}

// Made once, on first use.
QProcess Process() {
  static const QProcess p = MakeProcess();
  return p;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The values of the variables that hold computed items, as they are now. Only
// the first record of a name can be read; a later record of the same name is
// hidden for good, and its samples may be given back.
struct VariableValue {
  const expr::tNameListItem* record;
  std::vector<float> samples;
  std::string edIzm;
};

std::vector<VariableValue> Variables(const signals::tEvalContext& context) {
  std::vector<VariableValue> values;
  for (const expr::tNameListItem* v = context.Evaluator->Names->First; v != nullptr; v = v->Next) {
    if (!signals::IsSignalOperand(v->Value) || context.Evaluator->Names->Find(v->Name) != v) continue;
    const signals::tSignalItem& item = context.Item(v->Value);
    if (!item.IsHost()) values.push_back({v, {item.Samples.begin(), item.Samples.end()}, item.EdIzm});
  }
  return values;
}

void CheckVariablesKept(const signals::tEvalContext& context, const std::vector<VariableValue>& before) {
  for (const VariableValue& v : before) {
    const signals::tSignalItem& item = context.Item(v.record->Value);
    if (item.EdIzm != v.edIzm) std::abort();
    // Bit for bit: NaN samples compare unequal. An empty vector may hold no
    // buffer at all, and memcmp must not be handed a null pointer.
    if (item.Samples.size() != v.samples.size()) std::abort();
    if (!v.samples.empty() &&
        std::memcmp(item.Samples.data(), v.samples.data(), v.samples.size() * sizeof(float)) != 0)
      std::abort();
  }
}

void CheckUnits(const signals::tEvalContext& context) {
  for (const auto& item : context.SignalItems) {
    if (item->IsHost()) continue;
    if (support::PrefixMultiplier(item->EdIzm) != 1.0) std::abort();
    if (item->EdIzm.size() > signals::kMaxDerivedEdIzm) std::abort();
    if (item->EdIzmUnknown && !item->EdIzm.empty()) std::abort();
  }
}

void CheckResult(const signals::tEvalContext& context, const support::Variant& result) {
  if (!signals::IsSignalOperand(result)) return;
  const signals::tSignalItem& item = context.Item(result);  // throws if dangling
  if (item.Length != context.RecCount) std::abort();
  if (!item.IsHost() && item.Samples.size() != static_cast<std::size_t>(item.Length)) std::abort();
  // The accept step reduces the result's unit next.
  (void)support::EdIzmAlgebra(item.EdIzm, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const QProcess process = Process();
  const int choice = data[0] % 3 - 1;  // -1 none, 0 report, 1 use 0
  quandle::SetValueScale(process, (data[0] / 3) % 3);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  signals::tEvalContext context;
  signals::MakeSignalOperands(context, process, nullptr);
  context.ErrorChoice = [choice] { return choice; };
  context.Evaluator->Names->Add("PI")->Value = support::Variant::Double(3.14159265358979);
  context.Evaluator->Names->Add("E")->Value = support::Variant::Double(2.71828182845905);

  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n;", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = support::UpperCase(TrimBlanks(text.substr(start, end - start)));
    start = end + 1;
    if (line.empty()) continue;
    support::Variant result;
    const std::vector<VariableValue> before = Variables(context);
    try {
      context.Evaluator->Parse(line, result);
      CheckResult(context, result);
    } catch (const expr::EEngineError&) {
    }
    CheckVariablesKept(context, before);
    CheckUnits(context);
  }
  return 0;
}
