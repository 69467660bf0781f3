/*
 * Describes a test form as plain data and binds the handler names in that data to lambdas that
 * note what happened. The description pairs an event with a name, and Handlers() registers a
 * lambda under the same name, so the strings on both sides must match. The lambdas leave their
 * trace in a log and counters that a test reads afterwards. On the other side, the scripted user
 * gives the test's script a driver when a modal form opens, and answers file and colour dialogs
 * from queues that are used up front to back.
 */
#include "FormTestSupport.h"

#include <stdexcept>

#include "support/Text1251.h"

namespace formtest {

using namespace platform;

// The menu item MnuOK and the button BitBtnOK both name BitBtnOKClick, so the two ways of
// accepting run the same handler. BitBtnCansel names no handler and has only its Cancel kind,
// while MnuCancel has one that sets the modal result. Handlers() looks up MemoExpr, ListBoxFunc
// and Grid by name, so renaming one of them here needs the same change there.
FormDescription DemoDescription() {
  // Designated initialisers must follow the order in which the members are declared, so a new
  // entry goes where its member stands in the struct, not simply at the end.
  return FormDescription{
      .name = "FormDemo",
      .caption = "Демонстрация"_w,
      .minWidth = 590,
      .minHeight = 409,
      .helpContext = 22000,
      .events = {{"OnShow", "FormShow"}, {"OnClose", "FormClose"}, {"OnCreate", "FormCreate"}},
      .applicationEvents = {{"OnShowHint", "ApplicationEventsShowHint"}},
      .mainMenu =
          {.name = "MainMenu1",
           .menus = {MenuItemDescription{
               .name = "MnuFile",
               .caption = "&Файл"_w,
               .items = {MenuItemDescription{.name = "MnuOK",
                                             .caption = "&Принять"_w,
                                             .shortCut = {Key::F9},
                                             .events = {{"OnClick", "BitBtnOKClick"}}},
                         MenuItemDescription{.name = "MnuCancel",
                                             .caption = "&Отменить"_w,
                                             .shortCut = {Key::F4, kAlt},
                                             .events = {{"OnClick", "MnuCancelClick"}}},
                         MenuSeparator(),
                         MenuItemDescription{.name = "MnuOff",
                                             .caption = "Выкл"_w,
                                             .shortCut = {Key::F3},
                                             .enabled = false,
                                             .events = {{"OnClick", "MnuOffClick"}}}}}}},
      .controls = {
          ControlDescription{.name = "MemoExpr",
                             .hint = "Введите выражение"_w,
                             .height = 60,
                             .align = Align::Top,
                             .events = {{"OnChange", "MemoExprChange"}},
                             .settings = MemoSettings{.scrollBars = ScrollBars::Vertical,
                                                      .wantReturns = false}},
          ControlDescription{
              .name = "PanelBottom",
              .height = 28,
              .align = Align::Bottom,
              .settings = PanelSettings{},
              .children =
                  {ControlDescription{.name = "BitBtnOK",
                                      .caption = "&Принять"_w,
                                      .events = {{"OnClick", "BitBtnOKClick"}},
                                      .settings = ButtonSettings{.kind = ButtonKind::OK}},
                   ControlDescription{.name = "BitBtnCansel",
                                      .caption = "&Отменить"_w,
                                      .settings = ButtonSettings{.kind = ButtonKind::Cancel}},
                   ControlDescription{.name = "BitBtnBoom",
                                      .caption = "&Сбой"_w,
                                      .events = {{"OnClick", "BitBtnBoomClick"}},
                                      .settings = ButtonSettings{}}}},
          ControlDescription{.name = "LabName",
                             .caption = "&Имя "_w,
                             .settings = LabelSettings{.focusControl = "EditName",
                                                       .alignment = TextAlign::Right}},
          ControlDescription{.name = "EditName",
                             .hint = "Полное имя"_w,
                             .width = 100,
                             .anchors = kAnchorLeft | kAnchorTop | kAnchorRight,
                             .events = {{"OnChange", "EditNameChange"}},
                             .settings = EditSettings{}},
          ControlDescription{.name = "SpinEditPos",
                             .settings = SpinSettings{.minValue = 0, .maxValue = 1000000}},
          ControlDescription{.name = "RadioGroupDivZero",
                             .caption = "При ошибке"_w,
                             .settings = RadioSettings{.items = {"Сообщить"_w, "Результат = 0 "_w},
                                                       .itemIndex = 1}},
          ControlDescription{.name = "LabColorDemo",
                             .hint = "Цвет"_w,
                             .width = 26,
                             .height = 25,
                             .events = {{"OnDblClick", "BitBtnColorClick"}},
                             .settings = SwatchSettings{.color = kWhite}},
          ControlDescription{.name = "ListBoxFunc",
                             .helpContext = 22015,
                             .color = ColorSpec::ButtonFace(),
                             .events = {{"OnDblClick", "ListBoxFuncDblClick"},
                                        {"OnEnter", "ListBoxFuncEnter"}},
                             .settings = ListSettings{.columns = 3, .items = {"Abs", "Sin"}}},
          ControlDescription{.name = "Grid",
                             .events = {{"OnDblClick", "GridDblClick"}, {"OnEnter", "GridEnter"}},
                             .settings = GridSettings{.colCount = 2,
                                                      .rowCount = 3,
                                                      .fixedCols = 0,
                                                      .fixedRows = 1,
                                                      .colWidths = {84, 170},
                                                      .rowSelect = true}},
      }};
}

// Delegates, so that both ways of building the form attach the same handlers.
DemoForm::DemoForm() : DemoForm(DemoDescription()) {}

// Lets a test pass a changed copy of DemoDescription(). Event entries in it should use names that
// Handlers() registers.
DemoForm::DemoForm(FormDescription description) : Form(std::move(description), Handlers()) {}

// The lambdas capture this, so they stay tied to this one object: a copied or moved form would
// carry handlers that still write to the old form's log.
FormHandlers DemoForm::Handlers() {
  return FormHandlers()
      .Add("FormCreate", [this] { log.push_back("create"); })
      .Add("FormShow", [this] { log.push_back("show"); })
      .Add("FormClose",
           [this](CloseAction& action) {
             // Logged before the refusal is decided, so one refused close followed by a successful
             // one leaves "close" in the log twice.
             log.push_back("close");
             // The flag clears itself, so the next attempt goes through and the form can still be
             // left. When nothing is refused, action keeps the value it came in with.
             if (refuseClose) {
               refuseClose = false;
               action = CloseAction::None;
             }
           })
      .Add("BitBtnOKClick",
           [this] {
             // Counted and logged before onAccept runs, so the accept is on record even if the
             // extra work throws.
             ++accepts;
             log.push_back("accept");
             // Calling an empty std::function throws, hence the test.
             if (onAccept) onAccept();
             // Comes last, so None also replaces a result that onAccept may have set.
             if (keepOpenOnAccept) SetModalResult(ModalResult::None);
           })
      .Add("MnuCancelClick", [this] { SetModalResult(ModalResult::Cancel); })
      .Add("MnuOffClick", [this] { log.push_back("off"); })
      .Add("BitBtnBoomClick", [this] {
        // Logged before the throw, which lets a test tell that the handler was reached.
        log.push_back("boom");
        throw std::runtime_error("Сбой обработчика"_w);
      })
      .Add("MemoExprChange",
           [this] {
             // Logs the text as it is when the event is handled: two changes that leave A and then
             // AB give "memo:A" and "memo:AB".
             ++memoChanges;
             log.push_back("memo:" + Get<Memo>("MemoExpr").Text());
           })
      .Add("EditNameChange", [this] { ++editChanges; })
      .Add("BitBtnColorClick", [this] { log.push_back("color"); })
      .Add("ListBoxFuncDblClick",
           [this] { log.push_back("list:" + std::to_string(Get<ListBox>("ListBoxFunc").ItemIndex())); })
      .Add("ListBoxFuncEnter", [this] { log.push_back("enter:list"); })
      .Add("GridDblClick",
           [this] {
             // Takes column 0 of the current row, whichever column was clicked. With one fixed row
             // out of three, the rows below the heading are 1 and 2.
             auto& grid = Get<StringGrid>("Grid");
             log.push_back("grid:" + grid.Cell(0, grid.Row()));
           })
      .Add("GridEnter", [this] { log.push_back("enter:grid"); })
      .Add("ApplicationEventsShowHint", [this](HintInfo& info) {
        // The edit shows its whole text when the text does not fit.
        auto* edit = dynamic_cast<Edit*>(info.control);
        // The cast gives null for other kinds of control and for a null pointer, and info.text
        // then stays as it came. With the edit 100 wide, a text measuring 120 replaces the hint,
        // while one measuring exactly 100 does not.
        if (edit != nullptr && MeasureText(edit->Text()) > edit->Width()) info.text = edit->Text();
      });
}

// The same script runs for each modal form that opens, so a test whose form opens another must
// tell them apart inside the script. The driver is a local, so the script must not keep a
// reference to it after returning.
void ScriptedUser::OnModalForm(Form& form) {
  if (!script) return;
  headless::FormDriver driver(form);
  script(driver);
}

// The request is stored first, so a test can inspect it even when the answer is to cancel. path is
// written only when the result is true. With "a.txt" and "" queued, the first call returns a.txt,
// the second uses up the empty entry and cancels, and the third cancels because the queue is
// empty.
bool ScriptedUser::AnswerFileDialog(const FileDialogRequest& request, std::string& path) {
  fileRequests.push_back(request);
  if (fileAnswers.empty()) return false;
  // Has to be a copy: front() returns a reference, and the erase below would leave it without the
  // answer.
  const std::string answer = fileAnswers.front();
  fileAnswers.erase(fileAnswers.begin());
  if (answer.empty()) return false;
  path = answer;
  return true;
}

// Unlike the file queue, no entry here stands for cancel: a queued 0 is a chosen colour like the
// rest. To cancel, the queue must be empty at that moment, and colour is then left untouched.
bool ScriptedUser::AnswerColorDialog(std::uint32_t& colour) {
  if (colorAnswers.empty()) return false;
  colour = colorAnswers.front();
  colorAnswers.erase(colorAnswers.begin());
  return true;
}

}  // namespace formtest
