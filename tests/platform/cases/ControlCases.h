// One table of control-behaviour cases, played on every back-end that is
// built: each back-end's test gives a Bench (the user's hands on its toolkit,
// and a look at what its widgets show) and runs every case on a modal form
// of one description. A rule the back-ends disagree on fails on one of them.
//
// A case acts as the program (calling the controls) and as the user (through
// the Bench), and checks the controls' state and the events their handlers
// saw. After every case the runner asks the Bench whether each view shows its
// control's state.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Form.h"

namespace controlcases {

// The form every case plays on; it counts the runs of each handler.
class CaseForm final : public platform::Form {
 public:
  static constexpr const char* kName = "FormCases";
  CaseForm();

  int Runs(const std::string& handler) const;
  // From now on the handler throws (after it is counted).
  void Fail(const std::string& handler) { failing_.insert(handler); }

 private:
  platform::FormHandlers Handlers();

  std::map<std::string, int> runs_;
  std::set<std::string> failing_;
};

// The user's hands on one back-end. Every action is what a person does with
// the toolkit's input (a key, a click), on the form that is showing.
class Bench {
 public:
  virtual ~Bench();

  virtual CaseForm& Form() = 0;

  // Clicks into the control without moving its caret (the focus arrives).
  virtual void Focus(const std::string& control) = 0;
  // Gives the text box the focus and types text one key at a time at its
  // caret (letters, digits and blanks; no line breaks).
  virtual void Type(const std::string& control, const std::string& text) = 0;
  // A key with modifiers to the control that has the focus.
  virtual void PressKey(platform::Key key, unsigned modifiers = platform::kNoModifier) = 0;
  // Alt + character (1251).
  virtual void PressAccelerator(char character) = 0;
  // A button, a colour swatch or a menu item.
  virtual void Click(const std::string& name) = 0;
  // Both clicks of a double-click on a colour swatch.
  virtual void DoubleClick(const std::string& name) = 0;
  // A click on / a double-click on a cell of a grid (row 0 is the top row,
  // a fixed one where the grid has fixed rows).
  virtual void ClickCell(const std::string& grid, int col, int row) = 0;
  virtual void DoubleClickCell(const std::string& grid, int col, int row) = 0;
  // A click on an item of a list box or a radio group / a double-click on
  // an item of a list box.
  virtual void ClickItem(const std::string& control, int index) = 0;
  virtual void DoubleClickItem(const std::string& list, int index) = 0;

  // Runs action, which must end in exactly one error report of the
  // platform (a handler's exception), and answers the report.
  virtual void ExpectErrorReport(const std::function<void()>& action) = 0;

  // Checks (with the test framework's EXPECTs) that the back-end's view of
  // every control and menu item shows its state.
  virtual void ExpectViewsShowTheModel() = 0;
};

struct Case {
  std::string name;  // a test name: letters and digits
  std::function<void(Bench&)> play;
};

const std::vector<Case>& Cases();

// A case shows as its name in the test framework's messages.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The test name of a case, for INSTANTIATE_TEST_SUITE_P.
struct CaseName {
  std::string operator()(const ::testing::TestParamInfo<Case>& c) const { return c.param.name; }
};

}  // namespace controlcases
