// SPDX-License-Identifier: GPL-3.0-or-later
// The window side of the history: the request each program's change goes
// with, and what the user is told of what became of it.
#pragma once

#include <QString>
#include <cstdint>

#include "dialogs.h"
#include "gamedb.h"

class QWidget;

namespace desk {

// The request for a change `program` makes at `when` (seconds since 1970
// UTC): kept in the user's history folder, under the words the user reads.
[[nodiscard]] gamedb::HistoryRequest ChangeRequest(const QString& program, const QString& words,
                                                   std::int64_t when);
// The same, now.
[[nodiscard]] gamedb::HistoryRequest ChangeRequest(const QString& program, const QString& words);

// Tells a history set aside, each time, and a change the history could not
// keep, once: a session of failing writes is told of only at its first.
class HistoryTeller {
 public:
  void Tell(QWidget* parent, Dialogs& dialogs, const gamedb::HistoryOutcome& outcome);
  void TellSetAside(QWidget* parent, Dialogs& dialogs, const std::string& path);

 private:
  bool toldNotKept_ = false;
};

}  // namespace desk
