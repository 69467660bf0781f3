// The accept pipeline: from the expression box's text to a new host signal.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialog/EditFormula.h"
#include "signals/SampleReclaim.h"
#include "signals/SignalParser.h"
#include "expr/Errors.h"
#include "platform/Backend.h"
#include "platform/ProfileFile.h"
#include "plugin/ModuleState.h"
#include "plugin/Quandle.h"
#include "plugin/TesmarShell.h"
#include "support/EdIzm.h"
#include "support/Prefix.h"
#include "support/Strings.h"
#include "support/Text1251.h"
#include "app/AppUtils.h"

namespace dialog {

namespace {

// When an accept ends, whichever way: the samples of the computed items that
// nothing can name any more go back. By then the result has been handed to
// the host (or the accept failed) and its Variant is gone; the variables'
// items are kept (see signals/SampleReclaim.h). Without this, every accept
// over a long recording would keep a copy of it.
class ReclaimScope {
 public:
  explicit ReclaimScope(signals::tEvalContext& context) : context_(context) {}
  ~ReclaimScope() { signals::ReleaseUnreachableSamples(context_); }  // throws nothing
  ReclaimScope(const ReclaimScope&) = delete;
  ReclaimScope& operator=(const ReclaimScope&) = delete;

 private:
  signals::tEvalContext& context_;
};

// What an accept assigns stays only when the accept ends with a result (a
// new signal or a number): an accept that fails leaves every variable as it
// was, new names included and names assigned again given their old values, so that a corrected expression does not meet the
// values of the failed one.
class VariablesScope {
 public:
  explicit VariablesScope(expr::tNameList& names) : names_(names), saved_(names.Save()) {}
  ~VariablesScope() {
    if (!keep_) names_.Restore(saved_);
  }
  VariablesScope(const VariablesScope&) = delete;
  VariablesScope& operator=(const VariablesScope&) = delete;
  void Keep() { keep_ = true; }

 private:
  expr::tNameList& names_;
  expr::tNameList::Saved saved_;
  bool keep_ = false;
};

class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

// Blanks, tabs and semicolons go; commas become points.
std::string CleanExpression(std::string text) {
  support::DeleteChars(text, support::CharSet::Of("\t ;"));
  support::ReplaceAll(text, ",", ".");
  return text;
}

// The evaluator's own errors: the user's mistakes in writing the expression.
bool IsWritingError(const std::exception& e) {
  return dynamic_cast<const expr::ENumberScript*>(&e) != nullptr ||
         dynamic_cast<const expr::ESintax*>(&e) != nullptr ||
         dynamic_cast<const expr::EVarUnknown*>(&e) != nullptr ||
         dynamic_cast<const expr::EillegalInstruction*>(&e) != nullptr;
}

// The range of the samples (signals/SignalItem.h). This gives ResultEdIzm the
// magnitude a pass over the samples as doubles, from -1e300 and 1e300,
// gives: the bounds differ only when every sample that compares is -inf (or
// +inf), and then both ways the magnitude is infinite. Eight independent
// lanes keep the pass from waiting on one chain of comparisons (a sixth of
// an evaluation before). The one pass keeps it as it writes a result, and
// then there is no pass here at all.
signals::SampleRange RangeOf(const signals::SampleVector& samples) {
  constexpr std::size_t kLanes = 8;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  std::array<float, kLanes> hi, lo;
  hi.fill(-kInf);
  lo.fill(kInf);
  const std::size_t n = samples.size();
  const float* s = samples.data();
  std::size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    for (std::size_t j = 0; j < kLanes; ++j) {
      const float x = s[i + j];
      hi[j] = x > hi[j] ? x : hi[j];
      lo[j] = x < lo[j] ? x : lo[j];
    }
  }
  for (; i < n; ++i) {
    hi[0] = s[i] > hi[0] ? s[i] : hi[0];
    lo[0] = s[i] < lo[0] ? s[i] : lo[0];
  }
  signals::SampleRange range{hi[0], lo[0]};
  for (std::size_t j = 1; j < kLanes; ++j) {
    range.hi = hi[j] > range.hi ? hi[j] : range.hi;
    range.lo = lo[j] < range.lo ? lo[j] : range.lo;
  }
  return range;
}

// The unit of a result whose values were divided by 10^exponent. The text
// goes to the host and into the unit box, and whoever reads it as a unit
// (support::PrefixMultiplier: a recording reopened, the user who keeps it
// in the box) reads the power it stands for: a prefix letter is written only
// where it reads back so ('kW', but '1e-3*Гкал' and '1e-3*1/V', whose first
// symbols no prefix may stand before); otherwise the factor.
std::string ScaledEdIzm(const std::string& edIzm, std::int32_t exponent) {
  if (edIzm.empty()) return "*" + support::ExponentText(exponent);
  // An exponent without a letter gets a blank, which reads back as no prefix.
  std::string prefixed = support::PrefixLetter(exponent) + edIzm;
  if (support::PrefixMultiplier(prefixed) == support::PowerOfTen(exponent)) return prefixed;
  return support::ExponentText(exponent) + "*" + edIzm;
}

// Removes the first factor "1" of a product ('1*V', 'Гц*1*V'): a "1*" that
// starts the text or follows a "*". Never the "1*" that ends another symbol
// ('1e21*V' stays) nor a divisor's ('/1*V' is V, not 1/V).
void DeleteFactorOne(std::string& edIzm) {
  for (std::size_t at = edIzm.find("1*"); at != std::string::npos; at = edIzm.find("1*", at + 1)) {
    if (at == 0 || edIzm[at - 1] == '*') {
      edIzm.erase(at, 2);
      return;
    }
  }
}

}  // namespace

void TFormEditFormula::BitBtnOKClick() {
  if (accepting_) {
    // A second accept while one runs (let through by the message pump) is
    // refused; the running accept alone decides whether the dialog closes.
    SetModalResult(acceptStartResult_);
    return;
  }
  FlagScope running(accepting_);
  acceptStartResult_ = GetModalResult();
  platform::BusyCursor busy;  // back to the cursor before, whichever way the accept ends
  ReclaimScope reclaim(ctx_);
  Accept();
}

void TFormEditFormula::ShowAcceptError(const std::string& message) {
  app::ErrorBox(message);
  SetModalResult(platform::ModalResult::None);
  BringToFront();
}

void TFormEditFormula::RecordInHistory(const std::string& cleaned) {
  tHistoryEntry current;
  current.Expr = ExpressionForHistory(cleaned);
  current.Name = editName_.Text();
  // The module's own suggestion is no unit the user chose.
  current.EdIzm = UnitBoxIsSuggestion() ? std::string() : editEdIzm_.Text();
  current.Color = static_cast<std::int32_t>(colorDemo_.Color());
  current.Pos = spinPos_.Value();
  current.Div0 = divZero_.ItemIndex();
  try {
    history_->Record(current);
  } catch (const platform::ProfileFileError& e) {
    // The accept goes on; only the history misses this entry.
    app::ErrorBox(std::string("Выражение не записано в файл настроек: "_w) + e.what());
  } catch (const std::invalid_argument&) {
    // A value the file cannot hold (a line break typed into a one-line box).
    app::ErrorBox("Выражение не записано в файл настроек: текст с переводом строки"_w);
  }
}

void TFormEditFormula::Accept() {
  // Cleaning; the long name follows the new text unless the user edited it.
  const std::string cleaned = CleanExpression(memoExpr_.Text());
  memoExpr_.SetText(cleaned);
  // Recorded before evaluation, so that an expression that fails is kept too.
  RecordInHistory(cleaned);

  VariablesScope variables(*ctx_.Evaluator->Names);
  support::Variant result;
  const std::vector<std::string> lines = memoExpr_.Lines();
  std::optional<ExpressionLine> evaluated;  // the last line evaluated
  int lineStart = 0;  // where the line starts in the box's text
  for (const std::string& line : lines) {
    const ExpressionLine at{lineStart, line};
    lineStart += static_cast<int>(line.size()) + 2;  // and its CR LF
    std::string s = support::UpperCase(support::Trim(line));
    // A lone T is computed into a new signal instead of naming the operand.
    if (s == "T") s = "T+0";
    if (s.empty()) continue;
    evaluated.emplace(at);
    try {
      ctx_.Evaluator->Parse(s, result);
    } catch (const std::exception& e) {
      if (IsWritingError(e)) {
        const auto* engine = dynamic_cast<const expr::EEngineError*>(&e);
        SelectInExpression(at, engine != nullptr ? engine->Where() : std::nullopt);
        ShowAcceptError(e.what());
      } else {
        SelectInExpression(at, std::nullopt);
        app::ProgramErrorBox(e.what());
      }
      if (memoExpr_.CanFocus()) memoExpr_.Focus();  // the box may have taken it
      return;
    } catch (...) {
      SelectInExpression(at, std::nullopt);
      app::ProgramErrorBox("Неизвестная ошибка при вычислении"_w);
      if (memoExpr_.CanFocus()) memoExpr_.Focus();
      return;
    }
  }

  if (!signals::IsSignalOperand(result)) {
    // A number, or nothing when every line was empty.
    variables.Keep();
    platform::CurrentBackend().MessageBox("Результат="_w + support::FormatGeneral(result.ToDouble()),
                                          ResultBoxCaption(), platform::MB_OK);
    SetModalResult(platform::ModalResult::None);
    return;
  }

  // The whole expression named an existing operand. Checked before the unit
  // is tidied, so that a host operand's unit stays as the host gave it.
  if (const signals::tSignalItem& named = ctx_.Item(result); named.IsHost()) {
    if (evaluated) SelectInExpression(*evaluated, std::nullopt);  // the line that named it
    app::ErrorBox("Такой сигнал уже существует. Это \""_w + named.LongName + "\"");
    if (memoExpr_.CanFocus()) memoExpr_.Focus();
    return;
  }
  // The unit is tidied and the samples scaled below: never those of a
  // variable's item, which the result is a copy of then.
  signals::tSignalItem* resultItem = nullptr;
  try {
    resultItem = &ItemToHandOver(result);
  } catch (const std::exception& e) {
    app::ProgramErrorBox(e.what());
    return;
  }
  signals::tSignalItem& item = *resultItem;
  DeleteFactorOne(item.EdIzm);
  if (support::Trim(item.EdIzm) == "1") item.EdIzm = " ";

  // The unit: derived and scaled (into an empty box, or over the module's
  // own suggestion of an earlier accept), or the user's, whose prefix (or
  // factor, as a scaled unit is written) divides.
  const bool derive = support::Trim(editEdIzm_.Text()).empty() || UnitBoxIsSuggestion();
  if (derive) {
    ResultEdIzm(item);
    editEdIzm_.SetText(item.EdIzm);
  } else {
    const double k = support::PrefixMultiplier(editEdIzm_.Text());
    for (float& x : item.Samples) x = static_cast<float>(static_cast<double>(x) / k);
    item.Range.reset();
  }
  if (editEdIzm_.Text().empty()) editEdIzm_.SetText(" ");
  if (derive)
    suggestedEdIzm_ = editEdIzm_.Text();
  else
    suggestedEdIzm_.reset();

  const std::string unit = editEdIzm_.Text();
  // The process the dialog was opened for, as its context holds it.
  const QProcess process = ctx_.Process;
  const std::int32_t scale = GetValScaleIndx(process);
  const char* units[2] = {"-", "-"};
  if (scale == quandle::kPrimary) units[0] = unit.c_str();
  if (scale == quandle::kSecondary) units[1] = unit.c_str();

  plugin::tProcessData* record = plugin::RecordOf(plugin::CurrentWindow, process);
  if (record == nullptr)
    throw std::logic_error("Текущий процесс не зарегистрирован модулем: сигнал не создан"_w);
  record->CalcCount += 1;
  const std::string shortName =
      plugin::UniqueShortName(process, "ВС-"_w + std::to_string(record->CalcCount));
  const std::string longName = editName_.Text();
  CreateSignalFromBuffers(process, item.Samples.data(), item.Length,
                          shortName.c_str(), longName.c_str(), units, colorDemo_.Color(),
                          spinPos_.Value(), plugin::DrawModeToHost(item.DrawMode));
  variables.Keep();
  platform::CurrentBackend().RedrawWindow(plugin::CurrentWindow);
}

void TFormEditFormula::SelectInExpression(const ExpressionLine& line,
                                          const std::optional<expr::TextSpan>& where) {
  int start = line.start;
  int length = static_cast<int>(line.text.size());
  if (where) {
    // The grammar read the line trimmed: its positions count from the
    // first character that is no blank or control character.
    const auto isText = [](char c) { return static_cast<unsigned char>(c) > 32; };
    const auto first = std::find_if(line.text.begin(), line.text.end(), isText);
    const auto last = std::find_if(line.text.rbegin(), line.text.rend(), isText).base();
    const int leading = static_cast<int>(first - line.text.begin());
    const int trimmed = first < last ? static_cast<int>(last - first) : 0;
    const int offset = std::clamp(where->start - 1, 0, trimmed);
    start = line.start + leading + offset;
    length = std::clamp(where->length, 0, trimmed - offset);
  }
  if (memoExpr_.CanFocus()) memoExpr_.Focus();
  memoExpr_.SetSelStart(start);
  memoExpr_.SetSelLength(length);
}

bool TFormEditFormula::UnitBoxIsSuggestion() const {
  return suggestedEdIzm_.has_value() && editEdIzm_.Text() == *suggestedEdIzm_;
}

signals::tSignalItem& TFormEditFormula::ItemToHandOver(const support::Variant& result) {
  signals::tSignalItem& item = ctx_.Item(result);
  if (!signals::NamedByVariable(*ctx_.Evaluator->Names, result.AsSmallint())) return item;
  signals::tSignalItem& copy = ctx_.Item(signals::SignalOperand(ctx_.NewSignalItem(item.Length, signals::kComputedOperand)));
  copy.Samples = item.Samples;
  copy.Range = item.Range;
  copy.EdIzm = item.EdIzm;
  copy.EdIzmUnknown = item.EdIzmUnknown;
  copy.DrawMode = item.DrawMode;
  return copy;
}

void TFormEditFormula::ResultEdIzm(signals::tSignalItem& item) {
  const signals::SampleRange range = item.Range ? *item.Range : RangeOf(item.Samples);
  const bool compared = range.hi >= range.lo;
  double a = std::fabs(static_cast<double>(range.hi));
  if (std::fabs(static_cast<double>(range.lo)) > a) a = std::fabs(static_cast<double>(range.lo));

  double factor = 1.0;
  std::int32_t e = 0;
  // No power of 1000 fits an infinite magnitude or a result without a
  // comparable sample: such a result stays unscaled.
  if (compared && std::isfinite(a) && a != 0) {
    while (a > 1000) {
      a /= 1000;
      factor /= 1000;
      e += 3;
    }
    while (a < 1) {
      a *= 1000;
      factor *= 1000;
      e -= 3;
    }
  }
  item.EdIzm = support::EdIzmAlgebra(item.EdIzm, 0);
  if (e == 0) return;
  for (float& x : item.Samples) x = static_cast<float>(static_cast<double>(x) * factor);
  item.Range.reset();
  item.EdIzm = ScaledEdIzm(item.EdIzm, e);
}

}  // namespace dialog
