// The Win32 views of the text boxes: the memo and the edit over EDIT, the
// spin edit over EDIT and an up-down control that has no rules of its own.
#include <algorithm>
#include <string>
#include <string_view>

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

// The memo. The edit control breaks a long line anew from its start for
// every line it wraps (Wine's does), so the time to show or edit a line grows
// with the square of its length. A memo that wraps shows a text with a line
// longer than kLongestWrappedLine without wrapping (scrolled sideways), and
// wraps again once no line is that long. The edit control cannot change that
// style, so the view makes a new one in its place (Recreate): before the old
// one sees a WM_SETTEXT of such a text, or once the message that made such a
// text is done.
class MemoView final : public TextView {
 public:
  static constexpr std::size_t kLongestWrappedLine = 4096;

  MemoView(Win32FormPeer& form, Memo& memo, HWND parent)
      : TextView(form, memo), memo_(memo), settings_(std::get<MemoSettings>(memo.Description().settings)) {
    wraps_ = WrapsFor(memo.Text());
    Create("EDIT", memo.Text(), Style(wraps_), WS_EX_CLIENTEDGE, parent);
    const Rendered rendered(*this);
    ShowOwn(Change{Aspect::Selection});
  }
  void NaturalSize(int& width, int& height) const override {
    width = 185;
    height = 89;
  }

  bool Filter(HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT& result) override {
    if (message != WM_SETTEXT || window != Edit() || Rendering() || lParam == 0) return false;
    const char* text = reinterpret_cast<const char*>(lParam);
    if (WrapsFor(text) == wraps_) return false;
    // What the edit control would do with the text, done by a new one; the
    // memo is told as after any WM_SETTEXT.
    Rebuild(text);
    WidgetEdited();
    result = TRUE;
    return true;
  }

 protected:
  void ShowOwn(const Change& change) override {
    if (change.aspect == Aspect::Text && WrapsFor(memo_.Text()) != wraps_) {
      if (InMessage()) {
        rebuildDue_ = true;  // the edit control is busy with its own message
        return;
      }
      Rebuild(memo_.Text());
    }
    TextView::ShowOwn(change);
  }

  void Settled() override {
    if (!rebuildDue_) return;
    rebuildDue_ = false;
    if (WrapsFor(memo_.Text()) == wraps_) return;
    Rebuild(memo_.Text());
    const Rendered rendered(*this);
    TextView::ShowOwn(Change{Aspect::Selection});
  }

 private:
  bool WrapsFor(std::string_view text) const {
    if (!WrapSetting()) return false;
    std::size_t line = 0;
    for (const char c : text) {
      line = c == '\n' || c == '\r' ? 0 : line + 1;
      if (line > kLongestWrappedLine) return false;
    }
    return true;
  }
  bool WrapSetting() const {
    return settings_.wordWrap && settings_.scrollBars != ScrollBars::Horizontal &&
           settings_.scrollBars != ScrollBars::Both;
  }
  DWORD Style(bool wraps) const {
    const bool vertical = settings_.scrollBars == ScrollBars::Vertical || settings_.scrollBars == ScrollBars::Both;
    const bool horizontal =
        settings_.scrollBars == ScrollBars::Horizontal || settings_.scrollBars == ScrollBars::Both;
    DWORD style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;
    if (vertical) style |= WS_VSCROLL;
    // A long line that does not wrap for its length is scrolled to sideways.
    if (horizontal || (WrapSetting() && !wraps)) style |= WS_HSCROLL;
    if (!wraps) style |= ES_AUTOHSCROLL;
    if (settings_.readOnly) style |= ES_READONLY;
    return style;
  }
  // A new edit control of the other wrapping, showing text.
  void Rebuild(const std::string& text) {
    const Rendered rendered(*this);
    Recreate(0, "EDIT", text, Style(!wraps_), WS_EX_CLIENTEDGE);
    wraps_ = !wraps_;
  }

  Memo& memo_;
  const MemoSettings& settings_;
  bool wraps_ = true;
  bool rebuildDue_ = false;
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
