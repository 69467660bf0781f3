// Fuzz target: the signal evaluator (tSignalParserC) through Parse, over a
// small process of the Quandle stand-in, opened as the formula dialog opens
// one.
//
// Input: the first byte picks the error choice (none, report, use 0), the
// value scale and the process (16 samples, or 300: past a segment); the rest
// is the expression box's text, cut into lines at line breaks and ";", each
// line trimmed of blanks and upper-cased, as the accept step does. Every line
// ends with an operand or with an engine error; a signal operand must name a
// live item of the right length; no item a variable held before a line
// (samples and unit) changes, whatever the line computes or assigns or
// however it fails; a computed item's unit has no prefix, is within the
// length limit, and is empty when unknown. Each line also runs on three more
// contexts, one for every other way to evaluate (operation by operation or
// in one pass, with the host's block read or one sample at a time): each
// must end as the first does, with the same error or the same result, bit
// for bit (NaN bits included), unit and draw mode. Anything else is a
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

std::vector<double> Ramp(std::int32_t records, double from, double step) {
  std::vector<double> raw;
  for (std::int32_t i = 0; i < records; ++i) raw.push_back(from + step * i);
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
QProcess MakeProcess(std::int32_t records) {
  const QProcess made = quandle::CreateProcess(100.0, records);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> odd = Ramp(records, -4.0, 0.5);
  for (std::int32_t i = 3; i < records; i += 16) {
    odd[static_cast<std::size_t>(i)] = i % 32 == 3 ? nan : -nan;
    odd[static_cast<std::size_t>(i + 2)] = i % 32 == 3 ? inf : 1e-42;
    odd[static_cast<std::size_t>(i + 5)] = i % 32 == 3 ? 0.0 : -0.0;
  }
  AddChannel(made, "U1", "кВ"_w, quandle::kAnalogue, Ramp(records, -8.0, 1.0), {1.0, 0.5, 1e-3});
  AddChannel(made, "I1", "А"_w, quandle::kAnalogue, Ramp(records, 0.0, 0.25), {1.0, 2.0, 3.0});
  AddChannel(made, "P", "МВт"_w, quandle::kAnalogue, odd);
  AddChannel(made, "F", "Гц"_w, quandle::kAnalogue, Ramp(records, 50.0, 0.0));
  AddChannel(made, "I2", "мкА"_w, quandle::kAnalogue, Ramp(records, -3.0, 0.75));
  AddChannel(made, "N", "", quandle::kAnalogue, Ramp(records, 1e30, 1e30));
  AddChannel(made, "D", "", quandle::kDigital, Ramp(records, 0.0, 1.0));
  AddChannel(made, "C", "V/A", quandle::kComputed, Ramp(records, 1.0, -0.125));
  return made;
}

// Made once each, on first use.
QProcess Process(bool long_) {
  static const QProcess shortOne = MakeProcess(16);
  static const QProcess longOne = MakeProcess(300);
  return long_ ? longOne : shortOne;
}

// How one line ended on one context.
struct LineEnd {
  std::string error;
  bool signal = false;
  support::Variant number;
  std::vector<float> samples;
  std::string edIzm;
  bool unknown = false;
  std::uint8_t drawMode = 0;
};

bool SameEnd(const LineEnd& a, const LineEnd& b) {
  if (a.error != b.error || a.signal != b.signal || a.edIzm != b.edIzm || a.unknown != b.unknown ||
      a.drawMode != b.drawMode || a.samples.size() != b.samples.size())
    return false;
  if (!a.signal && a.error.empty() &&
      support::Describe(a.number) != support::Describe(b.number))
    return false;
  return a.samples.empty() ||
         std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)) == 0;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The items that the variables hold, as they are now (only the first record
// of a name can be read). No line may change such an item, not even one
// that assigns its variable again: the variable then names another item.
struct VariableValue {
  support::Variant item;
  std::vector<float> samples;
  std::string edIzm;
};

std::vector<VariableValue> Variables(const signals::tEvalContext& context) {
  std::vector<VariableValue> values;
  for (const expr::tNameListItem* v = context.Evaluator->Names->First; v != nullptr; v = v->Next) {
    if (!signals::IsSignalOperand(v->Value) || context.Evaluator->Names->Find(v->Name) != v) continue;
    const signals::tSignalItem& item = context.Item(v->Value);
    if (!item.IsHost()) values.push_back({v->Value, {item.Samples.begin(), item.Samples.end()}, item.EdIzm});
  }
  return values;
}

void CheckVariablesKept(const signals::tEvalContext& context, const std::vector<VariableValue>& before) {
  for (const VariableValue& v : before) {
    const signals::tSignalItem& item = context.Item(v.item);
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

// Runs line on context; the result, or the error and the item it left.
LineEnd RunLine(signals::tEvalContext& context, const std::string& line, support::Variant& result) {
  LineEnd end;
  const std::size_t before = context.SignalItems.size();
  const signals::tSignalItem* item = nullptr;
  try {
    context.Evaluator->Parse(line, result);
    end.signal = signals::IsSignalOperand(result);
    if (end.signal) item = &context.Item(result);
    else end.number = result;
  } catch (const expr::EEngineError& e) {
    end.error = e.what();
    if (context.SignalItems.size() > before) item = context.SignalItems.back().get();
  }
  if (item != nullptr) {
    end.samples.assign(item->Samples.begin(), item->Samples.end());
    end.edIzm = item->EdIzm;
    end.unknown = item->EdIzmUnknown;
    end.drawMode = item->DrawMode;
  }
  return end;
}

void Open(signals::tEvalContext& context, QProcess process, int choice) {
  signals::MakeSignalOperands(context, process, nullptr);
  context.ErrorChoice = [choice] { return choice; };
  context.Evaluator->Names->Add("PI")->Value = support::Variant::Double(3.14159265358979);
  context.Evaluator->Names->Add("E")->Value = support::Variant::Double(2.71828182845905);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const QProcess process = Process((data[0] / 9) % 2 == 1);
  const int choice = data[0] % 3 - 1;  // -1 none, 0 report, 1 use 0
  quandle::SetValueScale(process, (data[0] / 3) % 3);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  signals::tEvalContext context;
  Open(context, process, choice);
  // The other ways: operation by operation, one pass, each with and without
  // the block read (the first context: one pass with the block read).
  signals::tEvalContext others[3];
  for (int k = 0; k < 3; ++k) {
    Open(others[k], process, choice);
    others[k].OnePass = k != 0;
    if (k != 1) others[k].BlockRead = nullptr;
  }

  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n;", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = support::UpperCase(TrimBlanks(text.substr(start, end - start)));
    start = end + 1;
    if (line.empty()) continue;
    support::Variant result;
    const std::vector<VariableValue> before = Variables(context);
    const LineEnd ended = RunLine(context, line, result);
    if (ended.error.empty()) CheckResult(context, result);
    for (signals::tEvalContext& other : others) {
      support::Variant otherResult;
      const LineEnd o = RunLine(other, line, otherResult);
      if (!SameEnd(o, ended)) std::abort();
    }
    CheckVariablesKept(context, before);
    CheckUnits(context);
  }
  return 0;
}
