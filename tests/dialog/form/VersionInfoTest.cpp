// The version text of files with version resources built here, of files
// without one, and of the module's own file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ElfFile.h"
#include "platform/Paths.h"
#include "platform/VersionResource.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/Text1251.h"
#include "app/VersionInfo.h"

namespace {

namespace fs = std::filesystem;
using platform::VersionResourceDescription;

constexpr const char* kCrLf = "\r\n";

class VersionInfoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run in parallel out of each
    // other's folders, which matters because TearDown removes the whole folder.
    dir_ = fs::temp_directory_path() / ("evalon-version-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  // Calls without a name all write m.so, so a loop over descriptions relies on each call replacing
  // the file before it is read.
  std::string WithResource(const VersionResourceDescription& d, const std::string& name = "m.so") {
    const std::string path = File(name);
    evalon_test::WriteElfWithSections(path, {{".text", {0x90, 0x90}},
                                             {platform::kVersionSection,
                                              platform::BuildVersionResource(d)}});
    return path;
  }

  fs::path dir_;
};

// A DLL 1.0.0.1 with a Russian table and its translation entry.
VersionResourceDescription Library() {
  VersionResourceDescription d;
  // Each half packs two 16-bit numbers, the high word first: 0x00010000 gives 1.0 and 0x00000001
  // gives 0.1, together 1.0.0.1.
  d.fixed.fileVersionMS = 0x00010000;
  d.fixed.fileVersionLS = 0x00000001;
  d.fixed.fileFlagsMask = 63;
  d.fixed.fileOS = platform::VOS__WINDOWS32;
  d.fixed.fileType = platform::VFT_DLL;
  // The key is language then code page in hex: 0419 is Russian, 04E3 is 1251.
  d.stringTables.push_back({"041904E3",
                            {{"CompanyName", "Завод"_w},
                             {"FileDescription", "Описание модуля"_w},
                             {"FileVersion", "1.0.0.1"},
                             {"InternalName", "Mod"},
                             {"LegalCopyright", ""},
                             {"ProductName", ""},
                             {"ProductVersion", ""}}});
  // The same pair as a 32-bit value has the language in the low word, so the halves look swapped
  // against the table key. Both must agree for the table to be found through the translation
  // entry.
  d.translations = {0x04E30419};
  return d;
}

// An element brings its line break in front of it. With an empty product name nothing precedes the
// version line, so the break itself comes first.
TEST_F(VersionInfoFiles, BlockWithoutProductNameStartsWithLineBreak) {
  const std::string text = app::VersionInfoText(WithResource(Library()), app::kAboutElements);
  EXPECT_EQ(text, std::string(kCrLf) + "Версия DLL: 1.0.0.1"_w + kCrLf + "Производитель: Завод"_w +
                      kCrLf + "Описание: Описание модуля"_w);
}

TEST_F(VersionInfoFiles, ElementsInTheirOrderAndLabels) {
  VersionResourceDescription d = Library();
  d.fixed.fileType = platform::VFT_APP;
  // Sets all six flag bits, yet the expected text has five words: the bit 0x10 for inferred
  // information has none. The words also do not follow bit order, as patched (4) comes before
  // prerelease (2).
  d.fixed.fileFlags = 0x3F;
  d.stringTables[0].strings = {{"ProductName", "Продукт"_w},
                               {"ProductVersion", "2.0"},
                               {"FileVersion", "1.0.0.1"},
                               {"InternalName", "Внутр"_w},
                               {"LegalCopyright", "(c)"},
                               {"LegalTrademarks", "TM"},
                               {"Comments", "Заметка"_w},
                               {"SpecialBuild", "SB"},
                               {"PrivateBuild", "PB"}};
  const std::string file = WithResource(d);
  struct Case {
    std::uint16_t mask;
    std::string expected;
  };
  // The bits 4 and 8 refine the version line of bit 2: alone it uses a general label, 4 names the
  // kind of file, and 8 appends the flag words. Bit 2048 covers three strings, of which the
  // comments have a label and the special and private build texts stand bare.
  const Case cases[] = {
      {64 | 1, "Продукт"_w + std::string(kCrLf) + "Версия программного продукта: 2.0"_w},
      {2, std::string(kCrLf) + "Версия  файла: 1.0.0.1"_w},
      {2 | 4, std::string(kCrLf) + "Версия приложения: 1.0.0.1"_w},
      {2 | 4 | 8, std::string(kCrLf) + "Версия приложения: 1.0.0.1 отладочная изменённая "
                                        "предварительная приватная специальная"_w},
      {128 | 256 | 512, std::string(kCrLf) + "Внутреннее имя: Внутр"_w + kCrLf + "Права: (c)"_w +
                            kCrLf + "Товарный знак: TM"_w},
      {2048, std::string(kCrLf) + "Примечания: Заметка"_w + kCrLf + "SB" + kCrLf + "PB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(app::VersionInfoText(file, c.mask), c.expected);
  }
}

TEST_F(VersionInfoFiles, KindLabelsByFileType) {
  const std::pair<std::uint32_t, std::string> cases[] = {
      {1, "приложения: "_w}, {2, "DLL: "},          {3, "драйвера: "_w}, {4, "шрифта: "_w},
      {5, "драйвера: "_w},   {7, "библиотеки: "_w}, {0, ": "},           {6, ": "}};
  for (const auto& [type, label] : cases) {
    SCOPED_TRACE(type);
    VersionResourceDescription d = Library();
    d.fixed.fileType = type;
    EXPECT_EQ(app::VersionInfoText(WithResource(d, "t" + std::to_string(type)), 2 | 4),
              std::string(kCrLf) + "Версия "_w + label + "1.0.0.1");
  }
}

TEST_F(VersionInfoFiles, DebugPrereleaseBuild) {
  VersionResourceDescription d = Library();
  d.fixed.fileFlags = platform::VS_FF_DEBUG | platform::VS_FF_PRERELEASE;
  EXPECT_EQ(app::VersionInfoText(WithResource(d), 2 | 4 | 8),
            std::string(kCrLf) + "Версия DLL: 1.0.0.1 отладочная предварительная"_w);
  // Flags outside the mask do not count.
  d.fixed.fileFlagsMask = platform::VS_FF_PRERELEASE;
  // The flags are 3 and the mask is now 2, so 3 & 2 leaves the prerelease bit and the debug word
  // disappears.
  EXPECT_EQ(app::VersionInfoText(WithResource(d, "masked.so"), 2 | 4 | 8),
            std::string(kCrLf) + "Версия DLL: 1.0.0.1 предварительная"_w);
}

TEST_F(VersionInfoFiles, FileVersionPresentButEmptyStillWritesItsLine) {
  VersionResourceDescription d = Library();
  d.stringTables[0].strings = {{"FileVersion", "  "}};
  // The two blanks are trimmed away, but the entry exists, so the label is still written; the
  // blank at the end belongs to the label.
  EXPECT_EQ(app::VersionInfoText(WithResource(d), 2 | 4), std::string(kCrLf) + "Версия DLL: "_w);
  d.stringTables[0].strings = {};
  // With no FileVersion string the line is dropped, although the fixed block still says 1.0.0.1.
  // The version shown comes from the string table, not from those numbers.
  EXPECT_EQ(app::VersionInfoText(WithResource(d, "none.so"), 2 | 4), "");
}

TEST_F(VersionInfoFiles, WithoutTranslationTableUsesTheEnglishTable) {
  VersionResourceDescription d = Library();
  d.translations.clear();
  // The Russian table is still there and has its own description, so the result shows that
  // 040904E4 is chosen by its key and not by being first.
  d.stringTables.push_back({"040904E4", {{"FileDescription", "English table"}}});
  EXPECT_EQ(app::VersionInfoText(WithResource(d), 1024),
            std::string(kCrLf) + "Описание: English table"_w);
}

TEST_F(VersionInfoFiles, CreationDate) {
  // ms is a day number in which 1 is 01.01.0001, and ls is milliseconds since midnight. In the
  // first case ls is 14706789: 4 hours, 5 minutes, 6 seconds and 789 ms, of which the milliseconds
  // are not shown. 86400000 ms is exactly one day, so day 1 becomes day 2 and the time, now
  // midnight, is left out.
  struct Case {
    std::uint32_t ms, ls;
    std::string expected;
  };
  // 731247 is 1 February 2003.
  const Case cases[] = {
      {731247, (4 * 3600 + 5 * 60 + 6) * 1000 + 789, " создана 01.02.2003 4:05:06"_w},
      {731247, 23 * 3600 * 1000 + 59 * 60 * 1000 + 59 * 1000, " создана 01.02.2003 23:59:59"_w},
      {1, 86400000, " создана 02.01.0001"_w},  // a whole day moves the date on
      {731247, 0, ""},                          // either half 0: no date line
      {0, 1000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    VersionResourceDescription d = Library();
    d.fixed.fileDateMS = c.ms;
    d.fixed.fileDateLS = c.ls;
    EXPECT_EQ(app::VersionInfoText(WithResource(d), 16),
              c.expected.empty() ? "" : kCrLf + c.expected);
  }
  // Called directly, a time of 0 still gives the date; dropping the line when a half is 0 is done
  // by VersionInfoText.
  EXPECT_EQ(app::TimeStampText(693594, 0), "30.12.1899");
  // Day 3652059 is the last of year 9999. One millisecond is enough to have the time printed, even
  // though it shows as 0:00:00.
  EXPECT_EQ(app::TimeStampText(3652059, 1), "31.12.9999 0:00:00");
}

TEST_F(VersionInfoFiles, InvalidDateRaisesTheConversionError) {
  // 0x80000000 milliseconds is one more than a signed 32-bit count can hold, and 0xFFFFFFFF days
  // lies far beyond year 9999. Either error leaves VersionInfoText as an exception, so a caller
  // has to expect one from a damaged date.
  for (const auto& [ms, ls] : {std::pair<std::uint32_t, std::uint32_t>{731247, 0x80000000u},
                               {0xFFFFFFFFu, 1000}}) {
    VersionResourceDescription d = Library();
    d.fixed.fileDateMS = ms;
    d.fixed.fileDateLS = ls;
    EXPECT_THROW(app::VersionInfoText(WithResource(d), app::kAboutElements),
                 app::EConvertError);
  }
  // One day past the last valid day number.
  EXPECT_THROW(app::TimeStampText(3652060, 0), app::EConvertError);
}

TEST_F(VersionInfoFiles, FilesWithoutVersionInformation) {
  // A path that is missing or is a folder gives empty text. The error heading is kept for a file
  // that exists but cannot supply a version.
  EXPECT_EQ(app::VersionInfoText(File("missing.so"), app::kAboutElements), "");
  EXPECT_EQ(app::VersionInfoText(dir_.string(), app::kAboutElements), "");

  const std::string plain = File("plain.txt");
  std::ofstream(plain) << "no ELF file";
  EXPECT_EQ(app::VersionInfoText(plain, app::kAboutElements),
            "ОШИБКА!"_w + std::string(kCrLf) + platform::SystemErrorText(ENOEXEC));

  const std::string bare = File("bare.so");
  evalon_test::WriteElfWithSections(bare, {{".text", {0x90}}});
  // A well-formed ELF file without the version section reports ENODATA, while the text file above
  // reports ENOEXEC, so the two causes stay distinguishable.
  EXPECT_EQ(app::VersionInfoText(bare, app::kAboutElements),
            "ОШИБКА!"_w + std::string(kCrLf) + platform::SystemErrorText(ENODATA));

  const std::string empty = File("empty.so");
  // The section is present but has zero bytes, which has an answer of its own, different from the
  // missing section above.
  evalon_test::WriteElfWithSections(empty, {{platform::kVersionSection, {}}});
  EXPECT_EQ(app::VersionInfoText(empty, app::kAboutElements), "Нет данных"_w);

  // A section that holds no version block: unreadable information.
  const std::string junk = File("junk.so");
  evalon_test::WriteElfWithSections(junk, {{platform::kVersionSection, {1, 2, 3, 4, 5, 6, 7, 8}}});
  EXPECT_EQ(app::VersionInfoText(junk, app::kAboutElements), "");
  // A version block without fixed information.
  VersionResourceDescription d = Library();
  // The string tables are still filled in, so the empty result shows that the strings are not used
  // without the fixed block.
  d.hasFixed = false;
  EXPECT_EQ(app::VersionInfoText(WithResource(d), app::kAboutElements), "");
}

TEST(VersionInfoLastError, TrailingFullStopsAndBlanksRemoved) {
  // The last error code outlives the test, so it is set to a known value before use and put back
  // to 0 at the end.
  platform::SetLastErrorCode(0);
  EXPECT_EQ(app::LastErrorText(), "");
  platform::SetLastErrorCode(ENOENT);
  const std::string text = app::LastErrorText();
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text.back(), '.');
  EXPECT_NE(text.back(), ' ');
  platform::SetLastErrorCode(0);
}

TEST(VersionInfoModule, OwnResourceAsTheAboutBoxShowsIt) {
  const std::string module = std::string(EVALON_BIN_DIR) + "/Evalon.so";
  // The module's company name is present but empty, and no producer line appears for it, unlike
  // the block built from Library.
  EXPECT_EQ(app::VersionInfoText(module, app::kAboutElements),
            std::string(kCrLf) + "Версия DLL: 1.2.2.56"_w + kCrLf +
                "Описание: Модуль вычисления сигналов по заданным выражениям"_w);
  EXPECT_EQ(app::VersionInfoText(module, app::kVersionInternalName),
            std::string(kCrLf) + "Внутреннее имя: Evalon"_w);

  std::vector<std::uint8_t> buffer(platform::GetFileVersionInfoSize(module));
  // A size of 0 means there is no version information, so the raw queries below would have nothing
  // to read.
  ASSERT_FALSE(buffer.empty());
  ASSERT_TRUE(platform::GetFileVersionInfo(module, static_cast<std::uint32_t>(buffer.size()),
                                           buffer.data()));
  const void* value = nullptr;
  std::uint32_t length = 0;
  ASSERT_TRUE(platform::VerQueryValue(buffer.data(), "\\", &value, &length));
  const platform::FixedFileInfo fixed = platform::ReadFixedFileInfo(value);
  EXPECT_EQ(fixed.fileVersionMS, 0x00010002u);
  EXPECT_EQ(fixed.fileVersionLS, 0x00020038u);
  EXPECT_EQ(fixed.productVersionMS, 0x00010002u);
  EXPECT_EQ(fixed.productVersionLS, 0x00020038u);
  EXPECT_EQ(fixed.fileFlagsMask, 63u);
  EXPECT_EQ(fixed.fileFlags, 0u);
  EXPECT_EQ(fixed.fileOS, 4u);
  EXPECT_EQ(fixed.fileType, 2u);
  // Both date halves are 0, so the module never gets a creation date line.
  EXPECT_EQ(fixed.fileDateMS, 0u);
  EXPECT_EQ(fixed.fileDateLS, 0u);
  ASSERT_TRUE(platform::VerQueryValue(buffer.data(), "\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  const auto* t = static_cast<const std::uint8_t*>(value);
  // The value is put together byte by byte, lowest first (19 04 E3 04), so the check depends on
  // neither the alignment of the buffer nor the byte order of the machine.
  EXPECT_EQ(t[0] | t[1] << 8 | t[2] << 16 | t[3] << 24, 0x04E30419);
  // These entries must exist and be empty: a missing key would fail the query itself.
  for (const char* key : {"CompanyName", "LegalCopyright", "LegalTrademarks", "ProductName",
                          "ProductVersion"}) {
    SCOPED_TRACE(key);
    // The table key is in lower case here and in upper case for OriginalFilename below, so the
    // lookup has to ignore case.
    ASSERT_TRUE(platform::VerQueryValue(buffer.data(), std::string("\\StringFileInfo\\041904e3\\") + key,
                                        &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "");
  }
  ASSERT_TRUE(platform::VerQueryValue(buffer.data(), "\\StringFileInfo\\041904E3\\OriginalFilename",
                                      &value, &length));
  EXPECT_STREQ(static_cast<const char*>(value), "Evalon.so");
}

TEST(VersionInfoAboutBox, InformationBoxWithoutSound) {
  auto& backend = platform::headless::HeadlessBackend::Install();
  // Install hands out a backend that may hold records of earlier tests; without the reset the
  // count of one box and the absence of beeps would depend on what ran before.
  backend.Reset();
  app::AboutBox(std::string(EVALON_BIN_DIR) + "/Evalon.so", app::kAboutElements);
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes()[0].caption, "Информация о программном продукте"_w);
  EXPECT_EQ(backend.MessageBoxes()[0].icon, platform::MessageIcon::Information);
  EXPECT_EQ(backend.MessageBoxes()[0].flags, platform::MB_OK | platform::MB_ICONINFORMATION);
  EXPECT_TRUE(backend.Beeps().empty());
}

}  // namespace
