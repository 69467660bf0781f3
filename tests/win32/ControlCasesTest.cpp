// The table of control cases on the Win32 back-end, under Wine: the user's
// actions are window messages put into the thread's queue as the system
// puts a person's input there (keys with the modifiers held, mouse presses
// and releases at the points of cells and items), taken out by the form's
// own message loop; after every case each window must show its control's
// state, read back with the windows' own messages.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32FormPeer.h"
#include "platform/win32/Win32Forms.h"
#include "platform/win32/Win32Views.h"
#include "tests/platform/cases/ControlCases.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using namespace platform;
using controlcases::CaseForm;
using win32::Win32FormPeer;

class Win32Bench final : public controlcases::Bench {
 public:
  Win32Bench(CaseForm& form, win32::Win32Backend& backend)
      : form_(form), peer_(win32::Win32Forms::PeerOf(form)), backend_(backend) {}

  CaseForm& Form() override { return form_; }

  // A click into the control: its window takes the focus. The windows of
  // other test programs on the display may take the activation away from
  // the form meanwhile: the form is activated again, as a click would.
  void Focus(const std::string& control) override {
    HWND target = View(control).FocusWindow();
    for (int attempt = 0; attempt < 50 && GetFocus() != target; ++attempt) {
      if (attempt > 0) {
        SetForegroundWindow(peer_.Window());
        Sleep(10);
      }
      SetFocus(target);
      Pump();
    }
  }

  void Type(const std::string& control, const std::string& text) override {
    Focus(control);
    // A box that cannot take the focus gets the keys itself (and drops them).
    HWND target = View(control).FocusWindow();
    for (const char c : text) {
      const SHORT scan = VkKeyScanA(c);
      Key(target, static_cast<UINT>(scan & 0xFF), (scan & 0x100) != 0 ? kShift : kNoModifier);
    }
  }

  void PressKey(platform::Key key, unsigned modifiers) override {
    Key(KeyTarget(), static_cast<UINT>(key), modifiers);
  }

  void PressAccelerator(char character) override {
    const wintest::HeldModifiers held(kAlt);
    const LPARAM alt = 1 | (1 << 29);
    PostMessageA(KeyTarget(), WM_SYSCHAR, static_cast<unsigned char>(character), alt);
    Pump();
  }

  void Click(const std::string& name) override {
    if (auto* item = dynamic_cast<MenuItem*>(form_.Find(name))) {
      // Choosing the item in its menu: the menu's command.
      PostMessageA(peer_.Window(), WM_COMMAND, MAKEWPARAM(peer_.MenuViewOf(*item)->Id(), 0), 0);
      Pump();
      return;
    }
    ClickAt(View(name).Window(), wintest::Centre(View(name).Window()));
  }

  void DoubleClick(const std::string& name) override {
    DoubleClickAt(View(name).Window(), wintest::Centre(View(name).Window()));
  }

  void ClickCell(const std::string& grid, int col, int row) override {
    const auto [window, point] = wintest::CellPoint(View(grid).Window(), form_.Get<StringGrid>(grid), col, row);
    ClickAt(window, point);
  }

  void DoubleClickCell(const std::string& grid, int col, int row) override {
    const auto [window, point] = wintest::CellPoint(View(grid).Window(), form_.Get<StringGrid>(grid), col, row);
    DoubleClickAt(window, point);
  }

  void ClickItem(const std::string& control, int index) override {
    if (form_.Get<Control>(control).Kind() == ControlKind::ListBox) {
      ClickAt(View(control).Window(), wintest::ItemPoint(View(control).Window(), index));
      return;
    }
    HWND button = View(control).Windows().at(static_cast<std::size_t>(index) + 1);
    RECT r;
    GetClientRect(button, &r);
    ClickAt(button, POINT{6, r.bottom / 2});
  }

  void DoubleClickItem(const std::string& list, int index) override {
    DoubleClickAt(View(list).Window(), wintest::ItemPoint(View(list).Window(), index));
  }

  void ExpectErrorReport(const std::function<void()>& action) override {
    const wintest::BoxAnswerer boxes;
    action();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].icon, MessageIcon::Stop);
  }

  void ExpectViewsShowTheModel() override {
    for (const Control* control : form_.Controls()) wintest::ExpectShows(peer_, *control);
    for (const MenuItem* item : form_.MenuItems()) wintest::ExpectShows(peer_, *item);
  }

 private:
  win32::Win32View& View(const std::string& name) const {
    win32::Win32View* view = peer_.ViewOf(form_.Get<Control>(name));
    if (view == nullptr) throw std::logic_error("no view of " + name);
    return *view;
  }

  // Keys go to the control that has the focus (the form's when none has).
  HWND KeyTarget() const {
    Control* focused = form_.ActiveControl();
    return focused != nullptr ? View(focused->Name()).FocusWindow() : peer_.Window();
  }

  void Pump() { backend_.DeliverPending(); }

  // A key pressed and released with the modifiers held, as the keyboard
  // puts it into the queue.
  void Key(HWND target, UINT vk, unsigned modifiers) {
    const wintest::HeldModifiers held(modifiers);
    const bool alt = (modifiers & kAlt) != 0;
    const LPARAM down = wintest::KeyLParam(vk, alt, false);
    PostMessageA(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, down);
    PostMessageA(target, alt ? WM_SYSKEYUP : WM_KEYUP, vk, wintest::KeyLParam(vk, alt, true));
    Pump();
  }

  void ClickAt(HWND window, POINT p) {
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    Pump();
  }

  // A person's double-click: a click, then the second press (a
  // double-click) and its release.
  void DoubleClickAt(HWND window, POINT p) {
    ClickAt(window, p);
    PostMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    Pump();
  }

  CaseForm& form_;
  Win32FormPeer& peer_;
  win32::Win32Backend& backend_;
};

class Win32ControlCases : public ::testing::TestWithParam<controlcases::Case> {};

TEST_P(Win32ControlCases, Plays) {
  auto& backend = win32::Win32Backend::Install();
  auto form = CreateForm<CaseForm>();
  bool played = false;
  // The case plays inside the form's modal loop, as a person acts on the
  // form that is showing.
  wintest::WhenIdle([&] {
    played = true;
    Win32Bench bench(*form, backend);
    try {
      GetParam().play(bench);
      bench.ExpectViewsShowTheModel();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the case threw: " << e.what();
    }
    if (form->Showing()) PostMessageA(win32::Win32Forms::PeerOf(*form).Window(), WM_CLOSE, 0, 0);
  });
  form->ShowModal();
  EXPECT_TRUE(played);
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32ControlCases, ::testing::ValuesIn(controlcases::Cases()),
                         controlcases::CaseName());

}  // namespace
