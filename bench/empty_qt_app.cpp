// The start-up baseline: an empty Qt Widgets program with one empty window,
// started and watched as the suite's programs are (see first_window_probe.h).
#include <QApplication>
#include <QWidget>

#include "first_window_probe.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  desk::ExitAtFirstWindowIfAsked();
  QWidget window;
  window.show();
  return QApplication::exec();
}
