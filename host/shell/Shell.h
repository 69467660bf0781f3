// The host shell object stand-in: what the host hands a plug-in so that it can
// add, place, enable and remove menu items (plugin/HostShell.h), and the menu
// model built from those calls, which the GUI shows and the batch mode invokes.
//
// One Shell per host. Object() is what the module receives; it stays valid as
// long as the Shell lives (the Shell must outlive the module's shutdown). The
// shell copies every field of an item record and its caption text when the
// item is created, so the module's record may change afterwards. Each call of
// an operation is logged with its position and arguments (Calls()), and
// position 3 also keeps the record's bytes as handed over.
//
// Failures are reported to the module through results only: a placement the
// shell was told to refuse, or one for an unknown item, returns non-zero.
// Positions other than 3, 4, 5, 6, 7 and 12 are harmless: they log the call
// and return 0. Not thread-safe: the user-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/HostShell.h"

namespace host {

struct MenuItem {
  std::uint32_t handle = 0;
  std::uint32_t type = 0;            // hostshell::kCommandItem or kSeparatorItem
  std::uint32_t value1 = 0;
  std::uint32_t value2 = 0;
  void (*click)() = nullptr;         // the module's click procedure
  std::uint16_t helpContext = 0;
  std::string caption;               // 1251, copied
  bool enabled = true;
  // Set by positions 5, 6, 7: which one and its two arguments after the item.
  bool placed = false;
  int placePosition = 0;
  std::uint32_t placeA = 0;
  std::int32_t placeB = 0;
};

// One call of an operation of the table.
struct ShellCall {
  int position = 0;
  std::vector<std::uint64_t> args;   // the arguments after the object
  std::vector<unsigned char> record; // position 3: the item record's bytes
};

enum class InvokeResult { Invoked, NoSuchItem, Disabled, NotACommand };

class Shell {
 public:
  Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  ~Shell();

  // The host shell object to hand to WPluginInitialize.
  HostShellObject* Object() { return &binding_.object; }

  // The live items, in order of creation (removed ones are gone).
  const std::vector<MenuItem>& Items() const { return items_; }
  const MenuItem* FindItem(std::uint32_t handle) const;
  // The first placed command with this caption (1251), or null.
  const MenuItem* FindCommand(std::string_view caption) const;

  // Calls the item's click procedure, as a click in the host's menu does. A
  // disabled item is not invoked unless evenIfDisabled.
  InvokeResult Invoke(std::uint32_t handle, bool evenIfDisabled = false);

  // From now on positions 5, 6 and 7 refuse (return 1) while refuse is true.
  void RefusePlacement(bool refuse) { refusePlacement_ = refuse; }

  const std::vector<ShellCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  // Called after every change of the menu model (create, remove, place,
  // enable), so the GUI can rebuild its menu. Empty removes it.
  void SetChangeHook(std::function<void()> hook) { changeHook_ = std::move(hook); }

  // The operations behind the table, by position (used by the table's
  // functions; public so that the table can stay in the .cpp).
  std::uint32_t CreateItem(const ItemInfoRecord* record);
  std::int32_t RemoveItem(std::uint32_t item);
  std::int32_t PlaceItem(int position, std::uint32_t item, std::uint32_t a, std::int32_t b);
  std::int32_t EnableItem(std::uint32_t item, std::uint32_t enabled);
  void LogCall(int position, std::vector<std::uint64_t> args);

  // The Shell that owns a host shell object made by it.
  static Shell& Of(HostShellObject* object);

 private:
  struct Binding {
    HostShellObject object;  // first: the module sees only this
    Shell* owner;
  };
  MenuItem* Find(std::uint32_t handle);
  void Changed();

  Binding binding_;
  std::vector<MenuItem> items_;
  std::vector<ShellCall> calls_;
  std::uint32_t nextHandle_ = 1;
  bool refusePlacement_ = false;
  std::function<void()> changeHook_;
};

}  // namespace host
