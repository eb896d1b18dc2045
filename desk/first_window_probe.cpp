// SPDX-License-Identifier: GPL-3.0-or-later
#include "first_window_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace desk {

namespace {

// Filters the application's events until a window is really on screen, then ends the process from
// a queued call. It is installed only when the variable is set, even to an empty value.
class FirstWindowProbe : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // An Expose event also comes when a window is hidden, hence isExposed(); isWindowType() is
    // what makes the cast valid. ending_ keeps a second expose from queuing another end.
    if (!ending_ && event->type() == QEvent::Expose && watched->isWindowType() &&
        static_cast<QWindow*>(watched)->isExposed()) {
      ending_ = true;
      // Queued, so that the expose is handled first: the window is painted.
      QMetaObject::invokeMethod(
          this,
          [] {
            std::puts("first window shown");
            std::fflush(stdout);
            // _Exit does not flush the standard streams, so the line is flushed first.
            std::_Exit(EXIT_SUCCESS);
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool ending_ = false;
};

}  // namespace

void ExitAtFirstWindowIfAsked() {
  if (!qEnvironmentVariableIsSet("PELORIN_EXIT_AT_FIRST_WINDOW")) return;
  QCoreApplication* application = QCoreApplication::instance();
  application->installEventFilter(new FirstWindowProbe(application));
}

}  // namespace desk
