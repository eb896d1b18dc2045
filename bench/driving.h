// SPDX-License-Identifier: GPL-3.0-or-later
// What the window benchmarks share: Pelorin started as a user starts it,
// its boxes answered, and the clicks and passes of the event loop that
// drive it.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app_state.h"
#include "code_page.h"
#include "dialogs.h"
#include "gamedb.h"
#include "list_box.h"
#include "main_menu_window.h"
#include "pelorin_app.h"
#include "splash_window.h"
#include "team_window.h"
#include "trade_window.h"

namespace bench {

inline constexpr const char* kFromCountry = "England";
inline constexpr const char* kToCountry = "Spain";

// The two countries as AppState holds them, and the FROM country's prefix
// length.
inline std::string FromCountry() { return gamedb::SpacePadded(kFromCountry, 35); }
inline std::string ToCountry() { return gamedb::SpacePadded(kToCountry, 35); }
inline std::size_t FromPrefixLength() {
  return static_cast<std::size_t>(pelorin::CountryPrefixRule(FromCountry()));
}

// Every box answered as a user in a hurry answers it: OK, the preset text,
// Yes.
class AnsweringDialogs : public desk::Dialogs {
 public:
  std::optional<QString> AskText(QWidget*, const QString&, const QString&,
                                 const QString& preset) override {
    return preset;
  }
  std::optional<QString> ChooseFolder(QWidget*, const QString&, const QString& start) override {
    return start;
  }
  void Tell(QWidget*, const QString&, const QString&, desk::MessageIcon) override { ++told; }
  desk::Answer AskYesNoCancel(QWidget*, const QString&, const QString&) override {
    return desk::Answer::Yes;
  }
  desk::Answer AskSaveDiscardCancel(QWidget*, const QString&, const QString&) override {
    return desk::Answer::Save;
  }
  int told = 0;
};

// Control back in the event loop, as when a handler returns: everything the
// operation left waiting is processed once, its last repaint included. The
// loop gets as far as waiting, for a zero timer, which ends the wait at once.
inline void ReturnToEventLoop() {
  QEventLoop loop;
  QTimer idle;
  idle.setSingleShot(true);
  QObject::connect(&idle, &QTimer::timeout, &loop, &QEventLoop::quit);
  idle.start(0);
  loop.exec();
}

// Whatever the event loop has waiting, closed windows' deletes included.
inline void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

template <class T>
T* Find(const QObject* window, const char* name) {
  return window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

inline std::string FileText(const QString& shown) { return desk::ToCp1252(shown).value_or(""); }

inline void DoubleClickRow(desk::ListBox* list, int row) {
  list->ScrollToEntry(row);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->EntryRect(row).center());
}

inline void ClickRow(desk::ListBox* list, int row) {
  list->ScrollToEntry(row);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->EntryRect(row).center());
}

// Pelorin started in a data folder and clicked past its splash, its main
// menu on screen.
class Pelorin {
 public:
  // With `boxes`, the boxes are those given (the real ones, say); without,
  // `dialogs` answers them.
  explicit Pelorin(const std::string& folder, desk::Dialogs* boxes = nullptr)
      : app(boxes ? *boxes : dialogs) {
    std::filesystem::current_path(folder);
    app.Start();
    QTest::mouseClick(app.Splash(), Qt::LeftButton);
    Settle();
    (void)QTest::qWaitForWindowExposed(app.MainMenu());
    app.State().fromCountry = FromCountry();
    app.State().toCountry = ToCountry();
    app.State().prefixLength = pelorin::CountryPrefixRule(app.State().fromCountry);
  }
  ~Pelorin() { Settle(); }

  // The trade window, loaded and on screen.
  pelorin::TradeWindow* OpenTrade() {
    app.LoadTradeWindow();
    Settle();
    (void)QTest::qWaitForWindowExposed(app.Trade());
    return app.Trade();
  }
  // The team window, its team list loaded, on screen.
  pelorin::TeamWindow* OpenTeam() {
    app.ShowTeamWindow();
    Settle();
    (void)QTest::qWaitForWindowExposed(app.Team());
    return app.Team();
  }

  AnsweringDialogs dialogs;
  pelorin::PelorinApp app;
};


// The record of a player put back in the writable copy as the roster listed
// it, and on disk (closing a written file flushes it), so that the timed
// flush of a move writes only what the move wrote.
inline void RestoreRecord(const gamedb::PlayerRef& player) {
  gamedb::DbFile file =
      gamedb::OpenDbFile(player.file, gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
  if (gamedb::WritePlayerAt(file, player.position, player.record) != gamedb::WriteResult::Written) std::abort();
  gamedb::CloseDbFile(file);
}

}  // namespace bench
