// SPDX-License-Identifier: GPL-3.0-or-later
// The player files pldata1.db1 and pldata2.db1: a 632-byte header, then
// 193-byte PlayerRecords.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db_file.h"
#include "listing.h"

namespace gamedb {

inline constexpr const char* PlayerFile1 = "pldata1.db1";  // English and Scottish clubs
inline constexpr const char* PlayerFile2 = "pldata2.db1";  // all others
inline constexpr Position PlayerFirstPosition{633};
inline constexpr std::int32_t PlayerRecordSize = 193;

namespace player_field {
inline constexpr TextField FirstName{0, 30};
inline constexpr TextField LastName{30, 35};
inline constexpr TextField Nationality{65, 35};
inline constexpr std::size_t Caps = 100;
inline constexpr std::size_t Goals = 101;
inline constexpr TextField Club{102, 35};
inline constexpr std::size_t Bytes137 = 137;  // 2 raw bytes
inline constexpr TextField Text139{139, 13};
inline constexpr std::size_t AttrFirst = 152;  // Attr152 .. Attr192, one byte each
inline constexpr std::size_t AttrLast = 192;
}  // namespace player_field

struct PlayerRecord : FixedRecord<static_cast<std::size_t>(PlayerRecordSize)> {
  [[nodiscard]] std::string FirstName() const { return Raw(player_field::FirstName); }
  [[nodiscard]] std::string LastName() const { return Raw(player_field::LastName); }
  [[nodiscard]] std::string Nationality() const { return Raw(player_field::Nationality); }
  [[nodiscard]] std::uint8_t Caps() const { return Byte(player_field::Caps); }
  [[nodiscard]] std::uint8_t Goals() const { return Byte(player_field::Goals); }
  [[nodiscard]] std::string Club() const { return Raw(player_field::Club); }
  [[nodiscard]] std::string Text139() const { return Raw(player_field::Text139); }
  // The attribute byte at record offset 152 to 192 (Attr153 is Attr(153)).
  [[nodiscard]] std::uint8_t Attr(std::size_t offset) const { return Byte(offset); }
};

struct PlayerRef {
  std::string file;  // the bare file name it was read from
  Position position;
  PlayerRecord record;
  // The folder of that file, absolute, as the listing's files gave it; empty
  // for the current directory. Reads and writes for the player go there.
  std::string folder{};
  // That folder as the listing found it; a write goes there only while the
  // folder's name still leads to it. None: not recorded.
  std::optional<FileIdentity> folderIdentity{};
};

// Both were read from the same record: the same folder, file and position.
[[nodiscard]] bool SameRecordPlace(const PlayerRef& a, const PlayerRef& b);

// Which player file is searched first for a FROM country.
struct PlayerFilePair {
  std::string first;
  std::string second;
  friend bool operator==(const PlayerFilePair&, const PlayerFilePair&) = default;
};

// pldata1.db1 first when the country begins with "England" or "Scotland",
// pldata2.db1 first otherwise.
[[nodiscard]] PlayerFilePair PlayerFileOrder(std::string_view fromCountry);

// Visits every complete player record from `start`: visit(PlayerRecord&,
// Position) answers a ScanStep.
template <class Visitor>
ScanResult ScanPlayers(DbFile& file, Position start, Visitor&& visit) {
  PlayerRecord record;
  return ScanRecordsInto(file, start, record.bytes,
                         [&](Position p) { return visit(record, p); });
}

[[nodiscard]] std::optional<PlayerRecord> ReadPlayerAt(DbFile& file, Position position);
[[nodiscard]] WriteResult WritePlayerAt(DbFile& file, Position position,
                                        const PlayerRecord& record);

// Club and the key are PrefixEqual over n characters.
[[nodiscard]] bool ClubMatches(const PlayerRecord& record, std::string_view key, std::size_t n);
// LastName or FirstName begins with the text (PrefixEqual over its length).
[[nodiscard]] bool NameMatches(const PlayerRecord& record, std::string_view text);
// The same player: LastName and FirstName equal in all their characters.
[[nodiscard]] bool SamePlayer(const PlayerRecord& a, const PlayerRecord& b);
// The same player at the same club: SamePlayer, and Club equal in all its
// characters. A record a window showed may be written over only while it
// still holds this much of what was shown.
[[nodiscard]] bool SamePlayerAtSameClub(const PlayerRecord& a, const PlayerRecord& b);

// The players of a club, those whose Club and the key agree over n
// characters: those of the first file in file order, then those of the
// second. An empty file name is no file: it lists nothing. The hook is
// called after every record with the player taken from it.
[[nodiscard]] std::vector<PlayerRef> ListClubPlayers(const PlayerFilePair& files,
                                                     std::string_view key, std::size_t n,
                                                     PlatformFiles& platform = RealPlatformFiles(),
                                                     const ListHook<PlayerRef>& onRecord = {});

// The answer of a search's visitor: go on, or stop the search.
using SearchStep = ListStep;

// Walks pldata1.db1 then pldata2.db1 and calls the visitor with every player
// whose first or last name begins with the text, until it answers Stop.
void FindPlayersByName(std::string_view text,
                       const std::function<SearchStep(const PlayerRef&)>& visit,
                       PlatformFiles& platform = RealPlatformFiles());

}  // namespace gamedb
