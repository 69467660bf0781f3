// Playing the user's actions on the formula dialog.
#include "host/batch/BatchScript.h"

#include <exception>
#include <utility>

#include "platform/Form.h"
#include "support/Text1251.h"

namespace hostbatch {
namespace {

using namespace dialogcontrols;

std::string Utf8(const std::string& s1251) { return support::ToUtf8(s1251); }

}  // namespace

DialogHands::~DialogHands() = default;

// The actions are owned here, but the printer and the notes stream are only referenced and must
// outlive the script.
BatchScript::BatchScript(std::vector<Action> actions, BatchPrinter& printer, std::ostream& notes)
    : actions_(std::move(actions)), printer_(printer), notes_(notes) {}

void BatchScript::BoxShown(const platform::headless::MessageBoxRequest& box) {
  printer_.Message(box);
  // Set once and never cleared, so ErrorShown() covers the whole run and not just the last action.
  if (box.icon == platform::MessageIcon::Stop) errorShown_ = true;
}

// The exchange hands out the answer and empties the slot in one step. The empty slot is also how
// Play learns that the dialog really opened.
std::optional<std::uint32_t> BatchScript::TakeColour() { return std::exchange(pendingColour_, std::nullopt); }

std::optional<std::string> BatchScript::TakeFile() { return std::exchange(pendingFile_, std::nullopt); }

void BatchScript::PlayOpening(DialogHands& hands, bool nested) {
  ++formsOpened_;
  // A form opened from inside the dialog (the About box, say) is no place for
  // the actions.
  if (nested) return;
  try {
    // next_ outlives the opening, so the actions left over go to the next one. With three actions
    // of which the second closes the dialog, this opening plays two and the third waits for
    // another opening. After a failure later openings play nothing.
    while (!Done() && !Failed() && hands.IsOpen()) {
      // next_ moves on before the action is played, so Current() means the action at next_ - 1
      // during Play and in the handlers below.
      const Action& action = actions_[next_++];
      if (!Play(hands, action)) break;
    }
  } catch (const MissingControl& e) {
    Fail(Current(), "the dialog does not offer this (" + Utf8(e.what()) + ")");
  } catch (const platform::FormError& e) {
    Fail(Current(), "the dialog does not offer this (" + Utf8(e.what()) + ")");
  } catch (const std::exception& e) {
    Fail(Current(), Utf8(e.what()));
  }
}

bool BatchScript::Play(DialogHands& hands, const Action& action) {
  bool done = true;
  switch (action.kind) {
    case ActionKind::Expr: done = hands.SetText(kMemo, action.text); break;
    case ActionKind::Name: done = hands.SetText(kLongName, action.text); break;
    case ActionKind::Unit: done = hands.SetText(kUnit, action.text); break;
    case ActionKind::Pos: done = hands.SetText(kPosition, action.text); break;
    case ActionKind::Color:
      // The answer is laid ready before the click because the driver takes it while Click is still
      // running.
      pendingColour_ = static_cast<std::uint32_t>(action.number);
      done = hands.Click(kColourButton);
      // An answer still here was not asked for. It is dropped, or a colour dialog opened by a
      // later action would take it.
      if (pendingColour_) {
        pendingColour_.reset();
        if (done) Note(action, "the colour dialog did not open");
        done = true;
      }
      break;
    case ActionKind::OnError: SetErrorChoice(hands, action); break;
    case ActionKind::Recall: done = hands.Click(kRecall); break;
    case ActionKind::PutSignal: return PutSignal(hands, action);
    case ActionKind::PutFunction: return PutFunction(hands, action);
    case ActionKind::Caret: done = hands.SetCaret(kMemo, static_cast<int>(action.number)); break;
    case ActionKind::Save:
    case ActionKind::Load:
      // Same hand-over as for the colour: prepared first, taken by the driver during the menu
      // command, and dropped if it was left over.
      pendingFile_ = action.text;
      done = hands.ChooseMenuItem(action.kind == ActionKind::Save ? kSave : kLoad);
      if (pendingFile_) {
        pendingFile_.reset();
        if (done) Note(action, "the file dialog did not open");
        done = true;
      }
      break;
    case ActionKind::Dump: printer_.Dialog(hands.ReadState()); break;
    case ActionKind::Ok: done = hands.Click(kAccept); break;
    case ActionKind::F9: done = hands.PressF9(); break;
    case ActionKind::Cancel: done = hands.Click(kCancel); break;
  }
  if (!done) Note(action, "the dialog did not take it (the control is disabled)");
  // A refused action does not end the playing. False comes only from PutSignal and PutFunction,
  // when the row or the function does not exist.
  return true;
}

bool BatchScript::PutSignal(DialogHands& hands, const Action& action) {
  const int rows = hands.Rows(kSignalGrid);
  // Rows() counts the header as row 0, so valid rows end at rows - 1. With 5 rows, row 4 is the
  // last signal and row 5 fails with "rows 1 to 4".
  if (action.number >= rows) {
    Fail(action, "row " + std::to_string(action.number) + " is past the signal grid (rows 1 to " +
                     std::to_string(rows - 1) + ")");
    return false;
  }
  if (!hands.PutRow(kSignalGrid, static_cast<int>(action.number)))
    Note(action, "the dialog did not take it (the signal grid is disabled)");
  return true;
}

bool BatchScript::PutFunction(DialogHands& hands, const Action& action) {
  const std::vector<std::string> items = hands.Items(kFunctionList);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The first matching item wins; the search ends there even if the list refuses the double
    // click.
    if (!support::SameText(items[i], action.text)) continue;
    if (!hands.PutItem(kFunctionList, static_cast<int>(i)))
      Note(action, "the dialog did not take it (the function list is disabled)");
    return true;
  }
  // The message lists what the dialog does offer, so that the user can correct the name.
  std::string known;
  for (const std::string& item : items) known += (known.empty() ? "" : ", ") + Utf8(item);
  Fail(action, "the function list has no item \"" + Utf8(action.text) + "\" (it holds " +
                   (known.empty() ? std::string("none") : known) + ")");
  return false;
}

void BatchScript::SetErrorChoice(DialogHands& hands, const Action& action) {
  // 0 and 1 are item indexes of the radio group; a negative number asks for no choice at all,
  // which the Win32 hands cannot do.
  if (action.number >= 0) {
    if (!hands.ChooseItem(kErrorChoice, static_cast<int>(action.number)))
      Note(action, "the dialog did not take it (the error choice is disabled)");
    return;
  }
  if (!hands.ChooseNoItem(kErrorChoice))
    Note(action, "no item can be left unchosen by a click: the error choice stays as it is");
}

void BatchScript::Refused(const std::string& reason) {
  Note(Current(), "the dialog refused it: " + Utf8(reason));
}

// Before the first action this gives the first one, as next_ - 1 would wrap around at 0. It needs
// at least one action, which BatchOptions promises.
const Action& BatchScript::Current() const { return actions_[next_ > 0 ? next_ - 1 : 0]; }

void BatchScript::Note(const Action& action, const std::string& what) {
  notes_ << "evalon-host: " << action.option << ": " << what << '\n' << std::flush;
}

void BatchScript::Fail(const Action& action, const std::string& why) {
  // The option and the colon keep the text from being empty even when the reason is, and Failed()
  // relies on that.
  failure_ = action.option + ": " + why;
}

}  // namespace hostbatch
