// Linked into every Qt test program and the screenshot tool: their settings
// never reach those of the user who runs them. Before anything else runs, the
// user's configuration folder (XDG_CONFIG_HOME, which Qt, the platform's
// settings files and every program a test starts read) and QSettings' user
// scope point to a temporary folder of this process, removed when it ends. A
// test may still point QSettings at a folder of its own.
#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

namespace {

struct OwnSettings {
  QTemporaryDir folder;
  OwnSettings() {
    if (!folder.isValid()) qFatal("no temporary folder for the test's settings");
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      QSettings::setPath(format, QSettings::UserScope, folder.path());
  }
};

const OwnSettings ownSettings;

}  // namespace
