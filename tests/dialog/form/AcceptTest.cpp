// The accept pipeline through the dialog: every branch with its box, caption
// and modal result for the accept button and for F9, cleaning, the number
// format, the unit and its scaling, the unit pair, the counter and the short
// names, the position, the busy cursor and a second accept while one runs.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DialogFixture.h"

namespace {

using evalon_test::FormulaDialog;
using platform::Form;
using platform::Key;
using platform::headless::FormDriver;

std::string ProgramErrorCaption() { return "Ошибка программы \"evalon-host\"!"_w; }

struct BranchCase {
  std::string expr;
  std::string caption;  // empty: no box
  std::string text;
  bool closesOnButton;
  bool creates;
};

TEST_F(FormulaDialog, EveryBranchOfTheAcceptForBothPaths) {
  const BranchCase cases[] = {
      {"U1+", "Ошибка!"_w, "Ошибка синтаксиса!"_w, false, false},
      {"X9*2", "Ошибка!"_w, "Переменная X9 не определена!"_w, false, false},
      {"U1&I1", "Ошибка!"_w, "Операция & пока не продусмотрена"_w, false, false},
      {"U1/0", ProgramErrorCaption(), "Деление на 0"_w, true, false},
      {"DIF(2)", ProgramErrorCaption(), "", true, false},  // text checked below: not empty
      {"2*PI", "Результат вычисления"_w, "Результат=6,28318530717959"_w, false, false},
      {"", "Результат вычисления"_w, "Результат=0"_w, false, false},
      {"(T)", "Ошибка!"_w, "Такой сигнал уже существует. Это \"T\""_w, true, false},
      {"U1", "Ошибка!"_w, "Такой сигнал уже существует. Это \"U1\""_w, true, false},
      {"+T", "Ошибка!"_w, "Такой сигнал уже существует. Это \"T\""_w, true, false},
      {"U1*2", "", "", true, true},
  };
  const QProcess p = StartDefault();
  for (const bool viaF9 : {false, true}) {
    for (const BranchCase& c : cases) {
      SCOPED_TRACE((viaF9 ? "F9: " : "button: ") + support::ToUtf8(c.expr));
      const std::size_t boxesBefore = Boxes().size();
      const std::size_t createdBefore = quandle::CreatedSignals(p).size();
      bool open = false;
      platform::ModalResult result{};
      Open([&](Form& f, FormDriver& user) {
        user.SetText("MemoExpr", c.expr);
        if (viaF9)
          user.PressKey(Key::F9);
        else
          user.Click("BitBtnOK");
        open = user.IsOpen();
        result = f.GetModalResult();
      });
      EXPECT_EQ(open, viaF9 || !c.closesOnButton);
      if (!viaF9 && c.closesOnButton) {
        EXPECT_EQ(result, platform::ModalResult::OK);
      }
      if (open) {
        EXPECT_EQ(result, platform::ModalResult::None);
      }
      EXPECT_EQ(quandle::CreatedSignals(p).size(), createdBefore + (c.creates ? 1 : 0));
      if (c.caption.empty()) {
        EXPECT_EQ(Boxes().size(), boxesBefore);
        continue;
      }
      ASSERT_EQ(Boxes().size(), boxesBefore + 1);
      const auto& box = Boxes().back();
      EXPECT_EQ(box.caption, c.caption);
      if (c.text.empty()) {
        EXPECT_FALSE(box.text.empty());
      } else {
        EXPECT_EQ(box.text, c.text);
      }
      EXPECT_FALSE(box.fromException);
    }
  }
}

TEST_F(FormulaDialog, CleaningShowsTheTextAsEvaluated) {
  StartDefault();
  Open([&](Form& f, FormDriver& user) {
    const std::pair<std::string, std::string> cases[] = {
        {"U1 + I1", "U1+I1"}, {"1,5*U1", "1.5*U1"}, {"U1\t*;2", "U1*2"}, {"  ", ""}};
    for (const auto& [typed, shown] : cases) {
      SCOPED_TRACE(typed);
      user.SetText("MemoExpr", typed);
      user.PressKey(Key::F9);
      EXPECT_EQ(Text(f, "MemoExpr"), shown);
      EXPECT_EQ(Text(f, "EditSgnNameLong"), shown);
    }
  });
}

TEST_F(FormulaDialog, TwoLinesCreateTheSignalOfTheLastLine) {
  const QProcess p = StartDefault();
  Open([&](Form&, FormDriver& user) {
    user.SetText("MemoExpr", "X=U1*2\nX+1\n");
    user.Click("BitBtnOK");
  });
  const auto created = quandle::CreatedSignals(p);
  ASSERT_EQ(created.size(), 1u);
  // U1 in kV: X is 0, 2000, ... V, X+1 one volt more, shown in kV.
  const std::vector<float> expected = {0.001f, 2.001f, 4.001f, 6.001f, 8.001f};
  ASSERT_EQ(created[0]->samples.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(created[0]->samples[i], expected[i]);
  EXPECT_EQ(created[0]->units[0], "kV");
  EXPECT_EQ(created[0]->longName, "X=U1*2; X+1; ");
}

// A name the expression assigned takes each new value, on later lines and
// in later accepts; a name the dialog registered cannot be assigned.
TEST_F(FormulaDialog, AReassignedVariableTakesItsNewValueAndARegisteredNameIsRefused) {
  const QProcess p = StartDefault();
  Open([&](Form&, FormDriver& user) {
    user.SetText("MemoExpr", "Z=U1*2");
    user.PressKey(Key::F9);
    user.SetText("MemoExpr", "Z=U1*3\nZ");
    user.PressKey(Key::F9);
    for (const char* name : {"U1", "t", "PI", "E"}) {
      SCOPED_TRACE(name);
      const std::size_t boxes = Boxes().size();
      user.SetText("MemoExpr", std::string("Z=I1\n") + name + "=Z*2\nZ");
      user.PressKey(Key::F9);
      ASSERT_EQ(Boxes().size(), boxes + 1);
      EXPECT_EQ(Boxes().back().caption, "Ошибка!"_w);
      EXPECT_EQ(Boxes().back().text,
                "Имя "_w + support::UpperCase(name) + " принадлежит сигналу или константе и не может быть присвоено!"_w);
      EXPECT_TRUE(user.IsOpen());
    }
    // The failed accepts gave Z back the value they replaced.
    user.SetText("MemoExpr", "Z");
    user.PressKey(Key::F9);
  });
  const auto created = quandle::CreatedSignals(p);
  ASSERT_EQ(created.size(), 3u);  // the refused accepts create nothing
  EXPECT_EQ(created[0]->samples, (std::vector<float>{0, 2, 4, 6, 8}));
  EXPECT_EQ(created[1]->samples, (std::vector<float>{0, 3, 6, 9, 12}));
  EXPECT_EQ(created[2]->samples, created[1]->samples);
}

TEST_F(FormulaDialog, LoneTimeIsComputedIntoANewSignal) {
  const QProcess p = StartDefault();
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "t");
    user.PressKey(Key::F9);
    EXPECT_EQ(Text(f, "EditEdIzm"), "mс"_w);
  });
  const auto created = quandle::CreatedSignals(p);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0]->samples, (std::vector<float>{0, 1, 2, 3, 4}));
  EXPECT_EQ(created[0]->units[0], "mс"_w);
}

// A process with one signal S (unit V) whose readings are given.
struct ScaleCase {
  std::vector<double> raw;
  std::string unit;  // of S
  std::string typed;  // in the unit box before accepting
  std::vector<float> samples;
  std::string resultUnit;
};

TEST_F(FormulaDialog, ResultUnitScalingAndTheUsersPrefix) {
  const ScaleCase cases[] = {
      {{2000, -500, 0}, "V", "", {2, -0.5f, 0}, "kV"},            // above 1000: kilo
      {{1000, -10, 0}, "V", "", {1000, -10, 0}, "V"},             // exactly 1000: none
      {{0.0005, 0.0001, 0}, "V", "", {500, 100, 0}, "1e-6*V"},    // micro: exponent text
      {{0.0005, 0.0001, 0}, "", "", {500, 100, 0}, "*1e-6"},      // without a unit
      {{0, 0, 0}, "В*А"_w, "", {0, 0, 0}, "W"},                   // zeros: reduced only
      {{3e6, 0, 0}, "V", "", {3, 0, 0}, "MV"},
      {{2, 4, 0}, "V", "mV", {2000, 4000, 0}, "mV"},              // the user's milli
      {{2000, 4, 0}, "V", "кВ"_w, {2, 0.004f, 0}, "кВ"_w},         // the user's kilo
      {{2000, 4, 0}, "V", "Вт"_w, {2000, 4, 0}, "Вт"_w},           // no prefix letter
      {{2, 1, 0}, "1*V", "", {2, 1, 0}, "V"},                     // "1*" removed
      {{2, 1, 0}, "1", "", {2, 1, 0}, " "},                       // a bare 1: no unit
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(support::ToUtf8(c.unit + " / " + c.typed + " -> " + c.resultUnit));
    quandle::SignalSpec desc{.shortName = "S", .longName = "S", .unit = c.unit, .raw = c.raw};
    const QProcess p = Start(testhost::ProcessBuilder(1000.0, 3).Signal(desc));
    Open([&](Form& f, FormDriver& user) {
      user.SetText("MemoExpr", "S+0");  // a signal plus a number keeps its unit
      user.SetText("EditEdIzm", c.typed);
      user.Click("BitBtnOK");
      EXPECT_EQ(Text(f, "EditEdIzm"), c.resultUnit);
    });
    const auto created = quandle::CreatedSignals(p);
    ASSERT_EQ(created.size(), 1u);
    ASSERT_EQ(created[0]->samples.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(created[0]->samples[i], c.samples[i]) << i;
    EXPECT_EQ(created[0]->units[0], c.resultUnit);
    EXPECT_EQ(created[0]->units[1], "-");
  }
}

TEST_F(FormulaDialog, InfiniteMagnitudeIsLeftUnscaled) {
  quandle::SignalSpec desc{.shortName = "S", .longName = "S", .unit = "V", .raw = {1e38, 1e38}};
  const QProcess p = Start(testhost::ProcessBuilder(1000.0, 2).Signal(desc));
  Open([&](Form&, FormDriver& user) {
    user.SetText("MemoExpr", "S+S*1000");  // the float samples overflow to infinity
    user.PressKey(Key::F9);
  });
  const auto created = quandle::CreatedSignals(p);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_TRUE(std::isinf(created[0]->samples[0]));
  EXPECT_EQ(created[0]->units[0], "V");
}

// The scale comes from the largest magnitude wherever it lies; NaN samples do
// not compare, one infinite sample leaves the result unscaled.
TEST_F(FormulaDialog, ResultUnitScalingSeesEverySample) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> raw;
    std::string resultUnit;
    float scale;  // created sample = raw * scale
  };
  std::vector<double> late(21, 2.0);
  late[13] = -3000;
  late[4] = kNaN;
  std::vector<double> small(17, 0.002);
  small[16] = kNaN;
  const Case cases[] = {
      {late, "kV", 0.001f},
      {small, "mV", 1000.0f},
      {std::vector<double>(11, kNaN), "V", 1.0f},
      {{1, 2, 3, 4, 5, 6, 7, 8, -kInf, 9000}, "V", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resultUnit + " of " + std::to_string(c.raw.size()));
    const auto n = static_cast<std::int32_t>(c.raw.size());
    quandle::SignalSpec desc{.shortName = "S", .longName = "S", .unit = "V", .raw = c.raw};
    const QProcess p = Start(testhost::ProcessBuilder(1000.0, n).Signal(desc));
    Open([&](Form&, FormDriver& user) {
      user.SetText("MemoExpr", "S+0");
      user.PressKey(Key::F9);
    });
    const auto created = quandle::CreatedSignals(p);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->units[0], c.resultUnit);
    for (std::size_t i = 0; i < c.raw.size(); ++i) {
      const float expected = static_cast<float>(static_cast<double>(static_cast<float>(c.raw[i])) * c.scale);
      if (std::isnan(c.raw[i]))
        EXPECT_TRUE(std::isnan(created[0]->samples[i])) << i;
      else
        EXPECT_FLOAT_EQ(created[0]->samples[i], expected) << i;
    }
  }
}

TEST_F(FormulaDialog, UnitPairByValueScale) {
  const std::pair<std::int32_t, std::array<std::string, 2>> cases[] = {
      {quandle::kQuanta, {"-", "-"}},
      {quandle::kPrimary, {"kV", "-"}},
      {quandle::kSecondary, {"-", "kV"}},
  };
  for (const auto& [scale, units] : cases) {
    SCOPED_TRACE(scale);
    quandle::SignalSpec desc{.shortName = "S", .longName = "S", .unit = "V", .raw = {2000, 1}};
    const QProcess p = Start(testhost::ProcessBuilder(1000.0, 2, scale).Signal(desc));
    Open([&](Form&, FormDriver& user) {
      user.SetText("MemoExpr", "S*1");
      if (scale != quandle::kQuanta) user.SetText("EditEdIzm", "kV");
      user.Click("BitBtnOK");
    });
    const auto created = quandle::CreatedSignals(p);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->units, units);
  }
}

TEST_F(FormulaDialog, CounterAndShortNamesAcrossAccepts) {
  const QProcess p = Start(testhost::ProcessBuilder(1000.0, 2)
                               .Signal("U1", "V", {1, 2})
                               .Named("вс-3"_w));
  Open([&](Form&, FormDriver& user) {
    user.SetText("MemoExpr", "U1*2");
    user.PressKey(Key::F9);
    user.PressKey(Key::F9);
    user.PressKey(Key::F9);
  });
  Open([&](Form&, FormDriver& user) {
    user.SetText("MemoExpr", "U1*3");
    user.Click("BitBtnOK");
  });
  const auto created = quandle::CreatedSignals(p);
  std::vector<std::string> names;
  for (const auto* s : created) names.push_back(s->shortName);
  EXPECT_EQ(names, (std::vector<std::string>{"ВС-1"_w, "ВС-2"_w, "ВС-30"_w, "ВС-4"_w}));
  EXPECT_EQ(backend_->Redraws(), (std::vector<std::uint32_t>{kWindow, kWindow, kWindow, kWindow}));
}

TEST_F(FormulaDialog, SignalTakesNameColourAndPosition) {
  const QProcess p = StartDefault();
  user_.colours = {0x00FF00};
  Open([&](Form&, FormDriver& user) {
    user.SetText("MemoExpr", "U1*I1");
    user.SetText("EditSgnNameLong", "Мощность"_w);
    user.Click("BitBtnColor");
    user.SetText("SpinEditPos", "17");
    user.PressKey(Key::F9);
    user.SetText("SpinEditPos", "abc");  // no integer: the minimum, 0
    user.PressKey(Key::F9);
  });
  const auto created = quandle::CreatedSignals(p);
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0]->longName, "Мощность"_w);
  EXPECT_EQ(created[0]->colour, 0x00FF00u);
  EXPECT_EQ(created[0]->position, 17);
  EXPECT_EQ(created[1]->position, 0);
  EXPECT_EQ(created[0]->samples, (std::vector<float>{0, 1, 2, 3, 4}));
}

TEST_F(FormulaDialog, BusyCursorRestoredOnEveryPath) {
  StartDefault();
  for (const char* expr : {"U1*2", "U1+", "U1/0", "2", "U1"}) {
    SCOPED_TRACE(expr);
    backend_->Reset();
    backend_->SetAutomation(&user_);
    backend_->SetRealSleep(false);
    Open([&](Form&, FormDriver& user) {
      user.SetText("MemoExpr", expr);
      user.PressKey(Key::F9);
    });
    EXPECT_EQ(backend_->CursorChanges(),
              (std::vector<platform::Cursor>{platform::Cursor::Busy, platform::Cursor::Default}));
  }
}

TEST_F(FormulaDialog, SecondAcceptWhileOneRunsIsRefused) {
  std::vector<double> raw(2000);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<double>(i);
  const QProcess p = Start(testhost::ProcessBuilder(1000.0, 2000).Signal("U1", "V", raw));
  int pumped = 0;
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "SIN(U1)");
    // While SIN runs it lets messages through: the user presses F9 and then
    // the accept button.
    backend_->PostCallback([&] {
      ++pumped;
      user.PressKey(Key::F9);
      user.Click("BitBtnOK");
    });
    user.PressKey(Key::F9);
    EXPECT_TRUE(user.IsOpen());  // the refused button click did not close it
    EXPECT_EQ(f.GetModalResult(), platform::ModalResult::None);
  });
  EXPECT_EQ(pumped, 1);
  EXPECT_EQ(quandle::CreatedSignals(p).size(), 1u);

  // Started by the button, the accept still closes the dialog after a
  // refused F9.
  bool open = true;
  Open([&](Form&, FormDriver& user) {
    user.SetText("MemoExpr", "SIN(U1)");
    backend_->PostCallback([&] { user.PressKey(Key::F9); });
    user.Click("BitBtnOK");
    open = user.IsOpen();
  });
  EXPECT_FALSE(open);
  EXPECT_EQ(quandle::CreatedSignals(p).size(), 2u);
}

}  // namespace
