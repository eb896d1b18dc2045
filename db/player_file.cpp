// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_file.h"

namespace gamedb {

// Reads, writes, compares and searches player records kept in two database files. The two searches
// note the folder and its identity once, then open one file at a time, scan it from its first
// record, close it, and go on to the second unless the scan was stopped. Each match carries its
// folder, file and position, so that the record can be found again. Two matches are the same place
// only when those three agree; neither the record's bytes nor the folder identity is compared.
bool SameRecordPlace(const PlayerRef& a, const PlayerRef& b) {
  return a.folder == b.folder && a.file == b.file && a.position == b.position;
}

// Both files are in the pair either way, so the country changes the order of a search, not its
// reach: "Scotland" gives pldata1.db1 then pldata2.db1, "France" the reverse.
PlayerFilePair PlayerFileOrder(std::string_view fromCountry) {
  if (PrefixEqual(fromCountry, "England", 7) || PrefixEqual(fromCountry, "Scotland", 8)) {
    return {PlayerFile1, PlayerFile2};
  }
  return {PlayerFile2, PlayerFile1};
}

std::optional<PlayerRecord> ReadPlayerAt(DbFile& file, Position position) {
  PlayerRecord record;
  if (!ReadRecordAt(file, position, record.bytes)) return std::nullopt;
  return record;
}

WriteResult WritePlayerAt(DbFile& file, Position position, const PlayerRecord& record) {
  return WriteRecordAt(file, position, record.bytes);
}

bool ClubMatches(const PlayerRecord& record, std::string_view key, std::size_t n) {
  return PrefixEqual(record.RawView(player_field::Club), key, n);
}

bool NameMatches(const PlayerRecord& record, std::string_view text) {
  return PrefixEqual(record.RawView(player_field::LastName), text, text.size()) ||
         PrefixEqual(record.RawView(player_field::FirstName), text, text.size());
}

// The whole fields are compared, 35 and 30 bytes, so two names that read alike but differ in their
// padding are not the same player.
bool SamePlayer(const PlayerRecord& a, const PlayerRecord& b) {
  return a.RawView(player_field::LastName) == b.RawView(player_field::LastName) &&
         a.RawView(player_field::FirstName) == b.RawView(player_field::FirstName);
}

bool SamePlayerAtSameClub(const PlayerRecord& a, const PlayerRecord& b) {
  return SamePlayer(a, b) && a.RawView(player_field::Club) == b.RawView(player_field::Club);
}

std::vector<PlayerRef> ListClubPlayers(const PlayerFilePair& files, std::string_view key,
                                       std::size_t n, PlatformFiles& platform,
                                       const ListHook<PlayerRef>& onRecord) {
  std::vector<PlayerRef> players;
  const std::string folder = platform.Folder();
  const FileIdentity folderIdentity = IdentityOfFolder(platform);
  for (const std::string& name : {files.first, files.second}) {
    if (name.empty()) continue;
    DbFile file = OpenDbFile(name, platform);
    const ScanResult result =
        ScanPlayers(file, PlayerFirstPosition, [&](const PlayerRecord& record, Position p) {
          const PlayerRef* taken = nullptr;
          if (ClubMatches(record, key, n)) {
            // Points into the vector, so it holds only for this record's hook call: a later
            // emplace_back may move the elements.
            taken = &players.emplace_back(PlayerRef{name, p, record, folder, folderIdentity});
          }
          return StepAfter(onRecord, taken);
        });
    CloseDbFile(file);
    // Without this, a stop in the first file would still let the second be opened and scanned.
    if (result.outcome == ScanOutcome::StoppedAt) break;
  }
  return players;
}

void FindPlayersByName(std::string_view text,
                       const std::function<SearchStep(const PlayerRef&)>& visit,
                       PlatformFiles& platform) {
  const std::string folder = platform.Folder();
  const FileIdentity folderIdentity = IdentityOfFolder(platform);
  for (const char* name : {PlayerFile1, PlayerFile2}) {
    DbFile file = OpenDbFile(name, platform);
    // PlayerFirstPosition, 633, is byte offset 632, just past the header; the second record lies
    // at 633 + 193 = 826.
    const ScanResult result =
        ScanPlayers(file, PlayerFirstPosition, [&](const PlayerRecord& record, Position p) {
          if (!NameMatches(record, text)) return ScanStep::Next;
          // A match is told in a box, whose event loop may have let another
          // operation write: the search reads on from the file itself.
          return visit(PlayerRef{name, p, record, folder, folderIdentity}) == SearchStep::Stop
                     ? ScanStep::Stop
                     : ScanStep::NextAfresh;
        });
    CloseDbFile(file);
    if (result.outcome == ScanOutcome::StoppedAt) return;
  }
}

}  // namespace gamedb
