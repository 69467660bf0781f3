// The Win32 views of the string grid (a list view in report mode) and the
// list box (LISTBOX).
#include <algorithm>

#include "platform/win32/Win32FormPeer.h"
#include "platform/win32/Win32Views.h"

namespace platform::win32 {

namespace {

// --- the grid ------------------------------------------------------------------------
//
// The list view's rows are the grid's rows below the header; the header is
// the first fixed row. The current cell is the list view's selected item
// and its selected column (LVM_SETSELECTEDCOLUMN); a grid that selects
// cells, not rows, draws it in the highlight colours itself. Clicks reach
// the grid as NM_CLICK with the cell under the mouse, double-clicks as
// NM_DBLCLK (the first click selected already), a click on the header as
// LVN_COLUMNCLICK (a fixed cell: nothing is selected); the list view's own
// changes of its selection are not reported: the grid's current cell is
// shown back after every click. The arrows, PageUp, PageDown, Home and End
// go to the grid (StringGrid::UserKey).
class GridView final : public Win32View {
 public:
  GridView(Win32FormPeer& form, StringGrid& grid, HWND parent)
      : Win32View(form, grid), grid_(grid), settings_(std::get<GridSettings>(grid.Description().settings)) {
    Create(WC_LISTVIEWA, "", WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE,
           parent);
    DWORD extended = LVS_EX_DOUBLEBUFFER;
    if (settings_.gridLines) extended |= LVS_EX_GRIDLINES;
    if (settings_.rowSelect) extended |= LVS_EX_FULLROWSELECT;
    SendMessageA(Window(), LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    // The rows' height comes from the height of their (empty) images.
    if (HIMAGELIST rows = ImageList_Create(1, std::max(settings_.rowHeight, 1), ILC_COLOR, 1, 0))
      SendMessageA(Window(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rows));
    if (grid.Description().color.kind != ColorSpec::Kind::Default) {
      const COLORREF background = Background();
      SendMessageA(Window(), LVM_SETBKCOLOR, 0, static_cast<LPARAM>(background));
      SendMessageA(Window(), LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(background));
    }
    const Rendered rendered(*this);
    ShowShape();
  }

  void NaturalSize(int& width, int& height) const override {
    width = 320;
    height = 120;
  }

  bool Notify(const NMHDR& header, LRESULT& result) override {
    if (header.hwndFrom != Window()) return false;
    result = 0;
    switch (header.code) {
      case NM_CLICK: {
        const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
        if (!Rendering()) {
          if (click.iItem < 0 || !grid_.UserSelectCell(click.iSubItem, click.iItem + HeaderRows()))
            Reshow();
        }
        return true;
      }
      case NM_DBLCLK:
        if (!Rendering()) grid_.UserDoubleClick();
        return true;
      case LVN_COLUMNCLICK: {
        const auto& click = reinterpret_cast<const NMLISTVIEW&>(header);
        if (!Rendering() && !grid_.UserSelectCell(click.iSubItem, 0)) Reshow();
        return true;
      }
      case NM_CUSTOMDRAW:
        result = CustomDraw(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
        return true;
      default:
        return false;
    }
  }

  bool Filter(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    result = 0;
    if (message == WM_KEYDOWN) {
      // The grid decides its keys; the list view's own moves (and its
      // search by typed characters) would show a cell the grid does not
      // have as current.
      switch (wParam) {
        case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT:
        case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
          grid_.UserKey(static_cast<Key>(wParam), HeldModifiers());
          return true;
        default: return false;
      }
    }
    if (message == WM_CHAR) return true;
    if (message != WM_NOTIFY) return false;
    const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
    if (header.hwndFrom != ListHeader()) return false;
    switch (header.code) {
      case HDN_BEGINTRACKA:
      case HDN_BEGINTRACKW:
      case HDN_DIVIDERDBLCLICKA:
      case HDN_DIVIDERDBLCLICKW:
        // Columns the user may not size keep their widths.
        if (settings_.colSizing) return false;
        result = TRUE;
        return true;
      case HDN_ITEMDBLCLICKA:
      case HDN_ITEMDBLCLICKW:
        if (!Rendering()) grid_.UserDoubleClick();
        return true;
      default:
        return false;
    }
  }

 protected:
  void ShowOwn(const Change& change) override {
    switch (change.aspect) {
      case Aspect::Shape: ShowShape(); break;
      case Aspect::Cell: ShowCell(change.col, change.row); break;
      case Aspect::Current: ShowCurrent(); break;
      default: break;
    }
  }

 private:
  int HeaderRows() const { return grid_.FixedRows() > 0 ? 1 : 0; }
  HWND ListHeader() const { return reinterpret_cast<HWND>(SendMessageA(Window(), LVM_GETHEADER, 0, 0)); }
  COLORREF Background() const {
    const ColorSpec& spec = grid_.Description().color;
    if (spec.kind == ColorSpec::Kind::Fixed) return spec.rgb & 0xFFFFFF;
    return GetSysColor(spec.kind == ColorSpec::Kind::ButtonFace ? COLOR_BTNFACE : COLOR_WINDOW);
  }
  int ColumnWidth(int col) const {
    return col < static_cast<int>(settings_.colWidths.size()) ? settings_.colWidths[static_cast<std::size_t>(col)]
                                                             : settings_.defaultColWidth;
  }

  void Reshow() {
    const Rendered rendered(*this);
    ShowCurrent();
  }

  void ShowShape() {
    HWND list = Window();
    const LONG_PTR style = GetWindowLongPtrA(list, GWL_STYLE);
    const LONG_PTR wanted = HeaderRows() > 0 ? style & ~LVS_NOCOLUMNHEADER : style | LVS_NOCOLUMNHEADER;
    if (wanted != style) SetWindowLongPtrA(list, GWL_STYLE, wanted);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
    }
    for (int c = 0; c < grid_.ColCount(); ++c) {
      std::string title = HeaderRows() > 0 ? grid_.Cell(c, 0) : std::string();
      LVCOLUMNA column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      column.fmt = LVCFMT_LEFT;
      column.cx = ColumnWidth(c);
      column.pszText = title.data();
      SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    for (int row = HeaderRows(); row < grid_.RowCount(); ++row) {
      std::string first = grid_.Cell(0, row);
      LVITEMA item{};
      item.mask = LVIF_TEXT;
      item.iItem = row - HeaderRows();
      item.pszText = first.data();
      SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
      for (int c = 1; c < grid_.ColCount(); ++c) ShowCell(c, row);
    }
    ShowCurrent();
  }

  void ShowCell(int col, int row) {
    std::string text = grid_.Cell(col, row);
    if (row < HeaderRows()) {
      LVCOLUMNA column{};
      column.mask = LVCF_TEXT;
      column.pszText = text.data();
      SendMessageA(Window(), LVM_SETCOLUMNA, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&column));
      return;
    }
    LVITEMA item{};
    item.iSubItem = col;
    item.pszText = text.data();
    SendMessageA(Window(), LVM_SETITEMTEXTA, static_cast<WPARAM>(row - HeaderRows()),
                 reinterpret_cast<LPARAM>(&item));
  }

  void ShowCurrent() {
    HWND list = Window();
    LVITEMA clear{};
    clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    const int item = grid_.Row() - HeaderRows();
    if (item >= 0) {
      LVITEMA current{};
      current.state = LVIS_SELECTED | LVIS_FOCUSED;
      current.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&current));
      SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
    }
    SendMessageA(list, LVM_SETSELECTEDCOLUMN, static_cast<WPARAM>(grid_.Col()), 0);
    InvalidateRect(list, nullptr, FALSE);
  }

  // Fixed cells in the button face; the current cell of a grid that selects
  // cells in the highlight colours (the list view would mark its row).
  LRESULT CustomDraw(NMLVCUSTOMDRAW& draw) const {
    switch (draw.nmcd.dwDrawStage) {
      case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
      case CDDS_ITEMPREPAINT:
        if (!settings_.rowSelect) draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
        return CDRF_NOTIFYSUBITEMDRAW;
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const int row = static_cast<int>(draw.nmcd.dwItemSpec) + HeaderRows();
        const int col = draw.iSubItem;
        draw.clrText = GetSysColor(COLOR_WINDOWTEXT);
        draw.clrTextBk = Background();
        if (row < grid_.FixedRows() || col < grid_.FixedCols()) {
          draw.clrTextBk = GetSysColor(COLOR_BTNFACE);
        } else if (!settings_.rowSelect && row == grid_.Row() && col == grid_.Col()) {
          draw.clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
          draw.clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        }
        return CDRF_NEWFONT;
      }
      default:
        return CDRF_DODEFAULT;
    }
  }

  StringGrid& grid_;
  GridSettings settings_;
};

// --- the list box --------------------------------------------------------------------
//
// A click chooses an item (LBN_SELCHANGE), a double-click raises the list's
// OnDblClick (LBN_DBLCLK; its first click chose already), Up and Down are
// the list box's own and come back as choices.
class ListView final : public Win32View {
 public:
  ListView(Win32FormPeer& form, ListBox& list, HWND parent)
      : Win32View(form, list), list_(list), settings_(std::get<ListSettings>(list.Description().settings)) {
    DWORD style = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
    if (settings_.columns > 0) style = (style & ~WS_VSCROLL) | LBS_MULTICOLUMN | WS_HSCROLL;
    Create("LISTBOX", "", style, WS_EX_CLIENTEDGE, parent);
    SendMessageA(Window(), LB_SETITEMHEIGHT, 0, std::max(settings_.itemHeight, 1));
    const Rendered rendered(*this);
    ShowItems();
  }

  void NaturalSize(int& width, int& height) const override {
    width = 121;
    height = 97;
  }

  void Place(const Rect& r) override {
    Win32View::Place(r);
    if (settings_.columns > 0)
      SendMessageA(Window(), LB_SETCOLUMNWIDTH, static_cast<WPARAM>(std::max(r.width / settings_.columns, 1)), 0);
  }

  bool Command(HWND from, UINT code) override {
    if (from != Window()) return false;
    if (Rendering()) return true;
    if (code == LBN_SELCHANGE) {
      const auto index = static_cast<int>(SendMessageA(Window(), LB_GETCURSEL, 0, 0));
      if (!list_.UserSelect(index)) Reshow();
      return true;
    }
    if (code == LBN_DBLCLK) {
      list_.UserDoubleClick();
      return true;
    }
    return false;
  }

 protected:
  void ShowOwn(const Change& change) override {
    switch (change.aspect) {
      case Aspect::Items: ShowItems(); break;
      case Aspect::ItemAdded:
        SendMessageA(Window(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list_.Item(list_.Count() - 1).c_str()));
        break;
      case Aspect::ItemIndex: ShowItemIndex(); break;
      default: break;
    }
  }

 private:
  void Reshow() {
    const Rendered rendered(*this);
    ShowItemIndex();
  }
  void ShowItems() {
    SendMessageA(Window(), LB_RESETCONTENT, 0, 0);
    for (const std::string& item : list_.Items())
      SendMessageA(Window(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    ShowItemIndex();
  }
  void ShowItemIndex() {
    if (SendMessageA(Window(), LB_GETCURSEL, 0, 0) != list_.ItemIndex())
      SendMessageA(Window(), LB_SETCURSEL, static_cast<WPARAM>(list_.ItemIndex()), 0);
  }

  ListBox& list_;
  ListSettings settings_;
};

}  // namespace

std::unique_ptr<Win32View> MakeGridView(Win32FormPeer& form, StringGrid& grid, HWND parent) {
  return std::make_unique<GridView>(form, grid, parent);
}

std::unique_ptr<Win32View> MakeListView(Win32FormPeer& form, ListBox& list, HWND parent) {
  return std::make_unique<ListView>(form, list, parent);
}

}  // namespace platform::win32
