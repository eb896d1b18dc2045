// SPDX-License-Identifier: GPL-3.0-or-later
// The game folder Pelorin remembers from one run to the next: the last one
// Set Path made current, or that Pelorin started in with its files. It is
// kept in the user's settings, an INI file in the user's configuration
// folder.
#pragma once

#include <QString>

namespace pelorin {

// The remembered folder; empty when there is none.
[[nodiscard]] QString RememberedGameFolder();
void RememberGameFolder(const QString& folder);
void ForgetGameFolder();

// The folder holds the game's team file.
[[nodiscard]] bool HoldsGameFiles(const QString& folder);

// What Set Path's box offers: the remembered folder, or the game's own
// C:\GARVO\ until one is remembered.
[[nodiscard]] QString SetPathPreset();

enum class StartFolder {
  AsStarted,  // the folder Pelorin was started in (or that its command line named)
  Remembered  // that one holds no game files; the remembered one, which does
};

// Before anything reads a file: a start folder that holds the game files is
// remembered; one that does not gives way to the remembered folder when that
// one holds them, unless the command line named the folder.
[[nodiscard]] StartFolder ChooseStartFolder(bool namedOnCommandLine);

}  // namespace pelorin
