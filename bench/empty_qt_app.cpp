// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up baseline: an empty Qt Widgets program with one empty window,
// started through the programs' own entry (desk::RunProgram: the same
// dispatcher, application and start-up probe, see first_window_probe.h).
// With the argument "--label" its window shows one line of text instead,
// which adds what the first text costs any program (the font set-up).
#include <QLabel>
#include <QString>
#include <QWidget>
#include <memory>

#include "program.h"

int main(int argc, char** argv) {
  const bool withLabel = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--label");
  return desk::RunProgram(argc, argv, {.name = QStringLiteral("empty-qt-app")},
                          [withLabel](desk::Dialogs&) {
                            auto window = std::make_unique<QWidget>();
                            if (withLabel) {
                              (new QLabel(QStringLiteral("Hello"), window.get()))->move(10, 10);
                            }
                            window->show();
                            return window;
                          });
}
