// Message boxes and the common file dialogs: the flag and result values of the
// desktop platform's message box, the icon a box's flags call for, and the
// request a file dialog is shown with. Plain values, shared by every back-end
// and by the automation driver that answers boxes and dialogs headlessly.
// Texts are Windows-1251.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Export.h"

namespace platform {

// Message box flags, with the platform's own names and values. A box's flags
// combine one button set, one icon, one default button and modifiers.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_TYPEMASK = 0xF;

inline constexpr unsigned MB_ICONHAND = 0x10;  // the stop icon
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONERROR = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr unsigned MB_ICONMASK = 0xF0;

inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFMASK = 0xF00;

inline constexpr unsigned MB_TOPMOST = 0x40000;

// The beep MessageBeep makes for a type that is no icon value.
inline constexpr unsigned kSimpleBeep = 0xFFFFFFFF;

// Message box results: the button the user chose.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The icon a box shows, derived from its flags.
enum class MessageIcon { None, Stop, Question, Exclamation, Information };

// The icon of MB_ICON* in flags (None for any other icon value).
EVALON_PLATFORM_API MessageIcon IconOf(unsigned flags);
// "none", "stop", "question", "exclamation", "information".
EVALON_PLATFORM_API const char* IconName(MessageIcon icon);
// The result of pressing Enter on a box: its default button (MB_DEFBUTTONn of
// its button set; the first button when n is past the set's end).
EVALON_PLATFORM_API int DefaultButtonResult(unsigned flags);

// The help system's commands used by the module (WinHelp values).
inline constexpr std::uint32_t HELP_CONTEXT = 0x1;
inline constexpr std::uint32_t HELP_FINDER = 0xB;  // data 0: the index

// A request to show the open or the save dialog. The filter is the
// platform's "description|pattern|description|pattern" text.
struct FileDialogRequest {
  bool save = false;               // the save dialog, else the open dialog
  std::string title{};
  std::string filter{};
  int filterIndex = 1;             // 1-based entry of the filter shown first
  std::string defaultExtension{};   // without the dot; added to a bare name
  std::string fileName{};          // the starting file name
  std::uint32_t helpContext = 0;
};

}  // namespace platform
