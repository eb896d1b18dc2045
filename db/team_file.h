// SPDX-License-Identifier: GPL-3.0-or-later
// The team file tmdata.db1: a 719-byte header, then 346-byte TeamRecords.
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

inline constexpr const char* TeamFileName = "tmdata.db1";
inline constexpr Position TeamFirstPosition{720};
inline constexpr std::int32_t TeamRecordSize = 346;

namespace team_field {
inline constexpr TextField TeamName{0, 35};
inline constexpr TextField ShortName{35, 35};
inline constexpr TextField Nation{70, 35};
inline constexpr TextField Text105{105, 35};
inline constexpr std::size_t CountryFlag = 140;
inline constexpr std::size_t Bytes141 = 141;  // 5 raw bytes
inline constexpr std::size_t Word146 = 146;   // 16-bit little-endian
inline constexpr TextField Text148{148, 35};
inline constexpr TextField Stadium{183, 35};
inline constexpr std::size_t Bytes218 = 218;  // 11 raw bytes
inline constexpr TextField Formation{229, 10};
inline constexpr TextField Style{239, 10};
inline constexpr TextField Home1{249, 15};
inline constexpr TextField Home2{264, 15};
inline constexpr TextField Away1{279, 15};
inline constexpr TextField Away2{294, 15};
inline constexpr TextField Division{309, 15};
inline constexpr TextField Text324{324, 15};
inline constexpr std::size_t Bytes339 = 339;  // 7 raw bytes
}  // namespace team_field

struct TeamRecord : FixedRecord<static_cast<std::size_t>(TeamRecordSize)> {
  [[nodiscard]] std::string TeamName() const { return Raw(team_field::TeamName); }
  [[nodiscard]] std::string ShortName() const { return Raw(team_field::ShortName); }
  [[nodiscard]] std::string Nation() const { return Raw(team_field::Nation); }
  [[nodiscard]] std::string Text105() const { return Raw(team_field::Text105); }
  [[nodiscard]] std::uint8_t CountryFlag() const { return Byte(team_field::CountryFlag); }
  [[nodiscard]] std::int16_t Word146() const { return Word(team_field::Word146); }
  [[nodiscard]] std::string Text148() const { return Raw(team_field::Text148); }
  [[nodiscard]] std::string Stadium() const { return Raw(team_field::Stadium); }
  [[nodiscard]] std::string Formation() const { return Raw(team_field::Formation); }
  [[nodiscard]] std::string Style() const { return Raw(team_field::Style); }
  [[nodiscard]] std::string Home1() const { return Raw(team_field::Home1); }
  [[nodiscard]] std::string Home2() const { return Raw(team_field::Home2); }
  [[nodiscard]] std::string Away1() const { return Raw(team_field::Away1); }
  [[nodiscard]] std::string Away2() const { return Raw(team_field::Away2); }
  [[nodiscard]] std::string Division() const { return Raw(team_field::Division); }
  [[nodiscard]] std::string Text324() const { return Raw(team_field::Text324); }
};

struct TeamRef {
  Position position;
  TeamRecord record;
};

// Visits every complete team record from `start`: visit(TeamRecord&, Position)
// answers a ScanStep.
template <class Visitor>
ScanResult ScanTeams(DbFile& file, Position start, Visitor&& visit) {
  TeamRecord record;
  return ScanRecordsInto(file, start, record.bytes,
                         [&](Position p) { return visit(record, p); });
}

[[nodiscard]] std::optional<TeamRecord> ReadTeamAt(DbFile& file, Position position);
[[nodiscard]] WriteResult WriteTeamAt(DbFile& file, Position position, const TeamRecord& record);

// CountryFlag is exactly 1.
[[nodiscard]] bool IsCountry(const TeamRecord& record);
// Nation and the key are PrefixEqual over n characters.
[[nodiscard]] bool NationMatches(const TeamRecord& record, std::string_view key, std::size_t n);

// The raw TeamName of every country record, in file order. The hook is
// called after every record with the name taken from it.
[[nodiscard]] std::vector<std::string> ListCountries(
    PlatformFiles& files = RealPlatformFiles(), const ListHook<std::string>& onRecord = {});

// Every team whose Nation and the key agree over n characters, in file order.
// The hook is called after every record with the team taken from it.
[[nodiscard]] std::vector<TeamRef> ListNationTeams(std::string_view key, std::size_t n,
                                                   PlatformFiles& files = RealPlatformFiles(),
                                                   const ListHook<TeamRef>& onRecord = {});

// A nation key: Nation and the key agree over n characters.
struct NationKey {
  std::string_view key;
  std::size_t n = 0;
};

struct TwoNationsTeams {
  std::vector<TeamRef> first;
  std::vector<TeamRef> second;
};

// Called after every record with the team taken for the first and for the
// second key (null where none).
using TwoNationsHook = std::function<ListStep(const TeamRef* first, const TeamRef* second)>;

// The teams of two nation keys in one scan of the team file, each list in
// file order; a team that agrees with both is in both.
[[nodiscard]] TwoNationsTeams ListTwoNationsTeams(NationKey first, NationKey second,
                                                  PlatformFiles& files = RealPlatformFiles(),
                                                  const TwoNationsHook& onRecord = {});

// The raw ShortName, or the raw TeamName when the first n characters of
// ShortName are NUL (over at most 10), or, with `leadingSpaceBlanks`, when
// ShortName begins with a space.
[[nodiscard]] std::string TeamDisplayName(const TeamRecord& record, std::size_t n,
                                          bool leadingSpaceBlanks);

// The first team whose Word146 is 0 and whose ShortName, or else TeamName,
// begins with the name (PrefixEqual over the name's length).
[[nodiscard]] std::optional<TeamRef> FindTeamByName(std::string_view name,
                                                    PlatformFiles& files = RealPlatformFiles());

}  // namespace gamedb
