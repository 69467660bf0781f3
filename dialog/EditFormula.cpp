// The formula dialog: opening, closing, and the editing aids (putting signals
// and functions, the long name that follows the expression, colour, hints,
// help, About).
#include "dialog/EditFormula.h"

#include <algorithm>
#include <numbers>

#include "signals/SignalParser.h"
#include "expr/Functions.h"
#include "platform/Backend.h"
#include "platform/ProfileFile.h"
#include "dialog/Command.h"
#include "plugin/ModuleState.h"
#include "plugin/Quandle.h"
#include "support/LineBreaks.h"
#include "support/Strings.h"
#include "support/Text1251.h"
#include "app/AppUtils.h"
#include "app/VersionInfo.h"

namespace dialog {

namespace {

constexpr std::uint32_t kHelpContext = 22000;

platform::FileDialogRequest ExpressionFileRequest(bool save) {
  return platform::FileDialogRequest{
      .save = save,
      .title = save ? "Задание файла для сохранения выражения"_w
                    : "Выбор файла выражения вычисляемого сигнала"_w,
      .filter = "Выражение для вычисляемого сигнала|*.ezx|Все файлы|*.*"_w,
      .filterIndex = 1,
      .defaultExtension = "ezx",
      .fileName = "Выражение.ezx"_w,
      .helpContext = kHelpContext};
}

// The expression as the long name shows it: line breaks become "; ".
std::string NameFromExpression(const std::string& text) {
  return support::ReplaceLineBreaks(text, "; ");
}

}  // namespace

const char* ResultBoxCaption() { return "Результат вычисления"_w; }

TFormEditFormula::TFormEditFormula()
    : Form(EditFormulaDescription(), Handlers()),
      memoExpr_(Get<platform::Memo>("MemoExpr")),
      grid_(Get<platform::StringGrid>("StringGridSignalList")),
      funcList_(Get<platform::ListBox>("ListBoxFunc")),
      editName_(Get<platform::Edit>("EditSgnNameLong")),
      editEdIzm_(Get<platform::Edit>("EditEdIzm")),
      labEdIzm_(Get<platform::Label>("LabEdIzm")),
      colorDemo_(Get<platform::ColorSwatch>("LabColorDemo")),
      spinPos_(Get<platform::SpinEdit>("SpinEditPos")),
      divZero_(Get<platform::RadioGroup>("RadioGroupDivZero")),
      colorDialog_(this),
      saveDialog_(ExpressionFileRequest(true), this),
      openDialog_(ExpressionFileRequest(false), this) {}

// Whatever FormClose did not get to (an opening that failed half-way) the
// context releases itself.
TFormEditFormula::~TFormEditFormula() = default;

std::int32_t TFormEditFormula::HistoryCursor() const {
  return history_ ? history_->HistoryCursor() : -1;
}

std::int32_t TFormEditFormula::HistoryDepth() const {
  return history_ ? history_->HistoryDepth() : 0;
}

platform::FormHandlers TFormEditFormula::Handlers() {
  return platform::FormHandlers()
      .Add("FormCreate", [this] { FormCreate(); })
      .Add("FormShow", [this] { FormShow(); })
      .Add("FormClose", [this](platform::CloseAction& action) { FormClose(action); })
      .Add("MemoExprChange", [this] { MemoExprChange(); })
      .Add("StringGridSignalListDblClick", [this] { StringGridSignalListDblClick(); })
      .Add("StringGridSignalListEnter", [this] { putFromFuncList_ = false; })
      .Add("ListBoxFuncDblClick", [this] { ListBoxFuncDblClick(); })
      .Add("ListBoxFuncEnter", [this] { putFromFuncList_ = true; })
      .Add("BitBtnPutClick", [this] { BitBtnPutClick(); })
      .Add("BitBtnColorClick", [this] { BitBtnColorClick(); })
      .Add("ApplicationEventsShowHint",
           [this](platform::HintInfo& info) { ApplicationEventsShowHint(info); })
      .Add("MnuContClick", [this] { MnuContClick(); })
      .Add("MnuIndexClick", [this] { MnuIndexClick(); })
      .Add("MnuCancelClick", [this] { MnuCancelClick(); })
      .Add("MnuAboutClick", [this] { MnuAboutClick(); })
      .Add("BitBtnOKClick", [this] { BitBtnOKClick(); })
      .Add("BitBtnLastExpressionClick", [this] { BitBtnLastExpressionClick(); })
      .Add("MnuSaveClick", [this] { MnuSaveClick(); })
      .Add("MnuLoadClick", [this] { MnuLoadClick(); });
}

// ---- Opening and closing ---------------------------------------------------

void TFormEditFormula::FormCreate() {
  SetHelpFile(app::HostDirectory() + "Movaro.hlp");
  putFromFuncList_ = false;
  // The operands, the evaluator with a variable per operand, the value scale.
  signals::MakeSignalOperands(ctx_, plugin::CurrentProcess, &app::ModuleApplication());
  ctx_.ErrorChoice = [this] { return divZero_.ItemIndex(); };
  FillSignalGrid();
  ctx_.Evaluator->Names->Add("PI")->Value = support::Variant::Double(std::numbers::pi);
  ctx_.Evaluator->Names->Add("E")->Value = support::Variant::Double(std::numbers::e);
  SetUnitBoxByValueScale();
  FillFunctionList();
  colorDialog_.SetColor(colorDemo_.Color());
  iniFile_ = std::make_unique<platform::ProfileFile>(app::HostDirectory() + "Evalon.ini");
  history_ = std::make_unique<tExpressionHistory>(*iniFile_);
}

void TFormEditFormula::FillSignalGrid() {
  grid_.SetRowCount(ctx_.SignalCount + 1);
  grid_.SetCell(0, 0, "Обозначение"_w);
  grid_.SetCell(1, 0, "Наименование"_w);
  for (std::int32_t k = 0; k < ctx_.SignalCount; ++k) {
    const signals::tSignalItem& item = *ctx_.SignalItems[static_cast<std::size_t>(k)];
    grid_.SetCell(0, k + 1, item.ShortName);
    grid_.SetCell(1, k + 1, item.LongName);
  }
}

void TFormEditFormula::SetUnitBoxByValueScale() {
  switch (ctx_.ValScaleIndx) {
    case quandle::kQuanta:
      labEdIzm_.SetCaption("&Единицы измерения (кванты)"_w);
      editEdIzm_.SetText("Ед."_w);
      editEdIzm_.SetEnabled(false);
      break;
    case quandle::kPrimary:
      labEdIzm_.SetCaption("&Единицы измерения (первичные)"_w);
      editEdIzm_.SetText("");
      editEdIzm_.SetEnabled(true);
      break;
    case quandle::kSecondary:
      labEdIzm_.SetCaption("&Единицы измерения (вторичные)"_w);
      editEdIzm_.SetText("");
      editEdIzm_.SetEnabled(true);
      break;
    default:
      break;  // the designed caption and an empty, enabled box
  }
}

void TFormEditFormula::FillFunctionList() {
  // NEG, TAN and ARCTAN stay usable but are not offered (TAN and ARCTAN are
  // TG and ARCTG again).
  const std::string hidden = "NEG\rTAN\rARCTAN";
  for (const auto& entry : expr::FunctionTable) {
    const std::string name(entry.Name);
    if (!support::IsLineOf(name, hidden, false)) funcList_.AddItem(support::Capitalize(name));
  }
}

void TFormEditFormula::FormShow() { memoExpr_.Focus(); }

void TFormEditFormula::FormClose(platform::CloseAction& action) {
  static_cast<void>(action);
  if (iniFile_) {
    iniFile_->UpdateFile();
    history_.reset();
    iniFile_.reset();
  }
  signals::ReleaseSignalOperands(ctx_);  // the evaluator, the operands, the time signal
}

// ---- Editing aids ----------------------------------------------------------

void TFormEditFormula::MemoExprChange() {
  // The long name follows until the user edits it.
  if (editName_.Modified()) return;
  editName_.SetText(NameFromExpression(memoExpr_.Text()));
  editName_.SetModified(false);
}

void TFormEditFormula::StringGridSignalListDblClick() {
  std::string text = memoExpr_.Text();
  const auto p = std::min(static_cast<std::size_t>(std::max(memoExpr_.SelStart(), 0)), text.size());
  const std::string name = grid_.Cell(0, grid_.Row());
  text.insert(p, name);
  memoExpr_.SetText(text);
  memoExpr_.Focus();
  memoExpr_.SetSelStart(static_cast<int>(p + name.size()));
}

void TFormEditFormula::ListBoxFuncDblClick() {
  std::string text = memoExpr_.Text();
  const auto p = std::min(static_cast<std::size_t>(std::max(memoExpr_.SelStart(), 0)), text.size());
  if (funcList_.ItemIndex() < 0) return;
  text.insert(p, funcList_.Item(funcList_.ItemIndex()) + "()");
  memoExpr_.SetText(text);
  // Between the parentheses of the first empty pair of the whole text.
  memoExpr_.SetSelStart(static_cast<int>(text.find("()") + 1));
  memoExpr_.Focus();
}

void TFormEditFormula::BitBtnPutClick() {
  if (putFromFuncList_)
    ListBoxFuncDblClick();
  else
    StringGridSignalListDblClick();
  putFromFuncList_ = false;
}

void TFormEditFormula::BitBtnColorClick() {
  if (colorDialog_.Execute()) colorDemo_.SetColor(colorDialog_.Color());
  BringToFront();
}

void TFormEditFormula::ApplicationEventsShowHint(platform::HintInfo& info) {
  // A one-line edit whose text is wider than the box shows the whole text.
  auto* edit = dynamic_cast<platform::Edit*>(info.control);
  if (edit == nullptr) return;
  const std::string text = edit->Text();
  if (MeasureText(text) > edit->Width()) info.text = text;
}

void TFormEditFormula::MnuContClick() {
  platform::CurrentBackend().Help(HelpFile(), platform::HELP_CONTEXT, HelpContext());
}

void TFormEditFormula::MnuIndexClick() {
  platform::CurrentBackend().Help(HelpFile(), platform::HELP_FINDER, 0);
}

void TFormEditFormula::MnuCancelClick() { SetModalResult(platform::ModalResult::Cancel); }

void TFormEditFormula::MnuAboutClick() {
  app::AboutBox(app::ModuleFileName(), app::kAboutElements);
}

// The command's dialog: made for the current process, shown modally, freed.
// The modal result is not looked at: all the dialog does happens inside it.
void OpenFormulaDialog() {
  const auto form = platform::CreateForm<dialog::TFormEditFormula>();
  form->ShowModal();
}

}  // namespace dialog
