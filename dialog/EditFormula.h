// TFormEditFormula: the formula dialog, the module's one window.
//
// The menu command (dialog/Command.h) makes it for the current process with
// platform::CreateForm, which runs FormCreate: the operands of the process
// and the evaluator (signals/EvalContext.h), the signal grid, the function
// list, the unit box by the value scale, and the settings file Evalon.ini in
// the host's directory with the history (dialog/History.h). It is then shown
// modally and freed; FormClose releases the settings file, the evaluator, the
// operands and the time signal, in that order.
//
// Handlers are bound by name from the form description
// (EditFormulaDescription, dialog/EditFormulaForm.cpp). The accept pipeline
// BitBtnOKClick (dialog/Accept.cpp) catches what evaluation throws and shows
// it; anything else escaping a handler is the modal loop's business
// (platform::Form reports it as the platform's error report).
//
// Choices of ours:
// - A second accept while one runs (the message pump of long function
//   applications lets a click or F9 through) is refused: it evaluates
//   nothing and puts the modal result back to what the running accept
//   started with, so that only the running one decides whether the dialog
//   closes.
// - The "Результат=" box is captioned "Результат вычисления".
// - ResultEdIzm leaves a result unscaled when its largest magnitude is
//   infinite or when it has no sample that compares (no samples, or all NaN):
//   the power of 1000 would not be defined.
// - A settings file that cannot be written anywhere, or a value it cannot
//   hold (a line break in a one-line box), does not stop an accept: the
//   error box says so and the evaluation goes on.
// - The existing-operand check comes before the result's unit is tidied, so
//   a host operand's unit is never changed.
// - The result that is tidied, scaled and handed to the host is never a
//   variable's item: when a variable names the result (X=U1*2 as the last
//   line, or a lone X), a copy is. A variable's value never changes but by
//   assigning it.
// - An accept that ends without a result (an error, the existing-operand
//   box) removes the variables it assigned: every variable is as it was
//   before it.
// Texts are Windows-1251.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "signals/EvalContext.h"
#include "dialog/History.h"
#include "platform/Form.h"

namespace platform {
class ProfileFile;
}

namespace dialog {

// The form description: window, menu and every control with its handlers.
platform::FormDescription EditFormulaDescription();

// The caption of the box that shows a result that is a number.
const char* ResultBoxCaption();

class TFormEditFormula : public platform::Form {
 public:
  TFormEditFormula();
  ~TFormEditFormula() override;

  // The dialog's state, for the accept pipeline and for tests.
  signals::tEvalContext& Context() { return ctx_; }
  std::int32_t HistoryCursor() const;
  std::int32_t HistoryDepth() const;
  bool PutFromFuncList() const { return putFromFuncList_; }
  bool Accepting() const { return accepting_; }

 private:
  platform::FormHandlers Handlers();

  // Opening and closing.
  void FormCreate();
  void FormShow();
  void FormClose(platform::CloseAction& action);
  void FillSignalGrid();
  void FillFunctionList();
  void SetUnitBoxByValueScale();

  // Editing aids.
  void MemoExprChange();
  void StringGridSignalListDblClick();
  void ListBoxFuncDblClick();
  void BitBtnPutClick();
  void BitBtnColorClick();
  void ApplicationEventsShowHint(platform::HintInfo& info);
  void MnuContClick();
  void MnuIndexClick();
  void MnuCancelClick();
  void MnuAboutClick();

  // Accepting (dialog/Accept.cpp).
  void BitBtnOKClick();
  void Accept();
  void ShowAcceptError(const std::string& message);
  void ResultEdIzm(signals::tSignalItem& item);
  // The computed item the result names, or a copy of it (samples, unit, draw
  // mode) when a variable names it. Throws EOverflow when no item can be had.
  signals::tSignalItem& ItemToHandOver(const support::Variant& result);
  void RecordInHistory(const std::string& cleaned);

  // The history and expression files (dialog/Persistence.cpp).
  void BitBtnLastExpressionClick();
  void MnuSaveClick();
  void MnuLoadClick();

  // The controls, found by name once the form is built.
  platform::Memo& memoExpr_;
  platform::StringGrid& grid_;
  platform::ListBox& funcList_;
  platform::Edit& editName_;
  platform::Edit& editEdIzm_;
  platform::Label& labEdIzm_;
  platform::ColorSwatch& colorDemo_;
  platform::SpinEdit& spinPos_;
  platform::RadioGroup& divZero_;

  platform::ColorDialog colorDialog_;
  platform::SaveDialog saveDialog_;
  platform::OpenDialog openDialog_;

  signals::tEvalContext ctx_;
  std::unique_ptr<platform::ProfileFile> iniFile_;
  std::unique_ptr<tExpressionHistory> history_;
  bool putFromFuncList_ = false;
  bool accepting_ = false;
  platform::ModalResult acceptStartResult_ = platform::ModalResult::None;
};

}  // namespace dialog
