// The user's hands on the module's formula dialog, as the batch mode plays
// them: what each action does to the dialog, by the names of its controls.
// The headless back-end's hands are its automation interface
// (BatchDriver.h); on Windows they are window messages sent to the real
// dialog, as a UI-automation tool sends them (Win32BatchDriver.h).
//
// Every operation that the user may be refused returns false when the
// dialog did not take it (a disabled control). Names that the dialog lacks
// are a fault of the script: the hands throw MissingControl then (the
// headless ones the platform's FormError).
// Texts are Windows-1251.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/batch/BatchOutput.h"

namespace hostbatch {

// The controls of the formula dialog that the actions use.
namespace dialogcontrols {
inline constexpr const char* kMemo = "MemoExpr";
inline constexpr const char* kLongName = "EditSgnNameLong";
inline constexpr const char* kUnit = "EditEdIzm";
inline constexpr const char* kUnitLabel = "LabEdIzm";
inline constexpr const char* kSwatch = "LabColorDemo";
inline constexpr const char* kColourButton = "BitBtnColor";
inline constexpr const char* kPosition = "SpinEditPos";
inline constexpr const char* kErrorChoice = "RadioGroupDivZero";
inline constexpr const char* kSignalGrid = "StringGridSignalList";
inline constexpr const char* kFunctionList = "ListBoxFunc";
inline constexpr const char* kRecall = "BitBtnLastExpression";
inline constexpr const char* kAccept = "BitBtnOK";
inline constexpr const char* kCancel = "BitBtnCansel";
inline constexpr const char* kSave = "MnuSave";
inline constexpr const char* kLoad = "MnuLoad";
inline constexpr const char* kMenuAccept = "MnuOK";
}  // namespace dialogcontrols

class MissingControl : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DialogHands {
 public:
  virtual ~DialogHands();

  virtual bool IsOpen() const = 0;
  // Clicks into a text box and types text over all of it.
  virtual bool SetText(std::string_view control, const std::string& text) = 0;
  // Puts the caret of a text box after the first position characters.
  virtual bool SetCaret(std::string_view control, int position) = 0;
  // A button.
  virtual bool Click(std::string_view control) = 0;
  // A menu item, chosen in its menu.
  virtual bool ChooseMenuItem(std::string_view item) = 0;
  // The accept of the menu, by its short-cut F9.
  virtual bool PressF9() = 0;
  // Clicks an item of a radio group.
  virtual bool ChooseItem(std::string_view radio, int index) = 0;
  // Leaves no item of a radio group chosen, as a recall of an entry
  // without a choice does; false where the user's means cannot.
  virtual bool ChooseNoItem(std::string_view radio) = 0;
  // The rows of a grid (its header included).
  virtual int Rows(std::string_view grid) = 0;
  // Selects a grid's row and double-clicks it.
  virtual bool PutRow(std::string_view grid, int row) = 0;
  // The items of a list box.
  virtual std::vector<std::string> Items(std::string_view list) = 0;
  // Selects an item of a list box and double-clicks it.
  virtual bool PutItem(std::string_view list, int index) = 0;
  // What --dump prints.
  virtual DialogState ReadState() = 0;
};

}  // namespace hostbatch
