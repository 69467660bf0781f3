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

// Plays the shared case table on the headless back-end. The parameterised test opens a CaseForm
// modally with a Player as the automation; when the form opens, the Player builds a driver and
// this bench on its stack and runs the case through them. The case therefore runs inside
// ShowModal, and the bench, which holds only references, is valid just for that call.
class HeadlessBench final : public controlcases::Bench {
 public:
  HeadlessBench(CaseForm& form, headless::FormDriver& user, headless::HeadlessBackend& backend)
      : form_(form), user_(user), backend_(backend) {}

  CaseForm& Form() override { return form_; }
  void Focus(const std::string& control) override { user_.Focus(control); }
  void Type(const std::string& control, const std::string& text) override {
    // One driver call per character, so each key is a change of its own: "ab" arrives as "a" and
    // then "b", where a single call would make one change of both.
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
  void ExpectErrorReport(const std::function<void()>& action) override {
    // The list of boxes grows over the whole case, so only its growth is checked: with 2 boxes
    // before the action there must be 3 after it.
    const std::size_t before = backend_.MessageBoxes().size();
    action();
    ASSERT_EQ(backend_.MessageBoxes().size(), before + 1);
    EXPECT_TRUE(backend_.MessageBoxes().back().fromException);
  }
  void ExpectViewsShowTheModel() override {}

 private:
  // Clicking into the grid focuses it first, as the driver's actions do.
  template <class F>
  void OnGrid(const std::string& name, F&& act) {
    // Looked up before the focus moves, so a wrong name or a control of another kind throws
    // FormError with the form untouched.
    auto& grid = form_.Get<StringGrid>(name);
    user_.Focus(name);
    act(grid);
  }

  CaseForm& form_;
  headless::FormDriver& user_;
  headless::HeadlessBackend& backend_;
};

class Player final : public headless::Automation {
 public:
  Player(const controlcases::Case& c, headless::HeadlessBackend& backend) : case_(c), backend_(backend) {}
  void OnModalForm(platform::Form& form) override {
    headless::FormDriver user(form);
    // The cast is unchecked and relies on a CaseForm being the form that opens while this player
    // is installed.
    HeadlessBench bench(static_cast<CaseForm&>(form), user, backend_);
    case_.play(bench);
  }

 private:
  const controlcases::Case& case_;
  headless::HeadlessBackend& backend_;
};

class HeadlessControlCases : public ::testing::TestWithParam<controlcases::Case> {};

TEST_P(HeadlessControlCases, Plays) {
  auto& backend = headless::HeadlessBackend::Install();
  backend.Reset();
  Player player(GetParam(), backend);
  // The back-end is given the address of a local, so the player must live until ShowModal has
  // returned.
  backend.SetAutomation(&player);
  auto form = CreateForm<CaseForm>();
  form->ShowModal();
  backend.Reset();
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessControlCases, ::testing::ValuesIn(controlcases::Cases()),
                         controlcases::CaseName());

}  // namespace
