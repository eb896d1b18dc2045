// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every test program: a QApplication on the offscreen platform,
// so window tests drive real widgets without a display, on the programs' own
// event dispatcher. Every yield takes what waits and repaints, so that an
// event a test posts is taken at the very next yield whatever the machine's
// speed (tests/desk/yield_test.cpp checks the desktop's pacing). The history
// of every change a test makes, and of the programs it starts, goes to a
// temporary folder, never to the user's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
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
  desk::SetYieldPacing(desk::EveryYieldPacing);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
