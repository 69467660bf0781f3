// Forms and the common dialogs over the Windows API.
#include "platform/win32/Win32Forms.h"

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/Form.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32FormPeer.h"
#include "support/Text1251.h"

namespace platform::win32 {

using support::operator""_w;

namespace {

// The custom colours of the colour dialog, kept for the process as the
// system's own dialog keeps them between uses.
COLORREF customColours[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                              0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                              0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

// "a|b|c|d" as the system wants it: "a\0b\0c\0d\0\0".
std::string SystemFilter(const std::string& filter) {
  if (filter.empty()) return {};
  std::string out = filter;
  std::replace(out.begin(), out.end(), '|', '\0');
  out.push_back('\0');
  out.push_back('\0');
  return out;
}

// A dialog that failed (not cancelled): the system's code for it.
void ReportDialogFailure(const char* what, DWORD code) {
  char number[16];
  std::snprintf(number, sizeof number, "0x%04lX", static_cast<unsigned long>(code));
  const std::string text = std::string("Не удалось открыть "_w) + what + " (код ошибки "_w + number + ").";
  ::MessageBoxA(nullptr, text.c_str(), "Ошибка!"_w, MB_OK | MB_ICONHAND | MB_TASKMODAL);
}

// The help button of a file dialog, taken before the dialog's own procedure
// sees it: one help, whatever the system's dialog would do with it.
LRESULT CALLBACK HelpButtonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR data) {
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(dialog, HelpButtonProc, 1);
  } else if (message == WM_COMMAND && LOWORD(wParam) == pshHelp) {
    try {
      reinterpret_cast<Win32Forms*>(data)->FileDialogHelp();
    } catch (...) {
      // The help told what it could not do; nothing leaves the dialog.
    }
    return 0;
  }
  return DefSubclassProc(dialog, message, wParam, lParam);
}

// The file dialogs' hook, which watches the dialog's help button.
UINT_PTR CALLBACK FileDialogHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG)
    SetWindowSubclass(GetParent(child), HelpButtonProc, 1,
                      static_cast<DWORD_PTR>(reinterpret_cast<const OPENFILENAMEA*>(lParam)->lCustData));
  return 0;
}

}  // namespace

std::unique_ptr<FormPeer> Win32Forms::CreatePeer(Form& form) {
  return std::make_unique<Win32FormPeer>(backend_, form);
}

Win32FormPeer& Win32Forms::PeerOf(Form& form) {
  auto* peer = dynamic_cast<Win32FormPeer*>(&form.Peer());
  if (peer == nullptr) throw FormError("form " + form.Name() + " is not a Win32 form");
  return *peer;
}

HWND Win32Forms::OwnerWindow(Form* owner) {
  if (owner != nullptr)
    if (auto* peer = dynamic_cast<Win32FormPeer*>(&owner->Peer())) return peer->Window();
  return GetActiveWindow();
}

bool Win32Forms::ExecuteColorDialog(Form* owner, Rgb& colour) {
  CHOOSECOLORA choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = OwnerWindow(owner);
  choose.rgbResult = colour & 0xFFFFFF;
  choose.lpCustColors = customColours;
  choose.Flags = CC_RGBINIT | CC_ANYCOLOR;
  if (!ChooseColorA(&choose)) {
    if (const DWORD code = CommDlgExtendedError(); code != 0) ReportDialogFailure("диалог выбора цвета"_w, code);
    return false;
  }
  colour = choose.rgbResult & 0xFFFFFF;
  return true;
}

bool Win32Forms::ExecuteFileDialog(Form* owner, const FileDialogRequest& request, std::string& path) {
  const std::string filter = SystemFilter(request.filter);
  // Room for a long path; the starting name as the request gives it.
  std::vector<char> file(32768, '\0');
  std::copy_n(path.begin(), std::min(path.size(), file.size() - 1), file.begin());
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = OwnerWindow(owner);
  ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(std::max(request.filterIndex, 1));
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
  ofn.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLESIZING;
  if (request.helpContext != 0 && owner != nullptr) {
    ofn.Flags |= OFN_SHOWHELP | OFN_ENABLEHOOK;
    ofn.lpfnHook = FileDialogHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(this);
  }
  fileDialogOwner_ = owner;
  fileDialogHelpContext_ = request.helpContext;
  const BOOL chosen = request.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  fileDialogOwner_ = nullptr;
  fileDialogHelpContext_ = 0;
  if (!chosen) {
    if (const DWORD code = CommDlgExtendedError(); code != 0)
      ReportDialogFailure(request.save ? "диалог сохранения файла"_w : "диалог открытия файла"_w, code);
    return false;
  }
  path = file.data();
  return true;
}

void Win32Forms::FileDialogHelp() {
  if (fileDialogOwner_ == nullptr || fileDialogHelpContext_ == 0 || fileDialogOwner_->HelpFile().empty()) return;
  backend_.Help(fileDialogOwner_->HelpFile(), HELP_CONTEXT, fileDialogHelpContext_);
}

}  // namespace platform::win32
