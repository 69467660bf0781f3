// The Qt views of the text boxes: the memo over QPlainTextEdit, the edit over
// QLineEdit, the spin edit over a spin box that has no rules of its own.
#include <algorithm>

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "platform/qt/QtControlPeers.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

// A spin box that is only a text box with arrows: no value, no validation,
// no fixing of what the user typed (the spin edit reads the text itself);
// the arrows and Up/Down ask the spin edit to step.
class SpinWidget final : public QAbstractSpinBox {
 public:
  using QAbstractSpinBox::QAbstractSpinBox;
  using QAbstractSpinBox::lineEdit;
  std::function<void(int)> onStep;

  void stepBy(int steps) override {
    if (onStep) onStep(steps);
  }

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// --- what the text boxes share ------------------------------------------------------

QtTextPeer::QtTextPeer(TextControl& box, QWidget* widget, bool multiLine)
    : QtControlPeer(box, widget), box_(box), multiLine_(multiLine) {}

QString QtTextPeer::Shown() const {
  return multiLine_ ? ToQtLines(box_.Text()) : ToQString(box_.Text());
}

void QtTextPeer::ShowAll() {
  Show(Change{Aspect::Text});
  Show(Change{Aspect::Selection});
}

std::string QtTextPeer::Converted(const QString& widgetText) const {
  return multiLine_ ? FromQtLines(widgetText) : FromQString(widgetText);
}

int QtTextPeer::ToWidget(const std::string& text, int position) const {
  if (multiLine_) return QtPositionOf(text, position);
  return std::clamp(position, 0, static_cast<int>(text.size()));  // one character each
}

int QtTextPeer::FromWidget(const std::string& text, int qtPosition) const {
  if (multiLine_) return PositionOfQt(text, qtPosition);
  return std::clamp(qtPosition, 0, static_cast<int>(text.size()));
}

std::pair<int, int> QtTextPeer::SelectionIn(const std::string& text) const {
  const auto [anchor, caret] = WidgetSelection();
  const int start = FromWidget(text, std::min(anchor, caret));
  return {start, FromWidget(text, std::max(anchor, caret)) - start};
}

void QtTextPeer::ShowOwn(const Change& change) {
  if (change.aspect != Aspect::Text && change.aspect != Aspect::Selection) return;
  const QString shown = Shown();
  if (WidgetText() != shown) SetWidgetText(shown);
  if (change.aspect != Aspect::Selection) return;
  const std::string& text = box_.Text();
  if (SelectionIn(text) == std::pair(box_.SelStart(), box_.SelLength())) return;
  SetWidgetSelection(ToWidget(text, box_.SelStart()), ToWidget(text, box_.SelStart() + box_.SelLength()));
}

void QtTextPeer::WidgetEdited() {
  if (Rendering()) return;
  const QString shown = Shown();
  const QString now = WidgetText();
  if (now == shown) {
    WidgetSelectionMoved();
    return;
  }
  // The part the widget changed, found in its own characters, so that the
  // rest of the box's text stays byte for byte (a lone line feed the widget
  // shows as a break is still one).
  qsizetype prefix = 0;
  const qsizetype shorter = std::min(shown.size(), now.size());
  while (prefix < shorter && shown[prefix] == now[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < shorter - prefix && shown[shown.size() - 1 - suffix] == now[now.size() - 1 - suffix])
    ++suffix;
  const std::string& before = box_.Text();
  const int from = FromWidget(before, static_cast<int>(prefix));
  const int to = FromWidget(before, static_cast<int>(shown.size() - suffix));
  const std::string inserted = Converted(now.mid(prefix, now.size() - prefix - suffix));
  const std::string text = before.substr(0, static_cast<std::size_t>(from)) + inserted +
                           before.substr(static_cast<std::size_t>(to));
  // A widget position in the box's new text.
  const auto toBox = [&](int q) {
    if (q <= prefix) return FromWidget(before, q);
    const qsizetype insertedEnd = now.size() - suffix;
    if (q <= insertedEnd) return from + static_cast<int>(Converted(now.mid(prefix, q - prefix)).size());
    const int inShown = static_cast<int>(q - insertedEnd + (shown.size() - suffix));
    return FromWidget(before, inShown) - to + from + static_cast<int>(inserted.size());
  };
  const auto [anchor, caret] = WidgetSelection();
  const int start = toBox(std::min(anchor, caret));
  box_.UserEdited(text, start, toBox(std::max(anchor, caret)) - start);
}

void QtTextPeer::WidgetSelectionMoved() {
  if (Rendering()) return;
  // Amid an edit the widget shows another text: the edit reports the
  // selection with it.
  if (WidgetText() != Shown()) return;
  const auto [start, length] = SelectionIn(box_.Text());
  if (start == box_.SelStart() && length == box_.SelLength()) return;
  box_.UserSelect(start, length);
}

// --- the memo ---------------------------------------------------------------------------

QtMemoPeer::QtMemoPeer(Memo& memo, QWidget* parent)
    : QtTextPeer(memo, new QPlainTextEdit(parent), true), edit_(static_cast<QPlainTextEdit*>(Widget())) {
  const auto& settings = std::get<MemoSettings>(memo.Description().settings);
  edit_->setTabChangesFocus(!settings.wantTabs);
  edit_->setLineWrapMode(settings.wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  edit_->setReadOnly(settings.readOnly);
  const bool vertical = settings.scrollBars == ScrollBars::Vertical || settings.scrollBars == ScrollBars::Both;
  const bool horizontal = settings.scrollBars == ScrollBars::Horizontal || settings.scrollBars == ScrollBars::Both;
  edit_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  ShowAll();
  QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [this] { WidgetEdited(); });
  QObject::connect(edit_, &QPlainTextEdit::cursorPositionChanged, edit_, [this] { WidgetSelectionMoved(); });
  QObject::connect(edit_, &QPlainTextEdit::selectionChanged, edit_, [this] { WidgetSelectionMoved(); });
}

std::vector<QWidget*> QtMemoPeer::EventWidgets() const { return {edit_, edit_->viewport()}; }

QString QtMemoPeer::WidgetText() const { return edit_->toPlainText(); }

void QtMemoPeer::SetWidgetText(const QString& text) { edit_->setPlainText(text); }

std::pair<int, int> QtMemoPeer::WidgetSelection() const {
  const QTextCursor cursor = edit_->textCursor();
  return {cursor.anchor(), cursor.position()};
}

void QtMemoPeer::SetWidgetSelection(int start, int end) {
  QTextCursor cursor = edit_->textCursor();
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  edit_->setTextCursor(cursor);
}

// --- one-line boxes --------------------------------------------------------------------------

QtLineTextPeer::QtLineTextPeer(TextControl& box, QWidget* widget, QLineEdit* line)
    : QtTextPeer(box, widget, false), line_(line) {
  QObject::connect(line_, &QLineEdit::textChanged, line_, [this] { WidgetEdited(); });
  QObject::connect(line_, &QLineEdit::cursorPositionChanged, line_, [this] { WidgetSelectionMoved(); });
  QObject::connect(line_, &QLineEdit::selectionChanged, line_, [this] { WidgetSelectionMoved(); });
}

QString QtLineTextPeer::WidgetText() const { return line_->text(); }

void QtLineTextPeer::SetWidgetText(const QString& text) { line_->setText(text); }

std::pair<int, int> QtLineTextPeer::WidgetSelection() const {
  const int caret = line_->cursorPosition();
  if (!line_->hasSelectedText()) return {caret, caret};
  const int start = line_->selectionStart();
  const int end = line_->selectionEnd();
  return {caret == start ? end : start, caret};
}

void QtLineTextPeer::SetWidgetSelection(int start, int end) {
  if (start == end)
    line_->setCursorPosition(start);
  else
    line_->setSelection(start, end - start);
}

QtEditPeer::QtEditPeer(Edit& edit, QWidget* parent) : QtEditPeer(edit, new QLineEdit(parent)) {}

QtEditPeer::QtEditPeer(Edit& edit, QLineEdit* line) : QtLineTextPeer(edit, line, line) {
  // Read-only is shown; the length the user may type is the edit's rule.
  line->setReadOnly(edit.ReadOnly());
  ShowAll();
}

QtSpinEditPeer::QtSpinEditPeer(SpinEdit& spin, QWidget* parent)
    : QtSpinEditPeer(spin, new SpinWidget(parent)) {}

QtSpinEditPeer::QtSpinEditPeer(SpinEdit& spin, SpinWidget* widget)
    : QtLineTextPeer(spin, widget, widget->lineEdit()), spin_(widget) {
  spin_->onStep = [&spin](int steps) { spin.UserStep(steps); };
  ShowAll();
}

std::vector<QWidget*> QtSpinEditPeer::EventWidgets() const { return {spin_, spin_->lineEdit()}; }

}  // namespace platform::qt
