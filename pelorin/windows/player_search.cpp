// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_search.h"

#include <QString>

#include "desk.h"
#include "gamedb.h"

namespace pelorin {

namespace {

const QString kSearchTitle = QStringLiteral("Search for a player");

// The first character of the text (one code point) that Windows-1252 cannot
// hold.
QString FirstUnstorable(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, units);
    if (!desk::ToCp1252(character)) return character;
    i += units - 1;
  }
  return {};
}

QString FoundMessage(const gamedb::PlayerRecord& player) {
  return "The player your looking for plays in " +
         desk::FromCp1252(gamedb::CleanText(player.Club())) + "." + "\n" +
         "Would you like to continue to search?";
}

}  // namespace

void RunPlayerSearch(QWidget* parent, desk::Dialogs& dialogs) {
  const std::optional<QString> typedOrCancelled = dialogs.AskText(
      parent, "Enter last or first name of player to look for:", kSearchTitle, QString());
  // Cancel ends the search before it starts. A text is used as typed: the
  // empty one matches every player.
  if (!typedOrCancelled) return;
  const QString& typed = *typedOrCancelled;
  const std::optional<std::string> entry = desk::ToCp1252(typed);
  if (!entry) {
    dialogs.Tell(parent,
                 "The name holds the character \"" + FirstUnstorable(typed) +
                     "\", which the game's files cannot store, so no player can have it.\n"
                     "Nothing was searched.",
                 kSearchTitle, desk::MessageIcon::Warning);
    return;
  }
  gamedb::FindPlayersByName(*entry, [&](const gamedb::PlayerRef& found) {
    const desk::Answer answer =
        dialogs.AskYesNoCancel(parent, FoundMessage(found.record), "Player Found");
    return answer == desk::Answer::Yes ? gamedb::ListStep::GoOn : gamedb::ListStep::Stop;
  });
}

}  // namespace pelorin
