// SPDX-License-Identifier: GPL-3.0-or-later
#include "team_details.h"

#include <array>
#include <utility>

namespace pelorin {

namespace {

// Turns the raw fields of a team record into text for display. Coded fields are looked up in three
// tables of code and name pairs, all searched by one Lookup template, and NameOrText falls back on
// the field's own text when no row fits. DecodeTeamDetails gathers the results from a record the
// caller already holds, such as one that ReadTeamRecordAt has fetched from the team file by its
// position.
struct CodeName {
  std::string_view code;  // compared over its own length
  std::string_view name;
};

constexpr std::array kStyles{
    CodeName{"PASS", "PASSING"},
    CodeName{"DRCT", "DIRECT"},
    CodeName{"LONG", "LONG BALL"},
};

// No two codes agree over the characters compared, so one order serves all
// four colour fields.
constexpr std::array kColours{
    CodeName{"GRN", "Green"},       CodeName{"CYA", "Cyan"},
    CodeName{"WIN", "Wine Red"},    CodeName{"LWIN", "Light Wine"},
    CodeName{"RED", "Red"},         CodeName{"BLA", "Blue"},
    CodeName{"BLU", "Blue"},        CodeName{"WHI", "White"},
    CodeName{"YEL", "Yellow"},      CodeName{"ORA", "Orange"},
    CodeName{"DBL", "Dark Blue"},   CodeName{"DGRN", "Dark Green"},
    CodeName{"GRY", "Grey"},        CodeName{"LGRY", "Light Grey"},
};

constexpr std::array kDivisions{
    CodeName{"ENL", "English Non League"},
    CodeName{"ED1", "English First Division"},
    CodeName{"ED2", "English Second Division"},
    CodeName{"ED3", "English Third Division"},
    CodeName{"EPR", "FA Carling Premiership"},
};

template <std::size_t N>
std::optional<std::string_view> Lookup(const std::array<CodeName, N>& table,
                                       std::string_view field) {
  // Rows are tried in table order and the first match wins. A field LWIN does not stop at the
  // earlier row WIN, because its first three characters are LWI; it goes on to its own row and
  // gives Light Wine. The returned view points at a string literal, so it outlives the call.
  for (const CodeName& row : table) {
    if (gamedb::PrefixEqual(field, row.code, row.code.size())) return row.name;
  }
  return std::nullopt;
}

// The table's words for the field, or the field's own text.
std::string NameOrText(std::optional<std::string_view> name, std::string_view field) {
  return name ? std::string(*name) : gamedb::VisibleText(field);
}

// The words for a coded field: the first table row whose code the field
// begins with, or none.
std::optional<std::string_view> StyleName(std::string_view style) {
  return Lookup(kStyles, style);
}

std::optional<std::string_view> ColourName(std::string_view colour) {
  return Lookup(kColours, colour);
}

std::optional<std::string_view> DivisionName(std::string_view division) {
  return Lookup(kDivisions, division);
}

}  // namespace

std::string TeamListEntry(const gamedb::TeamRecord& record, std::size_t prefixLength) {
  return gamedb::VisibleText(gamedb::TeamDisplayName(record, prefixLength, false));
}

// Nation, stadium and formation hold text and go through VisibleText alone; the other six fields
// are codes and take the table route.
TeamDetails DecodeTeamDetails(const gamedb::TeamRecord& record) {
  TeamDetails details;
  details.nation = gamedb::VisibleText(record.Nation());
  details.stadium = gamedb::VisibleText(record.Stadium());
  details.formation = gamedb::VisibleText(record.Formation());
  details.style = NameOrText(StyleName(record.Style()), record.Style());
  details.home1 = NameOrText(ColourName(record.Home1()), record.Home1());
  details.home2 = NameOrText(ColourName(record.Home2()), record.Home2());
  details.away1 = NameOrText(ColourName(record.Away1()), record.Away1());
  details.away2 = NameOrText(ColourName(record.Away2()), record.Away2());
  details.division = NameOrText(DivisionName(record.Division()), record.Division());
  return details;
}

// The file is open for this one read and closed again before the result goes back. The record is
// returned by value, so the caller needs no open file to use it.
std::optional<gamedb::TeamRecord> ReadTeamRecordAt(gamedb::Position position,
                                                   gamedb::PlatformFiles& platform) {
  gamedb::DbFile file = gamedb::OpenDbFile(gamedb::TeamFileName, platform);
  std::optional<gamedb::TeamRecord> record = gamedb::ReadTeamAt(file, position);
  gamedb::CloseDbFile(file);
  return record;
}

}  // namespace pelorin
