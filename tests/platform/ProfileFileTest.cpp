// The profile file: round trips, names ignoring case, reading what others
// wrote, atomic replacement and the move to the per-user location.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "support/Text1251.h"
#include "tests/platform/FileTestSupport.h"

namespace {

namespace fs = std::filesystem;
using filetest::ReadBytes;
using filetest::WriteBytes;
using platform::ProfileFile;

// Each test gets a temporary folder from the base class and, inside it, a folder of its own that
// stands for the user's configuration. A file that moves to the per-user location therefore lands
// below config_, where the test can read it back.
class ProfileFileTest : public filetest::TempFolderTest {
 protected:
  // The base class goes first, since config_ is derived from dir_. If the ASSERT fails, gtest
  // skips the test body but still runs TearDown.
  void SetUp() override {
    TempFolderTest::SetUp();
    config_ = dir_ / "config";
    ASSERT_TRUE(filetest::SetUserConfigFolder(config_));
  }
  // Runs even when a test stopped early at a fatal check, so neither an injected write fault nor
  // the substituted configuration folder reaches the next test.
  void TearDown() override {
    platform::SetWriteFaultHook(nullptr);
    filetest::SetUserConfigFolder({});
    TempFolderTest::TearDown();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Where a moved file is expected: "Evalon.ini" becomes config_/evalon/Evalon.ini.
  fs::path UserFile(const std::string& name) const { return config_ / "evalon" / name; }

  fs::path config_;
};

TEST_F(ProfileFileTest, RoundTripsValuesAndWritesCrLfLines) {
  const std::string path = Path("Evalon.ini");
  {
    ProfileFile ini(path);
    // Nothing has been written yet; a file that does not exist opens as an empty profile instead
    // of failing.
    EXPECT_FALSE(ini.SectionExists("COMMON"));
    ini.WriteInteger("COMMON", "OldPrmStckDpt", 2);
    ini.WriteString("LAST", "Expr0", "SIN(U1)*2");
    ini.WriteString("LAST", "Name0", "Напряжение фазы А"_w);
    ini.WriteInteger("LAST", "Color0", 16777215);
    ini.WriteInteger("COMMON", "OldPrmStckDpt", 3);  // replaced in place
    ini.WriteInteger("COMMON", "Extra", -1);          // added to its section
    ini.UpdateFile();
  }
  // The exact bytes fix the order too. Sections and keys stand in the order of their first write,
  // a replaced key keeps its line, and Extra goes to the end of [COMMON] although [LAST] already
  // follows it.
  EXPECT_EQ(ReadBytes(path),
            "[COMMON]\r\nOldPrmStckDpt=3\r\nExtra=-1\r\n[LAST]\r\nExpr0=SIN(U1)*2\r\n"
            "Name0=" + std::string("Напряжение фазы А"_w) + "\r\nColor0=16777215\r\n");
  ProfileFile again(path);
  EXPECT_EQ(again.ReadInteger("COMMON", "OldPrmStckDpt", 0), 3);
  EXPECT_EQ(again.ReadString("LAST", "Name0", ""), "Напряжение фазы А"_w);
  // A missing key gives back the caller's default, whether the key is absent from an existing
  // section as here or the number read on the next line is.
  EXPECT_EQ(again.ReadString("LAST", "Expr1", "нет"_w), "нет"_w);
  EXPECT_EQ(again.ReadInteger("LAST", "Pos0", 7), 7);
  EXPECT_TRUE(again.ValueExists("LAST", "Color0"));
  // Color0 exists, but only in [LAST]: a key is looked up in the named section alone.
  EXPECT_FALSE(again.ValueExists("COMMON", "Color0"));
}

// These are the values a plain line format would damage: outer blanks could be trimmed, quotes
// stripped, the text cut at a second equals sign or taken for a section header. Only the round
// trip is checked, not the form the values take on disk.
TEST_F(ProfileFileTest, ValuesWithOuterBlanksOrQuotesComeBackAsWritten) {
  const std::vector<std::string> values = {"", " leading", "trailing ", "\"quoted\"",
                                           "\"", "a \"b\" c", "x=y=z", "[not a section]"};
  ProfileFile ini(Path("values.ini"));
  for (std::size_t i = 0; i < values.size(); ++i)
    ini.WriteString("S", "K" + std::to_string(i), values[i]);
  // UpdateFile is not called before this second object reads the file, so a WriteString outside a
  // batch has to reach the disk by itself.
  ProfileFile again(Path("values.ini"));
  for (std::size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(values[i]);
    EXPECT_EQ(again.ReadString("S", "K" + std::to_string(i), "default"), values[i]);
  }
}

// Ё and ё lie outside the alphabetical run of the 1251 code page. А to Я and а to я differ by
// 0x20, but Ё is 0xA8 and ё is 0xB8, so folding case with a fixed offset would miss this pair.
TEST_F(ProfileFileTest, NamesIgnoreCaseByTheCodePage) {
  ProfileFile ini(Path("case.ini"));
  ini.WriteString("Раздел Ёлки"_w, "Ключ"_w, "1");
  EXPECT_TRUE(ini.SectionExists("РАЗДЕЛ ЁЛКИ"_w));
  EXPECT_TRUE(ini.SectionExists("раздел ёлки"_w));
  EXPECT_EQ(ini.ReadString("раздел ёлки"_w, "КЛЮЧ"_w, ""), "1");
  EXPECT_FALSE(ini.ValueExists("раздел елки"_w, "ключ"_w));  // Е is not Ё
  ini.WriteString("РАЗДЕЛ ЁЛКИ"_w, "ключ"_w, "2");           // the same key
  // The second write found the existing section and key, so only the value changes; the spelling
  // of the first write stays in the file.
  EXPECT_EQ(ReadBytes(Path("case.ini")),
            "[" + std::string("Раздел Ёлки"_w) + "]\r\n" + std::string("Ключ"_w) + "=2\r\n");
}

// Hexadecimal text may fill all 32 bits and is taken as the bit pattern, so $FFFFFFFF is -1 and
// $80000000 is INT32_MIN. Decimal text must fit the signed range: 2147483648 is refused although
// the same number in hexadecimal is accepted. $100000000 needs 33 bits and is refused as well.
TEST_F(ProfileFileTest, ReadsIntegersInThePlatformsForms) {
  struct Case { std::string text; std::int32_t expected; };
  const std::vector<Case> cases = {
      {"12", 12},           {"-5", -5},           {"+7", 7},
      {"007", 7},           {" 42 ", 42},         {"$FF", 255},
      {"$ff", 255},         {"0x1A", 26},         {"0X1a", 26},
      {"-$10", -16},        {"$FFFFFFFF", -1},    {"$80000000", INT32_MIN},
      {"2147483647", INT32_MAX},                  {"-2147483648", INT32_MIN},
      {"2147483648", -99},  {"$100000000", -99},  {"", -99},
      {"12a", -99},         {"1.5", -99},         {"1e3", -99},
      {"0x", -99},          {"$", -99},           {"--1", -99},
      {"+-1", -99},         {"$-1", -99},         {"- 1", -99},
      {"один"_w, -99},      {"99999999999999999999999", -99},
  };
  {
    // WriteString keeps outer blanks, so " 42 " reaches ReadInteger with them, and it is the
    // number reader that must skip them. The block ends this object before another one reads the
    // file.
    ProfileFile ini(Path("ints.ini"));
    for (std::size_t i = 0; i < cases.size(); ++i)
      ini.WriteString("N", "K" + std::to_string(i), cases[i].text);
  }
  ProfileFile ini(Path("ints.ini"));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("\"" + cases[i].text + "\"");
    // The default -99 is a result that no valid case expects, so refused text cannot be mistaken
    // for text that was read as 0.
    EXPECT_EQ(ini.ReadInteger("N", "K" + std::to_string(i), -99), cases[i].expected);
  }
}

TEST_F(ProfileFileTest, ReadsFilesOfOtherWritersAndKeepsWhatItDoesNotKnow) {
  const std::string path = Path("other.ini");
  // The text mixes \n, \r\n and a lone \r, puts blanks inside the brackets and around a key,
  // repeats a section in another case and a key in the same section, and ends without a line
  // break.
  WriteBytes(path, "; comment\nstray=before any section\n[ Common ]\n  Depth = 4  \n"
                   "no equals sign\r[common]\nDepth=9\r\n[LAST]\r\nExpr0=A\r\nExpr0=B");
  ProfileFile ini(path);
  EXPECT_EQ(ini.ReadInteger("COMMON", "DEPTH", 0), 4);  // the first section and key count
  EXPECT_EQ(ini.ReadString("LAST", "Expr0", ""), "A");
  // A line ahead of the first header belongs to no section, and an empty section name does not
  // reach it either.
  EXPECT_FALSE(ini.ValueExists("", "stray"));

  // Another writer's change is seen by the next read.
  WriteBytes(path, "[LAST]\nExpr0=C+D\n");
  // The same object is asked again after the file was replaced behind its back, so it may not
  // answer from what it loaded earlier.
  EXPECT_EQ(ini.ReadString("LAST", "Expr0", ""), "C+D");
  EXPECT_FALSE(ini.SectionExists("COMMON"));

  ini.WriteString("LAST", "Name0", "N");
  // A write puts the whole file into CR LF form, including lines that came with a bare line feed.
  EXPECT_EQ(ReadBytes(path), "[LAST]\r\nExpr0=C+D\r\nName0=N\r\n");

  WriteBytes(path, "; keep me\n[LAST]\n; and me\nExpr0=X\n\n[Other]\nq=1\n");
  ini.WriteString("LAST", "Expr0", "Y");
  // Comments, blank lines and foreign sections survive a write in their places; apart from the
  // line ends only the Expr0 line differs.
  EXPECT_EQ(ReadBytes(path), "; keep me\r\n[LAST]\r\n; and me\r\nExpr0=Y\r\n\r\n[Other]\r\nq=1\r\n");
}

TEST_F(ProfileFileTest, GarbageReadsAsDefaultsAndStaysWritable) {
  // The standard fixes the sequence of mt19937 for a given seed, so the garbage is the same on
  // every run and platform.
  std::mt19937 random(12345);
  std::string garbage;
  for (int i = 0; i < 200000; ++i) garbage += static_cast<char>(random() & 0xFF);
  garbage += "\n[\n]\n[]\n=\n==\n[S\n[S]]]\n=value\n";
  garbage += std::string(5'000'000, 'x') + "=huge\n";  // one huge line
  // The zero byte is added as a separate character because a literal passed as a C string would
  // end there. Code that handled this line as a C string would lose the equals sign and the value
  // behind it.
  garbage += std::string("[Zero]\nkey") + '\0' + "=zero byte\n";
  const std::string path = Path("garbage.ini");
  WriteBytes(path, garbage);

  ProfileFile ini(path);
  EXPECT_EQ(ini.ReadString("COMMON", "OldPrmStckDpt", "d"), "d");
  EXPECT_EQ(ini.ReadInteger("LAST", "Color0", 16777215), 16777215);
  EXPECT_EQ(ini.ReadString("Zero", std::string("key") + '\0', ""), "zero byte");
  ini.WriteInteger("COMMON", "OldPrmStckDpt", 1);
  ProfileFile again(path);
  // The write had to carry the garbage along, and the result must still parse: the new key is
  // found, and so is the old one with the zero byte.
  EXPECT_EQ(again.ReadInteger("COMMON", "OldPrmStckDpt", 0), 1);
  EXPECT_EQ(again.ReadString("Zero", std::string("key") + '\0', ""), "zero byte");

  // A directory in the file's place reads as empty.
  fs::create_directory(Path("dir.ini"));
  EXPECT_EQ(ProfileFile(Path("dir.ini")).ReadString("A", "B", "d"), "d");
}

TEST_F(ProfileFileTest, RefusesNamesAndValuesItCannotStore) {
  ProfileFile ini(Path("bad.ini"));
  // Each pair would read back as something else: "S]" closes the header early, "K=1" moves part of
  // the key into the value, outer blanks are not told apart from padding, "[K" looks like a header
  // and ";K" like a comment.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"", "K"}, {"S", ""}, {"S]", "K"}, {"S", "K=1"}, {"S\r\n", "K"}, {"S", "K\n"},
      {" S", "K"}, {"S", "K "}, {"S", "[K"}, {"S", ";K"}};
  for (const auto& [section, key] : names) {
    SCOPED_TRACE(section + "|" + key);
    EXPECT_THROW(ini.WriteString(section, key, "v"), std::invalid_argument);
  }
  EXPECT_THROW(ini.WriteString("S", "K", "two\r\nlines"), std::invalid_argument);
  // The names and the value are checked before the disk is touched, so a refused write does not
  // even create an empty file.
  EXPECT_FALSE(fs::exists(Path("bad.ini")));
}

// A write that fails at any step leaves the old file as it was, and no
// temporary file behind, when the per-user location fails as well.
TEST_F(ProfileFileTest, FailedWriteLeavesTheOldFileIntact) {
  using Step = platform::WriteStep;
  const std::string path = Path("Evalon.ini");
  const std::string old = "[COMMON]\r\nOldPrmStckDpt=5\r\n";
  for (const Step step : {Step::CreateTemporary, Step::Write, Step::Sync, Step::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    WriteBytes(path, old);
    ProfileFile ini(path);
    // The hook is asked at each step; a non-zero result becomes that step's error code and 0 lets
    // the step go on. It ignores the path on purpose, so the attempt at the per-user location
    // fails at the same step.
    platform::SetWriteFaultHook([step](Step at, const std::string&) { return at == step ? filetest::kIoError : 0; });
    try {
      ini.WriteInteger("COMMON", "OldPrmStckDpt", 6);
      // FAIL returns from the test at once, with the hook still set; TearDown removes it.
      FAIL() << "the write did not fail";
    } catch (const platform::ProfileFileError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
#if !defined(_WIN32)
    // (Windows keeps the code where the system does, and the C++ runtime's
    // unwinding of the exception resets it there; the message carries it.)
    EXPECT_EQ(platform::LastErrorCode(), static_cast<std::uint32_t>(filetest::kIoError));
#endif
    platform::SetWriteFaultHook(nullptr);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"Evalon.ini"});
    // The object that failed must not keep the 6 in memory: it reads 5, as the file says.
    EXPECT_EQ(ini.ReadInteger("COMMON", "OldPrmStckDpt", 0), 5);
    EXPECT_FALSE(ini.MovedToUserLocation());
  }
}

TEST_F(ProfileFileTest, UnwritableDirectorySendsTheFileToTheUserLocation) {
  // A directory that is a plain file cannot be written, not even by root.
  WriteBytes(Path("plain"), "not a directory");
  // The parent of this path is a file, so opening finds nothing and reads give defaults; the first
  // write discovers that the place is unusable.
  const std::string path = Path("plain") + "/Evalon.ini";
  {
    ProfileFile ini(path);
    EXPECT_EQ(ini.ReadInteger("COMMON", "OldPrmStckDpt", 0), 0);
    ini.WriteInteger("COMMON", "OldPrmStckDpt", 1);
    EXPECT_TRUE(ini.MovedToUserLocation());
    EXPECT_EQ(ini.FileName(), UserFile("Evalon.ini").string());
    EXPECT_EQ(ini.FileName(), ProfileFile::UserLocation("Evalon.ini"));
    // After the move the same object goes on reading and writing in the per-user file, so both
    // values end up there together.
    ini.WriteString("LAST", "Expr0", "U1");
    EXPECT_EQ(ini.ReadString("LAST", "Expr0", ""), "U1");
  }
  EXPECT_EQ(ReadBytes(UserFile("Evalon.ini")), "[COMMON]\r\nOldPrmStckDpt=1\r\n[LAST]\r\nExpr0=U1\r\n");
  // A later opening finds the moved file while the original place stays closed.
  ProfileFile later(path);
  // This object has written nothing yet: given the original path, it already starts from the
  // user's copy.
  EXPECT_TRUE(later.MovedToUserLocation());
  EXPECT_EQ(later.ReadInteger("COMMON", "OldPrmStckDpt", 0), 1);
}

TEST_F(ProfileFileTest, AnInstalledProgramsFolderKeepsEveryUsersSettingsInTheirOwn) {
  // The folder takes files (root's would too): the marker decides.
  WriteBytes(Path(platform::kSettingsPerUser), "");
  {
    ProfileFile ini(Path("Evalon.ini"));
    // The move is decided on opening, without waiting for a write to fail. The marker was written
    // empty, so its presence is enough.
    EXPECT_TRUE(ini.MovedToUserLocation());
    ini.WriteInteger("COMMON", "OldPrmStckDpt", 4);
  }
  EXPECT_FALSE(fs::exists(Path("Evalon.ini")));
  EXPECT_EQ(ReadBytes(UserFile("Evalon.ini")), "[COMMON]\r\nOldPrmStckDpt=4\r\n");
  EXPECT_EQ(ProfileFile(Path("Evalon.ini")).ReadInteger("COMMON", "OldPrmStckDpt", 0), 4);
}

TEST_F(ProfileFileTest, RefusedDirectoryTakesTheOldContentAlong) {
  const std::string path = Path("Evalon.ini");
  const std::string old = "[COMMON]\r\nOldPrmStckDpt=2\r\n";
  WriteBytes(path, old);
  ProfileFile ini(path);
  // The hook is given paths in native form, so the path has to be converted before the two can be
  // compared.
  const std::string native = platform::NativePath(path);
  platform::SetWriteFaultHook([native](platform::WriteStep step, const std::string& at) {
    // Only the original place refuses; the per-user location stays writable, so the write succeeds
    // there instead of throwing.
    return step == platform::WriteStep::CreateTemporary && at == native ? filetest::kAccessDenied : 0;
  });
  ini.WriteString("LAST", "Expr1", "T*2");
  EXPECT_TRUE(ini.MovedToUserLocation());
  EXPECT_EQ(ReadBytes(path), old);
  // The user's copy begins with the complete old content, followed by the new section. Without
  // that the user would lose earlier settings on the first refused write.
  EXPECT_EQ(ReadBytes(UserFile("Evalon.ini")), old + "[LAST]\r\nExpr1=T*2\r\n");
  EXPECT_EQ(ini.ReadInteger("COMMON", "OldPrmStckDpt", 0), 2);
}

}  // namespace

namespace {

using platform::ProfileFile;

// Like ProfileFileTest, this gives each test a configuration folder inside its temporary one, for
// the cases about where a file may be written and where it goes.
class ProfileFilePlaces : public filetest::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    ASSERT_TRUE(filetest::SetUserConfigFolder(dir_ / "config"));
  }
  void TearDown() override {
    platform::SetWriteFaultHook(nullptr);
    filetest::SetUserConfigFolder({});
    TempFolderTest::TearDown();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
};

TEST_F(ProfileFilePlaces, WritabilityIsFoundOutByWritingAndLeavesNothingBehind) {
  filetest::WriteBytes(Path("plain"), "not a folder");
  filetest::WriteBytes(Path("existing.ini"), "[A]\r\nk=1\r\n");
  std::filesystem::create_directory(Path("folder.ini"));
  struct Case {
    std::string path;
    bool writable;
  } cases[] = {
      {Path("missing.ini"), true},        // a new file in a writable folder
      {Path("existing.ini"), true},       // an existing file the user may write
      {Path("plain/Evalon.ini"), false},  // a folder that is a file
      {Path("none/Evalon.ini"), false},   // no folder
      {Path("folder.ini"), false},        // a folder where the file would be
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FileWritable(c.path), c.writable) << c.path;
  // The probe may not alter a file that is already there, and the listing below shows that probing
  // missing.ini did not leave it behind.
  EXPECT_EQ(filetest::ReadBytes(Path("existing.ini")), "[A]\r\nk=1\r\n");
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"existing.ini", "folder.ini", "plain"}));
}

TEST_F(ProfileFilePlaces, AFileRefusedWhereItIsMovesWithItsContentsAndNamesItsOtherPlace) {
  const std::string path = Path("Evalon.ini");
  filetest::WriteBytes(path, "[COMMON]\r\nOldPrmStckDpt=1\r\n[LAST]\r\nExpr0=U1\r\n");
  ProfileFile ini(path);
  // OtherLocation names the place the object is not using: the per-user path before the move, the
  // original path after it.
  EXPECT_EQ(ini.OtherLocation(), ProfileFile::UserLocation("Evalon.ini"));
  // The file is not the user's to write (as a read-only one): the lock
  // finds it so before anything is written.
  const std::string native = platform::NativePath(path);
  platform::SetWriteFaultHook([native](platform::WriteStep step, const std::string& at) {
    // The refusal comes at the Open step and for the original path only, which is earlier than the
    // temporary file that the refused-directory test blocks.
    return step == platform::WriteStep::Open && at == native ? filetest::kAccessDenied : 0;
  });
  ini.WriteString("LAST", "Expr1", "U2");
  platform::SetWriteFaultHook(nullptr);
  EXPECT_TRUE(ini.MovedToUserLocation());
  EXPECT_EQ(ini.OtherLocation(), path);
  EXPECT_EQ(filetest::ReadBytes(ProfileFile::UserLocation("Evalon.ini")),
            "[COMMON]\r\nOldPrmStckDpt=1\r\n[LAST]\r\nExpr0=U1\r\nExpr1=U2\r\n");
  // A reader that stays where it is opened reads the original as it is.
  const ProfileFile original(path, ProfileFile::Placement::AsGiven);
  // Expr1 went into the user's copy alone, so an object opened with AsGiven falls back to the
  // default, although that copy exists by now.
  EXPECT_EQ(original.ReadString("LAST", "Expr1", "<none>"), "<none>");
  EXPECT_FALSE(original.MovedToUserLocation());
}

TEST_F(ProfileFilePlaces, ARefusedFileIsReadAsEmptyAndWrittenNowhere) {
  const std::string path = Path("Evalon.ini");
  filetest::WriteBytes(path, "[COMMON]\r\nOldPrmStckDpt=4\r\n");
  ProfileFile ini(path);
  ini.Refuse("папка не годится"_w);
  // The file still holds 4, but after Refuse the object no longer shows its content.
  EXPECT_EQ(ini.ReadInteger("COMMON", "OldPrmStckDpt", 0), 0);
  try {
    // Both the write and the commit stand inside the try, so the test accepts the exception from
    // either of them.
    ProfileFile::Batch batch(ini);
    ini.WriteInteger("COMMON", "OldPrmStckDpt", 5);
    batch.Commit();
    FAIL() << "the write was not refused";
  } catch (const platform::ProfileFileError& e) {
    // The text given to Refuse is the whole message, with no path or error code added.
    EXPECT_EQ(std::string(e.what()), "папка не годится"_w);
  }
  EXPECT_THROW(ini.WriteString("LAST", "Expr0", "U1"), platform::ProfileFileError);
  EXPECT_EQ(filetest::ReadBytes(path), "[COMMON]\r\nOldPrmStckDpt=4\r\n");
  // A refusal differs from an unwritable folder: it does not send the file to the per-user
  // location.
  EXPECT_FALSE(std::filesystem::exists(ProfileFile::UserLocation("Evalon.ini")));
}

// A character the code page lacks becomes one question mark, not one per byte: the omega takes two
// bytes in UTF-8, the character in the last case three.
TEST(Paths, APathThatThe1251CodePageCannotSpellIsSaidToBeInexact) {
  struct Case {
    std::string utf8;
    std::string spelled1251;
    bool exact;
  } cases[] = {
      {"/opt/Программы/evalon-host", "/opt/Программы/evalon-host"_w, true},
      {"/opt/\xCE\xA9mega/evalon-host", "/opt/?mega/evalon-host", false},  // a Greek capital omega
      {"/opt/\xE4\xB8\xAD/evalon-host", "/opt/?/evalon-host", false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so the check fails if SpelledPath leaves the
    // flag alone.
    bool exact = !c.exact;
    EXPECT_EQ(platform::SpelledPath(c.utf8, exact), c.spelled1251) << c.utf8;
    EXPECT_EQ(exact, c.exact) << c.utf8;
  }
}

}  // namespace
