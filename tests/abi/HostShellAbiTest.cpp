// The host shell object's operations on 32-bit x86: called through the table
// with the object first and one slot per argument, each removing exactly its
// slots; a Boolean argument counts by its low byte only.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/shell/Shell.h"
#include "plugin/HostShell.h"
#include "support/Text1251.h"
#include "tests/abi/StdcallShim.h"

namespace {

TEST(HostShellAbi, TheItemRecordIs32BytesWithFixedOffsets) {
  EXPECT_EQ(sizeof(ItemInfoRecord), 32u);
  ItemInfoRecord record{};
  const auto* base = reinterpret_cast<const unsigned char*>(&record);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record.ItemType) - base, 0);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record.Value1) - base, 4);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record.ClickProc) - base, 8);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record.Value2) - base, 12);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record.Reserved1) - base, 16);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record.Reserved2) - base, 20);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record.HelpContext) - base, 24);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record.Padding) - base, 26);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record.CaptionText) - base, 28);
}

TEST(HostShellAbi, DeclaredOperationsTakeTheObjectAndTheirSlots) {
  EXPECT_EQ(abitest::kSlots<hostshell::CreateItemFn>, 2);
  EXPECT_EQ(abitest::kSlots<hostshell::RemoveItemFn>, 2);
  EXPECT_EQ(abitest::kSlots<hostshell::PlaceFn>, 4);
  EXPECT_EQ(abitest::kSlots<hostshell::EnableFn>, 3);
}

class HostShellAbiTest : public ::testing::Test {
 protected:
  std::uint32_t Object() { return reinterpret_cast<std::uint32_t>(shell_.Object()); }
  abitest::CallResult Op(int position, std::vector<std::uint32_t> slots) {
    slots.insert(slots.begin(), Object());
    const abitest::CallResult r = abitest::Call(shell_.Object()->Table[position], slots);
    EXPECT_EQ(r.bytesLeft, 0) << "position " << position;
    EXPECT_TRUE(r.calleeSavedKept) << "position " << position;
    return r;
  }
  std::uint32_t Create(const ItemInfoRecord& record) {
    return Op(hostshell::kCreateItem, {reinterpret_cast<std::uint32_t>(&record)}).eax;
  }

  host::Shell shell_;
};

void Click() {}

TEST_F(HostShellAbiTest, EveryOperationRemovesTheObjectAndItsSlots) {
  ItemInfoRecord record{};
  record.ItemType = hostshell::kCommandItem;
  record.ClickProc = &Click;
  record.HelpContext = 22000;
  record.CaptionText = "Команда"_w;
  const std::uint32_t item = Create(record);
  ASSERT_NE(item, 0u);
  const host::MenuItem* made = shell_.FindItem(item);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->caption, "Команда"_w);
  EXPECT_EQ(made->helpContext, 22000);

  struct Place {
    int position;
    std::uint32_t a;
    std::uint32_t b;
  };
  for (const Place& place : {Place{hostshell::kPlaceAt, 5, 0}, Place{hostshell::kPlaceInGroup, 3, 1},
                             Place{hostshell::kPlaceAfter, 5, 100}}) {
    SCOPED_TRACE(place.position);
    EXPECT_EQ(Op(place.position, {item, place.a, place.b}).eax, 0u);
    EXPECT_EQ(shell_.Calls().back().args,
              (std::vector<std::uint64_t>{item, place.a, place.b}));
    EXPECT_EQ(shell_.FindItem(item)->placePosition, place.position);
  }
  EXPECT_EQ(Op(hostshell::kEnableItem, {item, 0}).eax, 0u);
  EXPECT_FALSE(shell_.FindItem(item)->enabled);
  // The positions the module does not use take the object alone.
  for (int position : {0, 1, 2, 8, 9, 10, 11, 13, 14, 15}) Op(position, {});
  EXPECT_EQ(Op(hostshell::kRemoveItem, {item}).eax, 0u);
  EXPECT_EQ(shell_.FindItem(item), nullptr);
}

TEST_F(HostShellAbiTest, ABooleanSlotCountsByItsLowByte) {
  ItemInfoRecord record{};
  record.ItemType = hostshell::kCommandItem;
  record.CaptionText = "x";
  const std::uint32_t item = Create(record);
  struct Case {
    std::uint32_t slot;
    bool enabled;
  };
  for (const Case& c : {Case{0xFFFFFF00u, false}, Case{0x00000001u, true}, Case{0x12345600u, false},
                        Case{0xABCDEF01u, true}, Case{0x000000FFu, true}}) {
    SCOPED_TRACE(c.slot);
    Op(hostshell::kEnableItem, {item, c.slot});
    EXPECT_EQ(shell_.FindItem(item)->enabled, c.enabled);
  }
}

}  // namespace
