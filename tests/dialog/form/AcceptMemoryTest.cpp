// What accepts leave behind in the dialog: the samples of computed items
// that nothing can name go back when an accept ends, whichever way it ends,
// and the variables' items stay. Read from the dialog's own context (the
// form the automation is shown is the dialog object).
#include <cstddef>
#include <vector>

#include "DialogFixture.h"
#include "dialog/EditFormula.h"

namespace {

using evalon_test::FormulaDialog;
using platform::Form;
using platform::Key;
using platform::headless::FormDriver;

constexpr std::int32_t kRecords = 10'000;

// Bytes of samples the dialog's computed items hold now.
std::size_t HeldBytes(Form& form) {
  auto& dialog = static_cast<dialog::TFormEditFormula&>(form);
  std::size_t bytes = 0;
  for (const auto& item : dialog.Context().SignalItems)
    if (item) bytes += item->Samples.capacity() * sizeof(float);
  return bytes;
}

class AcceptMemory : public FormulaDialog {
 protected:
  QProcess StartLong() {
    std::vector<double> u(kRecords), i(kRecords);
    for (std::int32_t k = 0; k < kRecords; ++k) {
      u[static_cast<std::size_t>(k)] = k % 7;
      i[static_cast<std::size_t>(k)] = 2;
    }
    return Start(testhost::ProcessBuilder(1000.0, kRecords).Signal("U1", "кВ"_w, u).Signal("I1", "A", i));
  }
};

TEST_F(AcceptMemory, AHundredAcceptsKeepNoCopyOfTheirResults) {
  const QProcess p = StartLong();
  std::vector<std::size_t> held;
  Open([&](Form& f, FormDriver& user) {
    ASSERT_EQ(f.Caption(), "Задание выражения для вычичсляемого сигнала"_w);
    user.SetText("MemoExpr", "U1*I1");
    for (int accept = 0; accept < 100; ++accept) {
      user.PressKey(Key::F9);
      held.push_back(HeldBytes(f));
    }
  });
  ASSERT_EQ(held.size(), 100u);
  for (std::size_t k = 0; k < held.size(); ++k) EXPECT_EQ(held[k], 0u) << "after accept " << k;
  // Every accept still handed its whole result over.
  const auto created = quandle::CreatedSignals(p);
  ASSERT_EQ(created.size(), 100u);
  for (const quandle::Signal* s : {created.front(), created.back()}) {
    ASSERT_EQ(s->samples.size(), static_cast<std::size_t>(kRecords));
    EXPECT_EQ(s->samples[3], 6.0f);
    EXPECT_EQ(s->samples[kRecords - 1], static_cast<float>((kRecords - 1) % 7 * 2));
  }
}

TEST_F(AcceptMemory, AHundredAcceptsOfAnAssignmentKeepOnlyTheVariablesValue) {
  const QProcess p = StartLong();
  std::vector<std::size_t> held;
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "X=U1*I1");
    for (int accept = 0; accept < 100; ++accept) {
      user.PressKey(Key::F9);
      held.push_back(HeldBytes(f));
    }
  });
  // X keeps the value of its first assignment; each later X= makes a record
  // no reference can find, whose value goes back with the accept.
  const std::size_t one = kRecords * sizeof(float);
  ASSERT_EQ(held.size(), 100u);
  for (std::size_t k = 0; k < held.size(); ++k) EXPECT_EQ(held[k], one) << "after accept " << k;
  const auto created = quandle::CreatedSignals(p);
  ASSERT_EQ(created.size(), 100u);
  EXPECT_EQ(created.front()->samples, created.back()->samples);
  EXPECT_EQ(created.front()->units, created.back()->units);
}

TEST_F(AcceptMemory, AVariablesItemOutlivesTheAcceptThatMadeIt) {
  const QProcess p = StartLong();
  std::vector<std::size_t> held;
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "A=U1*2");
    user.PressKey(Key::F9);
    held.push_back(HeldBytes(f));
    // A's samples are read again by a later accept, and a result made from
    // them goes back while A's stay.
    user.SetText("MemoExpr", "A");
    user.PressKey(Key::F9);
    user.SetText("MemoExpr", "U1+A");
    user.PressKey(Key::F9);
    held.push_back(HeldBytes(f));
  });
  const std::size_t one = kRecords * sizeof(float);
  EXPECT_EQ(held, (std::vector<std::size_t>{one, one}));
  const auto created = quandle::CreatedSignals(p);
  ASSERT_EQ(created.size(), 3u);
  for (const quandle::Signal* s : created) ASSERT_EQ(s->samples.size(), static_cast<std::size_t>(kRecords));
  EXPECT_EQ(created[1]->samples[3], 6.0f);  // A = U1*2
  EXPECT_EQ(created[2]->samples[3], 9.0f);  // U1 + A
}

TEST_F(AcceptMemory, AFailedAcceptGivesBackWhatItComputed) {
  StartLong();
  std::size_t held = 1;
  Open([&](Form& f, FormDriver& user) {
    // U1*2 is computed into a new item before X9 turns out to be unknown.
    user.SetText("MemoExpr", "U1*2+X9");
    user.PressKey(Key::F9);
    held = HeldBytes(f);
  });
  EXPECT_EQ(held, 0u);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().text, "Переменная X9 не определена!"_w);
}

}  // namespace
