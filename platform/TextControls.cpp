// The text boxes: editing rules, caret and selection, memo lines and spin
// values.
#include "platform/TextControls.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>

#include "platform/Form.h"
#include "support/LineBreaks.h"

namespace platform {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Typed text as the box takes it: a memo turns every lone CR or LF into
// CR LF, a one-line box drops them.
std::string NormalizeTyped(std::string_view text, bool multiLine) {
  return support::ReplaceLineBreaks(text, multiLine ? kCrLf : std::string_view());
}

int Length(std::string_view text) { return static_cast<int>(text.size()); }

bool CrLfAt(std::string_view text, int pos) {
  return pos >= 0 && pos + 1 < Length(text) && text[static_cast<std::size_t>(pos)] == '\r' &&
         text[static_cast<std::size_t>(pos) + 1] == '\n';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The span in which two texts differ: [from, from + oldCount) of the old one
// became [from, from + newCount) of the new one.
struct Difference {
  std::size_t from;
  std::size_t oldCount;
  std::size_t newCount;
};

Difference DifferenceOf(std::string_view before, std::string_view after) {
  std::size_t prefix = 0;
  const std::size_t shorter = std::min(before.size(), after.size());
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  return {prefix, before.size() - prefix - suffix, after.size() - prefix - suffix};
}

}  // namespace

TextControl::TextControl(Form& owner, const ControlDescription& description, Control* parent,
                         bool multiLine, bool readOnly, int maxLength)
    : Control(owner, description, parent),
      multiLine_(multiLine),
      readOnly_(readOnly),
      maxLength_(std::max(maxLength, 0)),
      text_(description.text) {}

void TextControl::SetText(const std::string& text) {
  modified_ = false;
  Store(text, 0, 0, false);
}

void TextControl::SetSelStart(int start) {
  selStart_ = std::clamp(start, 0, Length(text_));
  selLength_ = 0;
  anchor_ = selStart_;
  PushSelection();
}

void TextControl::SetSelLength(int length) {
  selLength_ = std::clamp(length, 0, Length(text_) - selStart_);
  anchor_ = selStart_;
  PushSelection();
}

std::string TextControl::SelText() const {
  return text_.substr(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
}

Event* TextControl::EventSlot(std::string_view event) {
  if (event == "OnChange") return &OnChange;
  return Control::EventSlot(event);
}

void TextControl::Store(std::string text, int selStart, int selLength, bool byUser) {
  const bool changed = text != text_;
  text_ = std::move(text);
  selStart_ = std::clamp(selStart, 0, Length(text_));
  selLength_ = std::clamp(selLength, 0, Length(text_) - selStart_);
  anchor_ = selStart_;
  if (changed && byUser) modified_ = true;
  if (changed) Push(Aspect::Text);
  PushSelection();
  if (changed) RaiseEvent(OnChange);
}

std::optional<TextControl::Replacement> TextControl::Replaced(int from, int count,
                                                           std::string_view inserted) const {
  if (!Enabled() || readOnly_) return std::nullopt;
  if (maxLength_ > 0) {
    const int room = std::max(maxLength_ - (Length(text_) - count), 0);
    inserted = inserted.substr(0, std::min(static_cast<std::size_t>(room), inserted.size()));
  }
  Replacement result{text_, from + Length(inserted)};
  result.text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(count), inserted);
  return result;
}

bool TextControl::UserReplace(int from, int count, std::string_view inserted) {
  auto replaced = Replaced(from, count, inserted);
  if (!replaced) return false;
  Store(std::move(replaced->text), replaced->caret, 0, true);
  return true;
}

bool TextControl::UserType(std::string_view text) {
  return UserAction([&] { return UserReplace(selStart_, selLength_, NormalizeTyped(text, multiLine_)); });
}

bool TextControl::UserBackspace() {
  return UserAction([&] {
    if (selLength_ > 0) return UserReplace(selStart_, selLength_, "");
    if (selStart_ == 0) return false;
    const int count = CrLfAt(text_, selStart_ - 2) ? 2 : 1;
    return UserReplace(selStart_ - count, count, "");
  });
}

bool TextControl::UserDelete() {
  return UserAction([&] {
    if (selLength_ > 0) return UserReplace(selStart_, selLength_, "");
    if (selStart_ >= Length(text_)) return false;
    const int count = CrLfAt(text_, selStart_) ? 2 : 1;
    return UserReplace(selStart_, count, "");
  });
}

bool TextControl::UserMoveCaret(Key key, bool extend) {
  return UserAction([&] {
    if (!Enabled()) return false;
    // The moving end of the selection is the one away from the anchor.
    int caret = anchor_ == selStart_ ? selStart_ + selLength_ : selStart_;
    const int length = Length(text_);
    switch (key) {
      case Key::Left:
        if (caret > 0) caret -= CrLfAt(text_, caret - 2) ? 2 : 1;
        break;
      case Key::Right:
        if (caret < length) caret += CrLfAt(text_, caret) ? 2 : 1;
        break;
      case Key::Home: {
        const auto lineStart =
            caret == 0 ? std::string::npos : text_.rfind(kCrLf, static_cast<std::size_t>(caret - 1));
        caret = lineStart == std::string::npos ? 0 : std::min(static_cast<int>(lineStart) + 2, length);
        break;
      }
      case Key::End: {
        const auto lineEnd = text_.find(kCrLf, static_cast<std::size_t>(caret));
        caret = lineEnd == std::string::npos ? length : static_cast<int>(lineEnd);
        break;
      }
      default:
        return false;
    }
    if (!extend) {
      SetSelStart(caret);
      return true;
    }
    const int anchor = anchor_;
    selStart_ = std::min(anchor, caret);
    selLength_ = std::max(anchor, caret) - selStart_;
    anchor_ = anchor;
    PushSelection();
    return true;
  });
}

bool TextControl::UserSelect(int start, int length) {
  return UserAction([&] {
    if (!Enabled()) {
      PushSelection();
      return false;
    }
    selStart_ = std::clamp(start, 0, Length(text_));
    selLength_ = std::clamp(length, 0, Length(text_) - selStart_);
    anchor_ = selStart_;
    PushSelection();
    return true;
  });
}

bool TextControl::UserEdited(std::string_view text, int selStart, int selLength) {
  return UserAction([&] {
    bool done = false;
    if (text != text_) {
      const Difference d = DifferenceOf(text_, text);
      auto replaced = Replaced(static_cast<int>(d.from), static_cast<int>(d.oldCount),
                               NormalizeTyped(text.substr(d.from, d.newCount), multiLine_));
      if (replaced) {
        // Where the rules kept the widget's text, the widget's selection stands.
        const bool kept = replaced->text == text;
        Store(std::move(replaced->text), kept ? selStart : replaced->caret, kept ? selLength : 0, true);
        done = true;
      }
    } else if (Enabled()) {
      Store(text_, selStart, selLength, true);
      done = true;
    }
    // The widget is shown what the rules (and any handler) made of its edit.
    Push(Aspect::Text);
    PushSelection();
    return done;
  });
}

Memo::Memo(Form& owner, const ControlDescription& description, Control* parent)
    : TextControl(owner, description, parent, true,
                  std::get<MemoSettings>(description.settings).readOnly, 0) {}

std::vector<std::string> Memo::Lines() const {
  const std::string& text = Text();
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const auto end = text.find(kCrLf, from);
    if (end == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + kCrLf.size();
  }
  return lines;
}

void Memo::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += kCrLf;
    text += lines[i];
  }
  SetText(text);
}

bool Memo::WantReturns() const { return std::get<MemoSettings>(Description().settings).wantReturns; }

bool Memo::WantTabs() const { return std::get<MemoSettings>(Description().settings).wantTabs; }

bool Memo::UserEnter(bool ctrl) {
  if (!WantReturns() && !ctrl) return false;
  return UserType(kCrLf);
}

bool Memo::UserTab(bool ctrl) {
  if (!WantTabs() || ctrl) return false;
  UserType("\t");
  return true;
}

Edit::Edit(Form& owner, const ControlDescription& description, Control* parent)
    : TextControl(owner, description, parent, false,
                  std::get<EditSettings>(description.settings).readOnly,
                  std::get<EditSettings>(description.settings).maxLength) {}

SpinEdit::SpinEdit(Form& owner, const ControlDescription& description, Control* parent)
    : TextControl(owner, description, parent, false, false, 0),
      min_(std::get<SpinSettings>(description.settings).minValue),
      max_(std::get<SpinSettings>(description.settings).maxValue),
      increment_(std::get<SpinSettings>(description.settings).increment) {
  // The initial value needs no change event: no handler is bound yet.
  Store(std::to_string(Clamp(std::get<SpinSettings>(description.settings).value, min_, max_)), 0, 0,
        false);
}

int SpinEdit::Value() const { return ReadValue(Text(), min_, max_); }

void SpinEdit::SetValue(int value) { SetText(std::to_string(Clamp(value, min_, max_))); }

bool SpinEdit::UserStep(int steps) {
  return UserAction([&] {
    if (!Enabled()) return false;
    const long long next = static_cast<long long>(Value()) + static_cast<long long>(steps) * increment_;
    const std::string text = std::to_string(std::clamp<long long>(next, min_, max_));
    Store(text, Length(text), 0, true);
    return true;
  });
}

int SpinEdit::ReadValue(std::string_view text, int minValue, int maxValue) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // A sign may lead the digits; from_chars takes '-' but not '+'.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  // A text that is no 32-bit integer (empty, letters, too long) reads as the
  // minimum, as the platform's spin edit reads it.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return minValue;
  return Clamp(value, minValue, maxValue);
}

int SpinEdit::Clamp(int value, int minValue, int maxValue) {
  if (value < minValue) return minValue;
  if (value > maxValue) return maxValue;
  return value;
}

}  // namespace platform
