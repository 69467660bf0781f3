// Key names, short-cut texts and caption accelerators.
#include "platform/Keys.h"

#include <array>
#include <cctype>

#include "support/Text1251.h"

namespace platform {

namespace {

// Translates between keys and their texts, and finds or removes the "&" marks in captions. Names
// go through one table, scanned from the front: reading accepts each spelling, while writing stops
// at the first entry for a key, so the order of entries decides what is shown. Letters and digits
// are not in the table; KeyOf and ShortCutText rely on their Key values being upper-case ASCII
// codes.
struct KeyName {
  Key key;
  const char* name;
};

// The names the platform shows for keys in menus; the later spellings of a
// key are read but never written.
constexpr std::array<KeyName, 31> kKeyNames = {{
    {Key::Backspace, "BkSp"}, {Key::Tab, "Tab"},     {Key::Enter, "Enter"},
    {Key::Escape, "Esc"},     {Key::Space, "Space"}, {Key::PageUp, "PgUp"},
    {Key::PageDown, "PgDn"},  {Key::End, "End"},     {Key::Home, "Home"},
    {Key::Left, "Left"},      {Key::Up, "Up"},       {Key::Right, "Right"},
    {Key::Down, "Down"},      {Key::Insert, "Ins"},  {Key::Delete, "Del"},
    {Key::F1, "F1"},          {Key::F2, "F2"},       {Key::F3, "F3"},
    {Key::F4, "F4"},          {Key::F5, "F5"},       {Key::F6, "F6"},
    {Key::F7, "F7"},          {Key::F8, "F8"},       {Key::F9, "F9"},
    {Key::F10, "F10"},        {Key::F11, "F11"},     {Key::F12, "F12"},
    {Key::Escape, "Escape"},  {Key::Delete, "Delete"}, {Key::Insert, "Insert"},
    {Key::Enter, "Return"},
}};

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The table is tried first; a single character not found there goes to KeyOf, so "F1" is a
// function key and "f" the letter F.
Key KeyNamed(std::string_view name) {
  for (const auto& entry : kKeyNames)
    if (SameAscii(name, entry.name)) return entry.key;
  if (name.size() == 1) return KeyOf(name[0]);
  return Key::None;
}

}  // namespace

Key KeyOf(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<Key>(u - 'a' + 'A');
  if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return static_cast<Key>(u);
  return Key::None;
}

std::string ShortCutText(const ShortCut& shortCut) {
  if (!shortCut) return {};
  std::string text;
  if (shortCut.modifiers & kShift) text += "Shift+";
  if (shortCut.modifiers & kCtrl) text += "Ctrl+";
  if (shortCut.modifiers & kAlt) text += "Alt+";
  // First match wins: Key::Delete gives "Del", as its "Delete" entry comes later.
  for (const auto& entry : kKeyNames)
    if (entry.key == shortCut.key) return text + entry.name;
  // Holds for letters and digits only, whose value is their character: 0x53 becomes "S".
  return text + static_cast<char>(static_cast<std::uint16_t>(shortCut.key));
}

// Peels modifiers off the front in any order, then reads the rest as the key. "Ctrl+Shift+s"
// yields kCtrl | kShift = 3 and key 0x53. An unknown modifier or key discards everything gathered
// so far.
ShortCut ParseShortCut(std::string_view text) {
  ShortCut result;
  while (true) {
    const auto plus = text.find('+');
    // A lone "+" at the end is the key itself.
    if (plus == std::string_view::npos || plus + 1 == text.size()) break;
    const std::string_view part = text.substr(0, plus);
    if (SameAscii(part, "Shift"))
      result.modifiers |= kShift;
    else if (SameAscii(part, "Ctrl"))
      result.modifiers |= kCtrl;
    else if (SameAscii(part, "Alt"))
      result.modifiers |= kAlt;
    else
      return {};
    text.remove_prefix(plus + 1);
  }
  result.key = KeyNamed(text);
  if (result.key == Key::None) return {};
  return result;
}

char AcceleratorOf(std::string_view caption) {
  // Testing i + 1 keeps the look-ahead inside the text: a trailing "&" marks nothing, and an empty
  // caption skips the loop.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return caption[i + 1];
    ++i;  // "&&" is a literal ampersand
  }
  return '\0';
}

std::string StripAccelerator(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // Copying the character after the mark without examining it keeps one "&" of a pair: "A&&B&C"
    // becomes "A&BC". A trailing "&" stays.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

bool IsAcceleratorOf(char pressed, std::string_view caption) {
  const char accelerator = AcceleratorOf(caption);
  // Without the '\0' test, a pressed '\0' would match a caption that has no accelerator.
  return accelerator != '\0' && support::UpperChar(accelerator) == support::UpperChar(pressed);
}

}  // namespace platform
