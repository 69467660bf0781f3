// The history of accepted expressions in Evalon.ini, through the dialog:
// the equality rule, the limit of ten, an oversized stored depth, the recall
// order and what a recall restores, and expressions of two lines.
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "DialogFixture.h"
#include "platform/AtomicFile.h"

namespace {

using evalon_test::FormulaDialog;
using evalon_test::ReadBytes;
using evalon_test::WriteBytes;
using platform::Form;
using platform::Key;
using platform::headless::FormDriver;

class History : public FormulaDialog {
 protected:
  // The file is read afresh on each call, so a test can check it while the dialog is still open.
  // The fallback -99 tells a missing key from a stored number.
  std::int32_t Depth() const {
    return platform::ProfileFile(Ini()).ReadInteger("COMMON", "OldPrmStckDpt", -99);
  }
  std::string Stored(const char* key, int n) const {
    return platform::ProfileFile(Ini()).ReadString("LAST", key + std::to_string(n), "<none>");
  }
  // Accepts each expression with F9 in one opening (numbers: nothing but
  // the history changes).
  void AcceptAll(const std::vector<std::string>& expressions) {
    Open([&](Form&, FormDriver& user) {
      for (const auto& e : expressions) {
        user.SetText("MemoExpr", e);
        user.PressKey(Key::F9);
      }
    });
  }
};

// An entry is compared by its fields without regard to case, and one equal to the last recorded is
// not added. The first spelling stays in entry 0; "u1*2" gets its own entry only once the position
// differs.
TEST_F(History, SameEntryTwiceIsRecordedOnce) {
  StartDefault();
  Open([&](Form&, FormDriver& user) {
    user.SetText("MemoExpr", "U1*2");
    user.SetText("EditEdIzm", "V");
    user.PressKey(Key::F9);
    user.PressKey(Key::F9);
    user.SetText("MemoExpr", "u1*2");  // only the case differs: the same
    user.SetText("EditEdIzm", "v");
    user.PressKey(Key::F9);
    EXPECT_EQ(Depth(), 1);
    user.Click("BitBtnColor");  // cancelled: nothing changes
    user.SetText("SpinEditPos", "3");  // another position: a new entry
    user.PressKey(Key::F9);
  });
  EXPECT_EQ(Depth(), 2);
  EXPECT_EQ(Stored("Expr", 0), "U1*2");
  EXPECT_EQ(Stored("EdIzm", 0), "V");
  EXPECT_EQ(Stored("Name", 0), "U1*2");
  // 16777215 is 0xFFFFFF, the colour the swatch starts with, written in decimal.
  EXPECT_EQ(Stored("Color", 0), "16777215");
  EXPECT_EQ(Stored("Pos", 0), "0");
  EXPECT_EQ(Stored("Div0", 0), "1");
  EXPECT_EQ(Stored("Expr", 1), "u1*2");
  EXPECT_EQ(Stored("Pos", 1), "3");
}

// F9 on an empty expression with untouched fields leaves no depth key behind, so Depth() returns
// its fallback.
TEST_F(History, DefaultFirstAcceptIsNotRecorded) {
  StartDefault();
  AcceptAll({""});
  EXPECT_EQ(Depth(), -99);  // nothing written at all
}

// "U1+" is incomplete and X9 is no signal of the default process, yet both entries are stored.
TEST_F(History, FailingExpressionIsRecordedBeforeEvaluation) {
  StartDefault();
  AcceptAll({"U1+", "1,5 * X9"});
  EXPECT_EQ(Depth(), 2);
  EXPECT_EQ(Stored("Expr", 0), "U1+");
  // The entry holds the cleaned expression: the decimal comma has become a point and the spaces
  // are gone. A load from a file, by contrast, leaves such text as it stands.
  EXPECT_EQ(Stored("Expr", 1), "1.5*X9");
}

TEST_F(History, ElevenAcceptsKeepTheLastTen) {
  StartDefault();
  std::vector<std::string> expressions;
  for (int i = 1; i <= 11; ++i) expressions.push_back(std::to_string(i));
  AcceptAll(expressions);
  EXPECT_EQ(Depth(), 10);
  for (int n = 0; n < 10; ++n) {
    SCOPED_TRACE(n);
    // Of "1" to "11" the oldest is dropped, so place n holds n + 2: place 0 has "2" and place 9
    // has "11".
    EXPECT_EQ(Stored("Expr", n), std::to_string(n + 2));
  }
  EXPECT_EQ(Stored("Expr", 10), "<none>");
}

TEST_F(History, RecallGoesFromNewestToOldestAndRoundAgain) {
  StartDefault();
  AcceptAll({"1", "2", "3"});
  Open([&](Form& f, FormDriver& user) {
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
      // Button and menu item take turns to show that they move one common recall position; F4
      // below continues from it.
      user.Click(i % 2 ? "MnuLast" : "BitBtnLastExpression");
      shown.push_back(Text(f, "MemoExpr"));
    }
    // The fourth recall passes the oldest entry and starts again at "3", so F4 then gives "2".
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "3"}));
    user.PressKey(Key::F4);
    EXPECT_EQ(Text(f, "MemoExpr"), "2");
  });
}

TEST_F(History, RecallRestoresEveryFieldAndTheLongNameFollowsAgain) {
  StartDefault();
  // The value of Expr0 itself contains "=", so the key must end at the first one. The ";" in it
  // stands for the line break that the memo shows after the recall.
  WriteBytes(Ini(),
             "[COMMON]\r\nOldPrmStckDpt=1\r\n[LAST]\r\nExpr0=X=U1;X*2\r\nName0=Имя\r\n"
             "EdIzm0=кВ\r\nColor0=255\r\nPos0=2000000\r\nDiv00=0\r\n"_w);
  Open([&](Form& f, FormDriver& user) {
    user.SetText("EditSgnNameLong", "typed");
    user.Click("BitBtnLastExpression");
    EXPECT_EQ(Text(f, "MemoExpr"), "X=U1\r\nX*2");
    EXPECT_EQ(Text(f, "EditSgnNameLong"), "Имя"_w);
    EXPECT_EQ(Text(f, "EditEdIzm"), "кВ"_w);
    EXPECT_EQ(f.Get<platform::ColorSwatch>("LabColorDemo").Color(), 255u);
    // The stored 2000000 is out of range and comes back as 1000000.
    EXPECT_EQ(f.Get<platform::SpinEdit>("SpinEditPos").Value(), 1000000);
    EXPECT_EQ(f.Get<platform::RadioGroup>("RadioGroupDivZero").ItemIndex(), 0);
    // The recalled name follows the expression again until typed over.
    user.SetCaret("MemoExpr", 9);
    // The caret at 9 is the end of the text: 4 characters, CR and LF, then 3. The typed "+1"
    // therefore lands after "X*2".
    user.Type("MemoExpr", "+1");
    EXPECT_EQ(Text(f, "EditSgnNameLong"), "X=U1; X*2+1");
  });
}

TEST_F(History, RecalledErrorChoiceOutsideTheItems) {
  StartDefault();
  // A stored number above the items ends at item 1, a negative one at -1 (nothing selected), and
  // text that is no number gives 1, the same choice as an empty history. The colour "red" likewise
  // falls back to white.
  const std::pair<const char*, int> cases[] = {{"5", 1}, {"-3", -1}, {"abc", 1}};
  for (const auto& [stored, index] : cases) {
    SCOPED_TRACE(stored);
    WriteBytes(Ini(), std::string("[COMMON]\r\nOldPrmStckDpt=1\r\n[LAST]\r\nDiv00=") + stored +
                          "\r\nColor0=red\r\n");
    Open([&](Form& f, FormDriver& user) {
      user.Click("BitBtnLastExpression");
      EXPECT_EQ(f.Get<platform::RadioGroup>("RadioGroupDivZero").ItemIndex(), index);
      EXPECT_EQ(f.Get<platform::ColorSwatch>("LabColorDemo").Color(), 0xFFFFFFu);
    });
  }
}

// The unit an accept derives into the box is the module's suggestion: the
// history keeps no unit for it, and a recalled unit is the user's again.
TEST_F(History, TheSuggestedUnitIsNotTheUsersUnit) {
  const QProcess p = StartDefault();
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "U1*2");
    user.PressKey(Key::F9);
    user.SetText("MemoExpr", "U1*3");
    user.PressKey(Key::F9);  // over the suggestion kV
    EXPECT_EQ(Text(f, "EditEdIzm"), "kV");
    user.SetText("MemoExpr", "U1*4");
    user.SetText("EditEdIzm", "В"_w);  // typed: now the user's, as recorded
    user.PressKey(Key::F9);
  });
  Open([&](Form& f, FormDriver& user) {
    user.Click("BitBtnLastExpression");  // U1*4 with the typed unit
    EXPECT_EQ(Text(f, "EditEdIzm"), "В"_w);
    user.PressKey(Key::F9);
  });
  EXPECT_EQ(Stored("EdIzm", 0), "");
  EXPECT_EQ(Stored("EdIzm", 1), "");
  EXPECT_EQ(Stored("EdIzm", 2), "В"_w);
  const auto created = quandle::CreatedSignals(p);
  // Three accepts in the first opening and one in the second give four signals, in that order.
  ASSERT_EQ(created.size(), 4u);
  // U1 in kV, 4 kV at most: derived in kV, typed in volts.
  EXPECT_FLOAT_EQ(created[1]->samples[4], 12.0f);
  // The last sample of U1 is 4 kV, so U1*4 is 16 kV, or 16000 in the typed volts. The recalled
  // entry must scale the same way, while U1*3 under the suggested kV stays 12.
  EXPECT_FLOAT_EQ(created[2]->samples[4], 16000.0f);
  EXPECT_FLOAT_EQ(created[3]->samples[4], 16000.0f);
}

// Each field is first moved away from its default, so that the checks after the recall show a real
// reset and not an untouched field.
TEST_F(History, RecallWithoutEntriesResetsTheFields) {
  StartDefault();
  user_.colours = {0x123456};
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "U1");
    user.SetText("EditSgnNameLong", "N");
    user.SetText("EditEdIzm", "V");
    user.Click("BitBtnColor");
    user.SetText("SpinEditPos", "9");
    user.SelectItem("RadioGroupDivZero", 0);
    user.Click("BitBtnLastExpression");
    EXPECT_EQ(Text(f, "MemoExpr"), "");
    EXPECT_EQ(Text(f, "EditSgnNameLong"), "");
    EXPECT_EQ(Text(f, "EditEdIzm"), "");
    EXPECT_EQ(f.Get<platform::ColorSwatch>("LabColorDemo").Color(), 0xFFFFFFu);
    EXPECT_EQ(f.Get<platform::SpinEdit>("SpinEditPos").Value(), 0);
    EXPECT_EQ(f.Get<platform::RadioGroup>("RadioGroupDivZero").ItemIndex(), 1);
  });
}

TEST_F(History, FirstRecallAfterAnAcceptInAnEmptyHistoryShowsTheDefaults) {
  StartDefault();
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "2+2");
    user.PressKey(Key::F9);
    user.Click("BitBtnLastExpression");
    EXPECT_EQ(Text(f, "MemoExpr"), "");
    // The accepted entry is reached by the second recall; the first one shows the empty defaults.
    user.Click("BitBtnLastExpression");
    EXPECT_EQ(Text(f, "MemoExpr"), "2+2");
  });
}

// The stored depth of 12 is honoured for reading, so the first recall shows place 11, which holds
// "111".
TEST_F(History, OversizedStoredDepthIsUsedUntilTheNextRecording) {
  StartDefault();
  std::string ini = "[COMMON]\r\nOldPrmStckDpt=12\r\n[LAST]\r\n";
  for (int n = 0; n < 12; ++n) ini += "Expr" + std::to_string(n) + "=" + std::to_string(100 + n) + "\r\n";
  WriteBytes(Ini(), ini);
  Open([&](Form& f, FormDriver& user) {
    user.Click("BitBtnLastExpression");
    EXPECT_EQ(Text(f, "MemoExpr"), "111");
    user.SetText("MemoExpr", "7");
    user.PressKey(Key::F9);
  });
  EXPECT_EQ(Depth(), 10);
  // Recording brings the depth to ten: places 1 to 9 move down to 0 to 8, which keeps 101 to 109,
  // and the new "7" takes place 9. The values 110 and 111 are not among the ten.
  for (int n = 0; n < 9; ++n) EXPECT_EQ(Stored("Expr", n), std::to_string(101 + n)) << n;
  EXPECT_EQ(Stored("Expr", 9), "7");
}

TEST_F(History, TwoLineExpressionIsStoredOnOneLineAndComesBackAsTwo) {
  StartDefault();
  Open([&](Form&, FormDriver& user) {
    user.SetText("MemoExpr", "X=U1*2\nX+1");
    user.Click("BitBtnOK");
  });
  // A value in the settings file has to fit on one line, so the break is stored as ";" in the
  // expression, while the long name has "; " as its own text. The recall turns the ";" back into
  // CR LF.
  EXPECT_EQ(Stored("Expr", 0), "X=U1*2;X+1");
  EXPECT_EQ(Stored("Name", 0), "X=U1*2; X+1");
  Open([&](Form& f, FormDriver& user) {
    user.Click("BitBtnLastExpression");
    EXPECT_EQ(Text(f, "MemoExpr"), "X=U1*2\r\nX+1");
    auto& memo = f.Get<platform::Memo>("MemoExpr");
    EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"X=U1*2", "X+1"}));
  });
}

// A line break in the name cannot be kept in a one-line value, so the recording is refused with a
// box. The accept goes on and still creates its signal.
TEST_F(History, NameWithALineBreakIsNotRecordedButAccepted) {
  const QProcess p = StartDefault();
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", "U1*2");
    f.Get<platform::Edit>("EditSgnNameLong").SetText("a\nb");
    user.Click("BitBtnOK");
  });
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text.rfind("Выражение не записано в файл настроек: "_w, 0), 0u);
  EXPECT_EQ(quandle::CreatedSignals(p).size(), 1u);
}

TEST_F(History, SettingsThatCannotBeWrittenDoNotStopTheAccept) {
  const QProcess p = StartDefault();
  filetest::SetUserConfigFolder(HomeFile("config"));
  // The hook refuses every write step whatever the path, so the host folder's file and the
  // per-user file both fail.
  platform::SetWriteFaultHook(
      [](platform::WriteStep, const std::string&) { return filetest::kAccessDenied; });
  Open([&](Form&, FormDriver& user) {
    user.SetText("MemoExpr", "U1*2");
    user.Click("BitBtnOK");
  });
  // The hook outlives the dialog and must be taken out again, or later writes would fail too. A
  // failed ASSERT inside Open returns only from Open, so this line is still reached.
  platform::SetWriteFaultHook({});
  filetest::SetUserConfigFolder(HomeFile("config"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Ошибка!"_w);
  EXPECT_EQ(Boxes()[0].text.rfind("Выражение не записано в файл настроек: "_w, 0), 0u);
  EXPECT_EQ(quandle::CreatedSignals(p).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Ini()));
}

// ---- the settings file in two places -----------------------------------------

// A history file's text: depth and the expressions, oldest first.
std::string HistoryFile(const std::vector<std::string>& expressions) {
  // The depth is the number of expressions, so {"1", "2"} gives depth 2 with Expr0=1 and Expr1=2.
  // No other fields are written, so equal expressions in two such files are equal entries.
  std::string text = "[COMMON]\r\nOldPrmStckDpt=" + std::to_string(expressions.size()) + "\r\n[LAST]\r\n";
  for (std::size_t n = 0; n < expressions.size(); ++n)
    text += "Expr" + std::to_string(n) + "=" + expressions[n] + "\r\n";
  return text;
}

class SettingsInTwoPlaces : public History {
 protected:
  // This lies under the config folder that SetUp names as the per-user settings folder.
  std::string UserIni() const { return HomeFile("config") + "/evalon/Evalon.ini"; }
  void WriteUserIni(const std::string& text) const {
    // An output stream does not create folders, so the path must exist before WriteBytes.
    std::filesystem::create_directories(HomeFile("config") + "/evalon");
    WriteBytes(UserIni(), text);
  }
  // Makes a file look written that many hours ago (the file written last
  // comes first; writes a few milliseconds apart may carry one time).
  static void Age(const std::string& path, int hours) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(hours));
  }
  // What the recalls of one opening show, newest first.
  std::vector<std::string> Recalled(int times) {
    // Each call opens the dialog anew, so the recall starts from the newest entry again.
    std::vector<std::string> shown;
    Open([&](Form& f, FormDriver& user) {
      for (int i = 0; i < times; ++i) {
        user.Click("BitBtnLastExpression");
        shown.push_back(Text(f, "MemoExpr"));
      }
    });
    return shown;
  }
};

TEST_F(SettingsInTwoPlaces, BothFilesAreOfferedTheOneWrittenLastFirstEachEntryOnce) {
  StartDefault();
  WriteBytes(Ini(), HistoryFile({"1", "2"}));
  WriteUserIni(HistoryFile({"3", "2", "4"}));
  // The times are set after both files are written, since a write renews them. Two hours against
  // one makes the per-user file the newer.
  Age(Ini(), 2);
  Age(UserIni(), 1);
  // The per-user file gives 4, 2, 3 from its newest down; the host's file then adds only 1,
  // because its 2 has been offered already. The fifth recall goes round to 4.
  EXPECT_EQ(Recalled(5), (std::vector<std::string>{"4", "2", "3", "1", "4"}));
  // A recording writes the whole history, the new entry newest, where the
  // file is written: the next opening offers all of it from there.
  AcceptAll({"5"});
  EXPECT_EQ(Depth(), 5);
  const std::vector<std::string> stored{Stored("Expr", 0), Stored("Expr", 1), Stored("Expr", 2), Stored("Expr", 3),
                                        Stored("Expr", 4)};
  // The file holds the oldest first, so the offered order 4, 2, 3, 1 is stored reversed and the
  // new 5 comes last.
  EXPECT_EQ(stored, (std::vector<std::string>{"1", "3", "2", "4", "5"}));
  EXPECT_EQ(Recalled(1), (std::vector<std::string>{"5"}));
}

TEST_F(SettingsInTwoPlaces, TheMergedHistoryKeepsTheTenNewest) {
  StartDefault();
  WriteBytes(Ini(), HistoryFile({"h1", "h2", "h3", "h4", "h5", "h6"}));
  WriteUserIni(HistoryFile({"u1", "u2", "u3", "u4", "u5", "u6"}));
  Age(Ini(), 2);
  Age(UserIni(), 1);
  const std::vector<std::string> shown = Recalled(11);
  // Six entries of the newer file and the four newest of the older one make ten; h1 and h2 drop
  // out, and the eleventh recall is back at u6.
  EXPECT_EQ(shown, (std::vector<std::string>{"u6", "u5", "u4", "u3", "u2", "u1", "h6", "h5", "h4", "h3", "u6"}));
  AcceptAll({"7"});
  EXPECT_EQ(Depth(), 10);
  // The merged ten began with h3 as the oldest. Adding "7" pushes it out, so h4 moves to place 0.
  EXPECT_EQ(Stored("Expr", 0), "h4");
  EXPECT_EQ(Stored("Expr", 9), "7");
}

TEST_F(SettingsInTwoPlaces, AnEntryWrittenToTheUserLocationIsOfferedAtTheNextOpening) {
  StartDefault();
  WriteBytes(Ini(), HistoryFile({"1"}));
  Age(Ini(), 1);
  // The host folder's file refuses the write (as a read-only one does): the
  // entry goes to the per-user file, the old one taken along.
  const std::string home = platform::NativePath(Ini());
  // Only opening this one file for writing is refused; the 0 returned otherwise lets the write to
  // the per-user file go through. The path is compared in its native form.
  platform::SetWriteFaultHook([home](platform::WriteStep step, const std::string& at) {
    return step == platform::WriteStep::Open && at == home ? filetest::kAccessDenied : 0;
  });
  AcceptAll({"2"});
  platform::SetWriteFaultHook({});
  EXPECT_EQ(ReadBytes(Ini()), HistoryFile({"1"}));
  // The new entry is at place 1 because the old "1" was taken along to place 0.
  EXPECT_EQ(platform::ProfileFile(UserIni()).ReadString("LAST", "Expr1", ""), "2");
  // Falling back to the per-user file is no error for the user: the only boxes allowed are those
  // with the result.
  for (const auto& box : Boxes()) EXPECT_EQ(box.caption, "Результат вычисления"_w) << box.text;
  // The per-user file, written last, gives 2 and 1. The "1" in the host's file is the same entry
  // and is not offered twice, so the third recall is 2 again.
  EXPECT_EQ(Recalled(3), (std::vector<std::string>{"2", "1", "2"}));
}

}  // namespace
