// The string grid: its shape, cells and current cell.
#include "platform/StringGrid.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Form.h"

namespace platform {

StringGrid::StringGrid(Form& owner, const ControlDescription& description, Control* parent)
    : Control(owner, description, parent) {
  const auto& grid = std::get<GridSettings>(description.settings);
  if (grid.rowCount < 1 || grid.colCount < 1 || grid.fixedRows < 0 || grid.fixedCols < 0 ||
      grid.fixedRows >= grid.rowCount || grid.fixedCols >= grid.colCount)
    throw FormError("grid " + description.name +
                    ": a grid needs a row and a column, and fewer fixed rows and columns than it has");
  rowCount_ = grid.rowCount;
  colCount_ = grid.colCount;
  fixedRows_ = grid.fixedRows;
  fixedCols_ = grid.fixedCols;
  cells_.assign(static_cast<std::size_t>(rowCount_),
                std::vector<std::string>(static_cast<std::size_t>(colCount_)));
  row_ = fixedRows_;
  col_ = fixedCols_;
}

void StringGrid::SetRowCount(int rows) { Resize(rows, colCount_); }

void StringGrid::SetColCount(int cols) { Resize(rowCount_, cols); }

void StringGrid::Resize(int rows, int cols) {
  // As the platform's grid: never empty, and a fixed part smaller than the
  // grid (fixed rows or columns give way).
  rowCount_ = std::max(rows, 1);
  colCount_ = std::max(cols, 1);
  fixedRows_ = std::min(fixedRows_, rowCount_ - 1);
  fixedCols_ = std::min(fixedCols_, colCount_ - 1);
  cells_.resize(static_cast<std::size_t>(rowCount_));
  for (auto& row : cells_) row.resize(static_cast<std::size_t>(colCount_));
  row_ = std::clamp(row_, fixedRows_, rowCount_ - 1);
  col_ = std::clamp(col_, fixedCols_, colCount_ - 1);
  Push(Aspect::Shape);
}

bool StringGrid::Inside(int col, int row) const {
  return col >= 0 && col < colCount_ && row >= 0 && row < rowCount_;
}

std::string StringGrid::Cell(int col, int row) const {
  if (!Inside(col, row)) return {};
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void StringGrid::SetCell(int col, int row, const std::string& text) {
  if (!Inside(col, row))
    throw std::out_of_range("grid " + Name() + ": no cell " + std::to_string(col) + ", " +
                            std::to_string(row));
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
  Push(Change{Aspect::Cell, col, row});
}

void StringGrid::ClampCurrent(int col, int row) {
  row_ = std::clamp(row, fixedRows_, rowCount_ - 1);
  col_ = std::clamp(col, fixedCols_, colCount_ - 1);
  Push(Aspect::Current);
}

void StringGrid::SetRow(int row) { ClampCurrent(col_, row); }

void StringGrid::SetCol(int col) { ClampCurrent(col, row_); }

bool StringGrid::RowSelect() const { return std::get<GridSettings>(Description().settings).rowSelect; }

Event* StringGrid::EventSlot(std::string_view event) {
  if (event == "OnDblClick") return &OnDblClick;
  return Control::EventSlot(event);
}

bool StringGrid::UserSelectCell(int col, int row) {
  return UserAction([&] {
    const bool selectable =
        Enabled() && Inside(col, row) && row >= fixedRows_ && col >= fixedCols_;
    // A refused click leaves the current cell, which the view is shown again.
    if (selectable) {
      row_ = row;
      if (!RowSelect()) col_ = col;
    }
    Push(Aspect::Current);
    return selectable;
  });
}

bool StringGrid::UserDoubleClick() { return UserRaise(OnDblClick); }

bool StringGrid::UserDoubleClickCell(int col, int row) {
  return UserAction([&] {
    if (!Enabled() || !Inside(col, row)) return false;
    if (row >= fixedRows_ && col >= fixedCols_) UserSelectCell(col, row);
    return UserDoubleClick();
  });
}

int StringGrid::PageRows() const {
  const int rowHeight = std::max(std::get<GridSettings>(Description().settings).rowHeight, 1);
  return std::max((Height() - fixedRows_ * rowHeight) / rowHeight, 1);
}

bool StringGrid::UserKey(Key key, unsigned modifiers) {
  if ((modifiers & kAlt) != 0) return false;
  const bool ctrl = (modifiers & kCtrl) != 0;
  const bool rows = RowSelect();
  int col = col_, row = row_;
  if (ctrl) {
    switch (key) {
      case Key::Home: col = fixedCols_; row = fixedRows_; break;
      case Key::End: col = colCount_ - 1; row = rowCount_ - 1; break;
      default: return false;
    }
  } else {
    switch (key) {
      case Key::Up: --row; break;
      case Key::Down: ++row; break;
      case Key::PageUp: row -= PageRows(); break;
      case Key::PageDown: row += PageRows(); break;
      case Key::Left: if (!rows) --col; break;
      case Key::Right: if (!rows) ++col; break;
      case Key::Home:
        if (rows) row = fixedRows_; else col = fixedCols_;
        break;
      case Key::End:
        if (rows) row = rowCount_ - 1; else col = colCount_ - 1;
        break;
      default: return false;
    }
  }
  return UserAction([&] {
    if (!Enabled()) return false;
    ClampCurrent(col, row);
    return true;
  });
}

}  // namespace platform
