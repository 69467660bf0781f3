// The form layer of the Win32 back-end: a Win32FormPeer per form, the colour
// dialog (ChooseColorA) and the open and save dialogs (GetOpenFileNameA,
// GetSaveFileNameA), each owned by the form's window when there is one,
// else by the thread's active window.
//
// The file dialogs take the request's title, filters ("description|pattern"
// pairs, the first shown being filterIndex), default extension and starting
// name; an open dialog does not insist that the file exists and a save
// dialog replaces an existing file without asking, as the other back-ends
// do. A request with a help context shows the dialog's help button, which
// opens the owner form's help file at that context. A dialog the system
// cannot show is told in a Russian box (and counts as cancelled).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/FormBackend.h"
#include "platform/win32/WindowsApi.h"

namespace platform::win32 {

class Win32Backend;
class Win32FormPeer;

class Win32Forms final : public FormBackend {
 public:
  explicit Win32Forms(Win32Backend& backend) : backend_(backend) {}

  std::unique_ptr<FormPeer> CreatePeer(Form& form) override;
  bool ExecuteColorDialog(Form* owner, Rgb& colour) override;
  bool ExecuteFileDialog(Form* owner, const FileDialogRequest& request, std::string& path) override;

  // The help button of the file dialog now shown was pressed.
  void FileDialogHelp();

  // The peer of a form built on this back-end; FormError for any other.
  static Win32FormPeer& PeerOf(Form& form);

 private:
  static HWND OwnerWindow(Form* owner);

  Win32Backend& backend_;
  Form* fileDialogOwner_ = nullptr;
  std::uint32_t fileDialogHelpContext_ = 0;
};

}  // namespace platform::win32
