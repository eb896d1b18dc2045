// SPDX-License-Identifier: GPL-3.0-or-later
// Drives a window as a user does: finds its controls by their given names,
// clicks and double-clicks list entries, makes a window the active one.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <vector>

#include "list_box.h"
#include "scripted_dialogs.h"

namespace window_driver {

// The window's control of that given name; a missing one fails the test.
template <class T>
T* Child(const QObject* window, const char* name) {
  T* child = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

inline QStringList Entries(const desk::ListBox* list) {
  QStringList entries;
  for (int row = 0; row < list->count(); ++row) entries << list->EntryText(row);
  return entries;
}

// A mouse click on the entry of that row, scrolled into view first.
inline void ClickRow(desk::ListBox* list, int row) {
  list->ScrollToEntry(row);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->EntryRect(row).center());
}

// A mouse click, or a double-click, on the (first) entry with this text.
inline void ClickEntry(desk::ListBox* list, const QString& text) {
  const int row = list->FindEntry(text);
  ASSERT_GE(row, 0) << text.toStdString();
  ClickRow(list, row);
}
inline void DoubleClickEntry(desk::ListBox* list, const QString& text) {
  const int row = list->FindEntry(text);
  ASSERT_GE(row, 0) << text.toStdString();
  list->ScrollToEntry(row);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->EntryRect(row).center());
}

// Makes the window the active one, as the user's click on it would, so that
// its function keys reach it. The activation back from a window of the
// platform's own (the offscreen platform makes a combo box's drop-down list
// one) is an event to deliver first.
inline void Activate(QWidget* window) {
  window->activateWindow();
  QCoreApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  ASSERT_EQ(QApplication::activeWindow(), window);
}

// Deletes the windows discarded so far, as the event loop does once it is
// back.
inline void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One run of a one-button program (Repairer, Prepwell) in the current
// folder: its window made afresh, the button clicked, the boxes answered.
struct OneClickRun {
  std::vector<fixtures::DialogCall> told;
  int exitStatus = -1;  // the status it ended with; -1: it did not end
  bool visibleAfter = false;
};

template <class Window>
OneClickRun ClickTheOnlyButton(const char* button) {
  fixtures::ScriptedDialogs dialogs;
  Window window(dialogs);
  QSignalSpy finished(&window, &Window::finished);
  window.show();
  QTest::mouseClick(window.template findChild<QPushButton*>(QString::fromLatin1(button)),
                    Qt::LeftButton);
  return {dialogs.Calls(), finished.count() == 1 ? finished.at(0).at(0).toInt() : -1,
          window.isVisible()};
}

// What each program tells when another program's journal is in the folder;
// %1 is the folder.
inline const QString JournalPendingText = QStringLiteral(
    "Another program is changing the files in the folder %1 (its journal pelorin-journal is "
    "there). Try again once it has finished.");
// What each program tells when an interrupted change's journal, which no
// program holds, was left in the folder; %1 is the folder.
inline const QString JournalLeftText = QStringLiteral(
    "The folder %1 holds the journal pelorin-journal of an interrupted change that was not put "
    "back, so nothing can be written there. Start the program again to have it put back; if it "
    "is told that it cannot be, remove pelorin-journal from that folder.");

// The run told exactly `text` in one warning box of that title, and ended
// with failure.
inline void ExpectRefused(const OneClickRun& run, const QString& text, const QString& title) {
  ASSERT_EQ(run.told.size(), 1u);
  EXPECT_EQ(run.told[0].text, text);
  EXPECT_EQ(run.told[0].title, title);
  EXPECT_EQ(run.told[0].icon, desk::MessageIcon::Warning);
  EXPECT_EQ(run.exitStatus, EXIT_FAILURE);
}

}  // namespace window_driver
