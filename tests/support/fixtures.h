// SPDX-License-Identifier: GPL-3.0-or-later
// Small game files for tests: a temporary folder that is the current
// directory while it lives, and builders for team and player files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gamedb.h"

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, made the current
// directory; the previous one is restored and the folder removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// Field values are stored NUL-padded (as the game writes them) unless a raw
// value of the full width is given.
[[nodiscard]] gamedb::TeamRecord Team(std::string_view teamName, std::string_view shortName,
                                      std::string_view nation, std::uint8_t countryFlag = 0);
[[nodiscard]] gamedb::TeamRecord Country(std::string_view name);
[[nodiscard]] gamedb::PlayerRecord Player(std::string_view firstName, std::string_view lastName,
                                          std::string_view club,
                                          std::string_view nationality = "");

// Stores `raw` into the field as it stands, cut or filled with NUL to the width:
// for fields padded with spaces or with bytes behind the first NUL.
template <std::size_t N>
void SetRaw(gamedb::FixedRecord<N>& record, gamedb::TextField field, std::string_view raw) {
  for (std::size_t i = 0; i < field.width; ++i) {
    record.bytes[field.offset + i] =
        i < raw.size() ? static_cast<std::uint8_t>(raw[i]) : std::uint8_t{0};
  }
}

// A header of recognisable bytes (never all zero), the records, and `tail`
// bytes of a part-record after them.
void WriteTeamFile(const std::filesystem::path& path,
                   const std::vector<gamedb::TeamRecord>& records, std::size_t tail = 0);
void WritePlayerFile(const std::filesystem::path& path,
                     const std::vector<gamedb::PlayerRecord>& records, std::size_t tail = 0);

[[nodiscard]] Bytes ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);

// Every entry of a folder by name: a file's bytes, a link's target, or the
// kind of anything else; to see that nothing was made, removed or written.
[[nodiscard]] std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder);

// The record at index i of a team or player file's bytes.
[[nodiscard]] gamedb::TeamRecord TeamAt(const Bytes& file, std::size_t index);
[[nodiscard]] gamedb::PlayerRecord PlayerAt(const Bytes& file, std::size_t index);

// The byte offsets at which two byte strings differ (and the longer one's
// extra bytes).
[[nodiscard]] std::vector<std::size_t> DifferingOffsets(const Bytes& a, const Bytes& b);

}  // namespace fixtures
