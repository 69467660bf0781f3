// The Win32 back-end under Wine, beside its forms: message boxes, the quit
// request in the message pump and in a modal loop, help, the busy cursor,
// redraws, the common dialogs, a window the system refuses, and the
// placement of aligned controls.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/Form.h"
#include "platform/win32/Layout.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Views.h"
#include "support/Text1251.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using namespace platform;
using support::operator""_w;
using win32::Win32Backend;

// The help button of the system's file dialogs (pshHelp).
constexpr int kHelpButton = 0x40E;

// The smallest form the tests need: one OK button along the bottom edge. The caption matters too,
// as the test of a refused window looks for it in the error's text.
class TinyForm final : public Form {
 public:
  TinyForm() : Form(Description(), FormHandlers()) {}

  static FormDescription Description() {
    return FormDescription{
        .name = "FormTiny",
        .caption = "Проба"_w,
        .width = 300,
        .height = 200,
        .controls = {ControlDescription{.name = "OK", .caption = "Принять"_w, .width = 90, .height = 26,
                                        .align = Align::Bottom,
                                        .settings = ButtonSettings{.kind = ButtonKind::OK}}}};
  }
};

// A plain top-level window of the thread.
class PlainWindow {
 public:
  // Serves as a witness: a modal box or form must disable it while it waits and enable it again
  // afterwards. STATIC is a system class, so nothing has to be registered first.
  PlainWindow()
      : window_(CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                nullptr, nullptr)) {}
  ~PlainWindow() { DestroyWindow(window_); }
  // The destructor destroys the window, so a copy would destroy the same handle twice.
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
  HWND Handle() const { return window_; }

 private:
  HWND window_;
};

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
bool EndsWith(std::string_view text, std::string_view end) {
  // The size check comes first because the subtraction is unsigned: a text shorter than end would
  // wrap to a huge offset and substr would throw. StartsWith needs no such check, as substr cuts a
  // count that is too large.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A file in the user's temporary folder.
std::string TempFile(const std::string& name) {
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(MAX_PATH, temp);
  // GetTempPathA ends the path with a backslash, so the name follows directly.
  return std::string(temp) + name;
}

class Win32BackendTest : public ::testing::Test {
 protected:
  void SetUp() override { backend_ = &Win32Backend::Install(); }
  // Puts back what a test may have left in the back-end. The openers the tests set capture their
  // local variables by reference and must not be called once the test body has returned.
  void TearDown() override {
    backend_->SetHtmlHelpOpener(nullptr);
    backend_->SetCursor(Cursor::Default);
    backend_->DeliverPending();
  }
  Win32Backend& Backend() { return *backend_; }

 private:
  Win32Backend* backend_ = nullptr;
};

TEST_F(Win32BackendTest, MessageBoxesShowTheFlagsAndWaitWithTheThreadsWindowsDisabled) {
  struct Case {
    unsigned flags;
    MessageIcon icon;
    int answer;  // the default button
  };
  const Case cases[] = {
      {MB_OK | MB_ICONHAND | MB_TOPMOST, MessageIcon::Stop, IDOK},
      {MB_OK | MB_ICONINFORMATION, MessageIcon::Information, IDOK},
      {MB_OKCANCEL | MB_ICONEXCLAMATION, MessageIcon::Exclamation, IDOK},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, MessageIcon::Question, IDNO},
  };
  PlainWindow other;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::vector<automation::MessageBoxText> shown;
    bool otherEnabled = true;
    // Runs while MessageBox() is still waiting, the one time the other window's disabled state can
    // be seen. The box is answered by its default button, so MB_DEFBUTTON2 on a Yes/No box has to
    // give IDNO. Since otherEnabled starts as true, a callback that never ran would fail the test.
    const automation::DialogWatch watch([&](HWND box) {
      shown.push_back(automation::ReadMessageBox(box));
      otherEnabled = IsWindowEnabled(other.Handle()) != FALSE;
      automation::PressButton(box, automation::DefaultButton(box));
    });
    EXPECT_EQ(Backend().MessageBox("Деление на 0\r\nна отсчёте 5"_w, "Ошибка!"_w, c.flags), c.answer);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Ошибка!"_w);
    EXPECT_EQ(shown[0].text, "Деление на 0\r\nна отсчёте 5"_w);
    EXPECT_EQ(shown[0].icon, c.icon);
    EXPECT_FALSE(otherEnabled);
    EXPECT_TRUE(IsWindowEnabled(other.Handle()));
  }
}

TEST_F(Win32BackendTest, TheMessagePumpTakesAQuitRequestOutAndReportsIt) {
  Backend().PostQuit();
  EXPECT_TRUE(Backend().ProcessMessages());
  MSG msg;
  // PM_NOREMOVE only looks: the request must already be gone from the queue, or a later message
  // loop would end on it.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  // Right after a round the queue is not looked at again for a while
  // (counted in calls, whatever the clock says); a quit request is seen by
  // the next call.
  const std::uint64_t rounds = Backend().PumpRounds();
  // Counting from 1 makes one call fewer than kCallsPerClockCheck: were it 4, three calls would
  // have to return false and leave the round count as it was.
  for (unsigned i = 1; i < Win32Backend::kCallsPerClockCheck; ++i) EXPECT_FALSE(Backend().ProcessMessages());
  EXPECT_EQ(Backend().PumpRounds(), rounds);
  Backend().PostQuit();
  EXPECT_TRUE(Backend().ProcessMessages());
  EXPECT_EQ(Backend().PumpRounds(), rounds + 1);
}

TEST_F(Win32BackendTest, AModalFormThatMeetsAQuitRequestIsCancelledAndTheRequestPostedAgain) {
  PlainWindow other;
  auto form = CreateForm<TinyForm>();
  bool otherEnabled = true;
  // Has to be set up before ShowModal(), which does not return until the form is closed. The
  // callback then runs inside the modal loop, where the other window should be disabled.
  wintest::WhenIdle([&] {
    otherEnabled = IsWindowEnabled(other.Handle()) != FALSE;
    PostQuitMessage(7);
  });
  EXPECT_EQ(form->ShowModal(), ModalResult::Cancel);
  EXPECT_FALSE(otherEnabled);
  EXPECT_TRUE(IsWindowEnabled(other.Handle()));
  MSG msg;
  // The exit code 7 has to survive being taken out and posted again. PM_REMOVE also clears the
  // request away, so that it does not reach the next test.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(Win32BackendTest, HelpOfAMissingFileIsToldInRussian) {
  // Must exist before Help() is called: the message box blocks the thread until something answers
  // it.
  const wintest::BoxAnswerer boxes;
  const std::string missing = TempFile("нет-такого.hlp"_w);
  EXPECT_FALSE(Backend().Help(missing, HELP_CONTEXT, 22000));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Не удается найти файл справки\r\n"_w + missing);
  EXPECT_EQ(boxes.Boxes()[0].icon, MessageIcon::Exclamation);
}

TEST_F(Win32BackendTest, HtmlHelpOpensTheTopicAsAWebPage) {
  const std::string help = TempFile("Movaro.hlp");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before Help() reads it. The content is HTML although the name ends in .hlp.
  std::ofstream(help, std::ios::binary) << "<!DOCTYPE html><a name=\"context-22000\"></a>";
  struct Opened {
    std::string file, url;
  };
  std::vector<Opened> opened;
  bool open = true;
  // The opener returns open by reference, so setting it to false further down makes this same
  // opener refuse without installing another.
  Backend().SetHtmlHelpOpener([&](const std::string& file, const std::string& url) {
    opened.push_back({file, url});
    return open;
  });
  // The page has an anchor for context 22000 only, yet 22015 is expected to succeed and end up in
  // the address: the number is passed on without being looked up in the page.
  ASSERT_TRUE(Backend().Help(help, HELP_CONTEXT, 22015));
  ASSERT_TRUE(Backend().Help(help, HELP_FINDER, 0));
  ASSERT_EQ(opened.size(), 2u);
  // A browser goes by the name: the page is a copy named .html.
  EXPECT_TRUE(EndsWith(opened[0].file, ".html")) << opened[0].file;
  std::ifstream copy(opened[0].file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "<!DOCTYPE html><a name=\"context-22000\"></a>");
  EXPECT_EQ(opened[0].url.substr(0, 8), "file:///");
  EXPECT_TRUE(EndsWith(opened[0].url, ".html#context-22015")) << opened[0].url;
  EXPECT_TRUE(EndsWith(opened[1].url, "#index")) << opened[1].url;

  open = false;
  const wintest::BoxAnswerer boxes;
  EXPECT_FALSE(Backend().Help(help, HELP_CONTEXT, 22000));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_TRUE(StartsWith(boxes.Boxes()[0].text, "Не удается открыть справку\r\n"_w));
}

TEST_F(Win32BackendTest, TheBusyCursorStandsOverTheFormAndItsControls) {
  auto form = CreateForm<TinyForm>();
  win32::Win32FormPeer& peer = win32::Win32Forms::PeerOf(*form);
  HWND button = peer.ViewOf(form->Get<Button>("OK"))->Window();
  const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  // Busy comes first, so the second pass also shows that the default cursor ends the busy state.
  for (bool busy : {true, false}) {
    Backend().SetCursor(busy ? Cursor::Busy : Cursor::Default);
    for (HWND window : {peer.Window(), button}) {
      // Sets a cursor that is neither of the expected ones, so that a wait cursor left by an
      // earlier pass cannot be taken for an answer to this message.
      SetCursor(LoadCursor(nullptr, IDC_IBEAM));
      const LRESULT taken = SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      EXPECT_EQ(taken == TRUE && GetCursor() == wait, busy);
    }
  }
}

int paints = 0;

// The count is a global because a window procedure has no captures. WM_PAINT still goes on to
// DefWindowProcA, which validates the window; otherwise the system would keep sending it.
LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++paints;
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(Win32BackendTest, RedrawWindowRepaintsAHostWindowByItsHandle) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CountPaints;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "TestHostWindow";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "TestHostWindow", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                nullptr, wc.hInstance, nullptr);
  // Lets the paints caused by creating the window go by before the count is reset, so that only
  // RedrawWindow() is measured.
  Backend().DeliverPending();
  paints = 0;
  // The handle is passed as 32 bits, which loses nothing, as Windows keeps window handles within
  // 32 significant bits. No messages are pumped before the count is checked, so the repaint must
  // happen within the call.
  EXPECT_TRUE(Backend().RedrawWindow(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window))));
  EXPECT_GE(paints, 1);
  DestroyWindow(window);
  EXPECT_FALSE(Backend().RedrawWindow(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window))));
  EXPECT_FALSE(Backend().RedrawWindow(0));
}

TEST_F(Win32BackendTest, FileDialogsShowTheRequestAndGiveThePathChosen) {
  const std::string help = TempFile("Movaro.hlp");
  std::ofstream(help, std::ios::binary) << "<!DOCTYPE html>";
  std::vector<std::string> opened;
  Backend().SetHtmlHelpOpener([&](const std::string&, const std::string& url) {
    opened.push_back(url);
    return true;
  });
  auto form = CreateForm<TinyForm>();
  form->SetHelpFile(help);
  const std::string chosen = TempFile("выражение"_w);
  struct Seen {
    std::string title;
    std::vector<std::string> filters;
    int filter = -1;
    bool help = false;
  } seen;
  // Stays empty if the idle callback never runs; the later comparison with true fails for that as
  // well as for false.
  std::optional<bool> confirmed;
  SaveDialog save(FileDialogRequest{.title = "Сохранить выражение"_w,
                                    .filter = "Выражения (*.ezx)|*.ezx|Все файлы (*.*)|*.*"_w,
                                    .filterIndex = 2,
                                    .defaultExtension = "ezx",
                                    .helpContext = 22000},
                  form.get());
  // The dialog is opened from inside the form's modal loop, with the form as its owner. The
  // WM_CLOSE posted at the end lets ShowModal() return.
  wintest::WhenIdle([&] {
    const automation::DialogWatch watch([&](HWND dialog) {
      seen.title = win32::WindowText(dialog);
      HWND types = GetDlgItem(dialog, 0x470);
      for (int i = 0; i < static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0)); ++i) {
        char item[256] = {};
        SendMessageA(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        seen.filters.emplace_back(item);
      }
      seen.filter = static_cast<int>(SendMessageA(types, CB_GETCURSEL, 0, 0));
      seen.help = IsWindowVisible(GetDlgItem(dialog, kHelpButton)) != FALSE;
      // Help is pressed while the dialog is still open, so it has to come before ChooseFile. The
      // address it opens joins the form's help file with the request's helpContext.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kHelpButton, BN_CLICKED), 0);
      automation::ChooseFile(dialog, chosen);
    });
    confirmed = save.Execute();
    PostMessageA(win32::Win32Forms::PeerOf(*form).Window(), WM_CLOSE, 0, 0);
  });
  form->ShowModal();
  ASSERT_EQ(confirmed, true);
  EXPECT_EQ(seen.title, "Сохранить выражение"_w);
  EXPECT_EQ(seen.filters, (std::vector<std::string>{"Выражения (*.ezx)"_w, "Все файлы (*.*)"_w}));
  // filterIndex counts from 1 and the combo box from 0, so the requested 2 is seen as 1.
  EXPECT_EQ(seen.filter, 1);
  EXPECT_TRUE(seen.help);
  // The system added the default extension to the bare name.
  EXPECT_EQ(save.FileName(), chosen + ".ezx");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(EndsWith(opened[0], "#context-22000")) << opened[0];

  // Cancelled: nothing chosen.
  OpenDialog open(FileDialogRequest{.filter = "Выражения (*.ezx)|*.ezx"_w});
  const wintest::BoxAnswerer cancelling;
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(open.FileName(), "");
}

TEST_F(Win32BackendTest, TheColourDialogStartsFromTheColourAndGivesTheOneChosen) {
  ColorDialog dialog;
  dialog.SetColor(0x203040);
  std::uint32_t start = 0;
  {
    const automation::DialogWatch watch([&](HWND colours) {
      // Puts the colour together from its three number fields, lowest byte first. For 0x203040
      // they hold 64, 48 and 32: 0x40 | 0x30 << 8 | 0x20 << 16.
      for (int part = 0; part < 3; ++part)
        start |= GetDlgItemInt(colours, 0x2C2 + part, nullptr, FALSE) << (8 * part);
      automation::ChooseColour(colours, 0x0080FF);
    });
    ASSERT_TRUE(dialog.Execute());
  }
  EXPECT_EQ(start, 0x203040u);
  EXPECT_EQ(dialog.Color(), 0x0080FFu);
  const wintest::BoxAnswerer cancelling;
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Color(), 0x0080FFu);
}

LRESULT CALLBACK RefuseFormWindows(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    const LPCSTR name = reinterpret_cast<const CBT_CREATEWNDA*>(lParam)->lpcs->lpszClass;
    // A class may be given as an atom instead of a name; its high word is then zero and it must
    // not be read as a string. Returning 1 makes the system give up creating the window.
    if (HIWORD(reinterpret_cast<UINT_PTR>(name)) != 0 && std::string(name) == "EvalonForm") return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Win32BackendTest, AFormWhoseWindowTheSystemRefusesFailsInRussian) {
  // The system refuses to create the form's window, as it may when it runs
  // out of windows or memory.
  const HHOOK refuse = SetWindowsHookExA(WH_CBT, RefuseFormWindows, nullptr, GetCurrentThreadId());
  try {
    CreateForm<TinyForm>();
    ADD_FAILURE() << "the form was made";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(StartsWith(e.what(), "Не удалось создать окно \"Проба\""_w)) << e.what();
  }
  // Reached on the expected failure too, since the exception is caught above. A hook left in place
  // would refuse the form windows of later tests on this thread.
  UnhookWindowsHookEx(refuse);
}

TEST(Win32Layout, PlacesAlignedChildrenInOrderAndAnchoredOnesByTheirEdges) {
  using win32::LayoutChild;
  using win32::Rect;
  // A 200 x 100 area: a strip at the top and one at the bottom, a column on
  // the left, the rest filled; an anchored box keeps its right gap.
  std::vector<LayoutChild> children(6);
  // The filling child stands first in the list but gets what the others leave: 200 - 30 = 170 wide
  // and 100 - 20 - 10 = 70 high. Its place in the list does not decide its turn.
  children[0].align = Align::Fill;
  children[1].align = Align::Top;
  children[1].design.height = 20;
  children[2].align = Align::Bottom;
  children[2].design.height = 10;
  children[3].align = Align::Left;
  children[3].naturalWidth = 30;  // no designed width: its natural one
  children[4].align = Align::Top;
  children[4].design.height = 15;
  children[4].visible = false;  // takes no room
  children[5].align = Align::None;
  children[5].anchors = kAnchorTop | kAnchorRight;
  children[5].design = Rect{140, 5, 40, 10};
  // The design area is 180 x 90 and the real one 200 x 100. The anchored box's designed right
  // edge, 140 + 40 = 180, moves with the area's by 20, so its left goes from 140 to 160. Anchored
  // to the top and not the bottom, it keeps its y of 5 despite the extra height.
  win32::PlaceChildren(Rect{0, 0, 200, 100}, 180, 90, children);
  EXPECT_EQ(children[1].placed, (Rect{0, 0, 200, 20}));
  EXPECT_EQ(children[2].placed, (Rect{0, 90, 200, 10}));
  EXPECT_EQ(children[3].placed, (Rect{0, 20, 30, 70}));
  EXPECT_EQ(children[0].placed, (Rect{30, 20, 170, 70}));
  EXPECT_EQ(children[5].placed, (Rect{160, 5, 40, 10}));  // 20 px to the right edge, as designed
}

}  // namespace
