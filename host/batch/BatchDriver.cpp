// Playing the user's actions on the formula dialog.
#include "host/batch/BatchDriver.h"

#include <utility>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/headless/FormDriver.h"
#include "support/Text1251.h"

namespace hostapp {
namespace {

// The controls of the formula dialog that the actions use.
constexpr const char* kMemo = "MemoExpr";
constexpr const char* kLongName = "EditSgnNameLong";
constexpr const char* kUnit = "EditEdIzm";
constexpr const char* kUnitLabel = "LabEdIzm";
constexpr const char* kSwatch = "LabColorDemo";
constexpr const char* kColourButton = "BitBtnColor";
constexpr const char* kPosition = "SpinEditPos";
constexpr const char* kErrorChoice = "RadioGroupDivZero";
constexpr const char* kSignalGrid = "StringGridSignalList";
constexpr const char* kFunctionList = "ListBoxFunc";
constexpr const char* kRecall = "BitBtnLastExpression";
constexpr const char* kAccept = "BitBtnOK";
constexpr const char* kCancel = "BitBtnCansel";
constexpr const char* kSave = "MnuSave";
constexpr const char* kLoad = "MnuLoad";

std::string Utf8(const std::string& s1251) { return text::ToUtf8(s1251); }

}  // namespace

BatchDriver::BatchDriver(std::vector<Action> actions, BatchPrinter& printer, std::ostream& notes)
    : actions_(std::move(actions)), printer_(printer), notes_(notes) {}

int BatchDriver::AnswerMessageBox(const platform::headless::MessageBoxRequest& box) {
  printer_.Message(box);
  if (box.icon == platform::MessageIcon::Stop) errorShown_ = true;
  return Automation::AnswerMessageBox(box);
}

bool BatchDriver::AnswerColorDialog(std::uint32_t& colour) {
  if (!pendingColour_) return false;
  colour = *pendingColour_;
  pendingColour_.reset();
  return true;
}

bool BatchDriver::AnswerFileDialog(const platform::FileDialogRequest& request, std::string& path) {
  static_cast<void>(request);
  if (!pendingFile_) return false;
  path = *pendingFile_;
  pendingFile_.reset();
  return true;
}

void BatchDriver::OnModalForm(platform::Form& form) {
  ++formsOpened_;
  // A form opened from inside the dialog (the About box, say) is no place for
  // the actions: the modal loop cancels it as soon as we return.
  if (depth_ > 0) return;
  ++depth_;
  try {
    platform::headless::FormDriver user(form);
    while (!Done() && !Failed() && user.IsOpen()) {
      const Action& action = actions_[next_++];
      if (!Play(user, action)) break;
    }
  } catch (const platform::FormError& e) {
    Fail(actions_[next_ > 0 ? next_ - 1 : 0],
         "the dialog does not offer this (" + Utf8(e.what()) + ")");
  } catch (const std::exception& e) {
    Fail(actions_[next_ > 0 ? next_ - 1 : 0], Utf8(e.what()));
  }
  --depth_;
}

bool BatchDriver::Play(platform::headless::FormDriver& user, const Action& action) {
  bool done = true;
  switch (action.kind) {
    case ActionKind::Expr: done = user.SetText(kMemo, action.text); break;
    case ActionKind::Name: done = user.SetText(kLongName, action.text); break;
    case ActionKind::Unit: done = user.SetText(kUnit, action.text); break;
    case ActionKind::Pos: done = user.SetText(kPosition, action.text); break;
    case ActionKind::Color:
      pendingColour_ = static_cast<std::uint32_t>(action.number);
      done = user.Click(kColourButton);
      if (pendingColour_) {
        pendingColour_.reset();
        if (done) Note(action, "the colour dialog did not open");
        done = true;
      }
      break;
    case ActionKind::OnError: SetErrorChoice(user, action); break;
    case ActionKind::Recall: done = user.Click(kRecall); break;
    case ActionKind::PutSignal: return PutSignal(user, action);
    case ActionKind::PutFunction: return PutFunction(user, action);
    case ActionKind::Caret: done = user.SetCaret(kMemo, static_cast<int>(action.number)); break;
    case ActionKind::Save:
    case ActionKind::Load:
      pendingFile_ = action.text;
      done = user.Click(action.kind == ActionKind::Save ? kSave : kLoad);
      if (pendingFile_) {
        pendingFile_.reset();
        if (done) Note(action, "the file dialog did not open");
        done = true;
      }
      break;
    case ActionKind::Dump: printer_.Dialog(ReadState(user.GetForm())); break;
    case ActionKind::Ok: done = user.Click(kAccept); break;
    case ActionKind::F9: done = user.PressKey(platform::Key::F9); break;
    case ActionKind::Cancel: done = user.Click(kCancel); break;
  }
  if (!done) Note(action, "the dialog did not take it (the control is disabled)");
  return true;
}

bool BatchDriver::PutSignal(platform::headless::FormDriver& user, const Action& action) {
  const auto& grid = user.GetForm().Get<platform::StringGrid>(kSignalGrid);
  if (action.number >= grid.RowCount()) {
    Fail(action, "row " + std::to_string(action.number) + " is past the signal grid (rows 1 to " +
                     std::to_string(grid.RowCount() - 1) + ")");
    return false;
  }
  const int row = static_cast<int>(action.number);
  if (!user.SelectRow(kSignalGrid, row) || !user.DoubleClickRow(kSignalGrid, row))
    Note(action, "the dialog did not take it (the signal grid is disabled)");
  return true;
}

bool BatchDriver::PutFunction(platform::headless::FormDriver& user, const Action& action) {
  const auto& list = user.GetForm().Get<platform::ListBox>(kFunctionList);
  const std::vector<std::string> items = list.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!text::SameText(items[i], action.text)) continue;
    const int index = static_cast<int>(i);
    if (!user.SelectItem(kFunctionList, index) || !user.DoubleClickItem(kFunctionList, index))
      Note(action, "the dialog did not take it (the function list is disabled)");
    return true;
  }
  std::string known;
  for (const std::string& item : items) known += (known.empty() ? "" : ", ") + Utf8(item);
  Fail(action, "the function list has no item \"" + Utf8(action.text) + "\" (it holds " +
                   (known.empty() ? std::string("none") : known) + ")");
  return false;
}

void BatchDriver::SetErrorChoice(platform::headless::FormDriver& user, const Action& action) {
  if (action.number >= 0) {
    if (!user.SelectItem(kErrorChoice, static_cast<int>(action.number)))
      Note(action, "the dialog did not take it (the error choice is disabled)");
    return;
  }
  // No item selected: no click makes that, so set it as a recall would.
  platform::Form& form = user.GetForm();
  auto& group = form.Get<platform::RadioGroup>(kErrorChoice);
  form.Dispatch([&group] { group.SetItemIndex(-1); });
}

DialogState BatchDriver::ReadState(const platform::Form& form) const {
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

void BatchDriver::Note(const Action& action, const std::string& what) {
  notes_ << "evalon-host: " << action.option << ": " << what << '\n' << std::flush;
}

void BatchDriver::Fail(const Action& action, const std::string& why) {
  failure_ = action.option + ": " + why;
}

}  // namespace hostapp
