// The host shell stand-in on its own: the table's harmless positions, the
// menu model, invoking an item, refusing a placement.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/shell/Shell.h"
#include "support/Text1251.h"

namespace {

// Drives host::Shell from both sides: through the function table, as a module does, and through
// the C++ methods the host uses to find and invoke items. A handle returned by the create entry is
// what placing, enabling, invoking and removing refer to. The click handler is a plain function
// without a context argument, so its count lives in this shared variable, which a test sets to
// zero before it counts.
int clicks = 0;
void CountClick() { ++clicks; }

// Fn must be the exact signature and calling convention of the entry at that position. The cast
// checks nothing, and a call through a wrong type is undefined.
template <class Fn>
Fn At(HostShellObject* object, int position) {
  return reinterpret_cast<Fn>(object->Table[position]);
}

std::uint32_t CreateCommand(host::Shell& shell, const char* caption) {
  // The braces zero every field that is not set below.
  ItemInfoRecord record{};
  record.ItemType = hostshell::kCommandItem;
  record.ClickProc = CountClick;
  record.HelpContext = 22000;
  record.CaptionText = caption;
  return At<hostshell::CreateItemFn>(shell.Object(), hostshell::kCreateItem)(shell.Object(),
                                                                            &record);
}

TEST(HostShell, UnusedPositionsAreHarmless) {
  host::Shell shell;
  using Unused = std::int32_t(EVALON_STDCALL*)(HostShellObject*);
  // Positions 3 to 7 and 12 are left out; the listed ones are called with the object alone and
  // must answer 0.
  for (int position : {0, 1, 2, 8, 9, 10, 11, 13, 14, 15}) {
    SCOPED_TRACE(position);
    ASSERT_NE(shell.Object()->Table[position], nullptr);
    EXPECT_EQ(At<Unused>(shell.Object(), position)(shell.Object()), 0);
    // Even a call that does nothing is logged with its position.
    EXPECT_EQ(shell.Calls().back().position, position);
  }
  EXPECT_TRUE(shell.Items().empty());
}

TEST(HostShell, KeepsACopyOfTheItemAndInvokesIt) {
  host::Shell shell;
  int changes = 0;
  shell.SetChangeHook([&] { ++changes; });
  std::string caption = "Команда"_w;
  const std::uint32_t h = CreateCommand(shell, caption.c_str());
  // Overwritten in place at the same length, so a shell that had kept the pointer would now read
  // x's.
  caption.assign(caption.size(), 'x');  // the shell copied the text
  ASSERT_NE(h, 0u);
  EXPECT_EQ(shell.FindItem(h)->caption, "Команда"_w);
  EXPECT_EQ(shell.FindCommand("Команда"_w), nullptr);  // not placed yet
  auto* object = shell.Object();
  EXPECT_EQ(At<hostshell::PlaceFn>(object, hostshell::kPlaceAfter)(object, h, 5, 0), 0);
  ASSERT_EQ(shell.FindCommand("Команда"_w), shell.FindItem(h));
  EXPECT_EQ(shell.FindItem(h)->placePosition, hostshell::kPlaceAfter);

  clicks = 0;
  EXPECT_EQ(shell.Invoke(h), host::InvokeResult::Invoked);
  // Only the low byte of the Boolean's slot counts.
  At<hostshell::EnableFn>(object, hostshell::kEnableItem)(object, h, 0x100);
  // 0x100 is not zero as an integer, but its low byte is, so the item is disabled.
  EXPECT_FALSE(shell.FindItem(h)->enabled);
  EXPECT_EQ(shell.Invoke(h), host::InvokeResult::Disabled);
  EXPECT_EQ(shell.Invoke(h, true), host::InvokeResult::Invoked);
  // The first and the forced run clicked; the one refused as disabled did not.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(shell.Invoke(h + 1), host::InvokeResult::NoSuchItem);
  // Invoking does not count as a change, whether it succeeds or not.
  EXPECT_EQ(changes, 3);  // create, place, enable

  EXPECT_EQ(At<hostshell::RemoveItemFn>(object, hostshell::kRemoveItem)(object, h), 0);
  EXPECT_EQ(shell.FindItem(h), nullptr);
  // The handle is dead after the first removal, so a second one must report failure.
  EXPECT_NE(At<hostshell::RemoveItemFn>(object, hostshell::kRemoveItem)(object, h), 0);
}

TEST(HostShell, RefusedOrUnknownPlacementsReturnNonZero) {
  host::Shell shell;
  const std::uint32_t h = CreateCommand(shell, "A");
  auto* object = shell.Object();
  shell.RefusePlacement(true);
  for (int position : {hostshell::kPlaceAt, hostshell::kPlaceInGroup, hostshell::kPlaceAfter}) {
    SCOPED_TRACE(position);
    EXPECT_NE(At<hostshell::PlaceFn>(object, position)(object, h, 1, 2), 0);
  }
  EXPECT_FALSE(shell.FindItem(h)->placed);
  shell.RefusePlacement(false);
  // Refusal is off again, so only the unknown handle can make this fail; the same call with h
  // succeeds next.
  EXPECT_NE(At<hostshell::PlaceFn>(object, hostshell::kPlaceAt)(object, h + 7, 1, 2), 0);
  EXPECT_EQ(At<hostshell::PlaceFn>(object, hostshell::kPlaceAt)(object, h, 1, 2), 0);
  // Without a record no item is made, and 0 is the handle that means none.
  const ItemInfoRecord* none = nullptr;
  EXPECT_EQ(At<hostshell::CreateItemFn>(object, hostshell::kCreateItem)(object, none), 0u);
}

}  // namespace
