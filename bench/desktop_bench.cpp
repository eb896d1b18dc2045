// SPDX-License-Identifier: GPL-3.0-or-later
// On a desktop: from a real click, sent through the X server while a window
// manager manages the windows, to its result painted on the screen (the box
// that ends a move, the trade window loaded). The baseline is the same
// click on a button that changes a label, painted: what any program's
// answer to a click costs there. scripts/bench.sh runs these under openbox
// with the accessibility bridge on, and sets PELORIN_BENCH_DESKTOP for that
// run; without it they are not registered.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "driving.h"
#include "ratios.h"
#include "real_input.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

void* QtXcbConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// Runs the event loop until `done` holds, for at most five seconds.
bool RunUntil(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

// The pointer over the widget's centre, its hover handled: the click then
// comes alone.
bool PointAt(QWidget* widget) {
  if (!QTest::qWaitForWindowExposed(widget->window())) return false;
  const QPoint centre = widget->mapToGlobal(widget->rect().center());
  RealPointerMove(centre.x(), centre.y());
  if (!RunUntil([widget] { return widget->underMouse(); })) return false;
  Settle();
  return true;
}

// A user's click comes a moment after the last action, once the window
// shows what it changed and the program has done what it does when idle;
// every click here (the baseline's too) comes so. The event loop runs for a
// tenth of a second (the repaints that the yields held back are made when
// it first waits, and a box made ready then), and the server has drawn it
// all. Without it a click that follows a roster load at once pays for that
// load's last repaint.
void LetSettle() {
  QEventLoop loop;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  RoundTrip(QtXcbConnection());
}

// The moment a message box has been painted on the screen; it is then
// closed, as its OK would close it.
// On the way, when the click reached the program, when the box was shown
// (asked to map) and when its window was exposed.
class BoxOnScreen : public QObject {
 public:
  BoxOnScreen() { QCoreApplication::instance()->installEventFilter(this); }
  std::optional<Clock::time_point> clickedAt, shownAt, exposedAt, paintedAt;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && !clickedAt) clickedAt = Clock::now();
    if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched) && !shownAt) {
      shownAt = Clock::now();
    }
    if (event->type() != QEvent::Expose || !watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    auto* box = qobject_cast<QMessageBox*>(QWidget::find(window->winId()));
    if (box == nullptr || !window->isExposed() || exposedAt) return false;
    exposedAt = Clock::now();
    // Queued: the expose is handled, and the box painted, first.
    QMetaObject::invokeMethod(
        this,
        [this, box = QPointer<QMessageBox>(box)] {
          RoundTrip(QtXcbConnection());
          paintedAt = Clock::now();
          if (box) box->done(QMessageBox::Ok);
        },
        Qt::QueuedConnection);
    return false;
  }
};

double Since(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

// The baseline: a button whose click sets a label's text.
void ClickToLabelPainted(benchmark::State& state, int /*scale*/) {
  QWidget window;
  auto* button = new QPushButton(QStringLiteral("Count"));
  auto* label = new QLabel(QStringLiteral("0"));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(button);
  layout->addWidget(label);
  int clicks = 0;
  bool clicked = false;
  QObject::connect(button, &QPushButton::clicked, label, [&] {
    label->setText(QString::number(++clicks));
    clicked = true;
  });
  window.show();
  // A desktop's run says whether the accessibility bridge was on.
  state.counters["accessible"] = QAccessible::isActive() ? 1 : 0;
  if (!PointAt(button)) {
    state.SkipWithError("the window did not show");
    return;
  }
  for (auto _ : state) {
    clicked = false;
    LetSettle();
    const Clock::time_point start = Clock::now();
    RealClick();
    if (!RunUntil([&] { return clicked; })) {
      state.SkipWithError("the click did not arrive");
      return;
    }
    ReturnToEventLoop();
    RoundTrip(QtXcbConnection());
    state.SetIterationTime(Since(start, Clock::now()));
  }
}

// Confirm clicked in the trade window, to the "Player has been moved!" box
// painted.
void MoveToBoxPainted(benchmark::State& state, int scale) {
  desk::RealDialogs boxes;
  Pelorin pelorin(DemoWorldCopy(scale), &boxes);
  pelorin::TradeWindow* trade = pelorin.OpenTrade();
  auto* clubs = Find<desk::ListBox>(trade, "lstClubs");
  auto* toClubs = Find<desk::ListBox>(trade, "lstClubs2");
  auto* players = Find<desk::ListBox>(trade, "lstPlayers");
  auto* confirm = Find<QPushButton>(trade, "cmdMove");
  double clicked = 0, shown = 0, exposed = 0;
  for (auto _ : state) {
    DoubleClickRow(clubs, 0);
    const gamedb::PlayerRef moved = trade->Roster().front();
    ClickRow(players, 0);
    ClickRow(toClubs, 0);
    if (!PointAt(confirm)) {
      state.SkipWithError("Confirm is not on the screen");
      return;
    }
    LetSettle();
    BoxOnScreen box;
    const Clock::time_point start = Clock::now();
    RealClick();
    if (!RunUntil([&] { return box.paintedAt.has_value(); })) {
      state.SkipWithError("no box came");
      return;
    }
    state.SetIterationTime(Since(start, *box.paintedAt));
    clicked += Since(start, box.clickedAt.value_or(start));
    shown += Since(start, box.shownAt.value_or(start));
    exposed += Since(start, box.exposedAt.value_or(start));
    Settle();
    RestoreRecord(moved);
  }
  // Milliseconds from the click, on average.
  const auto average = [&](double seconds) { return seconds * 1e3 / double(state.iterations()); };
  state.counters["clicked_ms"] = average(clicked);
  state.counters["shown_ms"] = average(shown);
  state.counters["exposed_ms"] = average(exposed);
}

// Trade clicked on the main menu, to the trade window loaded and painted.
void TradeToWindowLoaded(benchmark::State& state, int scale) {
  desk::RealDialogs boxes;
  Pelorin pelorin(DemoWorld(scale), &boxes);
  pelorin::MainMenuWindow* menu = pelorin.app.MainMenu();
  Find<QAction>(menu, "mnyLoadCountries")->trigger();
  Settle();
  for (const auto& [list, country] : {std::pair{"lstFromCountry", kFromCountry},
                                      std::pair{"lstCountry2", kToCountry}}) {
    auto* countries = Find<desk::ListBox>(menu, list);
    if (countries == nullptr) std::abort();
    const int row = countries->FindEntry(QString::fromLatin1(country));
    if (row < 0) {
      state.SkipWithError("the countries are not listed");
      return;
    }
    ClickRow(countries, row);
  }
  auto* tradeButton = Find<QPushButton>(menu, "cmdTrade");
  bool handled = false;
  // After the main menu's own handler, which loads the window.
  QObject::connect(tradeButton, &QPushButton::clicked, menu, [&] { handled = true; });
  for (auto _ : state) {
    if (!PointAt(tradeButton)) {
      state.SkipWithError("Trade is not on the screen");
      return;
    }
    LetSettle();
    handled = false;
    const Clock::time_point start = Clock::now();
    RealClick();
    if (!RunUntil([&] { return handled; })) {
      state.SkipWithError("the click did not arrive");
      return;
    }
    ReturnToEventLoop();
    RoundTrip(QtXcbConnection());
    state.SetIterationTime(Since(start, Clock::now()));
    pelorin.app.CloseTradeWindow();
    Settle();
  }
}

const bool registered = [] {
  if (!qEnvironmentVariableIsSet("PELORIN_BENCH_DESKTOP")) return false;
  const auto manualTime = [](const std::vector<benchmark::internal::Benchmark*>& all) {
    for (benchmark::internal::Benchmark* run : all) run->UseManualTime();
  };
  const std::vector<int> clicks = {20, 20, 3};
  manualTime(RegisterScaled("Desktop click to a label painted", ClickToLabelPainted, clicks));
  manualTime(RegisterScaled("Desktop Confirm to the box painted", MoveToBoxPainted, clicks));
  manualTime(RegisterScaled("Desktop Trade to the window loaded", TradeToWindowLoaded, clicks));
  CompareTo("Desktop Confirm to the box painted", "Desktop click to a label painted");
  CompareTo("Desktop Confirm to the box painted", "Move bare");
  CompareTo("Desktop Trade to the window loaded", "Desktop click to a label painted");
  CompareTo("Desktop Trade to the window loaded", "TradeLoad bare");
  return true;
}();

}  // namespace
