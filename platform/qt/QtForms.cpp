// Forms and the common dialogs over Qt.
#include "platform/qt/QtForms.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/Form.h"
#include "platform/Paths.h"
#include "platform/qt/QtFormPeer.h"
#include "platform/qt/QtText.h"
#include "support/Text1251.h"

namespace platform::qt {

using support::operator""_w;

// Each peer made here is a QtFormPeer, which is the type PeerOf and ParentFor look for with their
// dynamic_cast.
std::unique_ptr<FormPeer> QtForms::CreatePeer(Form& form) { return std::make_unique<QtFormPeer>(form); }

QtFormPeer& QtForms::PeerOf(Form& form) {
  auto* peer = dynamic_cast<QtFormPeer*>(&form.Peer());
  if (peer == nullptr) throw FormError("form " + form.Name() + " is not a Qt form");
  return *peer;
}

// A null owner, or one whose peer is of another type, falls through to the active modal widget.
// That is null when no modal window is open, and the dialog then has no parent. Unlike PeerOf,
// this does not throw.
QWidget* QtForms::ParentFor(Form* owner) {
  if (owner != nullptr)
    if (auto* peer = dynamic_cast<QtFormPeer*>(&owner->Peer())) return peer->Window();
  return QApplication::activeModalWidget();
}

bool QtForms::ExecuteColorDialog(Form* owner, Rgb& colour) {
  QColorDialog dialog(ToQColor(colour), ParentFor(owner));
  dialog.setObjectName(QStringLiteral("ColorDialog"));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setWindowTitle(ToQString("Цвет"_w));
  // Leaving before the assignment keeps the caller's colour as it was when the user cancels.
  if (dialog.exec() != QDialog::Accepted) return false;
  colour = FromQColor(dialog.selectedColor());
  return true;
}

bool QtForms::ExecuteFileDialog(Form* owner, const FileDialogRequest& request, std::string& path) {
  QFileDialog dialog(ParentFor(owner), ToQString(request.title));
  dialog.setObjectName(request.save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (request.save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList filters = ToQtFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // The request counts filters from 1, the list from 0. With three filters, 0 and 1 both give
    // index 0, 2 gives 1, and 5 gives 2. The check for an empty list must come first, because
    // std::clamp needs an upper bound not below the lower one.
    const int index = std::clamp(request.filterIndex, 1, static_cast<int>(filters.size())) - 1;
    dialog.selectNameFilter(filters[index]);
  }
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(ToQString(request.defaultExtension));
  const QString start = QString::fromStdString(NativePath(path));
  if (!start.isEmpty()) {
    const QFileInfo info(start);
    // A bare file name leaves the dialog in its own starting directory; absolutePath would turn it
    // into the current directory. For "/home/a/b.txt" the dialog opens in "/home/a" with "b.txt"
    // filled in.
    if (start.contains(QChar('/'))) dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  // The path is written after both checks, so a false result leaves the caller's starting name in
  // place.
  if (chosen.isEmpty()) return false;
  path = FromNativePath(QDir::toNativeSeparators(chosen.first()).toStdString());
  return true;
}

}  // namespace platform::qt
