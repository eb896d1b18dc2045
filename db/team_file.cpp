// SPDX-License-Identifier: GPL-3.0-or-later
#include "team_file.h"

namespace gamedb {

// Reads and writes single team records, and searches the one team file by scanning it from its
// first record. Each search opens the file, lets a callback pick records by flag or by name,
// closes the file and returns copies, so the results outlive the handle. The listings tell an
// optional hook about each record, with a null pointer when it was not taken, and the hook's
// answer decides whether the scan goes on.
std::optional<TeamRecord> ReadTeamAt(DbFile& file, Position position) {
  TeamRecord record;
  if (!ReadRecordAt(file, position, record.bytes)) return std::nullopt;
  return record;
}

WriteResult WriteTeamAt(DbFile& file, Position position, const TeamRecord& record) {
  return WriteRecordAt(file, position, record.bytes);
}

// Only the value 1 marks a country; another nonzero flag does not.
bool IsCountry(const TeamRecord& record) { return record.CountryFlag() == 1; }

bool NationMatches(const TeamRecord& record, std::string_view key, std::size_t n) {
  return PrefixEqual(record.RawView(team_field::Nation), key, n);
}

std::vector<std::string> ListCountries(PlatformFiles& files,
                                       const ListHook<std::string>& onRecord) {
  std::vector<std::string> names;
  DbFile file = OpenDbFile(TeamFileName, files);
  (void)ScanTeams(file, TeamFirstPosition, [&](const TeamRecord& record, Position) {
    const std::string* taken = nullptr;
    // The pointer is good for this hook call only, since the next name added may move the vector's
    // elements.
    if (IsCountry(record)) taken = &names.emplace_back(record.TeamName());
    return StepAfter(onRecord, taken);
  });
  CloseDbFile(file);
  return names;
}

std::vector<TeamRef> ListNationTeams(std::string_view key, std::size_t n, PlatformFiles& files,
                                     const ListHook<TeamRef>& onRecord) {
  std::vector<TeamRef> teams;
  DbFile file = OpenDbFile(TeamFileName, files);
  (void)ScanTeams(file, TeamFirstPosition, [&](const TeamRecord& record, Position position) {
    const TeamRef* taken = nullptr;
    if (NationMatches(record, key, n)) taken = &teams.emplace_back(TeamRef{position, record});
    return StepAfter(onRecord, taken);
  });
  CloseDbFile(file);
  return teams;
}

TwoNationsTeams ListTwoNationsTeams(NationKey first, NationKey second, PlatformFiles& files,
                                    const TwoNationsHook& onRecord) {
  TwoNationsTeams teams;
  DbFile file = OpenDbFile(TeamFileName, files);
  (void)ScanTeams(file, TeamFirstPosition, [&](const TeamRecord& record, Position position) {
    const TeamRef* takenFirst = nullptr;
    const TeamRef* takenSecond = nullptr;
    if (NationMatches(record, first.key, first.n)) {
      takenFirst = &teams.first.emplace_back(TeamRef{position, record});
    }
    // Not an else: a record that matches both keys, as when the two nations are the same, goes
    // into both lists. The lists are separate vectors, so adding here leaves takenFirst valid for
    // the hook.
    if (NationMatches(record, second.key, second.n)) {
      takenSecond = &teams.second.emplace_back(TeamRef{position, record});
    }
    return onRecord ? ScanStepFor(onRecord(takenFirst, takenSecond)) : ScanStep::Next;
  });
  CloseDbFile(file);
  return teams;
}

std::string TeamDisplayName(const TeamRecord& record, std::size_t n, bool leadingSpaceBlanks) {
  // The explicit length keeps the ten NULs in the view; built from the literal alone, it would end
  // at the first one and be empty.
  static constexpr std::string_view tenNuls("\0\0\0\0\0\0\0\0\0\0", 10);
  const std::string shortName = record.ShortName();
  if (PrefixEqual(shortName, tenNuls, n)) return record.TeamName();
  // One leading space is enough here: " Rovers" gives the team name in spite of the text after the
  // space.
  if (leadingSpaceBlanks && shortName.front() == ' ') return record.TeamName();
  return shortName;
}

std::optional<TeamRef> FindTeamByName(std::string_view name, PlatformFiles& files) {
  std::optional<TeamRef> found;
  const std::size_t n = name.size();
  DbFile file = OpenDbFile(TeamFileName, files);
  (void)ScanTeams(file, TeamFirstPosition, [&](const TeamRecord& record, Position position) {
    // Tested before the names, so that a record with a nonzero Word146 cannot hide a later match
    // of the same name.
    if (record.Word146() != 0) return ScanStep::Next;
    if (!PrefixEqual(record.RawView(team_field::ShortName), name, n) &&
        !PrefixEqual(record.RawView(team_field::TeamName), name, n)) {
      return ScanStep::Next;
    }
    // The first match in file order wins; with no match the optional stays empty.
    found = TeamRef{position, record};
    return ScanStep::Stop;
  });
  CloseDbFile(file);
  return found;
}

}  // namespace gamedb
