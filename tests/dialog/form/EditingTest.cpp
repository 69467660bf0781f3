// The editing aids of the formula dialog: putting signals and functions with
// their caret rules, the put button's memory of the last list, the long name
// that follows the expression, hints of wide edit texts, the colour choice.
#include "DialogFixture.h"

namespace {

using evalon_test::FormulaDialog;
using platform::Form;
using platform::headless::FormDriver;

platform::Memo& Memo(Form& f) { return f.Get<platform::Memo>("MemoExpr"); }

TEST_F(FormulaDialog, PuttingASignalInsertsItsNameAtTheCaret) {
  StartDefault();
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "A+B");
    user.SetCaret("MemoExpr", 2);
    user.DoubleClickRow("StringGridSignalList", 1);
    EXPECT_EQ(Memo(f).Text(), "A+U1B");
    EXPECT_EQ(Memo(f).SelStart(), 4);
    EXPECT_TRUE(Memo(f).HasFocus());
    // A selection is not replaced: the name goes before it.
    user.Select("MemoExpr", 0, 2);
    user.DoubleClickRow("StringGridSignalList", 3);
    EXPECT_EQ(Memo(f).Text(), "TA+U1B");
    EXPECT_EQ(Memo(f).SelStart(), 1);
  });
}

TEST_F(FormulaDialog, PuttingAFunctionPlacesTheCaretInTheFirstEmptyParentheses) {
  StartDefault();
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "Cos()");
    user.DoubleClickItem("ListBoxFunc", 9);  // Sin
    EXPECT_EQ(Memo(f).Text(), "Cos()Sin()");
    EXPECT_EQ(Memo(f).SelStart(), 4);
    EXPECT_TRUE(Memo(f).HasFocus());

    user.SetText("MemoExpr", "U1*");
    user.DoubleClickItem("ListBoxFunc", 0);  // Abs
    EXPECT_EQ(Memo(f).Text(), "U1*Abs()");
    EXPECT_EQ(Memo(f).SelStart(), 7);
    // No item selected: nothing happens.
    user.DoubleClickItem("ListBoxFunc", -1);
    f.Get<platform::ListBox>("ListBoxFunc").SetItemIndex(-1);
    user.Click("BitBtnPut");
  });
}

TEST_F(FormulaDialog, PutButtonTakesTheListLastEntered) {
  StartDefault();
  Open([&](Form& f, FormDriver& user) {
    user.SelectRow("StringGridSignalList", 2);  // I1
    user.SelectItem("ListBoxFunc", 2);          // Sqr, and the list has the focus
    user.SetText("MemoExpr", "");
    user.Click("BitBtnPut");
    EXPECT_EQ(Memo(f).Text(), "Sqr()");
    user.SetCaret("MemoExpr", 4);
    // Without touching a list, the second click takes the grid's row.
    user.Click("BitBtnPut");
    EXPECT_EQ(Memo(f).Text(), "Sqr(I1)");
    EXPECT_EQ(Memo(f).SelStart(), 6);
    // Entering the grid after the list makes the grid the source again.
    user.Focus("ListBoxFunc");
    user.Focus("StringGridSignalList");
    user.SetText("MemoExpr", "");
    user.Click("BitBtnPut");
    EXPECT_EQ(Memo(f).Text(), "I1");
  });
}

TEST_F(FormulaDialog, LongNameFollowsTheExpressionUntilTheUserEditsIt) {
  StartDefault();
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "X=U1\nX+1");
    EXPECT_EQ(Memo(f).Text(), "X=U1\r\nX+1");
    EXPECT_EQ(Text(f, "EditSgnNameLong"), "X=U1; X+1");
    user.DoubleClickRow("StringGridSignalList", 2);
    EXPECT_EQ(Text(f, "EditSgnNameLong"), "X=U1; X+1I1");

    user.SetText("EditSgnNameLong", "Мощность"_w);
    user.SetText("MemoExpr", "U1*I1");
    EXPECT_EQ(Text(f, "EditSgnNameLong"), "Мощность"_w);
  });
}

TEST_F(FormulaDialog, WideEditTextShowsItselfAsHint) {
  StartDefault();
  Open([&](Form& f, FormDriver& user) {
    const std::string ownHint = "Введите полное наименование вычисляемого сигнала "_w;
    user.SetText("EditSgnNameLong", "U");
    EXPECT_EQ(user.Hover("EditSgnNameLong"), ownHint);
    const int width = f.Get<platform::Edit>("EditSgnNameLong").Width();
    std::string wide;
    while (f.MeasureText(wide) <= width) wide += "W";
    user.SetText("EditSgnNameLong", wide);
    EXPECT_EQ(user.Hover("EditSgnNameLong"), wide);
    wide.pop_back();
    user.SetText("EditSgnNameLong", wide);
    EXPECT_EQ(user.Hover("EditSgnNameLong"), ownHint);

    std::string wideUnit;
    while (f.MeasureText(wideUnit) <= f.Get<platform::Edit>("EditEdIzm").Width()) wideUnit += "m";
    user.SetText("EditEdIzm", wideUnit);
    EXPECT_EQ(user.Hover("EditEdIzm"), wideUnit);
    // Other controls keep their own hints, whatever they hold.
    user.SetText("MemoExpr", wide + wide + wide);
    EXPECT_EQ(user.Hover("MemoExpr"),
              "Введите выражение (4 действия, скобки, стандартные функции). Ctrl+Enter - навая "
              "строка)"_w);
  });
}

TEST_F(FormulaDialog, ColourDialogSetsTheSwatchAndStartsFromItsLastAnswer) {
  StartDefault();
  user_.colours = {0x0000FF};
  Open([&](Form& f, FormDriver& user) {
    auto& swatch = f.Get<platform::ColorSwatch>("LabColorDemo");
    user.Click("BitBtnColor");
    EXPECT_EQ(swatch.Color(), 0x0000FFu);
    user.DoubleClick("LabColorDemo");  // cancelled: the swatch stays
    EXPECT_EQ(swatch.Color(), 0x0000FFu);
  });
  EXPECT_EQ(user_.colourStarts, (std::vector<std::uint32_t>{0xFFFFFF, 0x0000FF}));
}

TEST_F(FormulaDialog, KeyboardEnterAcceptsAndCtrlEnterBreaksTheLine) {
  const QProcess p = StartDefault();
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "X=U1");
    user.PressKey(platform::Key::Enter, platform::kCtrl);
    user.Type("MemoExpr", "X*2");
    EXPECT_EQ(Memo(f).Text(), "X=U1\r\nX*2");
    // Alt + the labels' accelerators reach their controls.
    user.PressAccelerator("ы"_w[0]);
    EXPECT_TRUE(f.Get<platform::StringGrid>("StringGridSignalList").HasFocus());
    user.PressAccelerator("з"_w[0]);
    EXPECT_TRUE(f.Get<platform::SpinEdit>("SpinEditPos").HasFocus());
    user.Focus("MemoExpr");
    user.PressKey(platform::Key::Enter);  // the default button
    EXPECT_FALSE(user.IsOpen());
  });
  ASSERT_EQ(quandle::CreatedSignals(p).size(), 1u);
  EXPECT_EQ(quandle::CreatedSignals(p)[0]->samples, (std::vector<float>{0, 2, 4, 6, 8}));
}

}  // namespace
