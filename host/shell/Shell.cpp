// The host shell object stand-in and its menu model.
#include "host/shell/Shell.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace host {
namespace {

// Turns calls made through a table of untyped function addresses into changes of a list of menu
// items. Each function in the table finds its Shell from the object it receives and forwards to a
// member, which logs the call before acting on it. Items are named by handle, since the vector
// holding them may move them as it grows or shrinks. A successful change ends in Changed(), so the
// hook sees the finished model; a failed one returns its result without calling the hook.
Shell& Self(HostShellObject* object) { return Shell::Of(object); }

std::uint32_t EVALON_STDCALL CreateItemOp(HostShellObject* object, const ItemInfoRecord* record) {
  return Self(object).CreateItem(record);
}

std::int32_t EVALON_STDCALL RemoveItemOp(HostShellObject* object, std::uint32_t item) {
  return Self(object).RemoveItem(item);
}

// The caller passes no position, so each placing slot gets its own instantiation with the number
// built in.
template <int Position>
std::int32_t EVALON_STDCALL PlaceOp(HostShellObject* object, std::uint32_t item, std::uint32_t a,
                                    std::int32_t b) {
  return Self(object).PlaceItem(Position, item, a, b);
}

std::int32_t EVALON_STDCALL EnableItemOp(HostShellObject* object, std::uint32_t item,
                                         std::uint32_t enabled) {
  return Self(object).EnableItem(item, enabled);
}

// The positions the module does not use: they take only the object, so that
// a callee-pops convention stays balanced for a call with no further argument.
template <int Position>
std::int32_t EVALON_STDCALL UnusedOp(HostShellObject* object) {
  Self(object).LogCall(Position, {});
  return 0;
}

// Once the address is untyped, the compiler no longer checks the signature; a changed parameter
// list must be matched by the callers of the table.
template <class Fn>
void* Address(Fn fn) {
  return reinterpret_cast<void*>(fn);
}

template <std::size_t... P>
std::array<void*, hostshell::kTableSize> UnusedTable(std::index_sequence<P...>) {
  // One UnusedOp per position, so that each slot holds a callable address and logs its own number.
  return {Address(&UnusedOp<static_cast<int>(P)>)...};
}

const std::array<void*, hostshell::kTableSize>& Table() {
  // Built on first use and shared by all shells. Being static, it outlives the constructor that
  // stores its address in the host shell object.
  static const std::array<void*, hostshell::kTableSize> table = [] {
    // Every slot gets its filler first, then the six working operations overwrite theirs; the
    // reverse order would lose them.
    auto t = UnusedTable(std::make_index_sequence<hostshell::kTableSize>());
    t[hostshell::kCreateItem] = Address(&CreateItemOp);
    t[hostshell::kRemoveItem] = Address(&RemoveItemOp);
    t[hostshell::kPlaceAt] = Address(&PlaceOp<hostshell::kPlaceAt>);
    t[hostshell::kPlaceInGroup] = Address(&PlaceOp<hostshell::kPlaceInGroup>);
    t[hostshell::kPlaceAfter] = Address(&PlaceOp<hostshell::kPlaceAfter>);
    t[hostshell::kEnableItem] = Address(&EnableItemOp);
    return t;
  }();
  return table;
}

}  // namespace

// The binding holds this Shell's own address, so a copied or moved Shell would still lead back to
// the old one.
Shell::Shell() : binding_{HostShellObject{Table().data()}, this} {}

Shell::~Shell() = default;

// The cast relies on the object being the first member of Binding and so sharing its address. It
// holds only for an object that lies inside a Shell.
Shell& Shell::Of(HostShellObject* object) { return *reinterpret_cast<Binding*>(object)->owner; }

const MenuItem* Shell::FindItem(std::uint32_t handle) const {
  for (const MenuItem& item : items_)
    if (item.handle == handle) return &item;
  return nullptr;
}

MenuItem* Shell::Find(std::uint32_t handle) {
  // Casting const away is allowed here because this function is not const and the items themselves
  // are not either.
  return const_cast<MenuItem*>(std::as_const(*this).FindItem(handle));
}

const MenuItem* Shell::FindCommand(std::string_view caption) const {
  for (const MenuItem& item : items_)
    if (item.placed && item.type == hostshell::kCommandItem && item.caption == caption) return &item;
  return nullptr;
}

InvokeResult Shell::Invoke(std::uint32_t handle, bool evenIfDisabled) {
  const MenuItem* item = FindItem(handle);
  if (!item) return InvokeResult::NoSuchItem;
  // Tested before the enabled flag, so an item without a click procedure gives NotACommand even
  // when it is disabled.
  if (!item->click) return InvokeResult::NotACommand;
  if (!item->enabled && !evenIfDisabled) return InvokeResult::Disabled;
  item->click();  // may change items_: nothing of item is used afterwards
  return InvokeResult::Invoked;
}

void Shell::LogCall(int position, std::vector<std::uint64_t> args) {
  calls_.push_back(ShellCall{position, std::move(args), {}});
}

void Shell::Changed() {
  if (changeHook_) changeHook_();
}

std::uint32_t Shell::CreateItem(const ItemInfoRecord* record) {
  ShellCall call{hostshell::kCreateItem, {reinterpret_cast<std::uintptr_t>(record)}, {}};
  // The null call is logged as well, without bytes. The result 0 cannot be mistaken for an item,
  // as handles start at 1.
  if (!record) {
    calls_.push_back(std::move(call));
    return 0;
  }
  call.record.resize(sizeof(ItemInfoRecord));
  std::memcpy(call.record.data(), record, sizeof(ItemInfoRecord));
  calls_.push_back(std::move(call));

  MenuItem item;
  // Handles count upwards and a removal does not free its number, so an old handle finds nothing
  // rather than a newer item.
  item.handle = nextHandle_++;
  item.type = record->ItemType;
  item.value1 = record->Value1;
  item.value2 = record->Value2;
  item.click = record->ClickProc;
  item.helpContext = record->HelpContext;
  // A std::string must not be built from a null pointer, so a missing caption becomes an empty
  // one.
  item.caption = record->CaptionText ? record->CaptionText : "";
  items_.push_back(std::move(item));
  Changed();
  return items_.back().handle;
}

std::int32_t Shell::RemoveItem(std::uint32_t item) {
  LogCall(hostshell::kRemoveItem, {item});
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->handle != item) continue;
    // Erasing invalidates the iterator, so the loop is left at once instead of advancing it.
    items_.erase(it);
    Changed();
    return 0;
  }
  return -1;
}

std::int32_t Shell::PlaceItem(int position, std::uint32_t item, std::uint32_t a, std::int32_t b) {
  // Going through the unsigned 32-bit type stops sign extension: -1 is logged as 4294967295, the
  // slot's 32 bits.
  LogCall(position, {item, a, static_cast<std::uint64_t>(static_cast<std::uint32_t>(b))});
  MenuItem* target = Find(item);
  // An unknown item gives -1 even while placements are refused; a refusal gives 1 and leaves the
  // item as it was.
  if (!target) return -1;
  if (refusePlacement_) return 1;
  // Placing an item again simply overwrites its earlier position and arguments.
  target->placed = true;
  target->placePosition = position;
  target->placeA = a;
  target->placeB = b;
  Changed();
  return 0;
}

std::int32_t Shell::EnableItem(std::uint32_t item, std::uint32_t enabled) {
  LogCall(hostshell::kEnableItem, {item, enabled});
  MenuItem* target = Find(item);
  if (!target) return -1;
  // For example, 0x100 disables the item and 0x101 enables it.
  target->enabled = (enabled & 0xFF) != 0;  // only the low byte of the slot counts
  Changed();
  return 0;
}

}  // namespace host
