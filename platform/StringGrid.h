// A grid of texts with fixed (header) rows and columns and a current cell.
//
// The rules are the platform's grid's: a grid has at least one row and one
// column, and fewer fixed rows (columns) than rows (columns), so there is
// always a cell the user can select. SetRowCount below 1 makes one row; at or
// below the fixed rows it takes fixed rows away until one row is left to
// select (and likewise for columns). Cells that remain keep their texts; new
// cells are empty. The current cell is always a non-fixed cell of the grid:
// whatever moves it, or shrinks the grid under it, clamps it.
//
// Cell(col, row) is "" outside the grid; SetCell outside it throws
// std::out_of_range. Texts are Windows-1251.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Control.h"
#include "platform/Export.h"
#include "platform/Keys.h"

namespace platform {

class EVALON_PLATFORM_API StringGrid final : public Control {
 public:
  // FormError for a description that breaks the rules above.
  StringGrid(Form& owner, const ControlDescription& description, Control* parent);

  int RowCount() const { return rowCount_; }
  void SetRowCount(int rows);
  int ColCount() const { return colCount_; }
  void SetColCount(int cols);
  int FixedRows() const { return fixedRows_; }
  int FixedCols() const { return fixedCols_; }
  std::string Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);
  // The current cell; setting it clamps into the non-fixed cells.
  int Row() const { return row_; }
  void SetRow(int row);
  int Col() const { return col_; }
  void SetCol(int col);
  // Whole-row selection: the user's clicks move the row, not the column.
  bool RowSelect() const;

  Event OnDblClick;
  Event* EventSlot(std::string_view event) override;

  // --- the user's operations (false when disabled or outside the grid) ---
  // Clicking a cell: it becomes the current one (a fixed cell selects
  // nothing and returns false).
  bool UserSelectCell(int col, int row);
  // A double-click in the grid, after its first click did what it does:
  // OnDblClick.
  bool UserDoubleClick();
  // Both clicks of a double-click on a cell (on a fixed one, the current
  // cell stays and OnDblClick still runs).
  bool UserDoubleClickCell(int col, int row);
  // A key pressed in the focused grid, as the platform's grid takes it
  // (Shift changes nothing; false for a key the grid does not take):
  // - Up/Down: the row before/after; PageUp/PageDown: a page of rows (the
  //   rows below the fixed ones that fit in Height(), at least one);
  // - Left/Right: the column before/after; Home/End: the first/last
  //   column that can be selected. Under whole-row selection the column
  //   stays: Left/Right take the key and move nothing, Home/End go to the
  //   first/last row;
  // - Ctrl+Home/Ctrl+End: the first/last cell that can be selected.
  // The current cell stops at the edges of the selectable cells.
  bool UserKey(Key key, unsigned modifiers);
  // The rows PageUp and PageDown move by.
  int PageRows() const;

 private:
  void Resize(int rows, int cols);
  // The current cell clamped into the non-fixed cells.
  void ClampCurrent(int col, int row);
  bool Inside(int col, int row) const;

  int rowCount_;
  int colCount_;
  int fixedRows_;
  int fixedCols_;
  std::vector<std::vector<std::string>> cells_;  // [row][col]
  int row_;
  int col_;
};

}  // namespace platform
