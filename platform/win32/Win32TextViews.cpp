// The Win32 views of the text boxes: the memo and the edit over EDIT, the
// spin edit over EDIT and an up-down control that has no rules of its own.
#include <algorithm>

#include "platform/win32/Win32FormPeer.h"
#include "platform/win32/Win32Views.h"

namespace platform::win32 {

namespace {

// What the three text boxes share: the text and the selection, shown and
// reported. Positions count bytes of 1251 text, CR LF as two, as the edit
// control counts them.
class TextView : public Win32View {
 public:
  TextView(Win32FormPeer& form, TextControl& box) : Win32View(form, box), box_(box) {}

  void NaturalSize(int& width, int& height) const override {
    width = 121;
    height = 21;
  }

  bool Command(HWND from, UINT code) override {
    if (from != Edit() || code != EN_CHANGE) return false;
    if (!Rendering()) WidgetEdited();
    return true;
  }

  void After(HWND window, UINT message, WPARAM wParam, LPARAM) override {
    if (window != Edit() || Rendering() || !IsCaretMessage(message)) return;
    if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON) == 0) return;
    WidgetEdited();
  }

 protected:
  HWND Edit() const { return Window(); }

  void ShowOwn(const Change& change) override {
    if (change.aspect != Aspect::Text && change.aspect != Aspect::Selection) return;
    if (WindowText(Edit()) != box_.Text()) SetWindowTextA(Edit(), box_.Text().c_str());
    DWORD start = 0, end = 0;
    SendMessageA(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const auto wantStart = static_cast<DWORD>(box_.SelStart());
    const auto wantEnd = static_cast<DWORD>(box_.SelStart() + box_.SelLength());
    if (start != wantStart || end != wantEnd) {
      SendMessageA(Edit(), EM_SETSEL, wantStart, wantEnd);
      SendMessageA(Edit(), EM_SCROLLCARET, 0, 0);
    }
  }

  // The edit control's own editing changed the text, or the caret moved:
  // the control is told, and the view is shown what it made of it.
  void WidgetEdited() {
    const std::string text = WindowText(Edit());
    DWORD start = 0, end = 0;
    SendMessageA(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const int s = static_cast<int>(std::min(start, end));
    const int length = static_cast<int>(std::max(start, end)) - s;
    if (text != box_.Text())
      box_.UserEdited(text, s, length);
    else if (s != box_.SelStart() || length != box_.SelLength())
      box_.UserSelect(s, length);
  }

 private:
  TextControl& box_;
};

class MemoView final : public TextView {
 public:
  MemoView(Win32FormPeer& form, Memo& memo, HWND parent) : TextView(form, memo) {
    const auto& s = std::get<MemoSettings>(memo.Description().settings);
    const bool vertical = s.scrollBars == ScrollBars::Vertical || s.scrollBars == ScrollBars::Both;
    const bool horizontal = s.scrollBars == ScrollBars::Horizontal || s.scrollBars == ScrollBars::Both;
    DWORD style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;
    if (vertical) style |= WS_VSCROLL;
    if (horizontal) style |= WS_HSCROLL;
    if (horizontal || !s.wordWrap) style |= ES_AUTOHSCROLL;
    if (s.readOnly) style |= ES_READONLY;
    Create("EDIT", memo.Text(), style, WS_EX_CLIENTEDGE, parent);
    const Rendered rendered(*this);
    ShowOwn(Change{Aspect::Selection});
  }
  void NaturalSize(int& width, int& height) const override {
    width = 185;
    height = 89;
  }
};

class EditView final : public TextView {
 public:
  EditView(Win32FormPeer& form, platform::Edit& edit, HWND parent) : TextView(form, edit) {
    // Read-only is shown; the length the user may type is the edit's rule.
    Create("EDIT", edit.Text(), WS_TABSTOP | ES_AUTOHSCROLL | (edit.ReadOnly() ? ES_READONLY : 0),
           WS_EX_CLIENTEDGE, parent);
    const Rendered rendered(*this);
    ShowOwn(Change{Aspect::Selection});
  }
};

class SpinView final : public TextView {
 public:
  static constexpr int kArrowsWidth = 17;

  SpinView(Win32FormPeer& form, SpinEdit& spin, HWND parent) : TextView(form, spin), spin_(spin) {
    Create("EDIT", spin.Text(), WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, parent);
    updown_ = Create(UPDOWN_CLASSA, "", UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, parent);
    SendMessageA(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Edit()), 0);
    SendMessageA(updown_, UDM_SETRANGE32, static_cast<WPARAM>(spin.MinValue()),
                 static_cast<LPARAM>(spin.MaxValue()));
    const Rendered rendered(*this);
    ShowOwn(Change{Aspect::Text});
  }

  void Place(const Rect& r) override {
    const int arrows = std::min(kArrowsWidth, r.width);
    MoveWindow(Edit(), r.left, r.top, r.width - arrows, r.height, TRUE);
    MoveWindow(updown_, r.left + r.width - arrows, r.top, arrows, r.height, TRUE);
  }

  // The arrows (and Up/Down in the box) ask the spin edit to step; the
  // up-down control changes nothing itself.
  bool Notify(const NMHDR& header, LRESULT& result) override {
    if (header.hwndFrom != updown_ || header.code != static_cast<UINT>(UDN_DELTAPOS)) return false;
    const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
    if (!Rendering()) spin_.UserStep(change.iDelta);
    result = TRUE;
    return true;
  }

 protected:
  void ShowOwn(const Change& change) override {
    TextView::ShowOwn(change);
    if (change.aspect == Aspect::Text) SendMessageA(updown_, UDM_SETPOS32, 0, spin_.Value());
  }

 private:
  SpinEdit& spin_;
  HWND updown_ = nullptr;
};

}  // namespace

std::unique_ptr<Win32View> MakeMemoView(Win32FormPeer& form, Memo& memo, HWND parent) {
  return std::make_unique<MemoView>(form, memo, parent);
}

std::unique_ptr<Win32View> MakeEditView(Win32FormPeer& form, Edit& edit, HWND parent) {
  return std::make_unique<EditView>(form, edit, parent);
}

std::unique_ptr<Win32View> MakeSpinView(Win32FormPeer& form, SpinEdit& spin, HWND parent) {
  return std::make_unique<SpinView>(form, spin, parent);
}

}  // namespace platform::win32
