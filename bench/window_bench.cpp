// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' own operations, driven as a user drives them (menu actions,
// clicks, keys), each against the same work done by a bare loop of database
// calls with no window and no yield, so that the cost of yielding and
// repainting shows as a ratio. A third figure, the bare loop with one yield
// per record and nothing to repaint, separates the yield itself from what
// the window draws.
//
// Every timed operation ends with control back in the event loop, so that the
// repaint it leaves waiting is counted too.
#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app_state.h"
#include "desk.h"
#include "dialogs.h"
#include "gamedb.h"
#include "history_box.h"
#include "list_box.h"
#include "main_menu_window.h"
#include "pelorin_app.h"
#include "player_details.h"
#include "player_edit.h"
#include "player_move.h"
#include "driving.h"
#include "ratios.h"
#include "repair_pass.h"
#include "repair_window.h"
#include "splash_window.h"
#include "team_details.h"
#include "team_window.h"
#include "trade_window.h"

namespace {

namespace fs = std::filesystem;
using namespace gamedb;
using namespace bench;

// ---- Input during a scan ----

// The handler of a key: it notes when the key reached it. A key posted while
// a scan runs waits for the scan's next pass of the event loop, as a key
// from the window system does.
class KeyProbe : public QObject {
 public:
  using Clock = std::chrono::steady_clock;

  void Post() {
    postedAt_ = Clock::now();
    handledAt_.reset();
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
  }
  // Seconds from the post to the handler; the event loop runs until then.
  double Latency() {
    while (!handledAt_) ReturnToEventLoop();
    return std::chrono::duration<double>(*handledAt_ - postedAt_).count();
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::event(event);
    handledAt_ = Clock::now();
    return true;
  }

 private:
  Clock::time_point postedAt_;
  std::optional<Clock::time_point> handledAt_;
};

// Posts a key at the first entry the list gets while armed: in the middle of
// the scan that fills it, at no particular moment of the yields' slices.
class KeyDuringListing {
 public:
  void Watch(const desk::ListBox* list) {
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, &probe_, [this] {
      if (!armed_) return;
      armed_ = false;
      posted_ = true;
      probe_.Post();
    });
  }
  void Arm() {
    armed_ = true;
    posted_ = false;
  }
  // The key's latency, or nothing when the list got no entry.
  std::optional<double> Latency() {
    armed_ = false;
    if (!posted_) return std::nullopt;
    return probe_.Latency();
  }

 private:
  KeyProbe probe_;
  bool armed_ = false;
  bool posted_ = false;
};

// The key's latency as the iteration's time, once the operation has ended
// and the event loop has handled what it left; false when no key was posted.
bool TimeTheKey(benchmark::State& state, KeyDuringListing& key) {
  const std::optional<double> latency = key.Latency();
  if (!latency) {
    state.SkipWithError("nothing was listed during the scan");
    return false;
  }
  state.SetIterationTime(*latency);
  ReturnToEventLoop();
  return true;
}

// The baseline: the same key posted while the event loop waits for input.
void IdleInputLatency(benchmark::State& state, int /*scale*/) {
  KeyProbe probe;
  for (auto _ : state) {
    probe.Post();
    state.SetIterationTime(probe.Latency());
  }
}

// ---- Load Countries ----

void LoadCountriesWindow(benchmark::State& state, int scale) {
  Pelorin pelorin(bench::DemoWorld(scale));
  QAction* load = Find<QAction>(pelorin.app.MainMenu(), "mnyLoadCountries");
  for (auto _ : state) {
    load->trigger();
    ReturnToEventLoop();
  }
  state.counters["listed"] = Find<desk::ListBox>(pelorin.app.MainMenu(), "lstFromCountry")->count();
}

void LoadCountriesInputLatency(benchmark::State& state, int scale) {
  Pelorin pelorin(bench::DemoWorld(scale));
  QAction* load = Find<QAction>(pelorin.app.MainMenu(), "mnyLoadCountries");
  KeyDuringListing key;
  key.Watch(Find<desk::ListBox>(pelorin.app.MainMenu(), "lstFromCountry"));
  for (auto _ : state) {
    key.Arm();
    load->trigger();
    if (!TimeTheKey(state, key)) break;
  }
}

void LoadCountriesBare(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorld(scale));
  for (auto _ : state) benchmark::DoNotOptimize(ListCountries());
}

// Load Countries' listing with one yield per record and no window work.
void TeamScanYielding(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorld(scale));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ListCountries(RealPlatformFiles(), [](const std::string*) {
      return desk::YieldToEvents() ? ListStep::GoOnAfterEvents : ListStep::GoOn;
    }));
  }
}

// ---- The trade window ----

void TradeLoadWindow(benchmark::State& state, int scale) {
  Pelorin pelorin(bench::DemoWorld(scale));
  int listed = 0;
  for (auto _ : state) {
    pelorin.app.LoadTradeWindow();
    ReturnToEventLoop();
    state.PauseTiming();
    listed = Find<desk::ListBox>(pelorin.app.Trade(), "lstClubs")->count();
    pelorin.app.CloseTradeWindow();
    Settle();
    state.ResumeTiming();
  }
  state.counters["listed"] = listed;
}

// The key is posted at the first FROM club listed; the window is new at
// every load, so the list is watched from the load's first yield.
void TradeLoadInputLatency(benchmark::State& state, int scale) {
  Pelorin pelorin(bench::DemoWorld(scale));
  for (auto _ : state) {
    KeyDuringListing key;
    key.Arm();
    QTimer::singleShot(0, [&pelorin, &key] {
      if (pelorin.app.Trade()) key.Watch(Find<desk::ListBox>(pelorin.app.Trade(), "lstClubs"));
    });
    pelorin.app.LoadTradeWindow();
    if (!TimeTheKey(state, key)) break;
    pelorin.app.CloseTradeWindow();
    Settle();
  }
}

// The trade window's load without the window: both club lists in one scan.
void TradeLoadBare(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorld(scale));
  const std::string from = FromCountry();
  const std::string to = ToCountry();
  const auto prefixLength = FromPrefixLength();
  for (auto _ : state) {
    std::vector<std::string> fromClubs;
    std::vector<std::string> toClubs;
    (void)ListTwoNationsTeams(
        {from, 4}, {to, prefixLength}, RealPlatformFiles(),
        [&](const TeamRef* fromClub, const TeamRef* toClub) {
          if (fromClub) {
            fromClubs.push_back(VisibleText(TeamDisplayName(fromClub->record, prefixLength, true)));
          }
          if (toClub) {
            toClubs.push_back(VisibleText(TeamDisplayName(toClub->record, prefixLength, false)));
          }
          return ListStep::GoOn;
        });
    benchmark::DoNotOptimize(fromClubs.data());
    benchmark::DoNotOptimize(toClubs.data());
  }
}

// The club the roster benchmarks list: the first of lstClubs.
constexpr int kRosterRow = 0;

void RosterLoadWindow(benchmark::State& state, int scale) {
  Pelorin pelorin(bench::DemoWorld(scale));
  pelorin::TradeWindow* trade = pelorin.OpenTrade();
  auto* clubs = Find<desk::ListBox>(trade, "lstClubs");
  for (auto _ : state) {
    DoubleClickRow(clubs, kRosterRow);
    ReturnToEventLoop();
  }
  state.counters["listed"] = static_cast<double>(trade->Roster().size());
}

// The club text as the trade window lists it.
std::string RosterClub() {
  const std::size_t prefixLength = FromPrefixLength();
  std::vector<std::string> clubs;
  for (const TeamRef& team : ListNationTeams(FromCountry(), 4)) {
    clubs.push_back(VisibleText(TeamDisplayName(team.record, prefixLength, true)));
  }
  // lstClubs is sorted; take the same first entry through the list itself.
  desk::ListBox list(true);
  for (const std::string& club : clubs) list.AddEntry(desk::FromCp1252(club));
  return FileText(list.EntryText(kRosterRow));
}

void RosterLoadBare(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorld(scale));
  const std::string club = RosterClub();
  const PlayerFilePair order = PlayerFileOrder(FromCountry());
  std::size_t listed = 0;
  for (auto _ : state) listed = ListClubPlayers(order, club, club.size()).size();
  state.counters["listed"] = static_cast<double>(listed);
}


// Confirm pressed as a user presses it: by the mouse, or by the space bar
// (a key press and release, as the window system delivers them).
enum class Press { Mouse, Key };

void MoveWindowPressed(benchmark::State& state, int scale, Press press) {
  Pelorin pelorin(bench::DemoWorldCopy(scale));
  pelorin::TradeWindow* trade = pelorin.OpenTrade();
  auto* clubs = Find<desk::ListBox>(trade, "lstClubs");
  auto* toClubs = Find<desk::ListBox>(trade, "lstClubs2");
  auto* players = Find<desk::ListBox>(trade, "lstPlayers");
  auto* confirm = Find<QPushButton>(trade, "cmdMove");
  for (auto _ : state) {
    state.PauseTiming();
    DoubleClickRow(clubs, kRosterRow);
    const PlayerRef moved = trade->Roster().front();
    ClickRow(players, 0);
    ClickRow(toClubs, 0);
    Settle();
    const int told = pelorin.dialogs.told;
    state.ResumeTiming();
    if (press == Press::Mouse) {
      QTest::mouseClick(confirm, Qt::LeftButton);
    } else {
      QTest::keyClick(confirm, Qt::Key_Space);
    }
    ReturnToEventLoop();
    state.PauseTiming();
    RestoreRecord(moved);
    state.ResumeTiming();
    if (pelorin.dialogs.told != told + 1) {
      state.SkipWithError("the move did not end with its message");
      break;
    }
  }
}

void MoveWindow(benchmark::State& state, int scale) {
  MoveWindowPressed(state, scale, Press::Mouse);
}

void MoveByKeyWindow(benchmark::State& state, int scale) {
  MoveWindowPressed(state, scale, Press::Key);
}

void MoveBare(benchmark::State& state, int scale, bool keepingHistory) {
  fs::current_path(bench::DemoWorldCopy(scale));
  const std::string club = RosterClub();
  const std::string from = FromCountry();
  const PlayerFilePair order = PlayerFileOrder(from);
  pelorin::MoveRequest request;
  request.chosen = ListClubPlayers(order, club, club.size()).front();
  request.fromKey = SpacePadded(TrimSpaces(club), 35);
  request.toText = TrimSpaces(
      VisibleText(ListNationTeams(ToCountry(), 6).front().record.TeamName()));
  request.prefixLength = FromPrefixLength();
  request.files = order;
  if (keepingHistory) {
    request.history = desk::ChangeRequest(QStringLiteral("Pelorin"),
                                          QStringLiteral("Moved a player to another club"));
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(pelorin::MovePlayerToClub(request));
    state.PauseTiming();
    RestoreRecord(request.chosen);
    state.ResumeTiming();
  }
}

void MoveBare(benchmark::State& state, int scale) { MoveBare(state, scale, false); }

// The move with its entry in the history, as Pelorin makes it.
void MoveBareKeepingHistory(benchmark::State& state, int scale) { MoveBare(state, scale, true); }

// ---- The team window ----

void TeamOpenWindow(benchmark::State& state, int scale) {
  Pelorin pelorin(bench::DemoWorld(scale));
  int listed = 0;
  for (auto _ : state) {
    pelorin.app.ShowTeamWindow();
    ReturnToEventLoop();
    state.PauseTiming();
    listed = Find<QComboBox>(pelorin.app.Team(), "cmbTeams")->count();
    pelorin.app.CloseTeamWindow();
    Settle();
    state.ResumeTiming();
  }
  state.counters["listed"] = listed;
}

void TeamOpenBare(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorld(scale));
  const std::string from = FromCountry();
  const std::string key = TrimSpaces(from);
  const auto prefixLength = FromPrefixLength();
  for (auto _ : state) {
    std::vector<std::pair<std::string, Position>> teams;
    (void)ListNationTeams(key, key.size(), RealPlatformFiles(), [&](const TeamRef* team) {
      if (team) teams.emplace_back(pelorin::TeamListEntry(team->record, prefixLength), team->position);
      return ListStep::GoOn;
    });
    benchmark::DoNotOptimize(teams.data());
  }
}

struct ListedTeam {
  std::string name;
  Position position;
};

// The team the team-window benchmarks select: the first team of cmbTeams, in
// file order, that has players.
ListedTeam RosterTeam() {
  const std::string from = FromCountry();
  const std::string key = TrimSpaces(from);
  const auto prefixLength = FromPrefixLength();
  const PlayerFilePair order = PlayerFileOrder(from);
  std::optional<ListedTeam> found;
  DbFile file = OpenDbFile(TeamFileName);
  (void)ScanTeams(file, TeamFirstPosition, [&](const TeamRecord& record, Position position) {
    if (!NationMatches(record, key, key.size())) return ScanStep::Next;
    const std::string name = pelorin::TeamListEntry(record, prefixLength);
    if (ListClubPlayers(order, name, name.size()).empty()) return ScanStep::Next;
    found = ListedTeam{name, position};
    return ScanStep::Stop;
  });
  CloseDbFile(file);
  return found.value_or(ListedTeam{});
}

// Chooses the roster team in cmbTeams, as a pick from its drop-down list.
void SelectTeam(QComboBox* teams, const ListedTeam& team) {
  emit teams->activated(teams->findData(team.position.value));
}

void SelectTeamWindow(benchmark::State& state, int scale) {
  Pelorin pelorin(bench::DemoWorld(scale));
  pelorin::TeamWindow* team = pelorin.OpenTeam();
  auto* teams = Find<QComboBox>(team, "cmbTeams");
  const ListedTeam listed = RosterTeam();
  for (auto _ : state) {
    SelectTeam(teams, listed);
    ReturnToEventLoop();
  }
  state.counters["listed"] = static_cast<double>(team->Roster().size());
}

void SelectTeamBare(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorld(scale));
  const ListedTeam listed = RosterTeam();
  const PlayerFilePair order = PlayerFileOrder(FromCountry());
  std::size_t players = 0;
  for (auto _ : state) {
    const std::optional<TeamRecord> team = pelorin::ReadTeamRecordAt(listed.position);
    benchmark::DoNotOptimize(pelorin::DecodeTeamDetails(team.value_or(TeamRecord{})));
    players = ListClubPlayers(order, listed.name, listed.name.size()).size();
  }
  state.counters["listed"] = static_cast<double>(players);
}

void LookUpPlayerWindow(benchmark::State& state, int scale) {
  Pelorin pelorin(bench::DemoWorld(scale));
  pelorin::TeamWindow* team = pelorin.OpenTeam();
  SelectTeam(Find<QComboBox>(team, "cmbTeams"), RosterTeam());
  Settle();
  auto* roster = Find<desk::ListBox>(team, "lstPlayersTre");
  if (roster->count() == 0) {
    state.SkipWithError("the team has no players");
    return;
  }
  for (auto _ : state) {
    ClickRow(roster, 0);
    ReturnToEventLoop();
  }
}

PlayerRef FirstRosterPlayer() {
  const ListedTeam listed = RosterTeam();
  return ListClubPlayers(PlayerFileOrder(FromCountry()), listed.name,
                         listed.name.size())
      .front();
}

void LookUpPlayerBare(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorld(scale));
  const PlayerRef listed = FirstRosterPlayer();
  for (auto _ : state) {
    const std::optional<PlayerRef> player = pelorin::RereadListedPlayer(listed);
    benchmark::DoNotOptimize(pelorin::PositionsText(player->record));
    benchmark::DoNotOptimize(pelorin::FirstComment(player->record));
    benchmark::DoNotOptimize(pelorin::SecondComment(player->record));
  }
}

// The caps box given a new number as a user types it, which makes an edit
// wait for Confirm Edit.
void TypeCaps(QLineEdit* caps, int iteration) {
  caps->selectAll();
  QTest::keyClicks(caps, iteration % 2 == 0 ? QStringLiteral("7") : QStringLiteral("8"));
}

void ConfirmEditWindow(benchmark::State& state, int scale) {
  Pelorin pelorin(bench::DemoWorldCopy(scale));
  pelorin::TeamWindow* team = pelorin.OpenTeam();
  SelectTeam(Find<QComboBox>(team, "cmbTeams"), RosterTeam());
  Settle();
  ClickRow(Find<desk::ListBox>(team, "lstPlayersTre"), 0);
  Settle();
  auto* caps = Find<QLineEdit>(team, "txtCaps");
  QAction* confirm = Find<QAction>(team, "mnyConfirm");
  int iteration = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TypeCaps(caps, iteration++);
    Settle();
    const bool waiting = confirm->isEnabled();
    state.ResumeTiming();
    if (!waiting) {
      state.SkipWithError("no edit waits for Confirm Edit");
      break;
    }
    confirm->trigger();
    ReturnToEventLoop();
  }
}

void ConfirmEditBare(benchmark::State& state, int scale, bool keepingHistory) {
  fs::current_path(bench::DemoWorldCopy(scale));
  const PlayerRef player = FirstRosterPlayer();
  const gamedb::HistoryRequest history =
      desk::ChangeRequest(QStringLiteral("Pelorin"), QStringLiteral("Edited a player: caps"));
  int iteration = 0;
  for (auto _ : state) {
    pelorin::PendingEdits edits;
    edits.SetCaps(iteration++ % 2 == 0 ? 7 : 8);
    benchmark::DoNotOptimize(pelorin::WriteEdits(player, edits, gamedb::RealPlatformFiles(), {},
                                                 keepingHistory ? &history : nullptr));
  }
}

void ConfirmEditBare(benchmark::State& state, int scale) { ConfirmEditBare(state, scale, false); }

// The edit with its entry in the history, as Pelorin makes it.
void ConfirmEditBareKeepingHistory(benchmark::State& state, int scale) {
  ConfirmEditBare(state, scale, true);
}

// ---- Repairer ----

void RepairWindowPass(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorldCopy(scale));
  AnsweringDialogs dialogs;
  repairer::RepairWindow window(dialogs);
  auto* fix = Find<QPushButton>(&window, "fixCmd");
  for (auto _ : state) {
    state.PauseTiming();
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    Settle();
    state.ResumeTiming();
    QTest::mouseClick(fix, Qt::LeftButton);
    ReturnToEventLoop();
  }
  if (dialogs.told != 2 * static_cast<int>(state.iterations())) {
    state.SkipWithError("the pass did not tell both files' ends");
  }
}

void RepairBothFiles(bool yielding) {
  for (auto [name, start] : {std::pair{PlayerFile1, repairer::PlayerFile1CounterStart},
                             std::pair{PlayerFile2, repairer::PlayerFile2CounterStart}}) {
    DbFile file = OpenDbFile(name, RealPlatformFiles(), Access::ReadWrite);
    (void)repairer::RepairPlayerFile(file, start, [yielding](std::int16_t) {
      if (yielding) desk::YieldToEvents();
      return repairer::Progress::GoOn;
    });
    CloseDbFile(file);
  }
}

void RepairBare(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorldCopy(scale));
  for (auto _ : state) RepairBothFiles(false);
}

void RepairYielding(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorldCopy(scale));
  for (auto _ : state) RepairBothFiles(true);
}

const bool registered = [] {
  struct Operation {
    const char* name;
    void (*window)(benchmark::State&, int);
    void (*bare)(benchmark::State&, int);
    void (*yielding)(benchmark::State&, int);  // may be null
    // The bare work keeping its change in the history; may be null.
    void (*keepingHistory)(benchmark::State&, int) = nullptr;
  };
  const Operation operations[] = {
      {"LoadCountries", LoadCountriesWindow, LoadCountriesBare, TeamScanYielding},
      {"TradeLoad", TradeLoadWindow, TradeLoadBare, nullptr},
      {"RosterLoad", RosterLoadWindow, RosterLoadBare, nullptr},
      {"Move", MoveWindow, MoveBare, nullptr, MoveBareKeepingHistory},
      {"TeamOpen", TeamOpenWindow, TeamOpenBare, nullptr},
      {"SelectTeam", SelectTeamWindow, SelectTeamBare, nullptr},
      {"LookUpPlayer", LookUpPlayerWindow, LookUpPlayerBare, nullptr},
      {"ConfirmEdit", ConfirmEditWindow, ConfirmEditBare, nullptr, ConfirmEditBareKeepingHistory},
      {"RepairPass", RepairWindowPass, RepairBare, RepairYielding},
  };
  for (const Operation& operation : operations) {
    const std::string name = operation.name;
    bench::RegisterScaled(name + " window", operation.window);
    bench::RegisterScaled(name + " bare", operation.bare);
    bench::CompareTo(name + " window", name + " bare");
    if (operation.yielding != nullptr) {
      bench::RegisterScaled(name + " bare+yield", operation.yielding);
      bench::CompareTo(name + " bare+yield", name + " bare");
    }
    if (operation.keepingHistory != nullptr) {
      bench::RegisterScaled(name + " bare+history", operation.keepingHistory);
      bench::CompareTo(name + " bare+history", name + " bare");
    }
  }
  bench::RegisterScaled("Move by key window", MoveByKeyWindow);
  bench::CompareTo("Move by key window", "Move bare");

  // Input during a scan, from its post to its handler.
  // A fixed number of keys: the time counted is the key's alone, so a
  // measuring time would run a thousand whole loads at scale 10.
  const std::vector<int> keys = {20, 20, 3};
  const auto manualTime = [](const std::vector<benchmark::internal::Benchmark*>& all) {
    for (benchmark::internal::Benchmark* latency : all) latency->UseManualTime();
  };
  manualTime(bench::RegisterScaled("Idle input latency", IdleInputLatency, keys));
  using Run = void (*)(benchmark::State&, int);
  for (const auto& [name, latency] :
       {std::pair<std::string, Run>{"LoadCountries input latency", LoadCountriesInputLatency},
        std::pair<std::string, Run>{"TradeLoad input latency", TradeLoadInputLatency}}) {
    manualTime(bench::RegisterScaled(name, latency, keys));
    bench::CompareTo(name, "Idle input latency");
  }
  return true;
}();

}  // namespace
