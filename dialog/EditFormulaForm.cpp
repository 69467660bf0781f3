// The form of the formula dialog, as data: window, main menu, panels and
// controls with their captions, hints, settings and handlers. The texts are
// the dialog's own, spelled as the users know them.
#include <utility>

#include "dialog/EditFormula.h"
#include "support/Text1251.h"

namespace dialog {

namespace {

using platform::Align;
using platform::ControlDescription;
using platform::EventBinding;
using platform::Key;
using platform::MenuItemDescription;
using platform::TextAlign;

// Context number of the form itself. MnuContClick hands the form's HelpContext() to the help call,
// and the file dialogs take theirs from a separate constant of the same name and value in
// EditFormula.cpp, so a change here has to be repeated there.
constexpr std::uint32_t kHelpContext = 22000;
// Only ListBoxFunc carries this one, so the function list has a help context apart from the
// form's.
constexpr std::uint32_t kFunctionListHelpContext = 22015;
// Used in three places that have to agree: the height of the unit row, the gap above its box, and
// the total height of PanelProperties. With 42 the gap is (42 - 21) / 2 = 10, which leaves 11
// below the 21-high box.
constexpr int kUnitRowHeight = 42;

// The one size argument is read by alignment, because a docked panel needs only the dimension its
// parent does not stretch. PanelActionButtons (Right, 130) gets a width of 130, while PanelExpr
// (Top, 77) gets a height of 77. Fill panels pass 0, which lands in the height.
ControlDescription Panel(std::string name, Align align, int size,
                         std::vector<ControlDescription> children,
                         platform::Bevel bevel = platform::Bevel::None) {
  ControlDescription panel{.name = std::move(name), .align = align,
                           .settings = platform::PanelSettings{.bevelOuter = bevel},
                           .children = std::move(children)};
  if (align == Align::Left || align == Align::Right)
    panel.width = size;
  else
    panel.height = size;
  return panel;
}

// Callers pass a width of 0 for labels docked to the top. The focus control is given by name, as a
// plain string, so renaming a control means changing its label too. Word wrap is asked for only by
// LabEdIzm, whose long caption SetUnitBoxByValueScale replaces when the form is created.
ControlDescription Label(std::string name, std::string caption, Align align, int width,
                         std::string focusControl, TextAlign alignment = TextAlign::Left,
                         std::string hint = {}, bool wordWrap = false) {
  // The fixed height of 13 is also the first term of the height sum in PropertiesPanel; change
  // both together.
  return ControlDescription{
      .name = std::move(name), .caption = std::move(caption), .hint = std::move(hint),
      .width = width, .height = 13, .align = align,
      .settings = platform::LabelSettings{.focusControl = std::move(focusControl),
                                          .wordWrap = wordWrap, .alignment = alignment}};
}

// A control placed at (left, top) of its parent.
ControlDescription At(ControlDescription control, int left, int top) {
  // The control arrives by value, so these writes touch the caller's temporary copy and the result
  // can be used directly inside a list of children. Label has no position arguments of its own,
  // which is why the undocked labels of the colour row pass through here.
  control.left = left;
  control.top = top;
  return control;
}

// The height is always 25, and the panels holding these buttons are sized for that. A width of 0
// is passed for buttons docked to the top or bottom. An empty event list is allowed: BitBtnCansel
// has one and relies on its kind alone.
ControlDescription Button(std::string name, std::string caption, std::string hint, Align align,
                          int width, std::vector<EventBinding> events,
                          platform::ButtonKind kind = platform::ButtonKind::Custom) {
  return ControlDescription{.name = std::move(name), .caption = std::move(caption),
                            .hint = std::move(hint), .width = width, .height = 25,
                            .align = align, .events = std::move(events),
                            .settings = platform::ButtonSettings{.kind = kind}};
}

// The label comes first so that it sits above the memo; 13 + 60 takes 73 of the 77 units. With
// wantReturns off, plain Enter does not break the line, hence the Ctrl+Enter note in the hint. In
// such split literals the suffix on the last piece applies to the whole joined string.
ControlDescription ExpressionPanel() {
  return Panel("PanelExpr", Align::Top, 77,
               {Label("LabFormula", "&Выражение"_w, Align::Top, 0, "MemoExpr", TextAlign::Center),
                ControlDescription{
                    .name = "MemoExpr",
                    .hint = "Введите выражение (4 действия, скобки, стандартные функции). "
                            "Ctrl+Enter - навая строка)"_w,
                    .height = 60, .align = Align::Top,
                    .events = {{"OnChange", "MemoExprChange"}},
                    .settings = platform::MemoSettings{.scrollBars = platform::ScrollBars::Vertical,
                                                       .wantReturns = false}}});
}

// The two rows are a heading and one blank line, just a start: FillSignalGrid sets SignalCount + 1
// rows and writes the headings. Column 0 has to remain the short name, since a double click
// inserts that cell of the current row into the expression. The OnEnter handler clears
// putFromFuncList_, so BitBtnPut afterwards takes from this grid.
ControlDescription SignalPanel() {
  return Panel(
      "PanelSignals", Align::Right, 266,
      {Label("LabSignalList", "В&ыбор сигналов"_w, Align::Top, 0, "StringGridSignalList",
             TextAlign::Center),
       ControlDescription{
           .name = "StringGridSignalList",
           .hint = "Выбор обозначения сигнала для занесения его в выражение"_w,
           .align = Align::Fill,
           .color = platform::ColorSpec::ButtonFace(),
           .events = {{"OnDblClick", "StringGridSignalListDblClick"},
                      {"OnEnter", "StringGridSignalListEnter"}},
           .settings = platform::GridSettings{.colCount = 2, .rowCount = 2, .fixedCols = 0,
                                              .fixedRows = 1, .colWidths = {84, 170},
                                              .rowHeight = 24, .rowSelect = true,
                                              .gridLines = true, .colSizing = true}}},
      platform::Bevel::Lowered);
}

// Name, unit, colour and position, error choice with the two buttons.
ControlDescription PropertiesPanel() {
  using platform::kAnchorLeft;
  using platform::kAnchorRight;
  using platform::kAnchorTop;
  // The label is docked left and the edit fills what remains, so the edit grows with the window.
  // MemoExprChange keeps writing the expression into this edit until the user modifies it.
  ControlDescription nameRow = Panel(
      "PanelSgnNameLong", Align::Top, 25,
      {Label("LabSgnNameLong", "&Имя "_w, Align::Left, 100, "EditSgnNameLong", TextAlign::Right),
       ControlDescription{.name = "EditSgnNameLong",
                          .hint = "Введите полное наименование вычисляемого сигнала "_w,
                          .width = 210, .height = 21, .align = Align::Fill,
                          .settings = platform::EditSettings{}}});
  // Three lines of room for the unit label, whose caption names the value
  // scale ("Единицы измерения (первичные)"); the box keeps one line's height, in the middle.
  ControlDescription unitRow = Panel(
      "PanelEdIzm", Align::Top, kUnitRowHeight,
      {Label("LabEdIzm", "&Единицы измерения (первичные СИ)"_w, Align::Left, 100, "EditEdIzm",
             TextAlign::Right, {}, true),
       Panel("PanelEdIzmBox", Align::Fill, 0,
             {Panel("PanelEdIzmGap", Align::Top, (kUnitRowHeight - 21) / 2, {}),
              ControlDescription{.name = "EditEdIzm",
                                 .hint = "Введите единицы измерения вычисляеиого сигнала"_w,
                                 .width = 210, .height = 21, .align = Align::Top,
                                 .settings = platform::EditSettings{}}})});
  // Shared by the swatch and the button, which both run BitBtnColorClick: the swatch on a double
  // click, the button on a single one. The swatch holds the chosen colour, and FormCreate seeds
  // the colour dialog from it, so white is the starting choice in both.
  const std::string colorHint = "Цвет графика вычисляемого сигнала"_w;
  // This row is laid out by coordinates, so widening one control means shifting those to its
  // right: the swatch ends at 36 + 26 = 62, the button runs from 66 to 91, the position label from
  // 100 to 150, and the spin box starts at 160. Anchored on both sides, the spin box alone
  // stretches with the row.
  ControlDescription colorRow = Panel(
      "PanelColor", Align::Top, 29,
      {At(Label("LabColor", "&Цвет"_w, Align::None, 30, "BitBtnColor"), 0, 6),
       ControlDescription{.name = "LabColorDemo", .hint = colorHint, .left = 36, .top = 2,
                          .width = 26, .height = 25,
                          .events = {{"OnDblClick", "BitBtnColorClick"}},
                          .settings = platform::SwatchSettings{.color = platform::kWhite}},
       ControlDescription{.name = "BitBtnColor", .caption = ",,,", .hint = colorHint,
                          .left = 66, .top = 2, .width = 25, .height = 25,
                          .events = {{"OnClick", "BitBtnColorClick"}},
                          .settings = platform::ButtonSettings{}},
       At(Label("LabPosition", "По&зиция"_w, Align::None, 50, "SpinEditPos"), 100, 6),
       ControlDescription{
           .name = "SpinEditPos",
           .hint = "Номер позиции вычисляемого сигнала среди других сигналов (сверху)"_w,
           .left = 160, .top = 2, .width = 80, .height = 22,
           .anchors = kAnchorLeft | kAnchorTop | kAnchorRight,
           .settings = platform::SpinSettings{.minValue = 0, .maxValue = 1000000, .value = 0}}});
  // The order of the radio items carries meaning: ErrorChoice returns ItemIndex to the evaluator,
  // so 0 stands for reporting the error and 1, the preset, for a zero result. The two buttons dock
  // to opposite edges and use 50 of the 58 units, which leaves a gap of 8.
  ControlDescription actionRow = Panel(
      "PanelActions", Align::Top, 58,
      {ControlDescription{
           .name = "RadioGroupDivZero", .caption = "При ошибке"_w,
           .hint = "Действия, если при вычислении сигнала встретится недопустимая операция, "
                   "например, деление на 0, кв. корень или логарифм из отрицательного числа "
                   "и т.п."_w,
           .width = 130, .align = Align::Left,
           .settings = platform::RadioSettings{.items = {"Сообщить"_w, "Результат = 0 "_w},
                                               .itemIndex = 1}},
       Panel("PanelActionButtons", Align::Right, 130,
             {Button("BitBtnLastExpression", "&Прошлое выраж."_w,
                     "Восстановить выражение и параметры сигнала, заданные в прошлый раз"_w,
                     Align::Top, 0, {{"OnClick", "BitBtnLastExpressionClick"}}),
              Button("BitBtnPut", "&Занести обоз."_w,
                     "Занести обозначение выбранного сигнала или функции в выражение"_w,
                     Align::Bottom, 0, {{"OnClick", "BitBtnPutClick"}})})});
  // The sum is the caption label plus the four rows, 13 + 25 + 42 + 29 + 58 = 167. A row that
  // changes height needs its term changed too, or the last row is cut short or leaves a gap. The
  // rows are listed in the order they stack, and the locals are spent once moved.
  return Panel("PanelProperties", Align::Bottom, 13 + 25 + kUnitRowHeight + 29 + 58,
               {Label("LabCalcSgnProperties", "Свойства вычисленного сигнала"_w, Align::Top, 0,
                      {}),
                std::move(nameRow), std::move(unitRow), std::move(colorRow),
                std::move(actionRow)});
}

// The label takes the top and the properties the bottom, and the list fills what is left between
// them. The list has no items here; FillFunctionList adds them when the form is created.
ControlDescription FunctionPanel() {
  // One text for both the label and the list, so the hint is the same over either.
  const std::string hint = "Выбор стандартной функции для ввода"_w;
  return Panel(
      "PanelFunctions", Align::Fill, 0,
      {Label("LabFuncList", "Вы&бор функций"_w, Align::Top, 0, "ListBoxFunc", TextAlign::Center,
             hint),
       PropertiesPanel(),
       ControlDescription{.name = "ListBoxFunc", .hint = hint, .align = Align::Fill,
                          .helpContext = kFunctionListHelpContext,
                          .color = platform::ColorSpec::ButtonFace(),
                          .events = {{"OnDblClick", "ListBoxFuncDblClick"},
                                     {"OnEnter", "ListBoxFuncEnter"}},
                          .settings = platform::ListSettings{.columns = 3, .itemHeight = 13}}});
}

// Accepting has both a kind and a handler, since BitBtnOKClick has to evaluate before the dialog
// may close. Cancelling by button has no handler, whereas the menu's cancel item goes through
// MnuCancelClick, which sets the modal result itself.
ControlDescription ButtonPanel() {
  return Panel("PanelButtons", Align::Bottom, 28,
               {Button("BitBtnOK", "&Принять"_w,
                       "Произвести вычисление и вставить вычисленный сигнал"_w, Align::Left, 100,
                       {{"OnClick", "BitBtnOKClick"}}, platform::ButtonKind::OK),
                Button("BitBtnCansel", "&Отменить"_w, "Отменить вычисление сигнала"_w,
                       Align::Right, 100, {}, platform::ButtonKind::Cancel)});
}

// The handler is a name matched at run time against the table in TFormEditFormula::Handlers, so
// the compiler does not notice a misspelling. An empty ShortCut{} means the item has no key.
MenuItemDescription Item(std::string name, std::string caption, platform::ShortCut shortCut,
                         std::string handler) {
  return MenuItemDescription{.name = std::move(name), .caption = std::move(caption),
                             .shortCut = shortCut,
                             .events = {{"OnClick", std::move(handler)}}};
}

platform::MainMenuDescription MainMenu() {
  using platform::ShortCut;
  // Several items name the same handlers as the buttons, so F9 and BitBtnOK, or F4 and
  // BitBtnLastExpression, run the same code. F4 and Alt+F4 differ only in the modifier, yet one
  // restores the last expression and the other cancels. With autoHotkeys off, the accelerator
  // letters stay as marked in the captions.
  return platform::MainMenuDescription{
      .name = "MainMenu1",
      .autoHotkeys = false,
      .menus = {
          MenuItemDescription{
              .name = "MnuFile", .caption = "&Файл"_w,
              .items = {Item("MnuSave", "&Сохранить"_w, ShortCut{Key::F3}, "MnuSaveClick"),
                        Item("MnuLoad", "&Загрузить"_w, ShortCut{Key::F2}, "MnuLoadClick"),
                        Item("MnuLast", "Прошлое в&ыраж."_w, ShortCut{Key::F4},
                             "BitBtnLastExpressionClick"),
                        platform::MenuSeparator(),
                        Item("MnuOK", "&Принять"_w, ShortCut{Key::F9}, "BitBtnOKClick"),
                        Item("MnuCancel", "&Отменить"_w, ShortCut{Key::F4, platform::kAlt},
                             "MnuCancelClick")}},
          MenuItemDescription{
              .name = "MnuHelp", .caption = "&?",
              .items = {Item("MnuCont", "&Содержание"_w, ShortCut{Key::F1}, "MnuContClick"),
                        Item("MnuIndex", "&Индекс"_w, ShortCut{}, "MnuIndexClick"),
                        platform::MenuSeparator(),
                        Item("MnuAbout", "&О программе"_w, ShortCut{}, "MnuAboutClick")}}}};
}

}  // namespace

// Builds the data afresh on each call; the form's constructor passes it to platform::Form together
// with Handlers(). The constructor then fetches controls by name and type, such as
// Get<platform::Memo>("MemoExpr"), so a control's name and its kind of settings here have to match
// the references bound there.
platform::FormDescription EditFormulaDescription() {
  // The minimum size equals the starting size, so the window can only grow. The expression panel
  // docks to the top and the buttons to the bottom before PanelMain fills the rest; inside it the
  // signal list keeps its 266 units of width and the function side takes up any widening.
  return platform::FormDescription{
      .name = "FormEditFormula",
      .caption = "Задание выражения для вычичсляемого сигнала"_w,
      .width = 590,
      .height = 409,
      .minWidth = 590,
      .minHeight = 409,
      .position = platform::FormPosition::ScreenCenter,
      .borderStyle = platform::BorderStyle::Sizeable,
      .font = platform::DialogFont(),
      .helpContext = kHelpContext,
      .showHint = true,
      .events = {{"OnCreate", "FormCreate"}, {"OnShow", "FormShow"}, {"OnClose", "FormClose"}},
      .applicationEvents = {{"OnShowHint", "ApplicationEventsShowHint"}},
      .mainMenu = MainMenu(),
      .controls = {ExpressionPanel(), ButtonPanel(),
                   Panel("PanelMain", Align::Fill, 0, {SignalPanel(), FunctionPanel()})}};
}

}  // namespace dialog
