// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every test program: a QApplication on the offscreen platform,
// so window tests drive real widgets without a display, on the programs' own
// event dispatcher. Every yield takes what waits and repaints, so that an
// event a test posts is taken at the very next yield whatever the machine's
// speed (tests/desk/yield_test.cpp checks the desktop's pacing). The user's
// settings, and the history of every change a test makes and of the programs
// it starts, are kept in temporary folders, never the real user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "desk.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  const QTemporaryDir state;
  const QByteArray stateFolder = QDir::toNativeSeparators(state.path()).toLocal8Bit();
  qputenv("XDG_STATE_HOME", stateFolder);
  qputenv("LOCALAPPDATA", stateFolder);
  desk::UseQtEventDispatcher();
  QApplication app(argc, argv);
  const QTemporaryDir settings;
  if (!settings.isValid()) return 1;
  for (const QSettings::Format format : {QSettings::IniFormat, QSettings::NativeFormat}) {
    QSettings::setPath(format, QSettings::UserScope, settings.path());
    QSettings::setPath(format, QSettings::SystemScope, settings.path());
  }
  desk::SetYieldPacing(desk::EveryYieldPacing);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
