// The table of whole accepts (ResultCases.h) played through the formula
// dialog, as a user plays it: the signals created and the boxes shown.
#include <cmath>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "ResultCases.h"

namespace {

using evalon_test::FormulaDialog;
using platform::Form;
using platform::Key;
using platform::headless::FormDriver;

void Play(Form& form, FormDriver& user, const resultcases::Action& action) {
  if (action.flag == "--expr") {
    user.SetText("MemoExpr", action.value);
  } else if (action.flag == "--unit") {
    user.SetText("EditEdIzm", action.value);
  } else if (action.flag == "--on-error") {
    const int index = action.value == "report" ? 0 : action.value == "zero" ? 1 : -1;
    if (index >= 0) {
      user.SelectItem("RadioGroupDivZero", index);
    } else {
      auto& group = form.Get<platform::RadioGroup>("RadioGroupDivZero");
      form.Dispatch([&group] { group.SetItemIndex(-1); });
    }
  } else if (action.flag == "--f9") {
    user.PressKey(Key::F9);
  } else {
    ADD_FAILURE() << "no such action " << action.flag;
  }
}

TEST_F(FormulaDialog, WholeAcceptsGiveThePhysicalValuesAndUnits) {
  for (const resultcases::ResultCase& c : resultcases::Cases()) {
    SCOPED_TRACE(c.title);
    testhost::ProcessBuilder builder(resultcases::kRate, 6);
    for (const resultcases::Channel& channel : resultcases::Channels())
      builder.Signal(channel.name, channel.unit, channel.raw);
    const QProcess p = Start(std::move(builder));
    const std::size_t boxesBefore = Boxes().size();
    Open([&](Form& f, FormDriver& user) {
      for (const resultcases::Action& action : c.actions) Play(f, user, action);
    });

    const auto created = quandle::CreatedSignals(p);
    ASSERT_EQ(created.size(), c.signals.size());
    for (std::size_t k = 0; k < created.size(); ++k) {
      SCOPED_TRACE("signal " + std::to_string(k + 1));
      EXPECT_EQ(created[k]->units[0], c.signals[k].unit);
      ASSERT_EQ(created[k]->samples.size(), c.signals[k].values.size());
      for (std::size_t i = 0; i < c.signals[k].values.size(); ++i) {
        const double expected = c.signals[k].values[i];
        EXPECT_NEAR(created[k]->samples[i], expected, 1e-6 * std::fabs(expected)) << "sample " << i;
      }
    }
    std::vector<std::string> texts;
    for (std::size_t k = boxesBefore; k < Boxes().size(); ++k) texts.push_back(Boxes()[k].text);
    EXPECT_EQ(texts, c.messages);
  }
}

}  // namespace
