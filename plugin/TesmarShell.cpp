// The menu item in the host, the help file, signal naming and draw modes.
#include "plugin/TesmarShell.h"

#include "platform/Application.h"
#include "support/Text1251.h"
#include "app/AppUtils.h"

namespace plugin {
namespace {

// Fn must be the operation type that belongs to position: the cast checks neither the signature
// nor the table's bounds.
template <class Fn>
Fn Operation(const HostShellObject* shell, int position) {
  return reinterpret_cast<Fn>(shell->Table[position]);
}

// Value-initialisation zeroes every other field, so whatever AddItem doesn't set reaches the host
// as 0.
ItemInfoRecord EmptyItemInfo(const char* caption) {
  ItemInfoRecord info{};
  info.CaptionText = caption;
  return info;
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The cast keeps Cyrillic letters: where char is signed, byte 0xC0 would be -64 and count as a
// blank.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

tTesmarPluginMenu::tTesmarPluginMenu(HostShellObject* hostShell)
    : HostShell(hostShell), ItemInfo{}, ItemHandle(0) {
  ItemInfo = EmptyItemInfo(caption_.c_str());  // caption_ is constructed only now
}

// A handle of 0 means there is nothing to remove, so the host is not called.
tTesmarPluginMenu::~tTesmarPluginMenu() {
  if (ItemHandle != 0)
    Operation<hostshell::RemoveItemFn>(HostShell, hostshell::kRemoveItem)(HostShell, ItemHandle);
}

std::int32_t tTesmarPluginMenu::AddItem(std::uint8_t place1, const std::uint32_t& place2,
                                        std::string_view caption, ClickProcedure click,
                                        std::uint8_t placeKind, std::uint16_t helpContext,
                                        std::uint32_t value2, std::uint32_t value1) {
  std::int32_t result = kUnknownPlaceKind;
  // The host keeps reading CaptionText while the item exists, and a string_view may lack the
  // closing zero, so the text is copied into the member before its address is taken.
  caption_.assign(caption);
  ItemInfo = EmptyItemInfo(caption_.c_str());
  // For a separator the caller's click procedure, help context and values are ignored and stay
  // zero.
  if (!IsSeparatorCaption(caption)) {
    ItemInfo.ItemType = hostshell::kCommandItem;
    ItemInfo.Value1 = value1;
    ItemInfo.ClickProc = click;
    ItemInfo.Value2 = value2;
    ItemInfo.HelpContext = helpContext;
  } else {
    ItemInfo.ItemType = hostshell::kSeparatorItem;
  }
  ItemHandle = Operation<hostshell::CreateItemFn>(HostShell, hostshell::kCreateItem)(HostShell,
                                                                                     &ItemInfo);
  const auto place = [this](int position, std::uint32_t a, std::int32_t b) {
    return Operation<hostshell::PlaceFn>(HostShell, position)(HostShell, ItemHandle, a, b);
  };
  const auto second = static_cast<std::int32_t>(place2);
  // The kind picks both the table position and the arguments. InitializeModule's kind 1 with 5 and
  // 0 calls position 7 with (item, 5, 0); kind 4 would pass 100 as the last one. Any kind above 4
  // calls nothing and returns kUnknownPlaceKind.
  switch (placeKind) {
    case 0: result = place(hostshell::kPlaceAt, place1, second); break;
    case 1: result = place(hostshell::kPlaceAfter, place1, second); break;
    case 2: result = place(hostshell::kPlaceInGroup, place2, 0); break;
    case 3: result = place(hostshell::kPlaceInGroup, place2, 1); break;
    case 4: result = place(hostshell::kPlaceAfter, place1, 100); break;
    default: break;
  }
  if (result != 0) ItemHandle = 0;
  return result;
}

void tTesmarPluginMenu::Enable(bool enabled) {
  Operation<hostshell::EnableFn>(HostShell, hostshell::kEnableItem)(HostShell, ItemHandle,
                                                                    enabled ? 1u : 0u);
}

// Exactly one minus, with blanks or tabs around it, makes a separator: " - " does, while "--",
// "-a" and an empty caption do not.
bool IsSeparatorCaption(std::string_view caption) {
  bool minus = false;
  for (char c : caption) {
    if (IsBlankOrTab(c)) continue;
    if (c != '-' || minus) return false;
    minus = true;
  }
  return minus;
}

void SetModuleHelpFile() {
  app::ModuleApplication().SetHelpFile(app::HostDirectory() + "Movaro.hlp");
}

// A name of blanks alone gives an empty string: first reaches last and the second loop does not
// run.
std::string ComparisonForm(std::string_view name) {
  std::size_t first = 0;
  std::size_t last = name.size();
  while (first < last && IsTrimmed(name[first])) ++first;
  while (last > first && IsTrimmed(name[last - 1])) --last;
  return support::UpperCase(name.substr(first, last - first));
}

// The candidate must already be in ComparisonForm, as only the host's names are converted here. A
// null name counts as empty.
bool ShortNameExists(QProcess process, std::string_view candidate) {
  const std::int32_t count = NAllChanelsInShell(process);
  for (std::int32_t i = 0; i < count; ++i) {
    const char* name = SgnShortName(GetSignalByNumber(process, i));
    if (ComparisonForm(name ? name : "") == candidate) return true;
  }
  return false;
}

// Numbers are added to the stem, not to the previous candidate: with "Y" and "y0" taken, base " y"
// gives "Y1". The result is trimmed and upper-case even when the base was free.
std::string UniqueShortName(QProcess process, std::string_view base) {
  const std::string stem = ComparisonForm(base);
  std::string candidate = stem;
  for (unsigned long long n = 0; ShortNameExists(process, candidate); ++n)
    candidate = stem + std::to_string(n);
  return candidate;
}

// Modes 0 to 2 pass through; others, such as -1 or 3, become 1, whereas DrawModeToHost falls back
// to 0.
std::uint8_t HostDrawModeOf(QAnalog analog) {
  const std::int32_t mode = GetSignalDrawMode(analog);
  return mode >= 0 && mode <= 2 ? static_cast<std::uint8_t>(mode) : 1;
}

std::int32_t DrawModeToHost(std::uint8_t mode) { return mode <= 2 ? mode : 0; }

}  // namespace plugin
