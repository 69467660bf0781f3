// The user's hands on the headless dialog: its automation interface.
#include "host/batch/BatchDriver.h"

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/headless/FormDriver.h"

namespace hostbatch {
namespace {

using namespace dialogcontrols;

// Goes through FormDriver for what a user could do, and to the form itself for what no input
// gives: row counts, lists, state and an unchosen radio group. OnModalForm builds one for each
// opening.
class HeadlessHands final : public DialogHands {
 public:
  explicit HeadlessHands(platform::Form& form) : user_(form) {}

  bool IsOpen() const override { return user_.IsOpen(); }
  bool SetText(std::string_view control, const std::string& text) override { return user_.SetText(control, text); }
  bool SetCaret(std::string_view control, int position) override { return user_.SetCaret(control, position); }
  bool Click(std::string_view control) override { return user_.Click(control); }
  bool ChooseMenuItem(std::string_view item) override { return user_.Click(item); }
  bool PressF9() override { return user_.PressKey(platform::Key::F9); }
  bool ChooseItem(std::string_view radio, int index) override { return user_.SelectItem(radio, index); }
  bool ChooseNoItem(std::string_view radio) override {
    // No click makes that: set it as a recall would.
    platform::Form& form = user_.GetForm();
    auto& group = form.Get<platform::RadioGroup>(radio);
    form.Dispatch([&group] { group.SetItemIndex(-1); });
    return true;
  }
  int Rows(std::string_view grid) override { return user_.GetForm().Get<platform::StringGrid>(grid).RowCount(); }
  bool PutRow(std::string_view grid, int row) override {
    // The double click follows only a row that could be selected; a refused selection makes the
    // answer false, which the script notes before it goes on.
    return user_.SelectRow(grid, row) && user_.DoubleClickRow(grid, row);
  }
  std::vector<std::string> Items(std::string_view list) override {
    return user_.GetForm().Get<platform::ListBox>(list).Items();
  }
  bool PutItem(std::string_view list, int index) override {
    return user_.SelectItem(list, index) && user_.DoubleClickItem(list, index);
  }
  DialogState ReadState() override {
    const platform::Form& form = user_.GetForm();
    DialogState state;
    const auto& memo = form.Get<platform::Memo>(kMemo);
    state.expr = memo.Text();
    state.caret = memo.SelStart();
    state.name = form.Get<platform::Edit>(kLongName).Text();
    const auto& unit = form.Get<platform::Edit>(kUnit);
    state.unit = unit.Text();
    state.unitEnabled = unit.Enabled();
    state.unitCaption = form.Get<platform::Label>(kUnitLabel).Caption();
    state.color = form.Get<platform::ColorSwatch>(kSwatch).Color();
    state.position = form.Get<platform::SpinEdit>(kPosition).Value();
    state.onError = form.Get<platform::RadioGroup>(kErrorChoice).ItemIndex();
    state.open = form.Showing();
    return state;
  }

 private:
  platform::headless::FormDriver user_;
};

}  // namespace

int BatchDriver::AnswerMessageBox(const platform::headless::MessageBoxRequest& box) {
  // The script prints the box and remembers a stop icon before the base class picks the answer.
  script_.BoxShown(box);
  return Automation::AnswerMessageBox(box);
}

bool BatchDriver::AnswerColorDialog(std::uint32_t& colour) {
  const std::optional<std::uint32_t> chosen = script_.TakeColour();
  // With nothing prepared the dialog is cancelled and colour stays as it came in. Taking empties
  // the script's slot, so a second colour dialog within one action is cancelled too.
  if (!chosen) return false;
  colour = *chosen;
  return true;
}

bool BatchDriver::AnswerFileDialog(const platform::FileDialogRequest& request, std::string& path) {
  static_cast<void>(request);
  const std::optional<std::string> chosen = script_.TakeFile();
  if (!chosen) return false;
  path = *chosen;
  return true;
}

void BatchDriver::OnModalForm(platform::Form& form) {
  // An action that opens another form re-enters here while the first PlayOpening is still running:
  // depth_ is then 2 and the inner form counts as nested. Once back at 0, the next opening gets
  // actions again.
  ++depth_;
  try {
    HeadlessHands hands(form);
    script_.PlayOpening(hands, depth_ > 1);
  } catch (...) {
    // The script keeps what went wrong; nothing goes back into the module.
  }
  // Reached after a throw as well, since the handler above swallows everything. A missed decrement
  // would make later openings look nested and leave their actions unplayed.
  --depth_;
}

}  // namespace hostbatch
