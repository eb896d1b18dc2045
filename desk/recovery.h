// SPDX-License-Identifier: GPL-3.0-or-later
// Putting back what an interrupted action left, as each program does before
// it reads a file of a folder.
#pragma once

#include "dialogs.h"

class QWidget;

namespace desk {

// Recovers the current folder (gamedb::RecoverInterruptedWrites) and tells
// the user in one box what it put back, that a change cut short had changed
// nothing, or why a journal was left alone and what to do about it; says
// nothing when there was nothing to do, or when a live program's action
// holds the journal. Throws gamedb::DbError when the recovery fails, the
// journal then staying for the next start.
void RecoverAndTell(Dialogs& dialogs, QWidget* parent = nullptr);

// The same for a folder made current while the program runs, which goes on
// whatever happens: a recovery that fails is told in the same box, with the
// journal kept (so nothing can be changed there until a later one succeeds).
void RecoverAndTellGoingOn(Dialogs& dialogs, QWidget* parent);

}  // namespace desk
