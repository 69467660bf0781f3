// The Qt controls.
#include "platform/qt/QtControls.h"

#include <algorithm>

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>

#include "platform/qt/QtText.h"

namespace platform::qt {

// --- widgets with the platform's behaviour -------------------------------------

// The memo's widget: Enter breaks the line only when the memo wants returns
// or Ctrl is held; otherwise the key goes on to the form (default button).
class MemoWidget final : public QPlainTextEdit {
 public:
  MemoWidget(QWidget* parent, bool wantReturns) : QPlainTextEdit(parent), wantReturns_(wantReturns) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
      QPlainTextEdit::keyPressEvent(event);
      return;
    }
    // Inserting the newline by hand gives the same line break whatever modifier is held. In a
    // read-only memo the key is still accepted, so it changes nothing and does not go on to the
    // form.
    if (wantReturns_ || (event->modifiers() & Qt::ControlModifier) != 0) {
      if (!isReadOnly()) insertPlainText(QStringLiteral("\n"));
      event->accept();
      return;
    }
    // An ignored key event is passed by Qt to the parent widget, which is how the form gets to see
    // it.
    event->ignore();
  }

 private:
  bool wantReturns_;
};

// Qt declares lineEdit protected; the using declaration makes it public, so that QtSpinEdit can
// reach the text, caret and selection inside the spin box.
class SpinWidget final : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  using QSpinBox::lineEdit;
};

// A view that reports a double-click anywhere in it, as the platform's grid
// and list do (also below the last item).
template <class View>
class DoubleClickView : public View {
 public:
  using View::View;
  // May stay empty, and then a double-click gets Qt's handling alone.
  std::function<void()> onDoubleClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // Qt goes first, so the callback finds the view as the click left it.
    View::mouseDoubleClickEvent(event);
    if (onDoubleClick) onDoubleClick();
  }
};

class GridWidget final : public DoubleClickView<QTableWidget> {
 public:
  using DoubleClickView::DoubleClickView;
};

// The list in newspaper columns: items run down a column and on into the
// next; every column takes an equal share of the width.
class ListWidget final : public DoubleClickView<QListWidget> {
 public:
  ListWidget(QWidget* parent, int columns, int itemHeight)
      : DoubleClickView(parent), columns_(columns), itemHeight_(itemHeight) {
    // Zero or fewer columns leaves Qt's ordinary single-column list. Otherwise items flow
    // downwards and wrap, so a long list grows sideways and needs the horizontal bar alone.
    if (columns_ > 0) {
      setFlow(QListView::TopToBottom);
      setWrapping(true);
      setResizeMode(QListView::Adjust);
      setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Lets Qt measure one item and use that size for the rest. It holds because AppendWidgetItem
    // gives the items of a list one common height.
    setUniformItemSizes(true);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QListWidget::resizeEvent(event);
    // The share is computed from the viewport, which leaves out the frame. Division rounds down so
    // that the columns fit: 302 pixels over 4 columns gives 75 each, 300 together. The lower limit
    // of 1 keeps the grid size valid when the list is narrower than its column count.
    if (columns_ > 0)
      setGridSize(QSize(std::max(1, viewport()->width() / columns_), itemHeight_));
  }

 private:
  int columns_;
  int itemHeight_;
};

// A flat rectangle of one colour that reports clicks through callbacks. color is a plain field, so
// whoever changes it must also call update() to have it repainted.
class SwatchWidget final : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void()> onClick;
  std::function<void()> onDoubleClick;
  QColor color{Qt::white};

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), color);
    painter.setPen(palette().color(QPalette::Mid));
    // Qt draws the outline of a rectangle one pixel beyond its right and bottom edges, so it is
    // shrunk by one to stay inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QWidget::mouseReleaseEvent(event);
    // A button pressed here but released outside the swatch does not count as a click.
    if (onClick && rect().contains(event->position().toPoint())) onClick();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QWidget::mouseDoubleClickEvent(event);
    if (onDoubleClick) onDoubleClick();
  }
};

namespace {

// System colours are looked up in the palette passed in, so they follow the current theme. Default
// yields an invalid QColor, and ApplyLook therefore tests for Default before calling.
QColor ColorOf(const ColorSpec& desc, const QPalette& palette) {
  switch (desc.kind) {
    case ColorSpec::Kind::ButtonFace: return palette.color(QPalette::Button);
    case ColorSpec::Kind::Window: return palette.color(QPalette::Base);
    case ColorSpec::Kind::WindowText: return palette.color(QPalette::WindowText);
    case ColorSpec::Kind::Fixed: return ToQColor(desc.rgb);
    case ColorSpec::Kind::Default: break;
  }
  return {};
}

void ApplyLook(QWidget* widget, const ControlDescription& d) {
  widget->setObjectName(ToQString(d.name));
  // Without font families the widget keeps the font it already has, which is also what ToQFont
  // receives as its starting point.
  if (!d.font.families.empty()) widget->setFont(ToQFont(d.font, widget->font()));
  if (d.color.kind != ColorSpec::Kind::Default) {
    QPalette palette = widget->palette();
    const QColor color = ColorOf(d.color, palette);
    // Both roles are set because text and item views fill their background from Base, while plain
    // widgets use Window.
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
  }
  // A size with a zero or negative side is taken as not given, and the widget is left as Qt sized
  // it.
  if (d.width > 0 && d.height > 0) widget->resize(d.width, d.height);
}

// Gives the horizontal part alone; the caller adds the vertical one.
Qt::Alignment AlignmentOf(TextAlign align) {
  switch (align) {
    case TextAlign::Center: return Qt::AlignHCenter;
    case TextAlign::Right: return Qt::AlignRight;
    case TextAlign::Left: break;
  }
  return Qt::AlignLeft;
}

template <class Settings>
const Settings& SettingsOf(const ControlDescription& d) {
  // Throws std::bad_variant_access when the description carries the settings of another kind of
  // control, so a mismatch shows up while the control is being constructed.
  return std::get<Settings>(d.settings);
}

}  // namespace

// --- the common part -------------------------------------------------------------

QtControlBase::~QtControlBase() = default;

// Enough for a control that is one plain widget. Controls whose input lands on inner widgets, such
// as a viewport, a line edit or radio buttons, override this to list those too.
std::vector<QWidget*> QtControlBase::EventWidgets() const { return {Widget()}; }

// The derived constructors create the widget under its Qt parent and pass it in here, then cast
// Widget() back to the real type. Their members are initialised after this base, so Widget() is
// already set by then. The requested enabled and visible states are kept as fields, because Qt's
// own isEnabled and isVisible also depend on the parent widgets.
template <class Interface>
QtControl<Interface>::QtControl(Form& owner, const ControlDescription& description,
                                QWidget* widget)
    : Interface(owner, description),
      widget_(widget),
      enabled_(description.enabled),
      visible_(description.visible),
      hint_(description.hint) {
  ApplyLook(widget_, description);
  widget_->setEnabled(enabled_);
  // Only hiding needs a call: a child that was not hidden explicitly appears together with its
  // parent.
  if (!visible_) widget_->hide();
  widget_->setToolTip(ToQString(hint_));
}

template <class Interface>
void QtControl<Interface>::SetEnabled(bool enabled) {
  enabled_ = enabled;
  widget_->setEnabled(enabled);
}

template <class Interface>
void QtControl<Interface>::SetVisible(bool visible) {
  visible_ = visible;
  widget_->setVisible(visible);
}

template <class Interface>
void QtControl<Interface>::SetHint(const std::string& hint) {
  hint_ = hint;
  widget_->setToolTip(ToQString(hint));
}

template <class Interface>
int QtControl<Interface>::Width() const {
  return widget_->width();
}

template <class Interface>
int QtControl<Interface>::Height() const {
  return widget_->height();
}

// The template's members are defined in this source file, so each interface must be instantiated
// here for other files to link. A new kind of control needs its own line.
template class QtControl<Panel>;
template class QtControl<Label>;
template class QtControl<Memo>;
template class QtControl<Edit>;
template class QtControl<SpinEdit>;
template class QtControl<StringGrid>;
template class QtControl<ListBox>;
template class QtControl<RadioGroup>;
template class QtControl<ColorSwatch>;
template class QtControl<Button>;

// --- panel and label ---------------------------------------------------------------

static QFrame* MakePanel(QWidget* parent, const PanelSettings& settings) {
  auto* frame = new QFrame(parent);
  // Lowered wins over raised: a raised outer bevel with a lowered inner one is drawn sunken. With
  // neither, QFrame keeps its default of no frame.
  if (settings.bevelOuter == Bevel::Lowered || settings.bevelInner == Bevel::Lowered)
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  else if (settings.bevelOuter == Bevel::Raised || settings.bevelInner == Bevel::Raised)
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  if (settings.borderWidth > 0) {
    const int b = settings.borderWidth;
    frame->setContentsMargins(b, b, b, b);
  }
  return frame;
}

QtPanel::QtPanel(Form& owner, const ControlDescription& description, QWidget* parent)
    : QtControl(owner, description, MakePanel(parent, SettingsOf<PanelSettings>(description))) {}

QtLabel::QtLabel(Form& owner, const ControlDescription& description, QWidget* parent)
    : QtControl(owner, description, new QLabel(parent)),
      label_(static_cast<QLabel*>(Widget())),
      caption_(description.caption) {
  const auto& settings = SettingsOf<LabelSettings>(description);
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(settings.wordWrap);
  // QLabel centres its text vertically by default, so the top alignment has to be asked for.
  label_->setAlignment(AlignmentOf(settings.alignment) | Qt::AlignTop);
  // No buddy is set yet, so the accelerator mark is left out at first; SetBuddy renders the
  // caption again.
  SetCaption(caption_);
}

void QtLabel::SetCaption(const std::string& caption) {
  // caption_ keeps the text as given, accelerator included, so that either form can be made from
  // it later.
  caption_ = caption;
  // Without a control to focus, an accelerator would only show as "&".
  label_->setText(hasBuddy_ ? ToQString(caption) : WithoutAccelerator(caption));
}

void QtLabel::SetBuddy(QWidget* buddy) {
  hasBuddy_ = buddy != nullptr;
  label_->setBuddy(buddy);
  // The text shown depends on hasBuddy_, so it is rendered anew. Passing a null buddy brings back
  // the form without the accelerator.
  SetCaption(caption_);
}

// --- text boxes --------------------------------------------------------------------

QtMemo::QtMemo(Form& owner, const ControlDescription& description, QWidget* parent)
    : QtControl(owner, description,
                new MemoWidget(parent, SettingsOf<MemoSettings>(description).wantReturns)),
      edit_(static_cast<QPlainTextEdit*>(Widget())) {
  const auto& settings = SettingsOf<MemoSettings>(description);
  // Qt's switch has the opposite sense: when the memo does not want tabs, Tab moves the focus.
  edit_->setTabChangesFocus(!settings.wantTabs);
  edit_->setLineWrapMode(settings.wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  edit_->setReadOnly(settings.readOnly);
  const bool vertical = settings.scrollBars == ScrollBars::Vertical || settings.scrollBars == ScrollBars::Both;
  const bool horizontal = settings.scrollBars == ScrollBars::Horizontal || settings.scrollBars == ScrollBars::Both;
  // The bars are either permanently on or off, not shown as needed. A memo without bars can still
  // scroll by moving the caret.
  edit_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  ++programmatic_;
  edit_->setPlainText(ToQtLines(description.text));
  --programmatic_;
  QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [this] {
    // programmatic_ is a counter raised around changes made by code. Those must not mark the text
    // as modified by the user, and SetText raises OnChange itself; without this test the event
    // would come twice.
    if (programmatic_ > 0) return;
    UserAction([this] {
      // Set before the event, so that an OnChange handler already sees the memo as modified.
      modified_ = true;
      RaiseEvent(OnChange);
    });
  });
}

// In Qt's scrolling widgets the mouse events arrive at the viewport and the keys at the widget
// itself, so both are listed.
std::vector<QWidget*> QtMemo::EventWidgets() const { return {edit_, edit_->viewport()}; }

std::string QtMemo::Text() const { return FromQtLines(edit_->toPlainText()); }

// Setting an equal text leaves the document alone, with its undo history, and raises no event, but
// still moves the caret to the start and clears the modified flag. OnChange comes last, so its
// handler sees the finished state.
void QtMemo::SetText(const std::string& text) {
  const bool changed = text != Text();
  if (changed) {
    ++programmatic_;
    edit_->setPlainText(ToQtLines(text));
    --programmatic_;
  }
  QTextCursor cursor = edit_->textCursor();
  cursor.setPosition(0);
  edit_->setTextCursor(cursor);
  modified_ = false;
  if (changed) RaiseEvent(OnChange);
}

int QtMemo::SelStart() const {
  const QTextCursor cursor = edit_->textCursor();
  // Positions are converted by way of the text they belong to, so the text is passed along with
  // the position. With nothing selected, selectionStart is the caret.
  return FromQtPosition(edit_->toPlainText(), cursor.selectionStart());
}

void QtMemo::SetSelStart(int start) {
  QTextCursor cursor = edit_->textCursor();
  // A negative start counts as 0. Moving without KeepAnchor drops the current selection, so
  // callers set the start first and the length after it.
  cursor.setPosition(ToQtPosition(edit_->toPlainText(), std::max(start, 0)));
  edit_->setTextCursor(cursor);
}

int QtMemo::SelLength() const {
  const QTextCursor cursor = edit_->textCursor();
  const QString text = edit_->toPlainText();
  // The two ends are converted and then subtracted; converting the bare length would not work,
  // since the conversion depends on the place in the text.
  return FromQtPosition(text, cursor.selectionEnd()) - FromQtPosition(text, cursor.selectionStart());
}

void QtMemo::SetSelLength(int length) {
  const QString text = edit_->toPlainText();
  const int start = SelStart();
  QTextCursor cursor = edit_->textCursor();
  // The first move places the anchor, the second drags the caret away from it. With start 5 and
  // length 3 the anchor is at 5 and the caret at 8, before conversion to Qt positions. A negative
  // length counts as 0 and leaves just the caret.
  cursor.setPosition(ToQtPosition(text, start));
  cursor.setPosition(ToQtPosition(text, start + std::max(length, 0)), QTextCursor::KeepAnchor);
  edit_->setTextCursor(cursor);
}

QtEdit::QtEdit(Form& owner, const ControlDescription& description, QWidget* parent)
    : QtControl(owner, description, new QLineEdit(parent)), edit_(static_cast<QLineEdit*>(Widget())) {
  const auto& settings = SettingsOf<EditSettings>(description);
  edit_->setReadOnly(settings.readOnly);
  // Zero or less means no limit was given, and Qt's own default stays.
  if (settings.maxLength > 0) edit_->setMaxLength(settings.maxLength);
  ++programmatic_;
  edit_->setText(ToQString(description.text));
  --programmatic_;
  // Unlike the memo, this control keeps no modified flag of its own: QLineEdit sets one when the
  // user edits, and Modified reads it.
  QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] {
    if (programmatic_ > 0) return;
    UserAction([this] { RaiseEvent(OnChange); });
  });
}

std::string QtEdit::Text() const { return FromQString(edit_->text()); }

void QtEdit::SetText(const std::string& text) {
  // Compared before the text is replaced. The text is then set even when equal, because that call
  // is what clears the modified flag.
  const bool changed = text != Text();
  ++programmatic_;
  edit_->setText(ToQString(text));  // clears the modified flag, caret at the end
  --programmatic_;
  edit_->setCursorPosition(0);
  if (changed) RaiseEvent(OnChange);
}

int QtEdit::SelStart() const {
  // Without a selection QLineEdit reports -1 as its start, so the caret is used. With one, the
  // caret may stand at either end, so it cannot replace the start.
  const int q = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
  return FromQtPosition(edit_->text(), q);
}

void QtEdit::SetSelStart(int start) {
  edit_->setCursorPosition(ToQtPosition(edit_->text(), std::max(start, 0)));
}

int QtEdit::SelLength() const {
  if (!edit_->hasSelectedText()) return 0;
  const QString text = edit_->text();
  const int from = edit_->selectionStart();
  return FromQtPosition(text, edit_->selectionEnd()) - FromQtPosition(text, from);
}

void QtEdit::SetSelLength(int length) {
  const QString text = edit_->text();
  // With a selection present, SelStart is its beginning, so the new length replaces the old one
  // from the same place.
  const int start = SelStart();
  const int from = ToQtPosition(text, start);
  const int to = ToQtPosition(text, start + std::max(length, 0));
  // setSelection takes a start and a length in Qt's units, hence both ends are converted first and
  // the length is their difference.
  edit_->setSelection(from, to - from);
}

bool QtEdit::Modified() const { return edit_->isModified(); }

void QtEdit::SetModified(bool modified) { edit_->setModified(modified); }

QtSpinEdit::QtSpinEdit(Form& owner, const ControlDescription& description, QWidget* parent)
    : QtControl(owner, description, new SpinWidget(parent)), spin_(static_cast<SpinWidget*>(Widget())) {
  const auto& settings = SettingsOf<SpinSettings>(description);
  // The range must come before the value, because Qt bounds a value by the range in force. With
  // Qt's initial 0 to 99, a value of 500 set first would end up as 99.
  spin_->setRange(settings.minValue, settings.maxValue);
  spin_->setSingleStep(settings.increment);
  ++programmatic_;
  spin_->setValue(SpinEdit::Clamp(settings.value, settings.minValue, settings.maxValue));
  --programmatic_;
  // Listens to the text of the inner line edit, not to the numeric value, so OnChange also comes
  // for typing that is not yet a valid number.
  QObject::connect(spin_->lineEdit(), &QLineEdit::textChanged, spin_, [this] {
    if (programmatic_ > 0) return;
    UserAction([this] {
      modified_ = true;
      RaiseEvent(OnChange);
    });
  });
}

// Typing happens in the inner line edit, so it is listed beside the spin box.
std::vector<QWidget*> QtSpinEdit::EventWidgets() const { return {spin_, spin_->lineEdit()}; }

std::string QtSpinEdit::Text() const { return FromQString(spin_->lineEdit()->text()); }

void QtSpinEdit::SetText(const std::string& text) {
  const bool changed = text != Text();
  ++programmatic_;
  // The text is written as given, without the Clamp that the constructor applies to its number.
  spin_->lineEdit()->setText(ToQString(text));
  --programmatic_;
  spin_->lineEdit()->setCursorPosition(0);
  modified_ = false;
  if (changed) RaiseEvent(OnChange);
}

// The four selection methods follow the same rules as those of QtEdit, applied to the line edit
// inside the spin box.
int QtSpinEdit::SelStart() const {
  QLineEdit* edit = spin_->lineEdit();
  const int q = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  return FromQtPosition(edit->text(), q);
}

void QtSpinEdit::SetSelStart(int start) {
  QLineEdit* edit = spin_->lineEdit();
  edit->setCursorPosition(ToQtPosition(edit->text(), std::max(start, 0)));
}

int QtSpinEdit::SelLength() const {
  QLineEdit* edit = spin_->lineEdit();
  if (!edit->hasSelectedText()) return 0;
  return FromQtPosition(edit->text(), edit->selectionEnd()) -
         FromQtPosition(edit->text(), edit->selectionStart());
}

void QtSpinEdit::SetSelLength(int length) {
  QLineEdit* edit = spin_->lineEdit();
  const int start = SelStart();
  const int from = ToQtPosition(edit->text(), start);
  const int to = ToQtPosition(edit->text(), start + std::max(length, 0));
  edit->setSelection(from, to - from);
}

int QtSpinEdit::MinValue() const { return spin_->minimum(); }

int QtSpinEdit::MaxValue() const { return spin_->maximum(); }

// --- the grid ------------------------------------------------------------------------

QtStringGrid::QtStringGrid(Form& owner, const ControlDescription& description, QWidget* parent)
    : QtControl(owner, description, new GridWidget(parent)),
      grid_(static_cast<GridWidget*>(Widget())) {
  const auto& s = SettingsOf<GridSettings>(description);
  // Negative counts become 0 and the fixed parts cannot exceed the counts: 3 rows with 5 fixed
  // gives 3 fixed. The later clamping and indexing rely on this.
  rowCount_ = std::max(s.rowCount, 0);
  colCount_ = std::max(s.colCount, 0);
  fixedRows_ = std::clamp(s.fixedRows, 0, rowCount_);
  fixedCols_ = std::clamp(s.fixedCols, 0, colCount_);
  // The master copy of the texts, indexed by row and then column, while the public methods take
  // the column first.
  cells_.assign(static_cast<std::size_t>(rowCount_),
                std::vector<std::string>(static_cast<std::size_t>(colCount_)));
  // The current cell starts at the first one that is not fixed, held to the last index: 4 rows
  // with 1 fixed gives row 1, 2 rows both fixed also gives row 1, and an empty grid gives 0.
  row_ = std::min(fixedRows_, std::max(rowCount_ - 1, 0));
  col_ = std::min(fixedCols_, std::max(colCount_ - 1, 0));

  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(s.rowSelect ? QAbstractItemView::SelectRows
                                          : QAbstractItemView::SelectItems);
  grid_->setShowGrid(s.gridLines);
  grid_->setWordWrap(false);
  grid_->verticalHeader()->hide();
  // Qt's style has its own minimum section size; lowering it to 1 lets small row heights and
  // column widths take effect as given.
  grid_->verticalHeader()->setMinimumSectionSize(1);
  grid_->verticalHeader()->setDefaultSectionSize(s.rowHeight);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = grid_->horizontalHeader();
  header->setVisible(HeaderRows() > 0);
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setMinimumSectionSize(1);
  header->setDefaultSectionSize(s.defaultColWidth);
  header->setFixedHeight(s.rowHeight);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(s.colSizing ? QHeaderView::Interactive : QHeaderView::Fixed);
  Rebuild();
  // Must follow Rebuild, since the columns do not exist before it. Columns without a width of
  // their own take the default: 3 widths for 5 columns leaves columns 3 and 4 on it.
  for (int c = 0; c < colCount_; ++c)
    grid_->setColumnWidth(c, c < static_cast<int>(s.colWidths.size())
                                 ? s.colWidths[static_cast<std::size_t>(c)]
                                 : s.defaultColWidth);

  QObject::connect(grid_, &QTableWidget::currentCellChanged, grid_,
                   [this](int row, int col, int, int) {
                     // Qt reports -1 when there is no current cell, and changes made by code are
                     // ignored, so row_ and col_ keep their last valid position.
                     if (programmatic_ > 0 || row < 0 || col < 0) return;
                     // Rows shown in the header are not counted by the widget. When HeaderRows()
                     // is 1, widget row 0 is grid row 1.
                     row_ = row + HeaderRows();
                     col_ = col;
                   });
  grid_->onDoubleClick = [this] { UserAction([this] { RaiseEvent(OnDblClick); }); };
}

std::vector<QWidget*> QtStringGrid::EventWidgets() const { return {grid_, grid_->viewport()}; }

// Fits the widget to the counts and refills it from cells_. Resizing can move Qt's current cell,
// so the guard keeps that from overwriting row_ and col_; ShowCurrent then puts the widget back to
// them.
void QtStringGrid::Rebuild() {
  ++programmatic_;
  grid_->setColumnCount(colCount_);
  grid_->setRowCount(std::max(rowCount_ - HeaderRows(), 0));
  for (int r = 0; r < rowCount_; ++r)
    for (int c = 0; c < colCount_; ++c) ShowCell(c, r);
  --programmatic_;
  ShowCurrent();
}

// Copies one text from cells_ to the widget. It does no range check, so callers must pass a cell
// that exists.
void QtStringGrid::ShowCell(int col, int row) {
  const QString text = ToQString(cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]);
  if (row < HeaderRows()) {
    auto* item = grid_->horizontalHeaderItem(col);
    if (item == nullptr) {
      item = new QTableWidgetItem();
      grid_->setHorizontalHeaderItem(col, item);
    }
    item->setText(text);
    return;
  }
  auto* item = grid_->item(row - HeaderRows(), col);
  // Items are made on first use, and the table owns them afterwards. Flags and background are
  // decided at that moment; later calls change the text alone. Fixed cells stay enabled but cannot
  // be selected.
  if (item == nullptr) {
    item = new QTableWidgetItem();
    if (row < fixedRows_ || col < fixedCols_) {
      item->setFlags(Qt::ItemIsEnabled);
      item->setBackground(grid_->palette().color(QPalette::Button));
    } else {
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    grid_->setItem(row - HeaderRows(), col, item);
  }
  item->setText(text);
}

void QtStringGrid::ShowCurrent() {
  // A current row that lies in the header, or a position outside the grid, has no widget cell to
  // select, so the widget is left as it is.
  if (row_ < HeaderRows() || row_ >= rowCount_ || col_ >= colCount_) return;
  ++programmatic_;
  grid_->setCurrentCell(row_ - HeaderRows(), col_);
  --programmatic_;
}

void QtStringGrid::SetRowCount(int rows) {
  rowCount_ = std::max(rows, 0);
  // Remaining rows keep their texts, and added rows are empty but already have the full number of
  // columns.
  cells_.resize(static_cast<std::size_t>(rowCount_),
                std::vector<std::string>(static_cast<std::size_t>(colCount_)));
  fixedRows_ = std::min(fixedRows_, rowCount_);
  // Cutting a grid of 10 rows with 1 fixed down to 5 while row 8 is current moves it to row 4, the
  // last one.
  if (row_ >= rowCount_) row_ = std::max(fixedRows_, rowCount_ - 1);
  Rebuild();
}

void QtStringGrid::SetColCount(int cols) {
  colCount_ = std::max(cols, 0);
  // The rows are resized together, so that cells_ stays rectangular; the range checks in Cell and
  // SetCell compare against the counts alone.
  for (auto& row : cells_) row.resize(static_cast<std::size_t>(colCount_));
  fixedCols_ = std::min(fixedCols_, colCount_);
  if (col_ >= colCount_) col_ = std::max(fixedCols_, colCount_ - 1);
  Rebuild();
}

std::string QtStringGrid::Cell(int col, int row) const {
  if (row < 0 || row >= rowCount_ || col < 0 || col >= colCount_) return {};
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void QtStringGrid::SetCell(int col, int row, const std::string& text) {
  // Writing outside the grid is an error that names the cell and the grid, whereas Cell answers
  // such a position with an empty string.
  if (row < 0 || row >= rowCount_ || col < 0 || col >= colCount_)
    throw std::out_of_range("cell (" + std::to_string(col) + ", " + std::to_string(row) +
                            ") is outside grid " + Name());
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
  ++programmatic_;
  ShowCell(col, row);
  --programmatic_;
}

void QtStringGrid::SetRow(int row) {
  // With nothing but fixed rows there is no row to go to. The test also guarantees that the lower
  // bound of the clamp below does not exceed the upper one, which std::clamp requires.
  if (rowCount_ <= fixedRows_) return;
  row_ = std::clamp(row, fixedRows_, rowCount_ - 1);
  ShowCurrent();
}

void QtStringGrid::SetCol(int col) {
  if (colCount_ <= fixedCols_) return;
  // With 5 columns and 1 fixed, a request for column 0 gives 1 and a request for 9 gives 4.
  col_ = std::clamp(col, fixedCols_, colCount_ - 1);
  ShowCurrent();
}

// --- the list ---------------------------------------------------------------------------

QtListBox::QtListBox(Form& owner, const ControlDescription& description, QWidget* parent)
    : QtControl(owner, description,
                new ListWidget(parent, SettingsOf<ListSettings>(description).columns,
                               SettingsOf<ListSettings>(description).itemHeight)),
      list_(static_cast<ListWidget*>(Widget())),
      itemHeight_(SettingsOf<ListSettings>(description).itemHeight) {
  const auto& settings = SettingsOf<ListSettings>(description);
  list_->setSelectionMode(settings.multiSelect ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SetItems(settings.items);
  list_->onDoubleClick = [this] { UserAction([this] { RaiseEvent(OnDblClick); }); };
}

std::vector<QWidget*> QtListBox::EventWidgets() const { return {list_, list_->viewport()}; }

void QtListBox::AppendWidgetItem(const std::string& item) {
  // Constructing the item with the list as its parent appends it and hands over its ownership, so
  // no separate add call is needed.
  auto* widgetItem = new QListWidgetItem(ToQString(item), list_);
  widgetItem->setSizeHint(QSize(-1, itemHeight_));
}

void QtListBox::SetItems(const std::vector<std::string>& items) {
  // items_ and the widget's rows are kept in the same order, so one index serves both. New
  // contents start with nothing selected.
  items_ = items;
  list_->clear();
  for (const std::string& item : items_) AppendWidgetItem(item);
  SetItemIndex(-1);
}

void QtListBox::AddItem(const std::string& item) {
  items_.push_back(item);
  AppendWidgetItem(item);
}

std::string QtListBox::Item(int index) const {
  if (index < 0 || index >= Count()) return {};
  return items_[static_cast<std::size_t>(index)];
}

int QtListBox::ItemIndex() const {
  // Asks for the selection, not the current row, because Qt can have a current item that is not
  // selected.
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  return selected.isEmpty() ? -1 : list_->row(selected.first());
}

void QtListBox::SetItemIndex(int index) {
  if (index >= 0 && index < Count()) {
    // ClearAndSelect leaves this item as the sole selection, also in a multi-select list. An index
    // outside the list, such as -1, removes both selection and current row.
    list_->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  } else {
    list_->clearSelection();
    list_->setCurrentRow(-1, QItemSelectionModel::Clear);
  }
}

// --- the radio group ----------------------------------------------------------------------

QtRadioGroup::QtRadioGroup(Form& owner, const ControlDescription& description, QWidget* parent)
    : QtControl(owner, description, new QGroupBox(parent)),
      box_(static_cast<QGroupBox*>(Widget())),
      buttons_(new QButtonGroup(box_)),
      caption_(description.caption) {
  const auto& settings = SettingsOf<RadioSettings>(description);
  items_ = settings.items;
  box_->setTitle(ToQString(caption_));
  auto* layout = new QGridLayout(box_);
  layout->setContentsMargins(6, 2, 6, 2);
  layout->setSpacing(0);
  const int columns = std::max(settings.columns, 1);
  // Rounds up: 5 items in 2 columns need (5 + 1) / 2 = 3 rows. Items run down the columns, so item
  // 3 lands in row 0 of column 1.
  const int rows = (static_cast<int>(items_.size()) + columns - 1) / columns;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    auto* button = new QRadioButton(ToQString(items_[static_cast<std::size_t>(i)]), box_);
    button->setObjectName(ToQString(description.name) + QStringLiteral("_") + QString::number(i));
    // The id in the group equals the item's index; ShowIndex and the click handler both depend on
    // that.
    buttons_->addButton(button, i);
    layout->addWidget(button, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
  }
  index_ = RadioGroup::ClampIndex(settings.itemIndex, static_cast<int>(items_.size()));
  ShowIndex();
  // This signal comes from clicks and not from setChecked, so ShowIndex needs no programmatic_
  // guard.
  QObject::connect(buttons_, &QButtonGroup::idClicked, box_, [this](int id) {
    UserAction([this, id] {
      // Clicking the button that is already chosen raises no event. For a new choice index_ is
      // updated first, so the handler reads the new value.
      if (id == index_) return;
      index_ = id;
      RaiseEvent(OnClick);
    });
  });
}

void QtRadioGroup::ShowIndex() {
  if (index_ < 0) {
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // the buttons are cleared, then restored.
    buttons_->setExclusive(false);
    for (QAbstractButton* button : buttons_->buttons()) button->setChecked(false);
    buttons_->setExclusive(true);
  } else if (QAbstractButton* button = buttons_->button(index_)) {
    button->setChecked(true);
  }
}

void QtRadioGroup::SetItemIndex(int index) {
  const int clamped = RadioGroup::ClampIndex(index, static_cast<int>(items_.size()));
  // The event follows only a real change of the clamped index. Setting it from code raises OnClick
  // just as a user's click does.
  if (clamped == index_) return;
  index_ = clamped;
  ShowIndex();
  RaiseEvent(OnClick);
}

// The focus goes to the checked button, else to the first one, and to the box itself when the
// group has no items.
QWidget* QtRadioGroup::FocusWidget() const {
  if (QAbstractButton* checked = buttons_->checkedButton()) return checked;
  const QList<QAbstractButton*> all = buttons_->buttons();
  return all.isEmpty() ? static_cast<QWidget*>(box_) : all.first();
}

std::vector<QWidget*> QtRadioGroup::EventWidgets() const {
  std::vector<QWidget*> widgets{box_};
  for (QAbstractButton* button : buttons_->buttons()) widgets.push_back(button);
  return widgets;
}

// --- swatch and button ------------------------------------------------------------------------

QtColorSwatch::QtColorSwatch(Form& owner, const ControlDescription& description, QWidget* parent)
    : QtControl(owner, description, new SwatchWidget(parent)),
      swatch_(static_cast<SwatchWidget*>(Widget())),
      color_(SettingsOf<SwatchSettings>(description).color & 0xFFFFFF) {
  swatch_->color = ToQColor(color_);
  swatch_->onClick = [this] { UserAction([this] { RaiseEvent(OnClick); }); };
  swatch_->onDoubleClick = [this] { UserAction([this] { RaiseEvent(OnDblClick); }); };
}

void QtColorSwatch::SetColor(Rgb color) {
  // Keeps the low 24 bits, so 0xFF123456 is stored as 0x123456; the constructor masks in the same
  // way.
  color_ = color & 0xFFFFFF;
  swatch_->color = ToQColor(color_);
  swatch_->update();
}

QtButton::QtButton(Form& owner, const ControlDescription& description, QWidget* parent)
    : QtControl(owner, description, new QPushButton(parent)),
      button_(static_cast<QPushButton*>(Widget())),
      caption_(description.caption) {
  const auto& settings = SettingsOf<ButtonSettings>(description);
  button_->setText(ToQString(caption_));
  // Enter is routed by the form (QtFormPeer): only the default button claims it.
  button_->setAutoDefault(false);
  button_->setDefault(EffectiveDefault(settings));
  if (settings.kind == ButtonKind::OK)
    button_->setIcon(button_->style()->standardIcon(QStyle::SP_DialogOkButton));
  else if (settings.kind == ButtonKind::Cancel)
    button_->setIcon(button_->style()->standardIcon(QStyle::SP_DialogCancelButton));
  QObject::connect(button_, &QPushButton::clicked, button_, [this] { UserClick(); });
}

void QtButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  button_->setText(ToQString(caption));
}

void QtButton::UserClick() {
  // Goes through Click(), wrapped in UserAction like the other controls' reactions to the user.
  UserAction([this] { Click(); });
}

// --- menu items ---------------------------------------------------------------------------------

QtMenuItem::QtMenuItem(Form& owner, const MenuItemDescription& description, QAction* action)
    : MenuItem(owner, description),
      action_(action),
      caption_(description.caption),
      shortCut_(description.shortCut) {
  action_->setObjectName(ToQString(description.name));
  if (description.separator) {
    action_->setSeparator(true);
    // A separator stops here: it gets no text or shortcut, and no connection that could lead to
    // Click().
    return;
  }
  action_->setText(ToQString(caption_));
  action_->setShortcut(ToKeySequence(shortCut_));
  action_->setEnabled(description.enabled);
  // Qt emits triggered both for choosing the item and for its shortcut, so one connection covers
  // both.
  QObject::connect(action_, &QAction::triggered, action_, [this] {
    Owner().Dispatch([this] { Click(); });
  });
}

void QtMenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  action_->setText(ToQString(caption));
}

// The enabled state lives in the QAction alone, with no copy kept here as the controls do.
bool QtMenuItem::Enabled() const { return action_->isEnabled(); }

void QtMenuItem::SetEnabled(bool enabled) { action_->setEnabled(enabled); }

void QtMenuItem::SetShortCut(platform::ShortCut shortCut) {
  shortCut_ = shortCut;
  action_->setShortcut(ToKeySequence(shortCut));
}

}  // namespace platform::qt
