// The start-up baseline: an empty Qt Widgets program with one empty window,
// started and watched as the suite's programs are (see first_window_probe.h).
// With the argument "--label" its window shows one line of text instead, which
// adds what the first text costs any program (the font set-up).
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "first_window_probe.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  desk::ExitAtFirstWindowIfAsked();
  const bool withLabel = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--label");
  QWidget window;
  if (withLabel) (new QLabel(QStringLiteral("Hello"), &window))->move(10, 10);
  window.show();
  return QApplication::exec();
}
