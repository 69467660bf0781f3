// Icons and default answers of message boxes.
#include "platform/Dialogs.h"

#include <iterator>

namespace platform {

// Decodes message box flags by masking out one field at a time, so modifiers such as MB_TOPMOST
// affect neither the icon nor the default button. The functions keep no state and fall back to a
// fixed answer for values they do not know.
MessageIcon IconOf(unsigned flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return MessageIcon::Stop;
    case MB_ICONQUESTION: return MessageIcon::Question;
    case MB_ICONEXCLAMATION: return MessageIcon::Exclamation;
    case MB_ICONINFORMATION: return MessageIcon::Information;
    default: return MessageIcon::None;
  }
}

const char* IconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Stop: return "stop";
    case MessageIcon::Question: return "question";
    case MessageIcon::Exclamation: return "exclamation";
    case MessageIcon::Information: return "information";
    case MessageIcon::None: break;
  }
  return "none";
}

int DefaultButtonResult(unsigned flags) {
  struct ButtonSet { int buttons[3]; int count; };
  // Indexed by the button set's flag value, so the rows must stay in the order of MB_OK to
  // MB_RETRYCANCEL.
  static constexpr ButtonSet kSets[] = {
      {{IDOK, 0, 0}, 1},                       // MB_OK
      {{IDOK, IDCANCEL, 0}, 2},                // MB_OKCANCEL
      {{IDABORT, IDRETRY, IDIGNORE}, 3},       // MB_ABORTRETRYIGNORE
      {{IDYES, IDNO, IDCANCEL}, 3},            // MB_YESNOCANCEL
      {{IDYES, IDNO, 0}, 2},                   // MB_YESNO
      {{IDRETRY, IDCANCEL, 0}, 2},             // MB_RETRYCANCEL
  };
  const unsigned type = flags & MB_TYPEMASK;
  if (type >= std::size(kSets)) return IDOK;
  const ButtonSet& set = kSets[type];
  // MB_YESNO with MB_DEFBUTTON2 is 0x104: row 4, index 1, hence IDNO. For MB_OKCANCEL with
  // MB_DEFBUTTON3 index 2 is past the count, so IDOK is returned and not the padding 0.
  const int index = static_cast<int>((flags & MB_DEFMASK) >> 8);
  return index < set.count ? set.buttons[index] : set.buttons[0];
}

}  // namespace platform
