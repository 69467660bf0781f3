// The host shell unit: the module's menu item in the host (tTesmarPluginMenu),
// the help file, the naming of new signals and the draw-mode mapping.
//
// tTesmarPluginMenu wraps one item of the host's menu, reached through the
// host shell object of plugin/HostShell.h. It does not own the host shell
// object; it owns its ItemInfo record (passed to the host by address) and a
// copy of the caption, which stays valid as long as the object lives. The host
// reports failures only through results: AddItem returns them, Enable and the
// destructor ignore them.
//
// The naming routines ask the host's signal library (plugin/Quandle.h) anew on
// every call; unknown process handles simply have no signals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plugin/HostShell.h"
#include "plugin/Quandle.h"

namespace plugin {

// AddItem's result for a placement kind outside 0..4.
inline constexpr std::int32_t kUnknownPlaceKind = -100;

class tTesmarPluginMenu {
 public:
  using ClickProcedure = void (*)();

  // Create: no item yet; every field of ItemInfo 0, the caption empty.
  explicit tTesmarPluginMenu(HostShellObject* hostShell);
  // Destroy: removes the item from the host when there is one.
  virtual ~tTesmarPluginMenu();
  tTesmarPluginMenu(const tTesmarPluginMenu&) = delete;
  tTesmarPluginMenu& operator=(const tTesmarPluginMenu&) = delete;

  // Describes the item (a separator when the caption without blanks and tabs
  // is "-"), creates it in the host and places it by placeKind:
  //   0 position 5 (place1, place2)   1 position 7 (place1, place2)
  //   2 position 6 (place2, 0)        3 position 6 (place2, 1)
  //   4 position 7 (place1, 100)      other: no placement, result -100.
  // 0 when placed; otherwise the item is forgotten (ItemHandle 0), not removed.
  std::int32_t AddItem(std::uint8_t place1, const std::uint32_t& place2,
                       std::string_view caption, ClickProcedure click,
                       std::uint8_t placeKind, std::uint16_t helpContext,
                       std::uint32_t value2, std::uint32_t value1);
  // Position 12 with ItemHandle and the flag, also when ItemHandle is 0.
  void Enable(bool enabled);

  HostShellObject* HostShell;
  ItemInfoRecord ItemInfo;
  std::uint32_t ItemHandle;

 private:
  std::string caption_;  // what ItemInfo.CaptionText points to
};

// Whether the caption makes a separator: without blanks and tabs it is "-".
bool IsSeparatorCaption(std::string_view caption);

// The module's application help file := HostDirectory() + "Movaro.hlp".
void SetModuleHelpFile();

// The comparison form of a short name: characters 0..32 trimmed at both ends,
// then upper-cased by the Russian casing of the code page.
std::string ComparisonForm(std::string_view name);
// Whether a signal of the process has a short name whose comparison form is
// exactly candidate.
bool ShortNameExists(QProcess process, std::string_view candidate);
// The comparison form of base, or base followed by 0, 1, 2, ... : the first
// that no signal of the process has.
std::string UniqueShortName(QProcess process, std::string_view base);

// Host draw mode of an analogue view -> module draw mode (0, 1, 2; others 1).
std::uint8_t HostDrawModeOf(QAnalog analog);
// Module draw mode -> host draw mode (0, 1, 2; others 0).
std::int32_t DrawModeToHost(std::uint8_t mode);

}  // namespace plugin
