// The form layer of the Qt back-end: a QtFormPeer per form, the colour
// dialog (QColorDialog) and the open and save dialogs (QFileDialog), each
// owned by the form's window when there is one, else by the window that is
// modal at the moment.
//
// The file dialogs are Qt's own widgets, not the desktop's native ones, so
// that they behave the same everywhere (also under the offscreen platform):
// the title, the filters (the first shown is the request's filterIndex), the
// default extension and the starting name come from the request; an open
// dialog does not insist that the file exists, and a save dialog replaces an
// existing file without asking, as the request's options say. Paths cross
// as 1251 on the interface and UTF-8 on the file system (platform/Paths.h).
#pragma once

#include <memory>
#include <string>

#include "platform/FormBackend.h"
#include "platform/qt/Export.h"

class QWidget;

namespace platform::qt {

class QtFormPeer;

class EVALON_PLATFORM_QT_API QtForms final : public FormBackend {
 public:
  std::unique_ptr<FormPeer> CreatePeer(Form& form) override;
  bool ExecuteColorDialog(Form* owner, Rgb& colour) override;
  bool ExecuteFileDialog(Form* owner, const FileDialogRequest& request,
                         std::string& path) override;

  // The peer of a form built on this back-end; FormError for any other.
  static QtFormPeer& PeerOf(Form& form);
  // The window a dialog for owner belongs to.
  static QWidget* ParentFor(Form* owner);
};

}  // namespace platform::qt
