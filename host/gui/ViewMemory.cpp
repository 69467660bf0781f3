// Plot views remembered per recording.
#include "host/gui/ViewMemory.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace hostgui {

namespace {

// Stores a recording's plot view as compact JSON text in the user's INI settings, under a hash of
// its path. RememberView also keeps a list of keys, latest saved first, and removes the views that
// fall off its end. RecallView reads the text back through the same key, leaves that order as it
// was, and returns nothing when there is no entry or the text is no JSON object.
QSettings Settings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("evalon"), QStringLiteral("evalon-host"));
}

// A settings key of the recording's absolute path (a path's slashes would
// make groups of it).
QString KeyOf(const std::filesystem::path& recording) {
  // With an error code, absolute() reports failure instead of throwing, and the path is then used
  // as given. Normalizing is purely textual: "a/../b" and "b" share a key, but a symbolic link and
  // its target do not.
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(recording, ec);
  const QByteArray path = QString::fromStdString((ec ? recording : full).lexically_normal().string()).toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex());
}

QJsonArray Names(const std::vector<QString>& names) {
  QJsonArray out;
  for (const QString& name : names) out.append(name);
  return out;
}

// A missing value or one that is no array reads as an empty list.
std::vector<QString> Names(const QJsonValue& value) {
  std::vector<QString> out;
  for (const QJsonValue& name : value.toArray()) out.push_back(name.toString());
  return out;
}

}  // namespace

void RememberView(const std::filesystem::path& recording, const SavedView& view) {
  QJsonObject json;
  QJsonArray strips;
  for (const auto& strip : view.strips) strips.append(Names(strip));
  json[QStringLiteral("strips")] = strips;
  json[QStringLiteral("hidden")] = Names(view.hidden);
  json[QStringLiteral("common")] = Names(view.common);
  if (view.time) json[QStringLiteral("time")] = QJsonArray{view.time->from, view.time->to};
  const QString key = KeyOf(recording);
  QSettings settings = Settings();
  settings.setValue(QStringLiteral("views/") + key, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
  QStringList order = settings.value(QStringLiteral("viewOrder")).toStringList();
  // Taken out before it goes in front, so a key saved again moves up instead of appearing twice
  // and having its view removed through the older place.
  order.removeAll(key);
  order.prepend(key);
  while (order.size() > kRememberedViews) settings.remove(QStringLiteral("views/") + order.takeLast());
  settings.setValue(QStringLiteral("viewOrder"), order);
}

std::optional<SavedView> RecallView(const std::filesystem::path& recording) {
  const QString text = Settings().value(QStringLiteral("views/") + KeyOf(recording)).toString();
  if (text.isEmpty()) return std::nullopt;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  if (!doc.isObject()) return std::nullopt;
  const QJsonObject json = doc.object();
  SavedView view;
  for (const QJsonValue& strip : json[QStringLiteral("strips")].toArray()) view.strips.push_back(Names(strip));
  view.hidden = Names(json[QStringLiteral("hidden")]);
  view.common = Names(json[QStringLiteral("common")]);
  const QJsonArray time = json[QStringLiteral("time")].toArray();
  // A range that is absent or not two numbers leaves view.time unset; the rest of the view is
  // still returned.
  if (time.size() == 2 && time[0].isDouble() && time[1].isDouble())
    view.time = KeyRange{time[0].toDouble(), time[1].toDouble()};
  return view;
}

}  // namespace hostgui
