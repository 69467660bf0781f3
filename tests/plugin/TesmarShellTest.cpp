// The host shell unit: tTesmarPluginMenu against the host shell stand-in, the
// help file, and short names and draw modes against the Quandle stand-in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/quandle/Store.h"
#include "host/shell/Shell.h"
#include "platform/Application.h"
#include "platform/Paths.h"
#include "plugin/TesmarShell.h"
#include "support/Text1251.h"
#include "app/AppUtils.h"
#include "tests/support_host/TestHost.h"

namespace {

// Checks tTesmarPluginMenu from both sides: its own ItemInfo and ItemHandle, and the calls and
// items the shell recorded. AddItem creates the item first and then places it at the position its
// place kind selects; if that fails, the handle goes back to 0. The handle in turn decides whether
// destroying the menu removes an item. The naming and draw mode tests build small processes in the
// Quandle store, which their fixture resets afterwards. Click does nothing because the tests
// compare its address and do not run it.
void Click() {}

using Args = std::vector<std::uint64_t>;

// One place kind with the call it must lead to. The handle is not known until the item is created,
// so args leaves it out and the test puts it in front.
struct PlaceCase {
  std::uint8_t placeKind;
  int position;  // 0: no placement call
  Args args;     // after the item handle
};

class PluginMenuPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PluginMenuPlacement, CallsThePositionOfItsKind) {
  const PlaceCase& c = GetParam();
  host::Shell shell;
  plugin::tTesmarPluginMenu menu(shell.Object());
  const std::uint32_t place2 = 33;
  // The numbers differ from one another, so an argument passed on in the wrong place shows up in
  // the recorded call.
  const std::int32_t result = menu.AddItem(4, place2, "Пункт"_w, Click, c.placeKind, 5, 6, 7);
  ASSERT_GE(shell.Calls().size(), 1u);
  EXPECT_EQ(shell.Calls()[0].position, hostshell::kCreateItem);
  const std::uint32_t handle = shell.Items().at(0).handle;
  // An unknown kind is noticed after the item has been created, so one call is still recorded and
  // the result is an error code.
  if (c.position == 0) {
    EXPECT_EQ(result, plugin::kUnknownPlaceKind);
    EXPECT_EQ(shell.Calls().size(), 1u);
    EXPECT_EQ(menu.ItemHandle, 0u);  // created, never placed, forgotten
  } else {
    EXPECT_EQ(result, 0);
    ASSERT_EQ(shell.Calls().size(), 2u);
    EXPECT_EQ(shell.Calls()[1].position, c.position);
    // For kind 2 and a handle h this gives {h, 33, 0}.
    Args expected{handle};
    expected.insert(expected.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(shell.Calls()[1].args, expected);
    EXPECT_EQ(menu.ItemHandle, handle);
  }
}

// Kinds 2 and 3 share position 6 and differ in the last argument, 0 or 1. Kinds 1 and 4 share
// position 7, but 4 sends 100 where 1 sends the caller's 33. 5 is the first kind without a
// position and 255 the largest the type can hold.
INSTANTIATE_TEST_SUITE_P(AllKinds, PluginMenuPlacement,
                         ::testing::Values(PlaceCase{0, 5, {4, 33}}, PlaceCase{1, 7, {4, 33}},
                                           PlaceCase{2, 6, {33, 0}}, PlaceCase{3, 6, {33, 1}},
                                           PlaceCase{4, 7, {4, 100}}, PlaceCase{5, 0, {}},
                                           PlaceCase{255, 0, {}}));

TEST(PluginMenu, CreateHoldsNoItemAndAnEmptyCaption) {
  host::Shell shell;
  plugin::tTesmarPluginMenu menu(shell.Object());
  EXPECT_EQ(menu.HostShell, shell.Object());
  EXPECT_EQ(menu.ItemHandle, 0u);
  EXPECT_EQ(menu.ItemInfo.ItemType, 0u);
  EXPECT_EQ(menu.ItemInfo.ClickProc, nullptr);
  // The caption must point to a real, empty text from the start, so it can be read before AddItem
  // has run.
  ASSERT_NE(menu.ItemInfo.CaptionText, nullptr);
  EXPECT_STREQ(menu.ItemInfo.CaptionText, "");
  // Creating the menu does not touch the shell; the first call comes with AddItem.
  EXPECT_TRUE(shell.Calls().empty());
}

TEST(PluginMenu, DescribesACommand) {
  host::Shell shell;
  plugin::tTesmarPluginMenu menu(shell.Object());
  const std::uint32_t place2 = 0;
  // The last two arguments land crosswise: 66 goes to Value2 and 55 to Value1.
  ASSERT_EQ(menu.AddItem(5, place2, "Команда"_w, Click, 1, 22000, 66, 55), 0);
  const ItemInfoRecord& info = menu.ItemInfo;
  EXPECT_EQ(info.ItemType, hostshell::kCommandItem);
  EXPECT_EQ(info.Value1, 55u);
  EXPECT_EQ(info.ClickProc, &Click);
  EXPECT_EQ(info.Value2, 66u);
  EXPECT_EQ(info.Reserved1, 0u);
  EXPECT_EQ(info.Reserved2, 0u);
  EXPECT_EQ(info.HelpContext, 22000);
  EXPECT_EQ(info.Padding, 0);
  EXPECT_STREQ(info.CaptionText, "Команда"_w);
  const host::MenuItem& item = shell.Items().at(0);
  EXPECT_EQ(item.caption, "Команда"_w);
  EXPECT_EQ(item.click, &Click);
}

TEST(PluginMenu, MinusWithBlanksAndTabsIsASeparator) {
  struct Case {
    const char* caption;
    bool separator;
  };
  // A caption counts as a separator when exactly one minus is left after blanks and tabs are cut
  // from both ends. "- -" keeps its inner blank and stays a command, and so does "\n-", because a
  // line feed is not cut here, unlike in short names.
  for (const Case& c : {Case{"-", true}, Case{" - ", true}, Case{"\t-\t ", true},
                        Case{"--", false}, Case{"- -", false}, Case{"", false},
                        Case{"-a", false}, Case{"\n-", false}}) {
    SCOPED_TRACE(c.caption);
    host::Shell shell;
    plugin::tTesmarPluginMenu menu(shell.Object());
    const std::uint32_t place2 = 0;
    ASSERT_EQ(menu.AddItem(1, place2, c.caption, Click, 1, 22000, 3, 4), 0);
    const ItemInfoRecord& info = menu.ItemInfo;
    EXPECT_EQ(info.ItemType, c.separator ? hostshell::kSeparatorItem : hostshell::kCommandItem);
    // A separator loses its click procedure, help context and both values even though the caller
    // passed them; the caption alone is kept as given.
    EXPECT_EQ(info.ClickProc, c.separator ? nullptr : &Click);
    EXPECT_EQ(info.HelpContext, c.separator ? 0 : 22000);
    EXPECT_EQ(info.Value1, c.separator ? 0u : 4u);
    EXPECT_EQ(info.Value2, c.separator ? 0u : 3u);
    EXPECT_STREQ(info.CaptionText, c.caption);  // the caption in both cases
  }
}

TEST(PluginMenu, RefusedPlacementForgetsTheItemAndDestroyCallsNothing) {
  host::Shell shell;
  shell.RefusePlacement(true);
  {
    // The inner scope ends the menu's life while the shell lives on, so the calls of its
    // destructor can be looked at afterwards.
    plugin::tTesmarPluginMenu menu(shell.Object());
    const std::uint32_t place2 = 0;
    EXPECT_NE(menu.AddItem(5, place2, "Команда"_w, Click, 1, 22000, 0, 0), 0);
    EXPECT_EQ(menu.ItemHandle, 0u);
    shell.ClearCalls();
    menu.Enable(true);  // calls position 12 with handle 0 all the same
    ASSERT_EQ(shell.Calls().size(), 1u);
    EXPECT_EQ(shell.Calls()[0].position, hostshell::kEnableItem);
    EXPECT_EQ(shell.Calls()[0].args, (Args{0, 1}));
    shell.ClearCalls();
  }
  EXPECT_TRUE(shell.Calls().empty());
  EXPECT_EQ(shell.Items().size(), 1u);  // forgotten, not removed
}

TEST(PluginMenu, DestroyRemovesAPlacedItem) {
  host::Shell shell;
  std::uint32_t handle = 0;
  {
    plugin::tTesmarPluginMenu menu(shell.Object());
    const std::uint32_t place2 = 0;
    ASSERT_EQ(menu.AddItem(5, place2, "Команда"_w, Click, 0, 22000, 0, 0), 0);
    // Saved for the checks after the scope, where the menu no longer exists.
    handle = menu.ItemHandle;
    menu.Enable(false);
    EXPECT_FALSE(shell.FindItem(handle)->enabled);
    menu.Enable(true);
    EXPECT_TRUE(shell.FindItem(handle)->enabled);
    // Leaves the removal as the one call to be found after the scope.
    shell.ClearCalls();
  }
  ASSERT_EQ(shell.Calls().size(), 1u);
  EXPECT_EQ(shell.Calls()[0].position, hostshell::kRemoveItem);
  EXPECT_EQ(shell.Calls()[0].args, (Args{handle}));
  EXPECT_TRUE(shell.Items().empty());
}

TEST(PluginMenu, HelpFileLiesBesideTheHost) {
  // The help file takes the host's folder and replaces the last part, so host.exe gives way to
  // Movaro.hlp. The Cyrillic folder name shows that 1251 bytes survive this.
  platform::SetHostExecutablePath("/opt/Хост/bin/host.exe"_w);
  plugin::SetModuleHelpFile();
  EXPECT_EQ(app::ModuleApplication().HelpFile(), "/opt/Хост/bin/Movaro.hlp"_w);
  // The path is shared by the whole test program, so the one set above must not stay for later
  // tests.
  platform::SetHostExecutablePath("");
}

class SignalNaming : public ::testing::Test {
 protected:
  void TearDown() override { quandle::Reset(); }
};

TEST_F(SignalNaming, UniqueShortNameTriesTheStemThenCounts) {
  struct Case {
    std::string base;
    std::vector<std::string> existing;
    std::string expected;
  };
  // The base is trimmed and upper-cased, and returned as it is if free. Otherwise a counter from 0
  // is appended to the whole name, not added to its number: with ВС-1 and ВС-10 taken, ВС-1
  // becomes ВС-11. An empty base follows the same rule, so with "", "0" and "1" taken the result
  // is "2".
  const std::vector<Case> cases = {
      {" вс-3 "_w, {"ВС-1"_w}, "ВС-3"_w},
      {"ВС-1"_w, {"вс-1"_w, "ВС-10"_w}, "ВС-11"_w},
      {"ВС-1"_w, {" вс-1\t"_w}, "ВС-10"_w},  // existing names compare trimmed, upper-cased
      {"ВС-2"_w, {}, "ВС-2"_w},
      {"", {"A"}, ""},
      {" \t ", {"A"}, ""},
      {"", {"", "0", "1"}, "2"},
      {"x\x01", {}, "X"},                    // codes up to 32 are trimmed
      {"ёж"_w, {}, "ЁЖ"_w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(support::ToUtf8(c.base));
    // A new process for every case, so names from one case cannot be taken in the next.
    testhost::ProcessBuilder builder(1000.0, 0);
    for (const auto& name : c.existing) builder.Named(name, quandle::kDigital);
    const QProcess p = builder.Build();
    EXPECT_EQ(plugin::UniqueShortName(p, c.base), c.expected);
  }
}

TEST_F(SignalNaming, ShortNameExistsComparesTheComparisonFormExactly) {
  // The names belong to signals of different kinds, and both must be found: the kind plays no part
  // in the search.
  const QProcess p = testhost::ProcessBuilder(1000.0, 0)
                         .Named(" ua ", quandle::kAnnotations)
                         .Named("ВС-1"_w, quandle::kComputed)
                         .Build();
  EXPECT_TRUE(plugin::ShortNameExists(p, "UA"));
  EXPECT_FALSE(plugin::ShortNameExists(p, "ua"));  // the candidate is not normalised
  EXPECT_TRUE(plugin::ShortNameExists(p, "ВС-1"_w));
  // The beginning of an existing name is no match; the whole name has to agree.
  EXPECT_FALSE(plugin::ShortNameExists(p, "ВС-"_w));
  EXPECT_FALSE(plugin::ShortNameExists(p + 1000, "UA"));  // unknown process: no signals
}

TEST_F(SignalNaming, DrawModesMapBothWays) {
  struct HostCase {
    std::int32_t host;
    std::uint8_t module;
  };
  testhost::ProcessBuilder builder(1000.0, 0);
  // A host mode other than 0, 1 and 2 becomes 1, negative ones included. The way back sends
  // unknown values to 0 instead, so the two mappings are not inverses: host mode 3 becomes 1 and
  // returns as 1.
  const std::vector<HostCase> cases = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {7, 1}, {-1, 1}};
  for (const auto& c : cases) builder.Named("S", quandle::kAnalogue, c.host);
  const QProcess p = builder.Build();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].host);
    // Signals are numbered from 0 in the order they were added, so the index of a case is also its
    // signal's number.
    const QAnalog a = pWSignal2pWAnalogSignal(GetSignalByNumber(p, static_cast<std::int32_t>(i)));
    EXPECT_EQ(plugin::HostDrawModeOf(a), cases[i].module);
  }
  for (const auto& [module, host] :
       std::vector<std::pair<std::uint8_t, std::int32_t>>{{0, 0}, {1, 1}, {2, 2}, {3, 0}, {255, 0}}) {
    SCOPED_TRACE(int{module});
    EXPECT_EQ(plugin::DrawModeToHost(module), host);
  }
}

}  // namespace
