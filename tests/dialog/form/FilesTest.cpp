// Expression files through the dialog's menu (F3 save, F2 load): the file
// dialogs' requests, the exact bytes, line breaks made uniform, and the error
// boxes of files that cannot be written or read.
#include "DialogFixture.h"

namespace {

using evalon_test::FormulaDialog;
using evalon_test::ReadBytes;
using evalon_test::WriteBytes;
using platform::Form;
using platform::Key;
using platform::headless::FormDriver;

// The queued paths are taken in order: the F3 save gets "two", the F2 load gets two.ezx and the
// save from the menu gets empty.ezx.
TEST_F(FormulaDialog, SaveWritesTheBoxTextAndLoadBringsItBack) {
  StartDefault();
  const std::string file = HomeFile("two.ezx");
  user_.filePaths = {HomeFile("two"), file, HomeFile("empty.ezx")};
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "X=U1*2\nX+1");
    user.PressKey(Key::F3);  // "two": the default extension is added
    user.SetText("MemoExpr", "");
    user.PressKey(Key::F2);
    EXPECT_EQ(Text(f, "MemoExpr"), "X=U1*2\r\nX+1");
    EXPECT_EQ(Text(f, "EditSgnNameLong"), "X=U1*2; X+1");
    // An empty memo must still give a file, one of zero bytes.
    user.SetText("MemoExpr", "");
    user.Click("MnuSave");
  });
  EXPECT_EQ(ReadBytes(file), "X=U1*2\r\nX+1");
  // Existence is checked on its own, because ReadBytes also returns an empty string for a file
  // that cannot be opened.
  EXPECT_TRUE(std::filesystem::exists(HomeFile("empty.ezx")));
  EXPECT_EQ(ReadBytes(HomeFile("empty.ezx")), "");
  EXPECT_TRUE(Boxes().empty());

  // ASSERT stops the test here if a request is missing, since the lines below index the vector up
  // to 2.
  ASSERT_EQ(user_.fileRequests.size(), 3u);
  const auto& save = user_.fileRequests[0];
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.title, "Задание файла для сохранения выражения"_w);
  EXPECT_EQ(save.filter, "Выражение для вычисляемого сигнала|*.ezx|Все файлы|*.*"_w);
  EXPECT_EQ(save.filterIndex, 1);
  EXPECT_EQ(save.defaultExtension, "ezx");
  EXPECT_EQ(save.fileName, "Выражение.ezx"_w);
  EXPECT_EQ(save.helpContext, 22000u);
  const auto& load = user_.fileRequests[1];
  EXPECT_FALSE(load.save);
  EXPECT_EQ(load.title, "Выбор файла выражения вычисляемого сигнала"_w);
  EXPECT_EQ(load.filter, save.filter);
  EXPECT_EQ(load.fileName, "Выражение.ezx"_w);  // each dialog remembers its own
  // The second save starts from the full path with its extension, although the first answer was
  // "two" without one.
  EXPECT_EQ(user_.fileRequests[2].fileName, file);
}

TEST_F(FormulaDialog, LoadMakesLineBreaksUniform) {
  StartDefault();
  // The NUL case passes its length, 12 (4 characters, the NUL, 7 more), because a string made from
  // the literal alone would end at the NUL. The text expected in the memo stops there.
  const std::pair<std::string, std::string> cases[] = {
      {"A=U1\nA*2\n", "A=U1\r\nA*2\r\n"},  // written elsewhere with lone line feeds
      {"A\rB\r\nC", "A\r\nB\r\nC"},
      {std::string("U1*2\0garbage", 12), "U1*2"},
      {"1,5 * U1", "1,5 * U1"},  // loaded as it stands; cleaning is the accept's
  };
  for (const auto& [bytes, text] : cases) {
    SCOPED_TRACE(text);
    WriteBytes(HomeFile("in.ezx"), bytes);
    // The queue is set anew for each case, as an answered dialog has used up its path.
    user_.filePaths = {HomeFile("in.ezx")};
    Open([&](Form& f, FormDriver& user) {
      user.PressKey(Key::F2);
      EXPECT_EQ(Text(f, "MemoExpr"), text);
    });
  }
  // A trailing line break leaves an empty last line: skipped by the
  // evaluation, but the long name that follows ends in "; ".
  WriteBytes(HomeFile("in.ezx"), "A=U1\nA*2\n");
  user_.filePaths = {HomeFile("in.ezx")};
  Open([&](Form& f, FormDriver& user) {
    user.PressKey(Key::F2);
    EXPECT_EQ(Text(f, "EditSgnNameLong"), "A=U1; A*2; ");
    user.Click("BitBtnOK");
    EXPECT_FALSE(user.IsOpen());
  });
  EXPECT_TRUE(Boxes().empty());
}

// The typed long name and the caret at 2 must both survive: a load that finds the memo's own text
// is not an edit.
TEST_F(FormulaDialog, LoadingTheSameTextChangesNothing) {
  StartDefault();
  WriteBytes(HomeFile("same.ezx"), "U1*2");
  user_.filePaths = {HomeFile("same.ezx")};
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "U1*2");
    user.SetText("EditSgnNameLong", "Мой"_w);
    user.SetCaret("MemoExpr", 2);
    user.PressKey(Key::F2);
    EXPECT_EQ(Text(f, "EditSgnNameLong"), "Мой"_w);
    EXPECT_EQ(f.Get<platform::Memo>("MemoExpr").SelStart(), 2);
  });
}

TEST_F(FormulaDialog, FilesThatCannotBeWrittenOrReadGiveAnErrorBox) {
  StartDefault();
  // The first path lies in a folder that does not exist and the second names a file nobody wrote,
  // so the save fails first and the load second. The boxes are checked in that order.
  user_.filePaths = {HomeFile("missing/dir/x.ezx"), HomeFile("nothing.ezx")};
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "U1*2");
    user.PressKey(Key::F3);
    user.PressKey(Key::F2);
    EXPECT_EQ(Text(f, "MemoExpr"), "U1*2");
    EXPECT_TRUE(user.IsOpen());
  });
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].caption, "Ошибка!"_w);
  // rfind with position 0 tests for a prefix. The reason that follows the colon is left open.
  EXPECT_EQ(Boxes()[0].text.rfind("Не удалось сохранить выражение в файл \""_w + HomeFile("missing/dir/x.ezx") + "\": ", 0), 0u)
      << support::ToUtf8(Boxes()[0].text);
  EXPECT_EQ(Boxes()[1].text.rfind("Не удалось прочитать файл выражения \""_w + HomeFile("nothing.ezx") + "\": ", 0), 0u)
      << support::ToUtf8(Boxes()[1].text);
  // A failed save must not create the folders on the way to its file.
  EXPECT_FALSE(std::filesystem::exists(HomeFile("missing")));
}

// No answers are queued, so both dialogs are cancelled, yet ScriptedUser records each request
// before it looks for an answer. That is why two are counted.
TEST_F(FormulaDialog, CancelledFileDialogsDoNothing) {
  StartDefault();
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "U1");
    user.PressKey(Key::F3);
    user.PressKey(Key::F2);
    EXPECT_EQ(Text(f, "MemoExpr"), "U1");
  });
  EXPECT_EQ(user_.fileRequests.size(), 2u);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
