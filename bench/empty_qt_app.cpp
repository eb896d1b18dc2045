// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up baseline: an empty Qt Widgets program with one empty window,
// started through the programs' own entry (desk::RunProgram: the same
// dispatcher, application and start-up probe, see first_window_probe.h).
// With the argument "--label" its window shows one line of text instead,
// which adds what the first text costs any program (the font set-up).
#include <QLabel>
#include <QWidget>
#include <cstring>
#include <memory>

#include "program.h"

namespace {

// Takes "--label" off the command line, which RunProgram would refuse as it
// refuses every argument of the programs but --help and --version.
bool TakeLabelArgument(int& argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--label") != 0) return false;
  for (int i = 1; i < argc; ++i) argv[i] = argv[i + 1];
  --argc;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool withLabel = TakeLabelArgument(argc, argv);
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
