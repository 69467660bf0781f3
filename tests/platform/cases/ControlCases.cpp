/*
 * Plays a user working on one fixed form and checks what the controls and their handlers do. The
 * table pairs a name with a function that gets a Bench; through it the function types, clicks and
 * presses keys, then inspects the controls of the CaseForm behind it. The form's handlers only
 * count their runs, or also throw when told to, so a case can tell both that an event ran and how
 * often. The cases count from zero and rely on the form's initial state, so each needs a newly
 * built form. Their numbers follow from the form's description: a changed limit, range, item list
 * or control order there changes expected results here.
 */
#include "tests/platform/cases/ControlCases.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/Text1251.h"

namespace controlcases {

using namespace platform;
using support::operator""_w;

namespace {

// Every control at its own place, so a toolkit's clicks hit what they aim at.
ControlDescription At(ControlDescription d, int left, int top, int width, int height) {
  d.left = left;
  d.top = top;
  d.width = width;
  d.height = height;
  return d;
}

// The cases depend on details of this form: MnuOff starts disabled, Edit takes five typed
// characters, Memo does not take a plain Enter, Spin runs from 0 to 10 in steps of 2, Grid selects
// whole rows while Cells does not, and the order of the controls is the order in which Tab visits
// them.
FormDescription CaseDescription() {
  const auto item = [](std::string name, std::string caption, ShortCut shortCut, bool enabled,
                       std::string handler) {
    return MenuItemDescription{.name = std::move(name), .caption = std::move(caption),
                               .shortCut = shortCut, .enabled = enabled,
                               .events = {{"OnClick", std::move(handler)}}};
  };
  // The handler names in the events have to match those that Handlers() adds, since only these are
  // counted. Controls refer to each other by name as well: LabEdit passes its accelerator on to
  // "Edit".
  return FormDescription{
      .name = CaseForm::kName,
      .caption = "Случаи"_w,
      .width = 600,
      .height = 420,
      .borderStyle = BorderStyle::Dialog,
      .mainMenu = {.name = "Menu",
                   .menus = {MenuItemDescription{
                       .name = "MnuFile", .caption = "&Файл"_w,
                       .items = {item("MnuRun", "&Выполнить"_w, {Key::F9}, true, "RunClick"),
                                 MenuSeparator(),
                                 item("MnuOff", "Выкл"_w, {Key::F3}, false, "OffClick")}}}},
      .controls = {
          At({.name = "Grid", .hint = "Сигналы"_w,
              .events = {{"OnDblClick", "GridDblClick"}, {"OnEnter", "GridEnter"}},
              .settings = GridSettings{.colCount = 2, .rowCount = 3, .fixedCols = 0, .fixedRows = 1,
                                       .colWidths = {80, 100}, .rowHeight = 20, .rowSelect = true}},
             10, 10, 200, 90),
          At({.name = "Cells",
              .settings = GridSettings{.colCount = 3, .rowCount = 4, .fixedCols = 1, .fixedRows = 1,
                                       .defaultColWidth = 60, .rowHeight = 20}},
             220, 10, 200, 110),
          At({.name = "List", .events = {{"OnDblClick", "ListDblClick"}},
              .settings = ListSettings{.items = {"Abs", "Sin", "Cos"}}},
             10, 130, 200, 60),
          At({.name = "Radio", .caption = "Выбор"_w, .events = {{"OnClick", "RadioClick"}},
              .settings = RadioSettings{.items = {"Один"_w, "Два"_w, "Три"_w}, .itemIndex = 0}},
             220, 130, 200, 80),
          At({.name = "Memo", .hint = "Выражение"_w, .events = {{"OnChange", "MemoChange"}},
              .settings = MemoSettings{.scrollBars = ScrollBars::Vertical, .wantReturns = false}},
             10, 220, 300, 60),
          At({.name = "LabEdit", .caption = "&Имя"_w,
              .settings = LabelSettings{.focusControl = "Edit"}},
             10, 292, 40, 16),
          At({.name = "Edit", .events = {{"OnChange", "EditChange"}},
              .settings = EditSettings{.maxLength = 5}},
             50, 290, 120, 22),
          At({.name = "ReadOnly", .text = "abc", .settings = EditSettings{.readOnly = true}}, 180, 290,
             80, 22),
          At({.name = "Spin", .events = {{"OnChange", "SpinChange"}},
              .settings = SpinSettings{.minValue = 0, .maxValue = 10, .increment = 2}},
             270, 290, 80, 22),
          At({.name = "Swatch",
              .events = {{"OnClick", "SwatchClick"}, {"OnDblClick", "SwatchDblClick"}},
              .settings = SwatchSettings{}},
             360, 290, 26, 25),
          At({.name = "OK", .caption = "Принять"_w, .events = {{"OnClick", "OkClick"}},
              .settings = ButtonSettings{.kind = ButtonKind::OK}},
             10, 340, 90, 26),
          At({.name = "Cancel", .caption = "Отменить"_w,
              .settings = ButtonSettings{.kind = ButtonKind::Cancel}},
             110, 340, 90, 26),
          At({.name = "Other", .caption = "&Другая"_w, .events = {{"OnClick", "OtherClick"}},
              .settings = ButtonSettings{}},
             210, 340, 90, 26),
      }};
}

// The current cell stays a cell the user can select, whatever the shape.
void ExpectSelectableCurrentCell(const StringGrid& grid) {
  // The selectable rows run from FixedRows() to RowCount() - 1: for three rows with one fixed,
  // that is 1 and 2. Columns follow the same rule.
  EXPECT_GE(grid.Row(), grid.FixedRows());
  EXPECT_LT(grid.Row(), grid.RowCount());
  EXPECT_GE(grid.Col(), grid.FixedCols());
  EXPECT_LT(grid.Col(), grid.ColCount());
}

void TextBoxesRefuseTheUserWhereTheyMust(Bench& b) {
  CaseForm& f = b.Form();
  auto& edit = f.Get<Edit>("Edit");
  // The program is not limited by the length the user may type.
  edit.SetText("abcdefg");
  EXPECT_EQ(edit.Text(), "abcdefg");
  edit.SetText("abc");
  // Moves the caret behind "abc", so the typed letters are appended. With a limit of five, x and y
  // still fit and z is refused.
  edit.SetSelStart(3);
  b.Type("Edit", "xyz");
  EXPECT_EQ(edit.Text(), "abcxy");
  EXPECT_EQ(edit.SelStart(), 5);
  EXPECT_EQ(f.Runs("EditChange"), 4);  // two set, two typed; the refused key none

  b.Type("ReadOnly", "q");
  EXPECT_EQ(f.Get<Edit>("ReadOnly").Text(), "abc");

  auto& memo = f.Get<Memo>("Memo");
  memo.SetText("U1");
  memo.SetEnabled(false);
  b.Type("Memo", "x");
  EXPECT_EQ(memo.Text(), "U1");
  // The one run comes from SetText, before the memo was disabled; the key typed afterwards changed
  // nothing and so ran nothing.
  EXPECT_EQ(f.Runs("MemoChange"), 1);
}

// The entries keep no state: the lambdas capture nothing, and what a case changes lives in the
// form its Bench holds.
const std::vector<Case> kCases = {
    {"EditTypingSetsModifiedAndEachChangeRunsOnChangeOnce",
     [](Bench& b) {
       CaseForm& f = b.Form();
       auto& edit = f.Get<Edit>("Edit");
       // Text set by the program leaves Modified false and the caret at 0, which is why the x
       // typed next lands in front and gives "xab".
       edit.SetText("ab");
       EXPECT_FALSE(edit.Modified());
       EXPECT_EQ(edit.SelStart(), 0);
       b.Type("Edit", "x");
       EXPECT_EQ(edit.Text(), "xab");
       EXPECT_TRUE(edit.Modified());
       EXPECT_EQ(edit.SelStart(), 1);
       EXPECT_EQ(f.Runs("EditChange"), 2);
       // Setting the text over typed text clears Modified again and counts as one change, from
       // "xab" to "ab".
       edit.SetText("ab");
       edit.SetText("ab");  // the same text: no change
       EXPECT_FALSE(edit.Modified());
       EXPECT_EQ(f.Runs("EditChange"), 3);
       // PressKey goes to the control that has the focus, here still Edit after the typing. End
       // puts the caret behind the b, and Backspace removes it.
       b.PressKey(Key::End);
       b.PressKey(Key::Backspace);
       EXPECT_EQ(edit.Text(), "a");
       EXPECT_EQ(f.Runs("EditChange"), 4);
     }},
    {"TextBoxesRefuseTheUserWhereTheyMust", TextBoxesRefuseTheUserWhereTheyMust},
    {"MemoEnterPressesTheDefaultButtonCtrlEnterBreaksTheLine",
     [](Bench& b) {
       CaseForm& f = b.Form();
       auto& memo = f.Get<Memo>("Memo");
       b.Type("Memo", "ab");
       b.PressKey(Key::Left);
       EXPECT_EQ(memo.SelStart(), 1);
       // The break is stored as the two characters \r\n, so the caret goes from 1 to 3, yet it
       // counts as a single change: a, b and the break make three.
       b.PressKey(Key::Enter, kCtrl);
       EXPECT_EQ(memo.Text(), "a\r\nb");
       EXPECT_EQ(memo.SelStart(), 3);
       EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"a", "b"}));
       EXPECT_EQ(f.Runs("MemoChange"), 3);
       EXPECT_EQ(f.Runs("OkClick"), 0);
       // The memo is described with wantReturns false, so a plain Enter passes it by and presses
       // the default button, which closes the form.
       b.PressKey(Key::Enter);
       EXPECT_EQ(memo.Text(), "a\r\nb");
       EXPECT_EQ(f.Runs("OkClick"), 1);
       EXPECT_FALSE(f.Showing());
       EXPECT_EQ(f.GetModalResult(), ModalResult::OK);
     }},
    {"CaretAndSelectionAreClampedIntoTheText",
     [](Bench& b) {
       auto& memo = b.Form().Get<Memo>("Memo");
       memo.SetText("a\r\nbc");
       // CR LF counts as two characters, so "a\r\nbc" has length 5, and 9 is cut to that.
       memo.SetSelStart(9);
       EXPECT_EQ(memo.SelStart(), 5);
       memo.SetSelStart(-2);
       EXPECT_EQ(memo.SelStart(), 0);
       memo.SetSelStart(3);
       // From position 3 only "bc" is left, so a length of 9 becomes 2.
       memo.SetSelLength(9);
       EXPECT_EQ(memo.SelLength(), 2);
       EXPECT_EQ(memo.SelText(), "bc");
       // A lone line feed the program sets stays as it is, and no line break.
       memo.SetText("x\ny");
       EXPECT_EQ(memo.Text(), "x\ny");
       EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"x\ny"}));
       memo.SetSelStart(2);
       EXPECT_EQ(memo.SelText(), "");
       b.Focus("Memo");
       b.PressKey(Key::End);
       EXPECT_EQ(memo.SelStart(), 3);
     }},
    {"SpinEditStepsWithinItsRangeAndKeepsWhatWasTyped",
     [](Bench& b) {
       CaseForm& f = b.Form();
       auto& spin = f.Get<SpinEdit>("Spin");
       EXPECT_EQ(spin.Text(), "0");
       // The program's values are limited to the range 0 to 10 as well. Each of these two calls
       // changes the text, hence two runs of SpinChange.
       spin.SetValue(11);
       EXPECT_EQ(spin.Text(), "10");
       spin.SetValue(-1);
       EXPECT_EQ(spin.Text(), "0");
       EXPECT_EQ(f.Runs("SpinChange"), 2);
       b.Focus("Spin");
       b.PressKey(Key::Up);
       EXPECT_EQ(spin.Value(), 2);
       // Four of the six presses change the value, 4, 6, 8 and 10; the last two are stopped at the
       // maximum. With the two set values and the first press that makes seven runs.
       for (int i = 0; i < 6; ++i) b.PressKey(Key::Up);
       EXPECT_EQ(spin.Text(), "10");
       EXPECT_EQ(f.Runs("SpinChange"), 7);  // the last steps at the top change nothing
       b.PressKey(Key::Down);
       EXPECT_EQ(spin.Text(), "8");
       EXPECT_EQ(spin.SelStart(), 1);  // the caret after the new value
       // Typed text is not corrected on the spot: the box keeps "8x", and only Value() has to
       // settle for a number.
       b.Type("Spin", "x");
       EXPECT_EQ(spin.Text(), "8x");
       EXPECT_EQ(spin.Value(), 0);  // no integer: the minimum
       EXPECT_TRUE(spin.Modified());
     }},
    {"GridRowCountBelowTheFixedRowsLeavesOneRowToSelect",
     [](Bench& b) {
       auto& grid = b.Form().Get<StringGrid>("Grid");
       grid.SetCell(0, 0, "Обозначение"_w);
       grid.SetCell(0, 1, "U1");
       grid.SetCell(0, 2, "T");
       // Starts on the last row, so that the first step, down to two rows, has to pull the current
       // row back from 2 to 1.
       grid.SetRow(2);
       struct Step {
         int set;
         int rows;
         int fixedRows;
         int row;
       };
       // At or below the fixed rows the fixed rows give way, as the
       // platform's grid does; never fewer than one row.
       const Step steps[] = {{2, 2, 1, 1}, {1, 1, 0, 0}, {0, 1, 0, 0}, {-3, 1, 0, 0}, {4, 4, 0, 0}};
       // Once the fixed row has given way it does not return: after growing to four rows
       // FixedRows() is still 0. With the count at 1 the only row left is row 0, and it becomes
       // the current one.
       for (const Step& s : steps) {
         SCOPED_TRACE("SetRowCount(" + std::to_string(s.set) + ")");
         grid.SetRowCount(s.set);
         EXPECT_EQ(grid.RowCount(), s.rows);
         EXPECT_EQ(grid.FixedRows(), s.fixedRows);
         EXPECT_EQ(grid.Row(), s.row);
         ExpectSelectableCurrentCell(grid);
         // Checked after each step, so a view that missed one change of shape is noticed before
         // the next change hides it.
         b.ExpectViewsShowTheModel();
       }
       // The cells that remained kept their texts; the new ones are empty.
       EXPECT_EQ(grid.Cell(0, 0), "Обозначение"_w);
       // Row 1 held "U1" until the grid shrank to one row. Growing again does not bring the text
       // back.
       EXPECT_EQ(grid.Cell(0, 1), "");
       // Reading outside the grid gives an empty text, while the write to row 4 below, the first
       // one past the end, throws.
       EXPECT_EQ(grid.Cell(0, 9), "");
       EXPECT_THROW(grid.SetCell(0, 4, "x"), std::out_of_range);
       // Now row 0 is a row the user can choose.
       b.ClickCell("Grid", 0, 2);
       // The click on row 2 before this one moves the current row away from 0; without it the
       // check would pass even if clicks on row 0 did nothing.
       b.ClickCell("Grid", 1, 0);
       EXPECT_EQ(grid.Row(), 0);
     }},
    {"GridColCountBelowTheFixedColumnsLeavesOneColumnToSelect",
     [](Bench& b) {
       auto& grid = b.Form().Get<StringGrid>("Cells");
       grid.SetCol(2);
       EXPECT_EQ(grid.Col(), 2);
       struct Step {
         int set;
         int cols;
         int fixedCols;
         int col;
       };
       // The same rule as for rows: the current column goes from 2 to 1 and then to 0, and the
       // fixed column stays gone when the count grows to 3. The row count must not be touched by
       // this.
       const Step steps[] = {{2, 2, 1, 1}, {1, 1, 0, 0}, {0, 1, 0, 0}, {3, 3, 0, 0}};
       for (const Step& s : steps) {
         SCOPED_TRACE("SetColCount(" + std::to_string(s.set) + ")");
         grid.SetColCount(s.set);
         EXPECT_EQ(grid.ColCount(), s.cols);
         EXPECT_EQ(grid.FixedCols(), s.fixedCols);
         EXPECT_EQ(grid.Col(), s.col);
         EXPECT_EQ(grid.RowCount(), 4);
         ExpectSelectableCurrentCell(grid);
         b.ExpectViewsShowTheModel();
       }
     }},
    {"GridClicksMoveTheCurrentCellAndFixedCellsSelectNothing",
     [](Bench& b) {
       CaseForm& f = b.Form();
       auto& grid = f.Get<StringGrid>("Grid");
       // The column comes first in SetCell and ClickCell, then the row: this is column 0 of row 1.
       grid.SetCell(0, 1, "U1");
       grid.SetCell(0, 2, "T");
       EXPECT_EQ(grid.Row(), 1);
       b.ClickCell("Grid", 1, 2);
       EXPECT_EQ(grid.Row(), 2);
       EXPECT_EQ(grid.Col(), 0);  // whole-row selection keeps the column
       // The click brought the focus into the grid and so ran OnEnter once. The clicks that follow
       // find the focus already there and add nothing.
       EXPECT_EQ(f.Runs("GridEnter"), 1);
       b.ClickCell("Grid", 0, 0);  // the header
       EXPECT_EQ(grid.Row(), 2);
       b.DoubleClickCell("Grid", 0, 1);
       EXPECT_EQ(grid.Row(), 1);
       EXPECT_EQ(f.Runs("GridDblClick"), 1);
       EXPECT_EQ(f.Runs("GridEnter"), 1);
       grid.SetRow(0);  // a fixed row cannot be the current one
       EXPECT_EQ(grid.Row(), 1);

       auto& cells = f.Get<StringGrid>("Cells");
       EXPECT_EQ(cells.Row(), 1);
       EXPECT_EQ(cells.Col(), 1);
       // Without whole-row selection a click moves both the column and the row.
       b.ClickCell("Cells", 2, 3);
       EXPECT_EQ(cells.Col(), 2);
       EXPECT_EQ(cells.Row(), 3);
       b.ClickCell("Cells", 0, 2);  // a fixed column
       EXPECT_EQ(cells.Col(), 2);
       EXPECT_EQ(cells.Row(), 3);
     }},
    {"ListBoxChoosesOneItemAndDoubleClickRunsOnce",
     [](Bench& b) {
       CaseForm& f = b.Form();
       auto& list = f.Get<ListBox>("List");
       EXPECT_EQ(list.ItemIndex(), -1);
       // An index past the end chooses nothing here, unlike in the radio group, where 5 is cut to
       // the last item.
       list.SetItemIndex(5);
       EXPECT_EQ(list.ItemIndex(), -1);
       list.SetItemIndex(1);
       EXPECT_EQ(list.ItemIndex(), 1);
       b.ClickItem("List", 2);
       EXPECT_EQ(list.ItemIndex(), 2);
       b.DoubleClickItem("List", 0);
       EXPECT_EQ(list.ItemIndex(), 0);
       EXPECT_EQ(f.Runs("ListDblClick"), 1);
       // Replacing the items drops the choice, even though the old index 0 would still be valid in
       // the new list.
       list.SetItems({"A", "B"});
       EXPECT_EQ(list.ItemIndex(), -1);
       list.AddItem("C");
       EXPECT_EQ(list.Count(), 3);
       EXPECT_EQ(list.Item(2), "C");
       // Index 3 is one past the last of three items and reads as an empty text.
       EXPECT_EQ(list.Item(3), "");
       b.ClickItem("List", 2);
       EXPECT_EQ(list.Item(list.ItemIndex()), "C");
     }},
    {"RadioGroupRunsOnClickOncePerChangeFromWhereverItCame",
     [](Bench& b) {
       CaseForm& f = b.Form();
       auto& radio = f.Get<RadioGroup>("Radio");
       EXPECT_EQ(radio.ItemIndex(), 0);
       struct Step {
         int set;
         int index;
         int clicks;
       };
       // The index is limited to -1 to 2: 5 becomes 2 and -4 becomes -1. OnClick runs for the
       // program's changes too, but only when the limited index differs from the current one, so
       // the second and fourth steps leave the count alone.
       const Step steps[] = {{5, 2, 1}, {2, 2, 1}, {-4, -1, 2}, {-1, -1, 2}, {1, 1, 3}};
       for (const Step& s : steps) {
         SCOPED_TRACE("SetItemIndex(" + std::to_string(s.set) + ")");
         radio.SetItemIndex(s.set);
         EXPECT_EQ(radio.ItemIndex(), s.index);
         EXPECT_EQ(f.Runs("RadioClick"), s.clicks);
       }
       b.ClickItem("Radio", 0);
       EXPECT_EQ(radio.ItemIndex(), 0);
       EXPECT_EQ(f.Runs("RadioClick"), 4);
       b.ClickItem("Radio", 0);  // the chosen one again: no change
       EXPECT_EQ(f.Runs("RadioClick"), 4);
     }},
    {"EnterClicksTheFocusedButtonOrTheDefaultOneEscTheCancelButton",
     [](Bench& b) {
       CaseForm& f = b.Form();
       // A focused button takes Enter for itself, so the default button does not run although it
       // is enabled.
       b.Focus("Other");
       b.PressKey(Key::Enter);
       EXPECT_EQ(f.Runs("OtherClick"), 1);
       EXPECT_EQ(f.Runs("OkClick"), 0);
       f.Get<Button>("OK").SetEnabled(false);
       b.Focus("Edit");
       b.PressKey(Key::Enter);  // a disabled default button is not pressed
       EXPECT_TRUE(f.Showing());
       f.Get<Button>("OK").SetEnabled(true);
       b.PressKey(Key::Escape, kShift);  // Esc with a modifier is no Esc
       EXPECT_TRUE(f.Showing());
       // Cancel has no handler of its own; its kind alone sets the modal result and closes the
       // form.
       b.PressKey(Key::Escape);
       EXPECT_FALSE(f.Showing());
       EXPECT_EQ(f.GetModalResult(), ModalResult::Cancel);
       EXPECT_EQ(f.Runs("OkClick"), 0);
     }},
    {"MenuShortCutsRunEnabledItemsOnly",
     [](Bench& b) {
       CaseForm& f = b.Form();
       // The focus is put into a text box so that the case also shows that shortcut keys are not
       // typed into it, which the last check confirms.
       b.Focus("Edit");
       b.PressKey(Key::F9);
       EXPECT_EQ(f.Runs("RunClick"), 1);
       b.PressKey(Key::F3);  // its item is disabled
       EXPECT_EQ(f.Runs("OffClick"), 0);
       f.Get<MenuItem>("MnuOff").SetEnabled(true);
       b.PressKey(Key::F3);
       EXPECT_EQ(f.Runs("OffClick"), 1);
       auto& run = f.Get<MenuItem>("MnuRun");
       // The new shortcut replaces the old one: F9 then leaves the count at 1, and only Ctrl+F5
       // raises it.
       run.SetShortCut({Key::F5, kCtrl});
       run.SetCaption("&Пуск"_w);
       b.PressKey(Key::F9);
       EXPECT_EQ(f.Runs("RunClick"), 1);
       b.PressKey(Key::F5, kCtrl);
       EXPECT_EQ(f.Runs("RunClick"), 2);
       b.Click("MnuRun");
       EXPECT_EQ(f.Runs("RunClick"), 3);
       EXPECT_EQ(f.Get<Edit>("Edit").Text(), "");  // the keys typed nothing
     }},
    {"AcceleratorsFocusALabelsControlAndClickButtons",
     [](Bench& b) {
       CaseForm& f = b.Form();
       // The ampersand in "&Имя" marks И. A label cannot take the focus itself, so its accelerator
       // moves it to the control named in focusControl. The conversion to 1251 comes before the
       // index because there the letter is a single byte.
       b.PressAccelerator("и"_w[0]);  // either case
       EXPECT_TRUE(f.Get<Edit>("Edit").HasFocus());
       b.PressAccelerator("Д"_w[0]);
       EXPECT_EQ(f.Runs("OtherClick"), 1);
       EXPECT_TRUE(f.Showing());
     }},
    {"FocusRunsOnEnterOncePerArrival",
     [](Bench& b) {
       CaseForm& f = b.Form();
       b.Focus("Grid");
       // Focusing the control that already has the focus is no arrival, so OnEnter does not run
       // again.
       b.Focus("Grid");
       EXPECT_EQ(f.Runs("GridEnter"), 1);
       b.Focus("Edit");
       b.ClickCell("Grid", 0, 2);
       EXPECT_EQ(f.Runs("GridEnter"), 2);
       EXPECT_TRUE(f.Get<StringGrid>("Grid").HasFocus());
       EXPECT_THROW(f.Get<Label>("LabEdit").Focus(), FormError);
       auto& memo = f.Get<Memo>("Memo");
       memo.SetVisible(false);
       EXPECT_FALSE(memo.CanFocus());
       memo.SetVisible(true);
       memo.SetHint("Другая подсказка"_w);
       f.Get<Label>("LabEdit").SetCaption("И&мя"_w);
     }},
    {"AKeyWhoseHandlerFailsIsTakenAllTheSame",
     [](Bench& b) {
       CaseForm& f = b.Form();
       f.Fail("OtherClick");
       b.Focus("Other");
       // The handler's exception has to end in an error report; it must not come out of PressKey.
       b.ExpectErrorReport([&] { b.PressKey(Key::Enter); });
       EXPECT_EQ(f.Runs("OtherClick"), 1);  // the button had the key, nothing else
       auto& memo = f.Get<Memo>("Memo");
       b.Type("Memo", "a");
       f.Fail("OkClick");
       // The key is pressed in the memo but goes to the default button, whose handler fails. A
       // failure must not look like an unhandled key, or the memo would insert a line break.
       b.ExpectErrorReport([&] { b.PressKey(Key::Enter); });
       EXPECT_EQ(memo.Text(), "a");  // no line break behind the default button's back
       // The button set its modal result before its handler failed.
       EXPECT_FALSE(f.Showing());
       EXPECT_EQ(f.GetModalResult(), ModalResult::OK);
     }},
    {"TabVisitsTheControlsInTheFormsOrderSkippingThoseThatCannotTakeTheFocus",
     [](Bench& b) {
       CaseForm& f = b.Form();
       // Gives an empty name when no control is active, so a lost focus shows up as a failed
       // comparison and not as a crash.
       const auto focused = [&f] { return f.ActiveControl() != nullptr ? f.ActiveControl()->Name() : ""; };
       f.Get<Memo>("Memo").SetEnabled(false);
       f.Get<Edit>("ReadOnly").SetVisible(false);
       // From here Tab follows the order of the description: Radio comes next, then the disabled
       // Memo and the label are passed over, then Edit, the hidden ReadOnly and Spin.
       b.Focus("List");
       b.PressKey(Key::Tab);
       EXPECT_EQ(focused(), "Radio");
       b.PressKey(Key::Tab);
       EXPECT_EQ(focused(), "Edit");  // past the disabled memo
       b.PressKey(Key::Tab);
       EXPECT_EQ(focused(), "Spin");  // past the hidden box
       b.PressKey(Key::Tab, kShift);
       EXPECT_EQ(focused(), "Edit");
     }},
    {"SwatchKeepsItsColourAndADoubleClickClicksOnce",
     [](Bench& b) {
       CaseForm& f = b.Form();
       auto& swatch = f.Get<ColorSwatch>("Swatch");
       EXPECT_EQ(swatch.Color(), kWhite);
       swatch.SetColor(0x0080FF);
       EXPECT_EQ(swatch.Color(), 0x0080FFu);
       b.Click("Swatch");
       EXPECT_EQ(f.Runs("SwatchClick"), 1);
       // A double click is one OnClick and one OnDblClick, not two OnClick runs: the count goes
       // from 1 to 2.
       b.DoubleClick("Swatch");
       EXPECT_EQ(f.Runs("SwatchClick"), 2);  // the first click of the two
       EXPECT_EQ(f.Runs("SwatchDblClick"), 1);
     }},
};

}  // namespace

CaseForm::CaseForm() : Form(CaseDescription(), Handlers()) {}

// A handler that never ran has no entry and counts as 0. A misspelled name gives 0 as well, so a
// check for zero is only as good as its spelling.
int CaseForm::Runs(const std::string& handler) const {
  const auto it = runs_.find(handler);
  return it == runs_.end() ? 0 : it->second;
}

FormHandlers CaseForm::Handlers() {
  FormHandlers handlers;
  // The lambdas keep the pointer, not a copy of the text; that holds because the names are string
  // literals, which live as long as the program.
  for (const char* name :
       {"RunClick", "OffClick", "GridDblClick", "GridEnter", "ListDblClick", "RadioClick", "MemoChange",
        "EditChange", "SpinChange", "SwatchClick", "SwatchDblClick", "OkClick", "OtherClick"})
    handlers.Add(name, [this, name] {
      // Counts before it may throw, so a failing run is included: the case with the failing
      // OtherClick expects 1.
      ++runs_[name];
      if (failing_.count(name) != 0) throw std::runtime_error("Сбой обработчика"_w);
    });
  return handlers;
}

Bench::~Bench() = default;

const std::vector<Case>& Cases() { return kCases; }

}  // namespace controlcases
