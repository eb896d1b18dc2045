// SPDX-License-Identifier: GPL-3.0-or-later
// take-pictures: renders every window of the suite on the demo world, headless, to PNG files.
//
//   take-pictures FOLDER
//
// Makes a fresh demo world in a temporary folder, works in it as a user would (loads the
// countries, chooses two, lists a roster, chooses a player and a club, opens a team and a
// player) and writes each window as FOLDER/<name>.png. The offscreen platform, the Fusion style,
// DejaVu Sans at 9 points, the windows' own sizes, a fixed clock and time zone for the
// history's times make the pictures the same on every run. Last, it makes a few changes (a
// move, an edit, Prepwell's and Repairer's runs) and pictures the History window.
// Any message box, or an entry that is not where it should be, ends the run with an error: a
// picture of a window in the wrong state is worse than none.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "about_box.h"
#include "change_words.h"
#include "desk.h"
#include "dialogs.h"
#include "history_box.h"
#include "history_window.h"
#include "list_box.h"
#include "main_menu_window.h"
#include "pelorin_app.h"
#include "player_edit.h"
#include "preparation.h"
#include "prepare_window.h"
#include "repair_pass.h"
#include "repair_window.h"
#include "splash_window.h"
#include "team_window.h"
#include "trade_window.h"

namespace {

// What the pictures show, in the demo world.
const char* const FromCountry = "Germany";
const char* const ToCountry = "Sweden";
const char* const FromClub = "Fortuna Mühlburg";
const char* const TradedPlayer = "Björklund, Göran";
const char* const ToClub = "Väststad";
const char* const ShownTeam = "B. Altbrück";
const char* const ShownPlayer = "Kjærager, Søren";

const char* const FontFamily = "DejaVu Sans";
constexpr int FontPointSize = 9;

class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const QString& what) { throw PictureError(what.toStdString()); }

// No box is expected while the pictures are taken: one means the world or a window is not what
// the pictures were planned on. It is answered as cancelled and kept, and the next picture
// fails on it (an exception must not cross the event loop that called the box).
class RefusingDialogs : public desk::Dialogs {
 public:
  std::optional<QString> AskText(QWidget*, const QString& prompt, const QString& title,
                                 const QString&) override {
    Keep(QStringLiteral("an input box \"%1\": %2").arg(title, prompt));
    return std::nullopt;
  }
  std::optional<QString> ChooseFolder(QWidget*, const QString& title, const QString&) override {
    Keep(QStringLiteral("a folder chooser \"%1\"").arg(title));
    return std::nullopt;
  }
  void Tell(QWidget*, const QString& text, const QString& title, desk::MessageIcon) override {
    if (text == allowed_) {
      allowed_.clear();
      return;
    }
    Keep(QStringLiteral("a message \"%1\": %2").arg(title, text));
  }
  desk::Answer AskYesNoCancel(QWidget*, const QString& text, const QString& title) override {
    Keep(QStringLiteral("a question \"%1\": %2").arg(title, text));
    return desk::Answer::Cancel;
  }
  desk::Answer AskSaveDiscardCancel(QWidget*, const QString& text, const QString& title) override {
    Keep(QStringLiteral("a question \"%1\": %2").arg(title, text));
    return desk::Answer::Cancel;
  }

  void ExpectNone() const {
    if (!first_.isEmpty()) Fail(QStringLiteral("unexpected ") + first_);
  }
  // The next message of this text is the one a step ends with.
  void Allow(const QString& text) { allowed_ = text; }

 private:
  void Keep(const QString& box) {
    if (first_.isEmpty()) first_ = box;
  }
  QString first_;
  QString allowed_;
};

template <class T>
T* Child(const QObject* window, const char* name) {
  T* child = window->findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) Fail(QStringLiteral("no control named %1").arg(QLatin1String(name)));
  return child;
}

int Entry(desk::ListBox* list, const QString& text) {
  const int row = list->FindEntry(text);
  if (row < 0) {
    QStringList some;
    for (int shown = 0; shown < list->count() && shown < 12; ++shown) some << list->EntryText(shown);
    Fail(QStringLiteral("%1 has no entry \"%2\"; it begins with: %3")
             .arg(list->objectName(), text, some.join(QStringLiteral(" | "))));
  }
  return row;
}

// A click on the entry, as the user chooses it.
void ClickEntry(desk::ListBox* list, const QString& text) {
  const int row = Entry(list, text);
  list->ScrollToEntry(row, QAbstractItemView::PositionAtCenter);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->EntryRect(row).center());
  if (list->currentRow() != row) {
    Fail(QStringLiteral("%1: \"%2\" was not chosen").arg(list->objectName(), text));
  }
}

void ExpectVisible(const QWidget* widget, const char* what) {
  if (widget == nullptr || !widget->isVisible()) {
    Fail(QStringLiteral("%1 is not on show").arg(QLatin1String(what)));
  }
}

class Camera {
 public:
  Camera(const QString& folder, const RefusingDialogs& dialogs)
      : folder_(folder), dialogs_(dialogs) {}

  void Take(QWidget* window, const char* name) const {
    dialogs_.ExpectNone();
    ExpectVisible(window, name);
    // Layouts and polish are settled by posted events.
    QCoreApplication::processEvents();
    const QString path = folder_.filePath(QStringLiteral("%1.png").arg(QLatin1String(name)));
    if (!window->grab().save(path, "PNG")) Fail(QStringLiteral("could not write %1").arg(path));
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
  }

 private:
  QDir folder_;
  const RefusingDialogs& dialogs_;
};

void MakeDemoWorld(const QString& folder) {
  QProcess tool;
  tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  tool.start(QStringLiteral(MAKE_DEMO_WORLD), {folder});
  if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit ||
      tool.exitCode() != 0) {
    Fail(QStringLiteral("make-demo-world failed: %1").arg(tool.errorString()));
  }
}

void UseTheFont() {
  const QFont font(QString::fromLatin1(FontFamily), FontPointSize);
  if (QFontInfo(font).family() != QLatin1String(FontFamily)) {
    Fail(QStringLiteral("the font %1 is missing (Debian: apt-get install fonts-dejavu-core)")
             .arg(QLatin1String(FontFamily)));
  }
  QApplication::setFont(font);
}

// The changes the History window lists, each two minutes after the one before: Prepwell's run,
// Repairer's passes, the move the trade window was left ready for, and an edit of the player
// the team window shows.
void PictureHistory(const Camera& camera, RefusingDialogs& dialogs, pelorin::PelorinApp& app) {
  std::int64_t when = 1'797'000'000;  // 2026-12-11 14:40 UTC
  const auto next = [&when] { return when += 120; };
  const gamedb::HistoryRequest prepared =
      desk::ChangeRequest(QStringLiteral("Prepwell"), QStringLiteral("Prepwell's run"), next());
  (void)prepwell::PrepareDatabase([] {}, gamedb::RealPlatformFiles(), {}, &prepared);
  for (const char* file : {gamedb::PlayerFile1, gamedb::PlayerFile2}) {
    const gamedb::HistoryRequest repaired = desk::ChangeRequest(
        QStringLiteral("Repairer"), QStringLiteral("Repairer's pass over %1").arg(file), next());
    gamedb::DbFile opened =
        gamedb::OpenDbFile(file, gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
    (void)repairer::RepairPlayerFile(
        opened, 0, [](std::int16_t) { return repairer::Progress::GoOn; }, {}, &repaired);
    gamedb::CloseDbFile(opened);
  }

  app.SetClock(next);
  pelorin::TeamWindow* team = app.Team();
  pelorin::PendingEdits edits;
  edits.SetCaps(static_cast<std::uint8_t>(
      team->CurrentPlayer()->record.Byte(gamedb::player_field::Caps) + 1));
  const gamedb::HistoryRequest edited =
      app.ChangeRequest(pelorin::EditWords(team->CurrentPlayer()->record, edits));
  const pelorin::EditResult written =
      pelorin::WriteEdits(*team->CurrentPlayer(), edits, gamedb::RealPlatformFiles(), {}, &edited);
  if (written.history.kept != gamedb::HistoryKept::Kept) {
    Fail(QStringLiteral("the edit was not kept"));
  }
  app.CloseTeamWindow();

  app.ShowTradeWindow();
  dialogs.Allow(QStringLiteral("Player has been moved!"));
  QTest::mouseClick(Child<QPushButton>(app.Trade(), "cmdMove"), Qt::LeftButton);
  app.CloseTradeWindow();

  app.ShowHistory();
  pelorin::HistoryWindow* history = app.History();
  auto* changes = Child<desk::ListBox>(history, "lstHistory");
  if (changes->count() != 5) {
    Fail(QStringLiteral("the history lists %1 changes").arg(changes->count()));
  }
  ClickEntry(changes, changes->EntryText(0));
  // As the main menu's status line: a fixed name for the world's temporary folder.
  Child<QLabel>(history, "lblHistoryFolder")
      ->setText(QStringLiteral("&Changes to /home/user/garvo, newest first:"));
  camera.Take(history, "history-window");
  history->hide();
}

void PicturePelorin(const Camera& camera, RefusingDialogs& dialogs) {
  pelorin::PelorinApp app(dialogs);
  app.Start();
  camera.Take(app.Splash(), "splash");

  app.SplashClicked();
  pelorin::MainMenuWindow* menu = app.MainMenu();
  Child<QAction>(menu, "mnyLoadCountries")->trigger();
  ClickEntry(Child<desk::ListBox>(menu, "lstFromCountry"), QString::fromUtf8(FromCountry));
  ClickEntry(Child<desk::ListBox>(menu, "lstCountry2"), QString::fromUtf8(ToCountry));
  Child<QPushButton>(menu, "cmdTrade")->setFocus();
  // The status line names the world's temporary folder, which differs from
  // run to run: once it is seen to be right, the picture shows a fixed name.
  auto* folderLine = Child<QLabel>(menu, "lblGameFolder");
  if (!folderLine->text().endsWith(QDir::toNativeSeparators(QDir::currentPath()))) {
    Fail(QStringLiteral("the status line shows \"%1\"").arg(folderLine->text()));
  }
  folderLine->setText(QStringLiteral("Game folder: /home/user/garvo"));
  camera.Take(menu, "main-menu");

  QTest::mouseClick(Child<QPushButton>(menu, "cmdTrade"), Qt::LeftButton);
  pelorin::TradeWindow* trade = app.Trade();
  ExpectVisible(trade, "the trade window");
  auto* fromClubs = Child<desk::ListBox>(trade, "lstClubs");
  ClickEntry(fromClubs, QString::fromUtf8(FromClub));
  QTest::keyClick(fromClubs, Qt::Key_Return);  // lists the club's players
  ClickEntry(Child<desk::ListBox>(trade, "lstPlayers"), QString::fromUtf8(TradedPlayer));
  ClickEntry(Child<desk::ListBox>(trade, "lstClubs2"), QString::fromUtf8(ToClub));
  auto* confirm = Child<QPushButton>(trade, "cmdMove");
  if (!confirm->isEnabled()) Fail(QStringLiteral("Confirm is not enabled"));
  confirm->setFocus();
  camera.Take(trade, "trade-window");

  Child<QAction>(trade, "mnyModeView")->trigger();
  pelorin::TeamWindow* team = app.Team();
  ExpectVisible(team, "the team window");
  auto* teams = Child<QComboBox>(team, "cmbTeams");
  const int teamIndex = teams->findText(QString::fromUtf8(ShownTeam));
  if (teamIndex < 0) {
    Fail(QStringLiteral("cmbTeams has no entry \"%1\"").arg(QString::fromUtf8(ShownTeam)));
  }
  teams->setCurrentIndex(teamIndex);
  emit teams->activated(teamIndex);
  auto* roster = Child<desk::ListBox>(team, "lstPlayersTre");
  roster->setFocus();
  ExpectVisible(Child<QGroupBox>(team, "frameTeamInfo"), "the team frame");
  camera.Take(team, "team-window-team");

  ClickEntry(roster, QString::fromUtf8(ShownPlayer));
  ExpectVisible(Child<QGroupBox>(team, "framePlayerInfo"), "the player frame");
  camera.Take(team, "team-window-player");

  app.ShowAbout();
  camera.Take(app.About(), "about-box");
  app.About()->hide();

  PictureHistory(camera, dialogs, app);
  (void)app.Quit();
}

void PictureOneButtonPrograms(const Camera& camera, RefusingDialogs& dialogs) {
  repairer::RepairWindow repairer(dialogs);
  repairer.show();
  camera.Take(&repairer, "repairer");
  repairer.hide();

  prepwell::PrepareWindow prepwell(dialogs);
  prepwell.show();
  camera.Take(&prepwell, "prepwell");
  prepwell.hide();
}

int TakePictures(const QString& outputFolder) {
  if (!QDir().mkpath(outputFolder)) Fail(QStringLiteral("cannot create %1").arg(outputFolder));
  // Taken before the current folder changes to the world.
  const QString pictures = QDir(outputFolder).absolutePath();
  UseTheFont();

  QTemporaryDir world;
  if (!world.isValid()) Fail(QStringLiteral("cannot make a temporary folder"));
  // The history of the changes made for the pictures, never the user's own.
  QTemporaryDir state;
  if (!state.isValid()) Fail(QStringLiteral("cannot make a temporary folder"));
  qputenv("XDG_STATE_HOME", QDir::toNativeSeparators(state.path()).toLocal8Bit());
  qputenv("LOCALAPPDATA", QDir::toNativeSeparators(state.path()).toLocal8Bit());
  MakeDemoWorld(world.path());
  // The programs work on the database files of the current folder.
  const QString before = QDir::currentPath();
  if (!QDir::setCurrent(world.path())) Fail(QStringLiteral("cannot enter %1").arg(world.path()));

  RefusingDialogs dialogs;
  const Camera camera(pictures, dialogs);
  PicturePelorin(camera, dialogs);
  PictureOneButtonPrograms(camera, dialogs);
  dialogs.ExpectNone();
  QDir::setCurrent(before);
  return 0;
}

// The offscreen platform warns about window-manager calls it cannot carry out, and Qt about a
// missing runtime folder; neither changes a picture. Everything else is shown.
void DropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("This plugin does not support")) ||
      text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) {
    return;
  }
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: take-pictures FOLDER\n");
    return 2;
  }
  // The same pictures on every machine: no display, no scaling.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("TZ", "UTC");  // the history's times
  for (const char* variable : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"}) {
    qunsetenv(variable);
  }
  qInstallMessageHandler(DropPlatformNoise);
  desk::UseQtEventDispatcher();
  QApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  try {
    return TakePictures(QString::fromLocal8Bit(argv[1]));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "take-pictures: %s\n", error.what());
    return 1;
  }
}
