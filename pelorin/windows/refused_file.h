// SPDX-License-Identifier: GPL-3.0-or-later
// A database file that cannot be used (desk::IsFileRefusal: refused by the
// layer, or its folder's journal held by another live program) ends the
// action that met it as one that found nothing, and the program goes on; a
// failure the platform reported goes on to the guard, which ends the
// program.
#pragma once

#include <QPointer>
#include <QWidget>
#include <utility>

#include "db_errors.h"
#include "db_file.h"
#include "dialogs.h"

namespace pelorin {

// The box that tells a refusal: the file, its folder and what is wrong.
void TellRefusedFile(QWidget* window, desk::Dialogs& dialogs, const gamedb::DbError& error);

// Runs the reading or writing part of an action. False when a file was
// refused: it has been told, nothing was written, and the caller ends the
// action as one that found nothing. The box runs an event loop of its own,
// so the caller checks that its window is still open before touching it.
template <class Action>
[[nodiscard]] bool RunTellingRefusedFile(QWidget* window, desk::Dialogs& dialogs,
                                         Action&& action) {
  // An action that yields may outlive its window: the box then has none.
  const QPointer<QWidget> parent(window);
  try {
    std::forward<Action>(action)();
    return true;
  } catch (const gamedb::DbError& error) {
    if (!desk::IsFileRefusal(error)) throw;
    TellRefusedFile(parent.data(), dialogs, error);
    return false;
  }
}

}  // namespace pelorin
