// The controls as the form's logic relies on them: memo keys and change
// events, the edit's Modified flag, spin values, radio indices, lists, grids,
// focus and accelerators, played through the headless driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormTestSupport.h"
#include "support/Text1251.h"

namespace {

using namespace platform;
using formtest::DemoForm;
using headless::FormDriver;
using headless::HeadlessBackend;

// Checks single controls of the demo form from both sides: the test body acts as the program, and
// a script given to Play acts as the user through the driver. Play opens the form modally and
// returns when the form has closed, so checks after it see the final state. The form's log and
// change counters live as long as the fixture's form, so expected counts add up over the steps of
// a test.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = &HeadlessBackend::Install();
    backend->Reset();
    backend->SetAutomation(&user);
    form = CreateForm<DemoForm>();
  }
  void TearDown() override { backend->Reset(); }

  // Runs script on the open form; the form is cancelled afterwards.
  void Play(std::function<void(FormDriver&)> script) {
    // The script runs inside ShowModal below, which is why the tests' lambdas can capture their
    // locals by reference.
    user.script = std::move(script);
    form->ShowModal();
  }

  HeadlessBackend* backend = nullptr;
  formtest::ScriptedUser user;
  std::unique_ptr<DemoForm> form;
};

TEST_F(ControlsTest, EnterInTheMemoGoesToTheFormCtrlEnterBreaksTheLine) {
  auto& memo = form->Get<Memo>("MemoExpr");
  Play([&](FormDriver& u) {
    u.Type("MemoExpr", "A+B");
    u.SetCaret("MemoExpr", 2);
    EXPECT_TRUE(u.PressKey(Key::Enter, kCtrl));
    EXPECT_EQ(memo.Text(), "A+\r\nB");
    // CR and LF count as two characters: inserted at 2, they leave the caret at 4.
    EXPECT_EQ(memo.SelStart(), 4);
    EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"A+", "B"}));
    EXPECT_EQ(form->log.back(), "memo:A+\r\nB");
    u.PressKey(Key::Enter);  // the default button
    EXPECT_FALSE(u.IsOpen());
  });
  EXPECT_EQ(form->GetModalResult(), ModalResult::OK);
  EXPECT_EQ(memo.Text(), "A+\r\nB");
}

TEST_F(ControlsTest, MemoEditingKeysTreatCrLfAsOneStep) {
  auto& memo = form->Get<Memo>("MemoExpr");
  Play([&](FormDriver& u) {
    u.Type("MemoExpr", "X=1\nY");  // a typed line feed becomes CR LF
    EXPECT_EQ(memo.Text(), "X=1\r\nY");
    // Home goes to the start of the current line, not of the text: "X=1" is 3 characters and the
    // break 2, so the second line starts at 5.
    u.PressKey(Key::Home);
    EXPECT_EQ(memo.SelStart(), 5);
    // At the start of a line Backspace takes CR and LF together; removing only one would leave a
    // broken line end in the text.
    u.PressKey(Key::Backspace);
    EXPECT_EQ(memo.Text(), "X=1Y");
    // The join left the caret at 3. Left moves it to 2, and Shift+Left extends from there back to
    // 1, which selects the "=".
    u.PressKey(Key::Left);
    u.PressKey(Key::Left, kShift);
    EXPECT_EQ(memo.SelStart(), 1);
    EXPECT_EQ(memo.SelLength(), 1);
    EXPECT_EQ(memo.SelText(), "=");
    // Typing replaces the selection: ":=" takes the place of "=", and the text is now 5 characters
    // long.
    u.Type("MemoExpr", ":=");
    EXPECT_EQ(memo.Text(), "X:=1Y");
    u.PressKey(Key::End);
    EXPECT_EQ(memo.SelStart(), 5);
  });
}

TEST_F(ControlsTest, MemoChangeEventOnEveryChangeTypedOrSet) {
  auto& memo = form->Get<Memo>("MemoExpr");
  memo.SetText("U1+U2");
  EXPECT_EQ(form->memoChanges, 1);
  memo.SetText("U1+U2");  // the same text: no change
  EXPECT_EQ(form->memoChanges, 1);
  // The lines are joined with CR LF, with none after the last one, and the whole assignment is one
  // change.
  memo.SetLines({"X=U1*2", "X+1"});
  EXPECT_EQ(memo.Text(), "X=U1*2\r\nX+1");
  EXPECT_EQ(form->memoChanges, 2);
  Play([&](FormDriver& u) {
    u.SetText("MemoExpr", "T");  // select all and type: one change
    EXPECT_EQ(form->memoChanges, 3);
    EXPECT_EQ(form->log.back(), "memo:T");
  });
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A break ends a line and does not open a new one, so "A\r\n" is a single line. Empty lines in
  // front or in the middle are kept, and an empty text has no lines, not one empty line.
  const std::vector<Case> cases = {
      {"", {}}, {"A", {"A"}}, {"A\r\n", {"A"}}, {"A\r\n\r\nB", {"A", "", "B"}}, {"\r\nB", {"", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    memo.SetText(c.text);
    EXPECT_EQ(memo.Lines(), c.lines);
  }
}

TEST_F(ControlsTest, EditModifiedBySetByTypingClearedByProgram) {
  auto& edit = form->Get<Edit>("EditName");
  EXPECT_FALSE(edit.Modified());
  edit.SetText("U1");
  EXPECT_FALSE(edit.Modified());
  EXPECT_EQ(form->editChanges, 1);
  Play([&](FormDriver& u) {
    u.Type("EditName", "x");
    EXPECT_TRUE(edit.Modified());
    EXPECT_EQ(edit.Text(), "xU1");  // the caret stood at the start after SetText
    EXPECT_EQ(form->editChanges, 2);
    // Setting the text from the program clears the flag that typing set, yet it still counts as a
    // change and runs the handler.
    edit.SetText("U1; U2");
    EXPECT_FALSE(edit.Modified());
    EXPECT_EQ(form->editChanges, 3);
    u.Type("EditName", "a\r\nb");  // a one-line box drops line breaks
    EXPECT_EQ(edit.Text(), "abU1; U2");
    edit.SetEnabled(false);
    EXPECT_FALSE(u.Type("EditName", "z"));
    EXPECT_EQ(edit.Text(), "abU1; U2");
    // Typing nothing over nothing changes nothing, but the box took it.
    edit.SetEnabled(true);
    edit.SetText("");
    EXPECT_TRUE(u.SetText("EditName", ""));
    // From 3, the typed "a\r\nb" adds one change as a whole and SetText("") another. The refused
    // "z" and the user's empty text over an empty box add none.
    EXPECT_EQ(form->editChanges, 5);  // the SetText only
  });
}

TEST(SpinEditRule, ReadsTextAsClampedIntegerOrMinimum) {
  struct Case {
    const char* text;
    int value;
  };
  // A number outside the range is clamped, but a text that cannot be read as an int gives the
  // minimum. So 1000001 becomes 1000000, while 99999999999, too large for an int, becomes 0 and
  // not the maximum. Blanks around the number and a single sign are accepted; trailing letters or
  // a fraction are not.
  const std::vector<Case> cases = {
      {"12", 12},       {"0", 0},          {"1000000", 1000000}, {"1000001", 1000000},
      {"-5", 0},        {" 7 ", 7},        {"+8", 8},            {"", 0},
      {"abc", 0},       {"12abc", 0},      {"1.5", 0},           {"99999999999", 0},
      {"-99999999999", 0}, {"--1", 0},     {"+-1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SpinEdit::ReadValue(c.text, 0, 1000000), c.value);
  }
  // A minimum other than 0 shows that the fallback is the minimum and not zero: 3 is clamped up to
  // 5, and "x" falls back to 5.
  EXPECT_EQ(SpinEdit::ReadValue("3", 5, 10), 5);
  EXPECT_EQ(SpinEdit::ReadValue("x", 5, 10), 5);
}

TEST_F(ControlsTest, SpinEditKeepsTypedTextAndClampsValues) {
  auto& spin = form->Get<SpinEdit>("SpinEditPos");
  EXPECT_EQ(spin.Text(), "0");
  EXPECT_EQ(spin.MaxValue(), 1000000);
  // Values set by the program are clamped before they become text, unlike typed text, which stays
  // as it is below.
  spin.SetValue(-3);
  EXPECT_EQ(spin.Text(), "0");
  spin.SetValue(2000000);
  EXPECT_EQ(spin.Text(), "1000000");
  Play([&](FormDriver& u) {
    u.SetText("SpinEditPos", "12x");
    EXPECT_EQ(spin.Text(), "12x");
    EXPECT_EQ(spin.Value(), 0);
    u.SetText("SpinEditPos", "41");
    // A step starts from the value read from the text, 41, and writes the result back. The Down
    // key then takes one off again, as the spin edit has the focus.
    EXPECT_TRUE(u.StepSpin("SpinEditPos", 1));
    EXPECT_EQ(spin.Value(), 42);
    u.PressKey(Key::Down);
    EXPECT_EQ(spin.Value(), 41);
  });
}

TEST_F(ControlsTest, RadioGroupItemsAndIndexClamping) {
  auto& radio = form->Get<RadioGroup>("RadioGroupDivZero");
  EXPECT_EQ(radio.Items(), (std::vector<std::string>{"Сообщить"_w, "Результат = 0 "_w}));
  EXPECT_EQ(radio.ItemIndex(), 1);
  struct Case {
    int set;
    int index;
  };
  // Any negative index means no selection and is stored as -1. An index past the end is pulled
  // back to the last item, so with two items both 2 and 99 give 1.
  for (const Case c : std::vector<Case>{{0, 0}, {-1, -1}, {-7, -1}, {1, 1}, {2, 1}, {99, 1}}) {
    SCOPED_TRACE(c.set);
    radio.SetItemIndex(c.set);
    EXPECT_EQ(radio.ItemIndex(), c.index);
  }
  Play([&](FormDriver& u) {
    EXPECT_TRUE(u.SelectItem("RadioGroupDivZero", 0));
    EXPECT_EQ(radio.ItemIndex(), 0);
    // The user's choice is not clamped as the program's is: an item that does not exist is refused
    // and the selection stays.
    EXPECT_FALSE(u.SelectItem("RadioGroupDivZero", 2));
    EXPECT_EQ(radio.ItemIndex(), 0);
  });
}

TEST_F(ControlsTest, ListGridAndSwatchDoubleClicksAndFocusEvents) {
  auto& grid = form->Get<StringGrid>("Grid");
  grid.SetCell(0, 0, "Обозначение"_w);
  grid.SetCell(0, 1, "U1");
  grid.SetCell(0, 2, "T");
  // Writing outside the grid throws, while reading outside it answers an empty string.
  EXPECT_THROW(grid.SetCell(2, 0, "x"), std::out_of_range);
  EXPECT_EQ(grid.Cell(5, 5), "");
  auto& list = form->Get<ListBox>("ListBoxFunc");
  EXPECT_EQ(list.ItemIndex(), -1);
  Play([&](FormDriver& u) {
    EXPECT_TRUE(u.DoubleClickRow("Grid", 2));
    EXPECT_TRUE(u.DoubleClickItem("ListBoxFunc", 1));
    EXPECT_TRUE(u.DoubleClickItem("ListBoxFunc", -1));  // empty space: selection stays
    EXPECT_FALSE(u.DoubleClickItem("ListBoxFunc", 5));
    EXPECT_TRUE(u.Focus("Grid"));
    EXPECT_TRUE(u.DoubleClick("LabColorDemo"));
    EXPECT_TRUE(u.Focus("Grid"));  // already there: no second OnEnter
  });
  // "list:1" appears twice because the double-click on empty space still runs the handler with the
  // kept selection, while index 5 leaves no entry. No second "enter:grid" follows "color": the
  // swatch did not take the focus from the grid.
  EXPECT_EQ(form->log, (std::vector<std::string>{"create", "show", "enter:grid", "grid:T",
                                                 "enter:list", "list:1", "list:1", "enter:grid",
                                                 "color", "close"}));
  EXPECT_EQ(grid.Row(), 2);
  grid.SetRow(0);  // a fixed row cannot be the current one
  EXPECT_EQ(grid.Row(), 1);
}

TEST_F(ControlsTest, ShortCutsAcceleratorsAndTab) {
  auto& edit = form->Get<Edit>("EditName");
  Play([&](FormDriver& u) {
    // "&Имя " focuses its edit; Cyrillic accelerators match either case.
    EXPECT_TRUE(u.PressAccelerator("и"_w[0]));
    EXPECT_TRUE(edit.HasFocus());
    EXPECT_FALSE(u.PressKey(Key::F3));  // its item is disabled
    EXPECT_EQ(std::count(form->log.begin(), form->log.end(), "off"), 0);
    // The item's state is looked at on every key press, so the same F3 that was refused above now
    // runs the handler.
    form->Get<MenuItem>("MnuOff").SetEnabled(true);
    EXPECT_TRUE(u.PressKey(Key::F3));
    EXPECT_EQ(form->log.back(), "off");
    EXPECT_TRUE(u.PressKey(Key::Tab));
    EXPECT_EQ(form->ActiveControl()->Name(), "SpinEditPos");
    EXPECT_TRUE(u.PressKey(Key::Tab, kShift));
    EXPECT_TRUE(edit.HasFocus());
    // A label cannot hold the focus; asking for it from the program is an error and not a silent
    // no-op.
    EXPECT_THROW(form->Get<Label>("LabName").Focus(), FormError);
    // The button accelerator clicks it.
    EXPECT_TRUE(u.PressAccelerator("П"_w[0]));
    EXPECT_FALSE(u.IsOpen());
  });
  EXPECT_EQ(form->GetModalResult(), ModalResult::OK);
}

}  // namespace
