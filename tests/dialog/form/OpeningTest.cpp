// Opening and closing the formula dialog: the window, the signal grid, the
// function list, the unit box by value scale, and what closing releases.
#include "DialogFixture.h"

namespace {

using evalon_test::FormulaDialog;
using platform::Form;
using platform::headless::FormDriver;

// Drives the formula dialog with a simulated user against recordings built in memory. Each test
// starts a process first, then passes Open a callback that gets the form and its driver while the
// dialog is up. State of the form is checked inside the callback. Message boxes, help calls and
// the count of live time signals outlast the dialog, so they are also read after Open returns.
TEST_F(FormulaDialog, OpensWithGridFunctionsAndDefaults) {
  const QProcess p = StartDefault();
  // Guards against a callback that is not run at all, which would skip its expectations and still
  // let the test pass.
  bool ran = false;
  Open([&](Form& f, FormDriver&) {
    ran = true;
    EXPECT_EQ(f.Caption(), "Задание выражения для вычичсляемого сигнала"_w);
    EXPECT_EQ(f.HelpFile(), home_.string() + "/Movaro.hlp");
    EXPECT_EQ(f.HelpContext(), 22000u);
    auto& grid = f.Get<platform::StringGrid>("StringGridSignalList");
    // Row 0 holds the headings, so three signals make four rows. A failed ASSERT here leaves the
    // callback alone; the checks after Open still run.
    ASSERT_EQ(grid.RowCount(), 4);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Обозначение"_w, "Наименование"_w}, {"U1", "U1"}, {"I1", "I1"}, {"T", "T"}};
    for (int r = 0; r < 4; ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(grid.Cell(0, r), rows[static_cast<std::size_t>(r)].first);
      EXPECT_EQ(grid.Cell(1, r), rows[static_cast<std::size_t>(r)].second);
    }
    EXPECT_EQ(f.Get<platform::ListBox>("ListBoxFunc").Items(),
              (std::vector<std::string>{"Abs", "Sign", "Sqr", "Sqrt", "Dif", "Int", "Lg", "Ln",
                                        "Exp", "Sin", "Cos", "Tg", "Arcsin", "Arccos", "Arctg"}));
    EXPECT_EQ(f.Get<platform::RadioGroup>("RadioGroupDivZero").ItemIndex(), 1);
    EXPECT_EQ(f.Get<platform::ColorSwatch>("LabColorDemo").Color(), 0xFFFFFFu);
    EXPECT_EQ(f.Get<platform::SpinEdit>("SpinEditPos").Value(), 0);
    EXPECT_TRUE(f.Get<platform::Memo>("MemoExpr").HasFocus());
    // The open dialog holds one time signal of the process, which is why p is kept: the same count
    // must be 0 after closing.
    EXPECT_EQ(quandle::LiveTimeSignals(p), 1u);
  });
  EXPECT_TRUE(ran);
  // Closing handed the time signal back.
  EXPECT_EQ(quandle::LiveTimeSignals(p), 0u);
  EXPECT_TRUE(Boxes().empty());
}

// Digital, event mark and annotation channels are not offered, so the grid shrinks to the heading
// row and the time signal T.
TEST_F(FormulaDialog, ProcessWithoutUsableChannelOffersOnlyTime) {
  Start(testhost::ProcessBuilder(1000.0, 3)
            .Named("D1", quandle::kDigital)
            .Named("EV", quandle::kEventMarks)
            .Named("AN", quandle::kAnnotations));
  Open([&](Form& f, FormDriver&) {
    auto& grid = f.Get<platform::StringGrid>("StringGridSignalList");
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(0, 1), "T");
    EXPECT_EQ(grid.Cell(1, 1), "T");
  });
}

TEST_F(FormulaDialog, UnitBoxByValueScale) {
  struct Case {
    std::int32_t scale;
    std::string caption, text;
    bool enabled;
  };
  // With quanta the unit is preset and the box locked; the two physical scales start with an empty
  // box the user can fill.
  const Case cases[] = {
      {quandle::kQuanta, "&Единицы измерения (кванты)"_w, "Ед."_w, false},
      {quandle::kPrimary, "&Единицы измерения (первичные)"_w, "", true},
      {quandle::kSecondary, "&Единицы измерения (вторичные)"_w, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    StartDefault(c.scale);
    Open([&](Form& f, FormDriver&) {
      EXPECT_EQ(f.Get<platform::Label>("LabEdIzm").Caption(), c.caption);
      EXPECT_EQ(Text(f, "EditEdIzm"), c.text);
      EXPECT_EQ(f.Get<platform::Edit>("EditEdIzm").Enabled(), c.enabled);
    });
  }
}

TEST_F(FormulaDialog, ConstantsComeAfterTheSignals) {
  // A channel named PI hides the constant; E stays the constant.
  Start(testhost::ProcessBuilder(1000.0, 2).Signal("PI", "V", {5, 5}));
  // E*2 is evaluated with the constant and shown as a number with a decimal comma. PI alone
  // resolves to the channel, so F9 reports an existing signal and shows no 3,14 result.
  Open([&](Form&, FormDriver& user) {
    user.SetText("MemoExpr", "E*2");
    user.PressKey(platform::Key::F9);
    user.SetText("MemoExpr", "PI");
    user.PressKey(platform::Key::F9);
  });
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, "Результат=5,43656365691809"_w);
  EXPECT_EQ(Boxes()[1].text, "Такой сигнал уже существует. Это \"PI\""_w);
}

TEST_F(FormulaDialog, CancelClosesAndMenuCancelToo) {
  StartDefault();
  for (const bool viaMenu : {false, true}) {
    SCOPED_TRACE(viaMenu);
    // Declared inside the loop so that each way of closing has to set it again.
    bool closed = false;
    Open([&](Form& f, FormDriver& user) {
      if (viaMenu)
        user.PressKey(platform::Key::F4, platform::kAlt);
      else
        user.PressKey(platform::Key::Escape);
      // Read straight after the key press, so it shows that the key closed the dialog and not the
      // end of Open.
      closed = !user.IsOpen();
      EXPECT_EQ(f.GetModalResult(), platform::ModalResult::Cancel);
    });
    EXPECT_TRUE(closed);
  }
}

TEST_F(FormulaDialog, HelpAndAbout) {
  StartDefault();
  // The order of these three actions fixes the indexes below: F1 records the first help call and
  // MnuIndex the second, while MnuAbout adds a message box and no help call.
  Open([&](Form&, FormDriver& user) {
    user.PressKey(platform::Key::F1);
    user.Click("MnuIndex");
    user.Click("MnuAbout");
  });
  ASSERT_EQ(backend_->HelpCalls().size(), 2u);
  EXPECT_EQ(backend_->HelpCalls()[0].file, home_.string() + "/Movaro.hlp");
  EXPECT_EQ(backend_->HelpCalls()[0].command, platform::HELP_CONTEXT);
  EXPECT_EQ(backend_->HelpCalls()[0].data, 22000u);
  EXPECT_EQ(backend_->HelpCalls()[1].command, platform::HELP_FINDER);
  EXPECT_EQ(backend_->HelpCalls()[1].data, 0u);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Информация о программном продукте"_w);
  // The text opens with a line break because the module's product name is empty.
  EXPECT_EQ(Boxes()[0].text, "\r\nВерсия DLL: 1.2.2.56\r\nОписание: Модуль вычисления сигналов по "
                             "заданным выражениям"_w);
  EXPECT_EQ(Boxes()[0].icon, platform::MessageIcon::Information);
}

}  // namespace
