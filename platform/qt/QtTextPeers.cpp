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

std::pair<int, int> QtTextPeer::SelectionIn(const std::string& text, const QString& shown) const {
  const auto [anchor, caret] = WidgetSelection();
  const auto toBox = [&](int q) {
    return multiLine_ ? PositionOfQt(text, q) : FromQtPosition(shown, q);
  };
  const int start = toBox(std::min(anchor, caret));
  return {start, toBox(std::max(anchor, caret)) - start};
}

void QtTextPeer::ShowOwn(const Change& change) {
  if (change.aspect != Aspect::Text && change.aspect != Aspect::Selection) return;
  const QString shown = Shown();
  if (WidgetText() != shown) SetWidgetText(shown);
  if (change.aspect != Aspect::Selection) return;
  const std::string& text = box_.Text();
  if (SelectionIn(text, shown) == std::pair(box_.SelStart(), box_.SelLength())) return;
  const auto toWidget = [&](int p) {
    return multiLine_ ? QtPositionOf(text, p) : ToQtPosition(shown, p);
  };
  SetWidgetSelection(toWidget(box_.SelStart()), toWidget(box_.SelStart() + box_.SelLength()));
}

void QtTextPeer::WidgetEdited() {
  if (Rendering()) return;
  const QString now = WidgetText();
  if (now == Shown()) {
    WidgetSelectionMoved();
    return;
  }
  const auto [anchor, caret] = WidgetSelection();
  const int start = FromQtPosition(now, std::min(anchor, caret));
  const int end = FromQtPosition(now, std::max(anchor, caret));
  box_.UserEdited(multiLine_ ? FromQtLines(now) : FromQString(now), start, end - start);
}

void QtTextPeer::WidgetSelectionMoved() {
  if (Rendering()) return;
  const QString shown = Shown();
  // Amid an edit the widget shows another text: the edit reports the
  // selection with it.
  if (WidgetText() != shown) return;
  const auto [start, length] = SelectionIn(box_.Text(), shown);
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
