// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "gamedb.h"

namespace pelorin {

namespace {

const QString kGameFolderKey = QStringLiteral("gameFolder");

// An INI file on every platform (not the Windows registry), so that one rule
// finds it and tests can put it in a folder of their own
// (QSettings::setPath).
QSettings UserSettings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pelorin"),
                   QStringLiteral("Pelorin"));
}

}  // namespace

QString RememberedGameFolder() { return UserSettings().value(kGameFolderKey).toString(); }

void RememberGameFolder(const QString& folder) {
  QSettings settings = UserSettings();
  const QString absolute = QDir(folder).absolutePath();
  // Written only when it changes: writing the file (a lock, a new copy, a
  // flush) costs a start in the game folder some milliseconds.
  if (settings.value(kGameFolderKey).toString() != absolute) {
    settings.setValue(kGameFolderKey, absolute);
  }
}

void ForgetGameFolder() {
  QSettings settings = UserSettings();
  settings.remove(kGameFolderKey);
}

bool HoldsGameFiles(const QString& folder) {
  return !folder.isEmpty() &&
         QFileInfo(QDir(folder).filePath(QString::fromLatin1(gamedb::TeamFileName))).isFile();
}

QString SetPathPreset() {
  const QString remembered = RememberedGameFolder();
  return remembered.isEmpty() ? QStringLiteral("C:\\GARVO\\") : QDir::toNativeSeparators(remembered);
}

StartFolder ChooseStartFolder(bool namedOnCommandLine) {
  const QString current = QDir::currentPath();
  if (HoldsGameFiles(current)) {
    RememberGameFolder(current);
    return StartFolder::AsStarted;
  }
  if (namedOnCommandLine) return StartFolder::AsStarted;
  const QString remembered = RememberedGameFolder();
  if (HoldsGameFiles(remembered) && QDir::setCurrent(remembered)) return StartFolder::Remembered;
  return StartFolder::AsStarted;
}

}  // namespace pelorin
