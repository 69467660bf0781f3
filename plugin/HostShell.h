// The host shell object: how a plug-in adds, enables and removes menu items.
//
// One truth of the ABI, used by the module and by the host stand-in. The
// object's first field is the address of a table of operation addresses; every
// operation takes the object itself first and uses the standard calling
// convention (stdcall on 32-bit x86). An 8-bit argument (Place1, a Boolean)
// travels in a 32-bit slot of which only the low byte counts. The module uses
// positions 3, 4, 5, 6, 7 and 12; the others must exist and be harmless.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/CallConv.h"

// Item types of ItemInfoRecord.ItemType.
namespace hostshell {
inline constexpr std::uint32_t kCommandItem = 12;
inline constexpr std::uint32_t kSeparatorItem = 9;
}  // namespace hostshell

// The item description the host reads. 32 bytes on 32-bit x86, where the
// layout is exact; address fields are pointer-sized elsewhere.
struct ItemInfoRecord {
  std::uint32_t ItemType;      // hostshell::kCommandItem or kSeparatorItem
  std::uint32_t Value1;
  void (*ClickProc)();         // the command's click procedure, or null
  std::uint32_t Value2;
  std::uint32_t Reserved1;
  std::uint32_t Reserved2;
  std::uint16_t HelpContext;
  std::uint16_t Padding;
  const char* CaptionText;     // zero-terminated 1251, valid while the item exists
};

#if defined(__i386__)
static_assert(sizeof(ItemInfoRecord) == 32);
static_assert(offsetof(ItemInfoRecord, Value1) == 4);
static_assert(offsetof(ItemInfoRecord, ClickProc) == 8);
static_assert(offsetof(ItemInfoRecord, Value2) == 12);
static_assert(offsetof(ItemInfoRecord, HelpContext) == 24);
static_assert(offsetof(ItemInfoRecord, CaptionText) == 28);
#endif

struct HostShellObject;

// Operation types at the positions the module uses.
namespace hostshell {
using CreateItemFn = std::uint32_t(EVALON_STDCALL*)(HostShellObject*, const ItemInfoRecord*);  // 3
using RemoveItemFn = std::int32_t(EVALON_STDCALL*)(HostShellObject*, std::uint32_t item);      // 4
using PlaceFn = std::int32_t(EVALON_STDCALL*)(HostShellObject*, std::uint32_t item,
                                              std::uint32_t a, std::int32_t b);          // 5, 6, 7
using EnableFn = std::int32_t(EVALON_STDCALL*)(HostShellObject*, std::uint32_t item,
                                               std::uint32_t enabled);                   // 12
inline constexpr int kCreateItem = 3;
inline constexpr int kRemoveItem = 4;
inline constexpr int kPlaceAt = 5;       // item, Place1, Place2
inline constexpr int kPlaceInGroup = 6;  // item, Place2, 0 or 1
inline constexpr int kPlaceAfter = 7;    // item, Place1, Place2 or 100
inline constexpr int kEnableItem = 12;
inline constexpr int kTableSize = 16;
}  // namespace hostshell

struct HostShellObject {
  void* const* Table;  // kTableSize operation addresses
};
