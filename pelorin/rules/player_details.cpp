// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_details.h"

namespace pelorin {

namespace {

// The attribute bytes the rules read, as plain numbers: sums of them run up
// to 765 and are never cut to a byte.
struct Attributes {
  int a153, a154, a155, a157, a159, a160, a161, a162;
  int a173, a175, a178, a184, a187, a188;
};

// The values fill Attributes by position, so this order must match the order of its members; a
// swapped pair would still compile and feed the rules wrong bytes.
Attributes AttributesOf(const gamedb::PlayerRecord& r) {
  return {r.Attr(153), r.Attr(154), r.Attr(155), r.Attr(157), r.Attr(159),
          r.Attr(160), r.Attr(161), r.Attr(162), r.Attr(173), r.Attr(175),
          r.Attr(178), r.Attr(184), r.Attr(187), r.Attr(188)};
}

// A text of spaces only, or an empty one, comes back empty.
std::string WithoutTrailingSpaces(std::string text) {
  const auto last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

}  // namespace

// Only the last name is trimmed, so that no gap stands before the comma; spaces that fill the
// first name stay at the end of the line.
std::string RosterLine(const gamedb::PlayerRecord& record) {
  return WithoutTrailingSpaces(gamedb::VisibleText(record.LastName())) + ", " +
         gamedb::VisibleText(record.FirstName());
}

std::string PositionsText(const gamedb::PlayerRecord& record) {
  const Attributes a = AttributesOf(record);
  std::string text;
  // The rules run in order and a later one that holds overwrites an earlier
  // one; only 2a to 2f form a chain of which the first that holds applies.
  if (a.a153 > 0) text = "Goalkeeper";
  // The chain tests sums, and its order matters: with 155 and 159 both 2, byte 160 or 161 at 2
  // gives "Defender/Forward" before byte 162 is looked at. Plain "Defender" is left for a 155 of 2
  // that fits no combination above it.
  if (a.a155 + a.a157 + a.a159 == 6) {
    text = "Defender/Midfielder/Forward";
  } else if (a.a155 + a.a157 == 4) {
    text = "Defensive Midfielder";
  } else if (a.a155 + a.a159 == 4 && a.a160 == 2) {
    text = "Defender/Forward";
  } else if (a.a155 + a.a159 == 4 && a.a161 == 2) {
    text = "Defender/Forward";
  } else if (a.a155 + a.a159 == 4 && a.a162 == 2) {
    text = "Defender/Striker";
  } else if (a.a155 == 2) {
    text = "Defender";
  }
  // Replaces what the chain chose: 154 = 2 and 155 = 2 first give "Defender", then
  // "Sweeper/Defender".
  if (a.a155 + a.a154 == 4) text = "Sweeper/Defender";
  if (a.a154 + a.a157 == 4) text = "Sweeper/Defender/Midfielder";
  // Must come before the next rule, which narrows it: 159 = 2 with 157 = 1 sums to 3 and passes
  // here, then becomes "Midfielder/Forward".
  if (a.a159 + a.a157 > 2) text = "Attacking Midfielder";
  if (a.a159 == 2 && a.a157 == 1) text = "Midfielder/Forward";
  if (a.a159 == 1 && a.a157 == 2) text = "Attacking Midfielder";
  if (a.a160 + a.a161 > 0 && a.a157 == 0 && a.a159 + a.a162 == 4) text = "Striker";
  // Reached with an empty text only when no rule above held, so it overwrites nothing.
  if (text.empty()) text = "Forward";
  return text;
}

// The first test that holds wins, so the order ranks the comments: 159 = 2, 188 = 17 and 175 = 18
// give the sniper line, not the dirty one. "> 16" starts at 17.
std::string FirstComment(const gamedb::PlayerRecord& record) {
  const Attributes a = AttributesOf(record);
  if (a.a159 == 2 && a.a188 > 16) return "You've got yourself a REAL sniper here!";
  if (a.a175 > 16) return "This guy's DIRTY! Watch out for him!";
  if (a.a178 > 16 && a.a155 == 2) return "He'll keep the air clean..";
  if (a.a178 > 16 && a.a159 == 2) return "Watch for this guy to score on headers!";
  if (a.a157 == 2 && a.a187 > 13 && a.a173 > 13) return "This player will set up others to score!";
  return {};
}

std::string SecondComment(const gamedb::PlayerRecord& record) {
  return AttributesOf(record).a184 > 16 ? "He's fast like lightning!" : std::string();
}

std::optional<gamedb::PlayerRef> RereadListedPlayer(const gamedb::PlayerRef& listed,
                                                    gamedb::PlatformFiles& platform) {
  gamedb::FolderFiles inFolder(listed.folder, platform);
  gamedb::DbFile file = gamedb::OpenDbFile(listed.file, inFolder);
  std::optional<gamedb::PlayerRecord> record = gamedb::ReadPlayerAt(file, listed.position);
  gamedb::CloseDbFile(file);
  if (!record || !gamedb::SamePlayer(*record, listed.record)) return std::nullopt;
  // The fresh record replaces the listed one, while the folder identity is carried over, so that a
  // later write is still checked against the folder of the listing.
  return gamedb::PlayerRef{listed.file, listed.position, *record, listed.folder,
                           listed.folderIdentity};
}

// to_string takes the byte as a number: 65 gives "65", not "A".
std::string ByteText(std::uint8_t value) { return std::to_string(value); }

}  // namespace pelorin
