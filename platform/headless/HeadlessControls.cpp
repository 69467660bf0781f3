// The headless controls: state in memory, and what the user's actions do.
#include "platform/headless/HeadlessControls.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform::headless {

namespace {

// Holds each control's state in plain members and changes it by two routes. The setters serve the
// program and don't look at whether the control is enabled; the User functions first refuse what a
// user couldn't do, by returning false, then change the state and raise the event if there is one.
// In the text boxes, typing, deleting and setting the text end in Store, which brings caret,
// selection and modified flag in line with the new text before OnChange runs. Grid and list keep a
// current position that is clamped or cleared when it would fall outside.
constexpr std::string_view kCrLf = "\r\n";

// Typed text as the box takes it: a memo turns every lone CR or LF into
// CR LF, a one-line box drops them.
std::string NormalizeTyped(std::string_view text, bool multiLine) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    if (multiLine) out += kCrLf;
    // CR followed by LF is one break, so the LF is skipped: "a\r\nb\n" keeps two breaks in a memo
    // and becomes "ab" in a one-line box.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

int Length(const std::string& text) { return static_cast<int>(text.size()); }

bool CrLfAt(const std::string& text, int pos) {
  // Positions out of range, negative ones included, answer false, so callers can pass caret - 2
  // without checking first.
  return pos >= 0 && pos + 1 < Length(text) && text[static_cast<std::size_t>(pos)] == '\r' &&
         text[static_cast<std::size_t>(pos) + 1] == '\n';
}

}  // namespace

template <class Interface>
HeadlessTextControl<Interface>::HeadlessTextControl(Form& owner, const ControlDescription& description,
                                                    bool multiLine, bool readOnly)
    : HeadlessControl<Interface>(owner, description),
      multiLine_(multiLine),
      readOnly_(readOnly),
      text_(description.text) {}

template <class Interface>
void HeadlessTextControl<Interface>::SetText(const std::string& text) {
  // Cleared first, since Store may run OnChange and the handler then already sees Modified() as
  // false. Passing byUser as false keeps Store from setting it again.
  modified_ = false;
  Store(text, 0, 0, false);
}

template <class Interface>
void HeadlessTextControl<Interface>::SetSelStart(int start) {
  // Moving the start drops the selection, so a caller that wants both sets the start first and the
  // length second.
  selStart_ = std::clamp(start, 0, Length(text_));
  selLength_ = 0;
  anchor_ = selStart_;
}

template <class Interface>
void HeadlessTextControl<Interface>::SetSelLength(int length) {
  selLength_ = std::clamp(length, 0, Length(text_) - selStart_);
  anchor_ = selStart_;
}

template <class Interface>
void HeadlessTextControl<Interface>::Store(std::string text, int selStart, int selLength, bool byUser) {
  const bool changed = text != text_;
  text_ = std::move(text);
  selStart_ = std::clamp(selStart, 0, Length(text_));
  selLength_ = std::clamp(selLength, 0, Length(text_) - selStart_);
  anchor_ = selStart_;
  if (changed && byUser) modified_ = true;
  // Comes last because the handler may read or change the control and needs text, caret and
  // selection to agree. Storing an equal text raises nothing, though the caret still moves.
  if (changed) RaiseEvent(this->OnChange);
}

template <class Interface>
bool HeadlessTextControl<Interface>::UserReplace(int from, int count, std::string_view inserted) {
  if (!this->Enabled() || readOnly_) return false;
  std::string text = text_;
  text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(count), inserted);
  Store(std::move(text), from + static_cast<int>(inserted.size()), 0, true);
  return true;
}

template <class Interface>
bool HeadlessTextControl<Interface>::UserType(std::string_view text) {
  return UserReplace(selStart_, selLength_, NormalizeTyped(text, multiLine_));
}

template <class Interface>
bool HeadlessTextControl<Interface>::UserBackspace() {
  if (selLength_ > 0) return UserReplace(selStart_, selLength_, "");
  if (selStart_ == 0 || !this->Enabled()) return false;
  // Taking both characters of a line break keeps a lone CR from staying behind: in "ab\r\n" with
  // the caret at 4, positions 2 and 3 go and the caret lands on 2.
  const int count = CrLfAt(text_, selStart_ - 2) ? 2 : 1;
  return UserReplace(selStart_ - count, count, "");
}

template <class Interface>
bool HeadlessTextControl<Interface>::UserDelete() {
  if (selLength_ > 0) return UserReplace(selStart_, selLength_, "");
  if (selStart_ >= Length(text_) || !this->Enabled()) return false;
  const int count = CrLfAt(text_, selStart_) ? 2 : 1;
  return UserReplace(selStart_, count, "");
}

template <class Interface>
bool HeadlessTextControl<Interface>::UserMoveCaret(Key key, bool extend) {
  if (!this->Enabled()) return false;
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
      // For caret 0 the subtraction would wrap around. Otherwise the search finds the last break
      // that starts before the caret: in "ab\r\ncd" from 5 it finds 2, so the line starts at 4.
      const auto lineStart = caret == 0 ? std::string::npos
                                        : text_.rfind(kCrLf, static_cast<std::size_t>(caret - 1));
      caret = lineStart == std::string::npos ? 0 : static_cast<int>(lineStart) + 2;
      if (caret > length) caret = length;
      break;
    }
    case Key::End: {
      // End stops in front of the CR, so from 1 in "ab\r\ncd" the caret goes to 2.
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
  // The anchor stays while the other end moves: in "abcd" with the caret at 2, Shift+Left twice
  // gives start 1 with length 1, then start 0 with length 2, the anchor being 2 both times.
  const int anchor = anchor_;
  selStart_ = std::min(anchor, caret);
  selLength_ = std::max(anchor, caret) - selStart_;
  anchor_ = anchor;
  return true;
}

template <class Interface>
bool HeadlessTextControl<Interface>::UserSelect(int start, int length) {
  if (!this->Enabled()) return false;
  SetSelStart(start);
  SetSelLength(length);
  return true;
}

// The member templates are defined in this file, and the header's extern declarations keep other
// files from instantiating them. A text box for another interface needs a line both here and
// there.
template class HeadlessTextControl<Memo>;
template class HeadlessTextControl<Edit>;
template class HeadlessTextControl<SpinEdit>;

HeadlessLabel::HeadlessLabel(Form& owner, const ControlDescription& description)
    : HeadlessControl(owner, description), caption_(description.caption) {}

HeadlessMemo::HeadlessMemo(Form& owner, const ControlDescription& description)
    : HeadlessTextControl(owner, description, true,
                          std::get<MemoSettings>(description.settings).readOnly) {}

bool HeadlessMemo::UserEnter(bool ctrl) {
  if (!WantReturns() && !ctrl) return false;
  return UserType(kCrLf);
}

HeadlessEdit::HeadlessEdit(Form& owner, const ControlDescription& description)
    : HeadlessTextControl(owner, description, false,
                          std::get<EditSettings>(description.settings).readOnly) {}

HeadlessSpinEdit::HeadlessSpinEdit(Form& owner, const ControlDescription& description)
    : HeadlessTextControl(owner, description, false, false),
      min_(std::get<SpinSettings>(description.settings).minValue),
      max_(std::get<SpinSettings>(description.settings).maxValue),
      increment_(std::get<SpinSettings>(description.settings).increment) {
  const int value = std::get<SpinSettings>(description.settings).value;
  // The initial value needs no change event: no handler may run yet.
  Store(std::to_string(Clamp(value, min_, max_)), 0, 0, false);
}

bool HeadlessSpinEdit::UserStep(int steps) {
  if (!Enabled()) return false;
  // Computed in long long so that a large step can't overflow int before the clamp. Value 5,
  // increment 2 and -4 steps give -3, which becomes 0 when the minimum is 0.
  const long long next = static_cast<long long>(Value()) + static_cast<long long>(steps) * increment_;
  const int value = static_cast<int>(std::clamp<long long>(next, min_, max_));
  const std::string text = std::to_string(value);
  Store(text, Length(text), 0, true);
  return true;
}

HeadlessStringGrid::HeadlessStringGrid(Form& owner, const ControlDescription& description)
    : HeadlessControl(owner, description) {
  const auto& grid = std::get<GridSettings>(description.settings);
  rowCount_ = std::max(grid.rowCount, 0);
  colCount_ = std::max(grid.colCount, 0);
  // Keeping the fixed counts between 0 and the totals is what gives SetRow and SetCol a valid
  // range to clamp to.
  fixedRows_ = std::clamp(grid.fixedRows, 0, rowCount_);
  fixedCols_ = std::clamp(grid.fixedCols, 0, colCount_);
  row_ = fixedRows_;
  col_ = fixedCols_;
  ResizeCells();
}

void HeadlessStringGrid::ResizeCells() {
  cells_.resize(static_cast<std::size_t>(rowCount_));
  // Resizing keeps the cells that remain and adds empty ones, so a column that was cut off comes
  // back empty.
  for (auto& row : cells_) row.resize(static_cast<std::size_t>(colCount_));
  SetRow(row_);
  SetCol(col_);
}

void HeadlessStringGrid::SetRowCount(int rows) {
  // Checked before anything changes, so a refused count leaves the grid as it was. Negative counts
  // are rejected too, since fixedRows_ is never below 0.
  if (rows < fixedRows_) throw std::out_of_range("grid " + Name() + ": fewer rows than fixed rows");
  rowCount_ = rows;
  ResizeCells();
}

void HeadlessStringGrid::SetColCount(int cols) {
  if (cols < fixedCols_) throw std::out_of_range("grid " + Name() + ": fewer columns than fixed columns");
  colCount_ = cols;
  ResizeCells();
}

std::string HeadlessStringGrid::Cell(int col, int row) const {
  // Reading outside the grid yields an empty string, whereas SetCell throws for the same position.
  if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return {};
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void HeadlessStringGrid::SetCell(int col, int row, const std::string& text) {
  if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_)
    throw std::out_of_range("grid " + Name() + ": no cell " + std::to_string(col) + ", " +
                            std::to_string(row));
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
}

// Five rows with one fixed allow 1 to 4; a single row that is also fixed gives 0, and so does an
// empty grid.
void HeadlessStringGrid::SetRow(int row) {
  // With no data row the current row stays on the last fixed one.
  row_ = rowCount_ > fixedRows_ ? std::clamp(row, fixedRows_, rowCount_ - 1)
                                : std::max(rowCount_ - 1, 0);
}

void HeadlessStringGrid::SetCol(int col) {
  col_ = colCount_ > fixedCols_ ? std::clamp(col, fixedCols_, colCount_ - 1)
                                : std::max(colCount_ - 1, 0);
}

bool HeadlessStringGrid::UserSelectCell(int col, int row) {
  if (!Enabled() || row < fixedRows_ || row >= rowCount_ || col < fixedCols_ || col >= colCount_)
    return false;
  row_ = row;
  if (!RowSelect()) col_ = col;
  return true;
}

bool HeadlessStringGrid::UserDoubleClickRow(int row) {
  if (!Enabled() || row < 0 || row >= rowCount_) return false;
  // A double-click on the header runs the event with the selection kept.
  if (row >= fixedRows_) row_ = row;
  RaiseEvent(OnDblClick);
  return true;
}

bool HeadlessStringGrid::UserMoveRow(int delta) {
  if (!Enabled() || rowCount_ <= fixedRows_) return false;
  // SetRow clamps, so a move past either end stops there and still returns true.
  SetRow(row_ + delta);
  return true;
}

HeadlessListBox::HeadlessListBox(Form& owner, const ControlDescription& description)
    : HeadlessControl(owner, description),
      items_(std::get<ListSettings>(description.settings).items) {}

void HeadlessListBox::SetItems(const std::vector<std::string>& items) {
  items_ = items;
  // The old index would point at an unrelated item of the new list, or past its end.
  index_ = -1;
}

std::string HeadlessListBox::Item(int index) const {
  if (index < 0 || index >= Count()) return {};
  return items_[static_cast<std::size_t>(index)];
}

void HeadlessListBox::SetItemIndex(int index) { index_ = index >= 0 && index < Count() ? index : -1; }

bool HeadlessListBox::UserSelect(int index) {
  if (!Enabled() || index < 0 || index >= Count()) return false;
  index_ = index;
  return true;
}

bool HeadlessListBox::UserDoubleClick(int index) {
  if (!Enabled() || index < -1 || index >= Count()) return false;
  if (index >= 0) index_ = index;
  RaiseEvent(OnDblClick);
  return true;
}

bool HeadlessListBox::UserMove(int delta) {
  if (!Enabled() || Count() == 0) return false;
  // Without a selection the move lands on the first item whichever way it goes. Otherwise it is
  // clamped: with 3 items, index 1 and delta 5 give 2.
  index_ = index_ < 0 ? 0 : std::clamp(index_ + delta, 0, Count() - 1);
  return true;
}

HeadlessRadioGroup::HeadlessRadioGroup(Form& owner, const ControlDescription& description)
    : HeadlessControl(owner, description),
      caption_(description.caption),
      items_(std::get<RadioSettings>(description.settings).items),
      index_(ClampIndex(std::get<RadioSettings>(description.settings).itemIndex,
                        static_cast<int>(items_.size()))) {}

void HeadlessRadioGroup::SetItemIndex(int index) {
  const int clamped = ClampIndex(index, static_cast<int>(items_.size()));
  // An unchanged index raises nothing, which also ends the recursion when an OnClick handler sets
  // the same item again. OnClick does run for changes made by the program.
  if (clamped == index_) return;
  index_ = clamped;
  RaiseEvent(OnClick);
}

bool HeadlessRadioGroup::UserSelect(int index) {
  if (!Enabled() || index < 0 || index >= static_cast<int>(items_.size())) return false;
  SetItemIndex(index);
  return true;
}

HeadlessColorSwatch::HeadlessColorSwatch(Form& owner, const ControlDescription& description)
    : HeadlessControl(owner, description),
      color_(std::get<SwatchSettings>(description.settings).color) {}

bool HeadlessColorSwatch::UserClick() {
  if (!Enabled()) return false;
  RaiseEvent(OnClick);
  return true;
}

bool HeadlessColorSwatch::UserDoubleClick() {
  if (!Enabled()) return false;
  RaiseEvent(OnDblClick);
  return true;
}

HeadlessButton::HeadlessButton(Form& owner, const ControlDescription& description)
    : HeadlessControl(owner, description), caption_(description.caption) {}

bool HeadlessButton::UserClick() {
  // Unlike the colour swatch, a button also has to be visible to take a click.
  if (!Enabled() || !Visible()) return false;
  Click();
  return true;
}

HeadlessMenuItem::HeadlessMenuItem(Form& owner, const MenuItemDescription& description)
    : MenuItem(owner, description),
      caption_(description.caption),
      enabled_(description.enabled),
      shortCut_(description.shortCut) {}

bool HeadlessMenuItem::UserClick() {
  if (IsSeparator() || !enabled_) return false;
  Click();
  return true;
}

}  // namespace platform::headless
