// SPDX-License-Identifier: GPL-3.0-or-later
#include "change_undo.h"

namespace pelorin {

namespace {

constexpr std::string_view kUndid = "Undid: ";
constexpr std::string_view kRedid = "Redid: ";

struct Layout {
  gamedb::Position first;
  std::int32_t recordSize;
};

// Gives the layout for the two player files and the team file, none for any other name. Lengths
// are compared first because std::equal would otherwise read past the end of a shorter name. Only
// the letters of `file` are lowered.
std::optional<Layout> LayoutOf(std::string_view file) {
  const auto named = [&](const char* name) {
    return file.size() == std::string_view(name).size() &&
           std::equal(file.begin(), file.end(), name, [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == b;
           });
  };
  if (named(gamedb::PlayerFile1) || named(gamedb::PlayerFile2)) {
    return Layout{gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize};
  }
  if (named(gamedb::TeamFileName)) return Layout{gamedb::TeamFirstPosition, gamedb::TeamRecordSize};
  return std::nullopt;
}

}  // namespace

// The prefix is swapped, not stacked, so the words don't grow however often a change is undone and
// redone.
std::string UndoWords(std::string_view words) {
  if (words.starts_with(kUndid)) {
    return std::string(kRedid) + std::string(words.substr(kUndid.size()));
  }
  if (words.starts_with(kRedid)) {
    return std::string(kUndid) + std::string(words.substr(kRedid.size()));
  }
  return std::string(kUndid) + std::string(words);
}

ChangedRecord ChangedRecordAt(const std::string& file, std::int64_t offset,
                              gamedb::PlatformFiles& gameFiles) {
  ChangedRecord changed{file, std::nullopt, {}};
  const std::optional<Layout> layout = LayoutOf(file);
  const std::int64_t first = layout ? gamedb::ByteOffset(layout->first) : 0;
  // For an unknown file or a header byte the result carries the file name alone, and nothing is
  // opened.
  if (!layout || offset < first) return changed;
  // Integer division takes any byte of a record to that record's index: with records of 50 bytes
  // from offset 100, offset 230 gives 130 / 50 = 2, counted from 0.
  const auto index = static_cast<std::int32_t>((offset - first) / layout->recordSize);
  const gamedb::Position position =
      gamedb::RecordPosition(layout->first, layout->recordSize, index);
  // Set before the read, so a record that can't be read still reports where it lies.
  changed.position = position;
  gamedb::DbFile opened = gamedb::OpenDbFile(file, gameFiles, gamedb::Access::Read);
  // The record size tells player files from the team file, which works only while the two sizes
  // differ.
  if (layout->recordSize == gamedb::PlayerRecordSize) {
    if (const auto player = gamedb::ReadPlayerAt(opened, position)) {
      changed.name = gamedb::CleanText(gamedb::VisibleText(player->FirstName()) + " " +
                                       gamedb::VisibleText(player->LastName()));
    }
  } else if (const auto team = gamedb::ReadTeamAt(opened, position)) {
    changed.name = gamedb::CleanText(team->Raw(gamedb::team_field::TeamName));
  }
  gamedb::CloseDbFile(opened);
  return changed;
}

}  // namespace pelorin
