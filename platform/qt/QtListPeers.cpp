// The Qt views of the string grid, the list box and the radio group.
#include <algorithm>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>

#include "platform/qt/QtControlPeers.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

// A view that reports a double-click anywhere in it, as the platform's grid
// and list do (also below the last item).
template <class View>
class DoubleClickView : public View {
 public:
  using View::View;
  // May be empty: the event handler tests it before the call.
  std::function<void()> onDoubleClick;

 protected:
  // The view handles the event first, so signals it sends from there have run before the callback
  // does.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    View::mouseDoubleClickEvent(event);
    if (onDoubleClick) onDoubleClick();
  }
};

// The grid's keys go to the grid (StringGrid::UserKey), whatever it makes of
// them: the table's own moves and its search by typed characters would make
// another cell current than the grid's rules do.
class GridWidget final : public DoubleClickView<QTableWidget> {
 public:
  using DoubleClickView::DoubleClickView;
  std::function<void(Key, unsigned)> onKey;

 protected:
  // The base class is not called, so the table does nothing of its own with a key. The event is
  // accepted even when the key has no platform name or no callback is set, which keeps it from
  // travelling on to the parent widget.
  void keyPressEvent(QKeyEvent* event) override {
    const ShortCut pressed = FromQtKey(event->key(), event->modifiers());
    if (pressed && onKey) onKey(pressed.key, pressed.modifiers);
    event->accept();
  }
};

// The list in newspaper columns: items run down a column and on into the
// next; every column takes an equal share of the width.
class ListWidget final : public DoubleClickView<QListWidget> {
 public:
  // With columns at 0 or below, flow, wrapping and scroll bars stay at the widget's defaults, and
  // resizeEvent sets no grid size either.
  ListWidget(QWidget* parent, int columns, int itemHeight)
      : DoubleClickView(parent), columns_(columns), itemHeight_(itemHeight) {
    if (columns_ > 0) {
      setFlow(QListView::TopToBottom);
      setWrapping(true);
      // The items must be laid out again when the view changes size, since the width of a column
      // follows the viewport.
      setResizeMode(QListView::Adjust);
      setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      // Wrapped columns overflow sideways, so the horizontal bar is the one that scrolls.
      setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    setUniformItemSizes(true);
  }
  int ItemHeight() const { return itemHeight_; }

 protected:
  // The division drops the remainder: a viewport 301 wide with 3 columns gives cells 100 wide. The
  // lower bound of 1 keeps a very narrow view, say 2 wide with 3 columns, from getting a width of
  // 0.
  void resizeEvent(QResizeEvent* event) override {
    QListWidget::resizeEvent(event);
    if (columns_ > 0)
      setGridSize(QSize(std::max(1, viewport()->width() / columns_), itemHeight_));
  }

 private:
  int columns_;
  int itemHeight_;
};

// --- the grid -------------------------------------------------------------------------

QtStringGridPeer::QtStringGridPeer(StringGrid& grid, QWidget* parent)
    : QtControlPeer(grid, new GridWidget(parent)), grid_(grid), widget_(static_cast<GridWidget*>(Widget())) {
  const auto& s = std::get<GridSettings>(grid.Description().settings);
  widget_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  widget_->setSelectionMode(QAbstractItemView::SingleSelection);
  widget_->setSelectionBehavior(s.rowSelect ? QAbstractItemView::SelectRows
                                            : QAbstractItemView::SelectItems);
  widget_->setShowGrid(s.gridLines);
  widget_->setWordWrap(false);
  widget_->verticalHeader()->hide();
  // Lowers the style's minimum so that a small row height from the settings can take effect. The
  // horizontal header gets the same for narrow columns.
  widget_->verticalHeader()->setMinimumSectionSize(1);
  widget_->verticalHeader()->setDefaultSectionSize(s.rowHeight);
  widget_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = widget_->horizontalHeader();
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setMinimumSectionSize(1);
  header->setDefaultSectionSize(s.defaultColWidth);
  header->setFixedHeight(s.rowHeight);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(s.colSizing ? QHeaderView::Interactive : QHeaderView::Fixed);
  {
    // The scope ends the rendering state before the signals are connected, so the user's later
    // actions are not mistaken for the peer's own drawing.
    const Rendered rendered(*this);
    ShowShape();
  }
  // The widths come after ShowShape because a column must exist before it can be sized. Columns
  // beyond the end of colWidths take the default: two widths for a grid of four columns leave the
  // last two at defaultColWidth.
  for (int c = 0; c < grid_.ColCount(); ++c)
    widget_->setColumnWidth(c, c < static_cast<int>(s.colWidths.size())
                                   ? s.colWidths[static_cast<std::size_t>(c)]
                                   : s.defaultColWidth);

  QObject::connect(widget_, &QTableWidget::currentCellChanged, widget_, [this](int row, int col, int, int) {
    // A change the peer makes while rendering is not reported back as the user's. The table gives
    // -1 when it has no current cell, and that is skipped too. Adding HeaderRows() turns a table
    // row into a grid row: with one header row, table row 0 is grid row 1.
    if (Rendering() || row < 0 || col < 0) return;
    grid_.UserSelectCell(col, row + HeaderRows());
  });
  widget_->onDoubleClick = [this] { grid_.UserDoubleClick(); };
  widget_->onKey = [this](Key key, unsigned modifiers) { grid_.UserKey(key, modifiers); };
  // The header is the first fixed row: a double-click there selects nothing.
  QObject::connect(header, &QHeaderView::sectionDoubleClicked, widget_,
                   [this](int) { grid_.UserDoubleClick(); });
}

// Mouse events in a scroll area arrive at its viewport, not at the widget itself, and the header
// is a scroll area of its own. Hence the two viewports beside the table.
std::vector<QWidget*> QtStringGridPeer::EventWidgets() const {
  return {widget_, widget_->viewport(), widget_->horizontalHeader()->viewport()};
}

void QtStringGridPeer::ShowOwn(const Change& change) {
  switch (change.aspect) {
    case Aspect::Shape: ShowShape(); break;
    case Aspect::Cell: ShowCell(change.col, change.row); break;
    case Aspect::Current: ShowCurrent(); break;
    default: break;
  }
}

// The counts are set before the cells, because the table takes items just for positions that
// exist. Header rows are not table rows: a grid of 5 rows with one in the header makes a table of
// 4. The current cell comes last, when its row and column are there.
void QtStringGridPeer::ShowShape() {
  widget_->horizontalHeader()->setVisible(HeaderRows() > 0);
  widget_->setColumnCount(grid_.ColCount());
  widget_->setRowCount(grid_.RowCount() - HeaderRows());
  for (int r = 0; r < grid_.RowCount(); ++r)
    for (int c = 0; c < grid_.ColCount(); ++c) ShowCell(c, r);
  ShowCurrent();
}

// Takes grid coordinates. A row in the header goes to the header item of its column; the others
// are moved up by HeaderRows() to find the table item.
void QtStringGridPeer::ShowCell(int col, int row) {
  const QString text = ToQString(grid_.Cell(col, row));
  if (row < HeaderRows()) {
    auto* item = widget_->horizontalHeaderItem(col);
    // Items are made on first use and reused afterwards; once set, they belong to the table.
    if (item == nullptr) {
      item = new QTableWidgetItem();
      widget_->setHorizontalHeaderItem(col, item);
    }
    item->setText(text);
    return;
  }
  // The test uses the grid's row, not the table's. With one header row and two fixed rows, grid
  // row 1 is table row 0 and still counts as fixed.
  const bool fixed = row < grid_.FixedRows() || col < grid_.FixedCols();
  auto* item = widget_->item(row - HeaderRows(), col);
  if (item == nullptr) {
    item = new QTableWidgetItem();
    widget_->setItem(row - HeaderRows(), col, item);
  }
  // Fixed cells look like the header and cannot be chosen.
  item->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  // The empty brush matters for a reused item: it takes away the button colour if the cell was
  // fixed before.
  item->setBackground(fixed ? widget_->palette().color(QPalette::Button) : QBrush());
  item->setText(text);
}

// Does nothing when the table already stands on the grid's cell, as it does after the user has
// moved there and the grid agreed. If the grid chose another cell, the table is moved to it.
void QtStringGridPeer::ShowCurrent() {
  const int row = grid_.Row() - HeaderRows();
  if (widget_->currentRow() == row && widget_->currentColumn() == grid_.Col()) return;
  widget_->setCurrentCell(row, grid_.Col());
}

// --- the list -------------------------------------------------------------------------

QtListBoxPeer::QtListBoxPeer(ListBox& list, QWidget* parent)
    : QtControlPeer(list, new ListWidget(parent, std::get<ListSettings>(list.Description().settings).columns,
                                         std::get<ListSettings>(list.Description().settings).itemHeight)),
      list_(list),
      widget_(static_cast<ListWidget*>(Widget())) {
  // One item is chosen at a time, as the list box chooses.
  widget_->setSelectionMode(QAbstractItemView::SingleSelection);
  widget_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  {
    const Rendered rendered(*this);
    ShowItems();
  }
  // Comparing the two indexes stops a report of what the list already knows. When the selection
  // goes away, WidgetIndex() is -1 and that is passed on as well.
  QObject::connect(widget_, &QListWidget::itemSelectionChanged, widget_, [this] {
    if (Rendering() || WidgetIndex() == list_.ItemIndex()) return;
    list_.UserSelect(WidgetIndex());
  });
  widget_->onDoubleClick = [this] { list_.UserDoubleClick(); };
}

std::vector<QWidget*> QtListBoxPeer::EventWidgets() const { return {widget_, widget_->viewport()}; }

void QtListBoxPeer::ShowOwn(const Change& change) {
  switch (change.aspect) {
    case Aspect::Items: ShowItems(); break;
    // Appends one item without a rebuild, which relies on the new item being the last in the list.
    case Aspect::ItemAdded: AppendItem(list_.Item(list_.Count() - 1)); break;
    case Aspect::ItemIndex: ShowItemIndex(); break;
    default: break;
  }
}

void QtListBoxPeer::AppendItem(const std::string& item) {
  // Giving the list widget as parent both appends the item at the end and hands over its
  // ownership.
  auto* widgetItem = new QListWidgetItem(ToQString(item), widget_);
  widgetItem->setSizeHint(QSize(-1, widget_->ItemHeight()));
}

// Clearing the widget also loses its selection, so the index has to be shown again after the items
// are back.
void QtListBoxPeer::ShowItems() {
  widget_->clear();
  for (const std::string& item : list_.Items()) AppendItem(item);
  ShowItemIndex();
}

// Reads the selection rather than the current row, since an item can be current without being
// selected. No selection gives -1, the value compared with ItemIndex().
int QtListBoxPeer::WidgetIndex() const {
  const QList<QListWidgetItem*> selected = widget_->selectedItems();
  return selected.isEmpty() ? -1 : widget_->row(selected.first());
}

void QtListBoxPeer::ShowItemIndex() {
  if (WidgetIndex() == list_.ItemIndex()) return;
  if (list_.ItemIndex() >= 0) {
    widget_->setCurrentRow(list_.ItemIndex(), QItemSelectionModel::ClearAndSelect);
  } else {
    widget_->clearSelection();
    // clearSelection leaves the current item in place, so it is dropped separately.
    widget_->setCurrentRow(-1, QItemSelectionModel::Clear);
  }
}

// --- the radio group --------------------------------------------------------------------

QtRadioGroupPeer::QtRadioGroupPeer(RadioGroup& radio, QWidget* parent)
    : QtControlPeer(radio, new QGroupBox(parent)),
      radio_(radio),
      box_(static_cast<QGroupBox*>(Widget())),
      buttons_(new QButtonGroup(box_)) {
  const auto& settings = std::get<RadioSettings>(radio.Description().settings);
  const std::vector<std::string>& items = radio_.Items();
  box_->setTitle(ToQString(radio_.Caption()));
  auto* layout = new QGridLayout(box_);
  layout->setContentsMargins(6, 2, 6, 2);
  layout->setSpacing(0);
  // Raises the column count to at least 1, which keeps the division below from dividing by zero.
  const int columns = std::max(settings.columns, 1);
  // Rounds up, so that the items fill one column before the next. Five items in 2 columns give (5
  // + 1) / 2 = 3 rows: items 0 to 2 stand in the first column, and item 3 goes to row 0 of the
  // second.
  const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    auto* button = new QRadioButton(ToQString(items[static_cast<std::size_t>(i)]), box_);
    button->setObjectName(ToQString(radio.Name()) + QStringLiteral("_") + QString::number(i));
    // The button's id is its item index, so idClicked can be passed straight to UserSelect and
    // ShowItemIndex can find the button by index.
    buttons_->addButton(button, i);
    layout->addWidget(button, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
  }
  {
    const Rendered rendered(*this);
    ShowItemIndex();
  }
  // idClicked follows a click and not setChecked, so showing an index does not come back as a
  // choice.
  QObject::connect(buttons_, &QButtonGroup::idClicked, box_, [this](int id) {
    if (!Rendering()) radio_.UserSelect(id);
  });
}

void QtRadioGroupPeer::ShowOwn(const Change& change) {
  if (change.aspect == Aspect::ItemIndex) ShowItemIndex();
}

// An exclusive group does not let its checked button be unchecked, so exclusivity is lifted while
// all are cleared and then restored. An index with no matching button changes nothing.
void QtRadioGroupPeer::ShowItemIndex() {
  if (radio_.ItemIndex() < 0) {
    buttons_->setExclusive(false);
    for (QAbstractButton* button : buttons_->buttons()) button->setChecked(false);
    buttons_->setExclusive(true);
  } else if (QAbstractButton* button = buttons_->button(radio_.ItemIndex())) {
    button->setChecked(true);
  }
}

// The checked button takes the focus; with none checked it is the first one, and a group without
// items falls back to the box.
QWidget* QtRadioGroupPeer::FocusWidget() const {
  if (QAbstractButton* checked = buttons_->checkedButton()) return checked;
  const QList<QAbstractButton*> all = buttons_->buttons();
  return all.isEmpty() ? static_cast<QWidget*>(box_) : all.first();
}

std::vector<QWidget*> QtRadioGroupPeer::EventWidgets() const {
  std::vector<QWidget*> widgets{box_};
  for (QAbstractButton* button : buttons_->buttons()) widgets.push_back(button);
  return widgets;
}

}  // namespace platform::qt
