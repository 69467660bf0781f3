// The form: handler binding by name, the modal loop and its results, handler
// exceptions as the platform's error report, the hint hook and the common
// dialogs, on the headless back-end driven through the automation layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FormTestSupport.h"
#include "platform/headless/HeadlessForms.h"
#include "support/Text1251.h"

namespace {

using namespace platform;
using formtest::DemoForm;
using headless::FormDriver;
using headless::HeadlessBackend;

// Checks the form as a whole: building it from its description, the modal loop and the ways out of
// it, reports of failing handlers, hints, text widths and the file and colour dialogs. Most tests
// create a demo form, then give Run a script that plays the user while ShowModal is running. What
// happened is read from the form's log and counters, from the back-end's message boxes, and from
// the requests the scripted user recorded. Each test starts and ends with a reset back-end,
// because Install hands out one that may still hold state.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = &HeadlessBackend::Install();
    backend->Reset();
    backend->SetRealSleep(false);
    backend->SetAutomation(&user);
  }
  void TearDown() override { backend->Reset(); }

  // Opens a fresh demo form modally with script as the user.
  ModalResult Run(DemoForm& form, std::function<void(FormDriver&)> script) {
    // Must be set before ShowModal, which calls the script as soon as the form is open and returns
    // only after the form has closed.
    user.script = std::move(script);
    return form.ShowModal();
  }

  HeadlessBackend* backend = nullptr;
  formtest::ScriptedUser user;
};

TEST_F(FormTest, BindsHandlersByNameAndRunsCreateShowClose) {
  auto form = CreateForm<DemoForm>();
  // The create handler has already run when CreateForm returns, before the form is shown.
  EXPECT_EQ(form->log, std::vector<std::string>{"create"});
  EXPECT_EQ(form->Caption(), "Демонстрация"_w);
  EXPECT_EQ(Run(*form, [](FormDriver& u) { u.Click("BitBtnOK"); }), ModalResult::OK);
  EXPECT_EQ(form->log, (std::vector<std::string>{"create", "show", "accept", "close"}));
  // Lookup is typed and by name, menu items included.
  EXPECT_EQ(form->Get<MenuItem>("MnuOK").ShortCut(), (ShortCut{Key::F9}));
  // The kind must match as well as the name: MemoExpr exists but is not an Edit, so it fails just
  // like an unknown name.
  EXPECT_THROW(form->Get<Edit>("MemoExpr"), FormError);
  EXPECT_THROW(form->Get<Memo>("NoSuchControl"), FormError);
}

TEST_F(FormTest, DescriptionFaultsFailConstruction) {
  struct Case {
    const char* what;
    std::function<void(FormDescription&)> spoil;
    const char* mentioned;  // a word the error must name
  };
  // Each entry puts one fault into an otherwise valid description. The lambdas reach the controls
  // by position, so they depend on the order in DemoDescription: the grid has to stay last, or
  // std::get throws std::bad_variant_access instead of preparing the fault.
  const std::vector<Case> cases = {
      {"unbound handler",
       [](FormDescription& d) { d.controls[0].events = {{"OnChange", "MemoLost"}}; }, "MemoLost"},
      {"event the kind lacks",
       [](FormDescription& d) { d.controls[0].events = {{"OnDblClick", "BitBtnOKClick"}}; },
       "OnDblClick"},
      {"notify event with a close handler",
       [](FormDescription& d) { d.controls[0].events = {{"OnChange", "FormClose"}}; }, "FormClose"},
      {"close event with a notify handler",
       [](FormDescription& d) { d.events = {{"OnClose", "FormShow"}}; }, "FormShow"},
      {"hint hook with a notify handler",
       [](FormDescription& d) { d.applicationEvents = {{"OnShowHint", "FormShow"}}; }, "FormShow"},
      {"unbound menu handler",
       [](FormDescription& d) { d.mainMenu.menus[0].items[0].events = {{"OnClick", "Gone"}}; },
       "Gone"},
      {"duplicate name",
       [](FormDescription& d) { d.controls[1].children[0].name = "MemoExpr"; }, "MemoExpr"},
      {"menu item named as a control",
       [](FormDescription& d) { d.mainMenu.menus[0].items[0].name = "EditName"; }, "EditName"},
      // A grid must keep a cell to select, as the platform's designer insists.
      {"grid with as many fixed rows as rows",
       [](FormDescription& d) { std::get<GridSettings>(d.controls.back().settings).fixedRows = 3; }, "Grid"},
      {"grid without columns",
       [](FormDescription& d) { std::get<GridSettings>(d.controls.back().settings).colCount = 0; }, "Grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh description for every case, so that one case's fault cannot be the reason the next
    // one fails.
    FormDescription description = formtest::DemoDescription();
    c.spoil(description);
    try {
      // The constructor itself has to throw: a wrong name, binding or grid size is found when the
      // form is built, not when the event fires or the form is shown.
      DemoForm form(std::move(description));
      ADD_FAILURE() << "built";
    } catch (const FormError& e) {
      // The message must name the offending item, so that a faulty description can be found from
      // the error alone.
      EXPECT_NE(std::string(e.what()).find(c.mentioned), std::string::npos) << e.what();
    }
  }
}

TEST_F(FormTest, ModalResultOfEachWayOut) {
  struct Case {
    const char* what;
    std::function<void(FormDriver&)> script;
    ModalResult result;
    int accepts;
  };
  // The result and the count are checked apart, because accepting does not by itself close the
  // form: F9 runs the accept handler twice, giving 2 accepts, and the result is still Cancel.
  const std::vector<Case> cases = {
      {"OK button", [](FormDriver& u) { u.Click("BitBtnOK"); }, ModalResult::OK, 1},
      {"Cancel button", [](FormDriver& u) { u.Click("BitBtnCansel"); }, ModalResult::Cancel, 0},
      {"Enter in the edit presses the default button",
       [](FormDriver& u) {
         // Typing also gives the edit the focus, which decides where the following Enter goes.
         u.Type("EditName", "x");
         u.PressKey(Key::Enter);
       },
       ModalResult::OK, 1},
      {"Esc presses the cancel button",
       [](FormDriver& u) {
         // The key starts in the memo, so the case also shows that a multi-line box leaves Esc to
         // the form.
         u.Focus("MemoExpr");
         u.PressKey(Key::Escape);
       },
       ModalResult::Cancel, 0},
      {"Alt+F4 runs its menu item", [](FormDriver& u) { u.PressKey(Key::F4, kAlt); },
       ModalResult::Cancel, 0},
      {"close box", [](FormDriver& u) { u.CloseWindow(); }, ModalResult::Cancel, 0},
      {"F9 accepts and leaves the form open, the driver's end cancels",
       [](FormDriver& u) {
         EXPECT_TRUE(u.PressKey(Key::F9));
         EXPECT_TRUE(u.IsOpen());
         EXPECT_TRUE(u.PressKey(Key::F9));
       },
       ModalResult::Cancel, 2},
      {"a driver that does nothing", [](FormDriver&) {}, ModalResult::Cancel, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new form for each case, so accepts counts from 0 and no result is left from the previous
    // way out.
    auto form = CreateForm<DemoForm>();
    EXPECT_EQ(Run(*form, c.script), c.result);
    EXPECT_EQ(form->accepts, c.accepts);
    EXPECT_FALSE(form->Showing());
  }
}

TEST_F(FormTest, HandlerSettingNoneKeepsTheFormOpen) {
  auto form = CreateForm<DemoForm>();
  form->keepOpenOnAccept = true;
  const auto result = Run(*form, [&](FormDriver& u) {
    EXPECT_TRUE(u.Click("BitBtnOK"));
    EXPECT_TRUE(u.IsOpen());
    // The handler's None wins over the button's own OK. That needs the button to set its result
    // before the handler runs; in the other order OK would overwrite None and the form would
    // close.
    EXPECT_EQ(form->GetModalResult(), ModalResult::None);
    form->keepOpenOnAccept = false;
    u.Click("BitBtnOK");
    EXPECT_FALSE(u.IsOpen());
    // The form is gone: a further action is a fault of the script.
    EXPECT_THROW(u.Click("BitBtnOK"), FormError);
  });
  EXPECT_EQ(result, ModalResult::OK);
  // Both clicks ran the handler, the one that kept the form open included.
  EXPECT_EQ(form->accepts, 2);
}

TEST_F(FormTest, CloseActionNoneKeepsTheFormOpenOnce) {
  auto form = CreateForm<DemoForm>();
  form->refuseClose = true;
  const auto result = Run(*form, [&](FormDriver& u) {
    u.Click("BitBtnCansel");
    EXPECT_TRUE(u.IsOpen());
    // A refused close also takes back the Cancel that asked for it. If the result stayed, the loop
    // would still have a reason to end.
    EXPECT_EQ(form->GetModalResult(), ModalResult::None);
    u.Click("BitBtnCansel");
  });
  EXPECT_EQ(result, ModalResult::Cancel);
  // The close handler was asked twice: it refused the first time and agreed the second.
  EXPECT_EQ(std::count(form->log.begin(), form->log.end(), "close"), 2);
}

TEST_F(FormTest, HandlerExceptionIsReportedAndTheFormStaysUsable) {
  auto form = CreateForm<DemoForm>();
  const auto result = Run(*form, [&](FormDriver& u) {
    // The user did click: the handler failed, which the platform reports.
    EXPECT_TRUE(u.Click("BitBtnBoom"));
    EXPECT_TRUE(u.IsOpen());
    // ASSERT leaves only this lambda, before the element access below. The form is then cancelled
    // as the script ends, and the checks after Run fail too.
    ASSERT_EQ(backend->MessageBoxes().size(), 1u);
    const auto& box = backend->MessageBoxes()[0];
    // Tells the platform's report of an exception from a box that a handler shows itself.
    EXPECT_TRUE(box.fromException);
    EXPECT_EQ(box.text, "Сбой обработчика."_w);
    EXPECT_EQ(box.icon, MessageIcon::Stop);
    EXPECT_EQ(box.caption, ApplicationTitle());
    // The form must work on after the report: the memo takes text, and OK still accepts and
    // closes.
    u.Type("MemoExpr", "1");
    u.Click("BitBtnOK");
  });
  EXPECT_EQ(result, ModalResult::OK);
  EXPECT_EQ(form->accepts, 1);
}

TEST_F(FormTest, ClickDuringARunningHandlerClosesOnlyAfterIt) {
  // A handler that pumps messages lets a queued click in; the form must not
  // close (nor run OnClose) under the running handler.
  auto form = CreateForm<DemoForm>();
  form->keepOpenOnAccept = false;
  form->onAccept = [&] {
    // The posted click waits until ProcessMessages runs it, which puts it inside the accept
    // handler that is still on the stack. It gets a driver of its own on the same form.
    backend->PostCallback([&] { FormDriver(*form).Click("BitBtnCansel"); });
    backend->ProcessMessages();
    // Cancel has been clicked by now, but closing waits for the outer handler to return.
    EXPECT_TRUE(form->Showing());
    form->log.push_back("accept done");
  };
  const auto result = Run(*form, [](FormDriver& u) { u.PressKey(Key::F9); });
  // The result of the nested click outlasts the rest of the accept handler and decides how the
  // form ends.
  EXPECT_EQ(result, ModalResult::Cancel);
  // "accept done" before "close" is the point of the test: OnClose ran only after the handler had
  // finished.
  EXPECT_EQ(form->log,
            (std::vector<std::string>{"create", "show", "accept", "accept done", "close"}));
}

TEST_F(FormTest, DriverFailureCancelsTheFormAndTravelsOut) {
  auto form = CreateForm<DemoForm>();
  // An exception from the script is a failure of the test's user, not of a handler, so it must not
  // become an error report. It leaves ShowModal, but only after the form has been closed with
  // Cancel.
  user.script = [](FormDriver&) { throw std::runtime_error("driver"); };
  EXPECT_THROW(form->ShowModal(), std::runtime_error);
  EXPECT_FALSE(form->Showing());
  EXPECT_EQ(form->GetModalResult(), ModalResult::Cancel);
}

TEST_F(FormTest, HintHookShowsAnEditsWholeTextWhenItDoesNotFit) {
  auto form = CreateForm<DemoForm>();
  Run(*form, [&](FormDriver& u) {
    EXPECT_EQ(u.Hover("EditName"), std::optional<std::string>("Полное имя"_w));
    u.SetText("EditName", "Ток"_w);  // 7 + 6 + 6 pixels: fits into 100
    EXPECT_EQ(u.Hover("EditName"), std::optional<std::string>("Полное имя"_w));
    const std::string longName = "Напряжение фазы А на шинах подстанции"_w;
    // The next check means something only if the text is wider than the edit's 100 pixels; a text
    // that fits would show the edit's own hint.
    ASSERT_GT(form->MeasureText(longName), 100);
    u.SetText("EditName", longName);
    EXPECT_EQ(u.Hover("EditName"), std::optional<std::string>(longName));
    // Wider after a resize: its own hint again.
    u.Resize("EditName", 400, 21);
    EXPECT_EQ(u.Hover("EditName"), std::optional<std::string>("Полное имя"_w));
    // Other controls keep their own; no hint, nothing shown.
    EXPECT_EQ(u.Hover("MemoExpr"), std::optional<std::string>("Введите выражение"_w));
    EXPECT_EQ(u.Hover("SpinEditPos"), std::nullopt);
  });
}

TEST_F(FormTest, MeasuresTextWithTheFixedHeadlessMetric) {
  auto form = CreateForm<DemoForm>();
  struct Case {
    std::string text;
    int width;
  };
  // A width is the sum of its characters' widths: ten digits of 6 make 60, and an empty text is 0.
  // A tab adds nothing.
  const std::vector<Case> cases = {
      {"", 0}, {"i", 2}, {"W", 10}, {"0123456789", 60}, {"a b", 15}, {"Ж", 10}, {"ж", 8},
      {"Ток", 19}, {"\t", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Converted first because the metric counts 1251 characters: "Ж" is two bytes in UTF-8 but has
    // to be measured as one letter, 10 wide.
    EXPECT_EQ(form->MeasureText(support::FromUtf8(c.text)), c.width);
  }
}

TEST_F(FormTest, FileDialogRemembersItsLastNameAndAddsTheExtension) {
  auto form = CreateForm<DemoForm>();
  // Set to false on purpose: the request recorded below must still say save, because the dialog's
  // class decides it.
  SaveDialog dialog(FileDialogRequest{.save = false,
                                      .title = "Задание файла"_w,
                                      .filter = "Описание|*.ezx|Все файлы|*.*"_w,
                                      .filterIndex = 1,
                                      .defaultExtension = "ezx",
                                      .fileName = "Выражение.ezx"_w,
                                      .helpContext = 22000},
                    form.get());
  // One answer per showing. "first" gets the default extension, the empty answer cancels, and
  // "second.txt" keeps its own extension. In the last path the dot belongs to the directory
  // "dir.v2", so "third" counts as having none and gets ".ezx".
  user.fileAnswers = {"/tmp/first", "", "/tmp/dir.v2/second.txt", "/tmp/dir.v2/third"};
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "/tmp/first.ezx");
  EXPECT_FALSE(dialog.Execute());  // cancelled: the name stays
  EXPECT_EQ(dialog.FileName(), "/tmp/first.ezx");
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "/tmp/dir.v2/second.txt");
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "/tmp/dir.v2/third.ezx");

  ASSERT_EQ(user.fileRequests.size(), 4u);
  // Each showing starts from the name chosen last.
  EXPECT_EQ(user.fileRequests[0].fileName, "Выражение.ezx"_w);
  EXPECT_EQ(user.fileRequests[1].fileName, "/tmp/first.ezx");
  EXPECT_EQ(user.fileRequests[2].fileName, "/tmp/first.ezx");
  EXPECT_EQ(user.fileRequests[3].fileName, "/tmp/dir.v2/second.txt");
  EXPECT_TRUE(user.fileRequests[0].save);  // a SaveDialog is one whatever the request said
  EXPECT_EQ(user.fileRequests[0].filter, "Описание|*.ezx|Все файлы|*.*"_w);
  EXPECT_EQ(user.fileRequests[0].helpContext, 22000u);
  auto& forms = static_cast<headless::HeadlessForms&>(backend->Forms());
  // The cancelled showing is recorded too, hence 4 and not 3.
  EXPECT_EQ(forms.Dialogs().size(), 4u);
}

TEST_F(FormTest, ColorDialogStartsFromTheColourItLastReturned) {
  ColorDialog dialog;
  dialog.SetColor(kWhite);
  // A single answer for two showings: the second one finds the queue empty and is cancelled, which
  // must leave the colour as it was.
  user.colorAnswers = {0x0000FF};
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Color(), 0x0000FFu);
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Color(), 0x0000FFu);
  auto& forms = static_cast<headless::HeadlessForms&>(backend->Forms());
  ASSERT_EQ(forms.Dialogs().size(), 2u);
  EXPECT_EQ(forms.Dialogs()[0].startColor, kWhite);
  // The second showing starts from the colour chosen in the first, not from the white the program
  // set.
  EXPECT_EQ(forms.Dialogs()[1].startColor, 0x0000FFu);
}

TEST(FormDescriptionText, ShortCutsAndAccelerators) {
  struct Case {
    ShortCut shortCut;
    const char* text;
  };
  // Each pair is checked in both directions, so writing and parsing must agree. Shift is written
  // before Ctrl, and a shortcut without a key pairs with the empty text.
  const std::vector<Case> cases = {
      {{Key::F2}, "F2"},           {{Key::F9}, "F9"},  {{Key::F4, kAlt}, "Alt+F4"},
      {{Key::Enter, kCtrl}, "Ctrl+Enter"}, {{KeyOf('s'), kShift | kCtrl}, "Shift+Ctrl+S"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShortCutText(c.shortCut), c.text);
    EXPECT_EQ(ParseShortCut(c.text), c.shortCut);
  }
  // Parsing ignores case, though the text written always has the capitals of the table.
  EXPECT_EQ(ParseShortCut("alt+f4"), (ShortCut{Key::F4, kAlt}));
  // An unknown modifier voids the whole text; dropping only the modifier would bind a bare F4
  // nobody asked for.
  EXPECT_EQ(ParseShortCut("Hyper+F4"), ShortCut{});
  EXPECT_EQ(AcceleratorOf("В&ыбор сигналов"_w), "ы"_w[0]);
  // A doubled ampersand stands for a literal one and marks no accelerator, so the answer is the
  // null character. StripAccelerator turns such a pair into a single "&" and removes the marking
  // one.
  EXPECT_EQ(AcceleratorOf("A&&B"), '\0');
  EXPECT_EQ(StripAccelerator("&Имя  && ко"_w), "Имя  & ко"_w);
  EXPECT_EQ(DialogFont().families.front(), "MS Sans Serif");
  EXPECT_EQ(DialogFont().points, 8);
}

}  // namespace
