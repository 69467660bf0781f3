// The dialog's recall of earlier expressions and its expression files.
#include "dialog/EditFormula.h"
#include "dialog/ExpressionFiles.h"
#include "app/AppUtils.h"

namespace dialog {

void TFormEditFormula::BitBtnLastExpressionClick() {
  const tHistoryEntry entry = history_->Recall();
  // The long name follows the new text first and is then set from the entry,
  // which also makes it follow again until the user edits it.
  memoExpr_.SetText(ExpressionFromHistory(entry.Expr));
  editName_.SetText(entry.Name);
  editEdIzm_.SetText(entry.EdIzm);
  colorDemo_.SetColor(static_cast<platform::Rgb>(entry.Color));
  spinPos_.SetValue(entry.Pos);
  divZero_.SetItemIndex(entry.Div0);
}

void TFormEditFormula::MnuSaveClick() {
  if (!saveDialog_.Execute()) return;
  try {
    SaveExpressionFile(saveDialog_.FileName(), memoExpr_.Text());
  } catch (const ExpressionFileError& e) {
    app::ErrorBox(e.what());
  }
}

void TFormEditFormula::MnuLoadClick() {
  if (!openDialog_.Execute()) return;
  std::string text;
  try {
    text = LoadExpressionFile(openDialog_.FileName());
  } catch (const ExpressionFileError& e) {
    app::ErrorBox(e.what());
    return;
  }
  if (text != memoExpr_.Text()) memoExpr_.SetText(text);
}

}  // namespace dialog
