// The table of control cases on the headless back-end: the user's actions
// are the controls' user operations, as the automation driver plays them.
// The headless back-end shows nothing, so it has no view to check.
#include <gtest/gtest.h>

#include "platform/headless/FormDriver.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/platform/cases/ControlCases.h"

namespace {

using namespace platform;
using controlcases::CaseForm;

class HeadlessBench final : public controlcases::Bench {
 public:
  HeadlessBench(CaseForm& form, headless::FormDriver& user) : form_(form), user_(user) {}

  CaseForm& Form() override { return form_; }
  void Focus(const std::string& control) override { user_.Focus(control); }
  void Type(const std::string& control, const std::string& text) override {
    for (const char c : text) user_.Type(control, std::string(1, c));
  }
  void PressKey(Key key, unsigned modifiers) override { user_.PressKey(key, modifiers); }
  void PressAccelerator(char character) override { user_.PressAccelerator(character); }
  void Click(const std::string& name) override { user_.Click(name); }
  void DoubleClick(const std::string& name) override {
    user_.Click(name);
    user_.DoubleClick(name);
  }
  void ClickCell(const std::string& grid, int col, int row) override {
    OnGrid(grid, [&](StringGrid& g) { g.UserSelectCell(col, row); });
  }
  void DoubleClickCell(const std::string& grid, int col, int row) override {
    OnGrid(grid, [&](StringGrid& g) { g.UserDoubleClickCell(col, row); });
  }
  void ClickItem(const std::string& control, int index) override { user_.SelectItem(control, index); }
  void DoubleClickItem(const std::string& list, int index) override {
    user_.DoubleClickItem(list, index);
  }
  void ExpectViewsShowTheModel() override {}

 private:
  // Clicking into the grid focuses it first, as the driver's actions do.
  template <class F>
  void OnGrid(const std::string& name, F&& act) {
    auto& grid = form_.Get<StringGrid>(name);
    user_.Focus(name);
    act(grid);
  }

  CaseForm& form_;
  headless::FormDriver& user_;
};

class Player final : public headless::Automation {
 public:
  explicit Player(const controlcases::Case& c) : case_(c) {}
  void OnModalForm(platform::Form& form) override {
    headless::FormDriver user(form);
    HeadlessBench bench(static_cast<CaseForm&>(form), user);
    case_.play(bench);
  }

 private:
  const controlcases::Case& case_;
};

class HeadlessControlCases : public ::testing::TestWithParam<controlcases::Case> {};

TEST_P(HeadlessControlCases, Plays) {
  auto& backend = headless::HeadlessBackend::Install();
  backend.Reset();
  Player player(GetParam());
  backend.SetAutomation(&player);
  auto form = CreateForm<CaseForm>();
  form->ShowModal();
  // A handler's exception would have been shown in a box.
  EXPECT_TRUE(backend.MessageBoxes().empty());
  backend.Reset();
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessControlCases, ::testing::ValuesIn(controlcases::Cases()),
                         controlcases::CaseName());

}  // namespace
