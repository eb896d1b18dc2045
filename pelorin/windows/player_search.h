// SPDX-License-Identifier: GPL-3.0-or-later
// Find Player: tells at which club a player plays, searching both player
// files by the beginning of his first or last name. Only reads.
#pragma once

#include "dialogs.h"

class QWidget;

namespace pelorin {

// Asks for the name, then reports every match in turn until the user stops
// or both files are done. No message at the end, no yield between records.
void RunPlayerSearch(QWidget* parent, desk::Dialogs& dialogs);

}  // namespace pelorin
