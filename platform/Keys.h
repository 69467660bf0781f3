// Keys, modifiers, menu short-cuts and caption accelerators: the vocabulary
// in which a form description binds keys and in which a back-end reports
// the keys the user presses. Values of Key are the platform's virtual-key
// codes, so a back-end over the Windows API passes them through unchanged.
//
// Texts are Windows-1251. Nothing here throws: a text that names no key reads
// as Key::None.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Export.h"

namespace platform {

// Keys, with the platform's virtual-key values: letters and digits are their
// upper-case ASCII codes (KeyOf('A')).
enum class Key : std::uint16_t {
  None = 0,
  Backspace = 0x08,
  Tab = 0x09,
  Enter = 0x0D,
  Escape = 0x1B,
  Space = 0x20,
  PageUp = 0x21,
  PageDown = 0x22,
  End = 0x23,
  Home = 0x24,
  Left = 0x25,
  Up = 0x26,
  Right = 0x27,
  Down = 0x28,
  Insert = 0x2D,
  Delete = 0x2E,
  F1 = 0x70, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// The key of an ASCII letter or digit (either case); Key::None for others.
EVALON_PLATFORM_API Key KeyOf(char c);

// Modifier keys held with a key, or-ed together.
enum Modifier : unsigned {
  kNoModifier = 0,
  kShift = 1,
  kCtrl = 2,
  kAlt = 4,
};

// A menu item's short-cut: a key with modifiers. Key::None is no short-cut.
struct ShortCut {
  Key key = Key::None;
  unsigned modifiers = kNoModifier;

  explicit operator bool() const { return key != Key::None; }
  friend bool operator==(const ShortCut&, const ShortCut&) = default;
};

// The short-cut's text as the platform shows it in menus: "F2", "Alt+F4",
// "Ctrl+Shift+S", "" for none.
EVALON_PLATFORM_API std::string ShortCutText(const ShortCut& shortCut);
// Reads such a text back ("F9", "Alt+F4", "Ctrl+Enter"; case-insensitive).
// Key::None for a text that names no key.
EVALON_PLATFORM_API ShortCut ParseShortCut(std::string_view text);

// The accelerator character of a caption: the character after a single "&",
// or '\0' when there is none.
EVALON_PLATFORM_API char AcceleratorOf(std::string_view caption);
// The caption without its accelerator marks ("&&" becomes "&").
EVALON_PLATFORM_API std::string StripAccelerator(std::string_view caption);
// Whether a pressed character is the accelerator of caption: letters match
// in either case (Latin and Cyrillic, by the system locale).
EVALON_PLATFORM_API bool IsAcceleratorOf(char pressed, std::string_view caption);

}  // namespace platform
