// A database file that the layer refuses to use (missing, a link that leads
// out of the folder, not a regular file, 2 GiB or more, cut short while open)
// ends the action that met it as one that found nothing, and the program
// goes on; a failure the platform reported goes on to the guard, which ends
// the program.
#pragma once

#include <QWidget>
#include <utility>

#include "db_file.h"
#include "dialogs.h"

namespace pelorin {

// Whether the error is one of those refusals.
[[nodiscard]] bool IsRefusedFile(const gamedb::DbError& error);

// The box that tells a refusal: the file, its folder and what is wrong.
void TellRefusedFile(QWidget* window, desk::Dialogs& dialogs, const gamedb::DbError& error);

// Runs the reading or writing part of an action. False when a file was
// refused: it has been told, nothing was written, and the caller ends the
// action as one that found nothing. The box runs an event loop of its own,
// so the caller checks that its window is still open before touching it.
template <class Action>
[[nodiscard]] bool RunTellingRefusedFile(QWidget* window, desk::Dialogs& dialogs,
                                         Action&& action) {
  try {
    std::forward<Action>(action)();
    return true;
  } catch (const gamedb::DbError& error) {
    if (!IsRefusedFile(error)) throw;
    TellRefusedFile(window, dialogs, error);
    return false;
  }
}

}  // namespace pelorin
