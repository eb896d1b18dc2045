// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed changes that prepare one edition of the game's database for
// Pelorin. Plain C++; the window only shows where it is.
#pragma once

#include <functional>
#include <string_view>

#include "gamedb.h"

namespace prepwell {

// The first 8 characters of team record 565's ShortName, cleared as two
// 32-bit zeros.
inline constexpr gamedb::Position ShortNameClearedFirst{196245};
inline constexpr gamedb::Position ShortNameClearedSecond{196249};
// Team record 1056, which becomes the new club; the last byte written is
// its last, at position 366096 + 345.
inline constexpr gamedb::Position NewClubPosition{366096};

inline constexpr std::string_view MisspeltClub = "Ifk Norrkoping";
inline constexpr std::string_view CorrectedClub = "IFK Norrkoping";

enum class TeamFileOutcome { Prepared, TooShort };

// Turns the record into the new club "Orgryte IS": its names, its stadium and
// the first eight bytes from 218; every other byte stays.
void MakeNewClub(gamedb::TeamRecord& record);

// Clears the short name and writes the new club into an open tmdata.db1.
// TooShort, nothing written, when the file ends before the new club's last
// byte: a file is never extended and the changes are never left half made.
[[nodiscard]] TeamFileOutcome PrepareTeamFile(gamedb::DbFile& teamFile);

// The first 14 raw characters of Club are exactly "Ifk Norrkoping".
[[nodiscard]] bool ClubNeedsCorrection(const gamedb::PlayerRecord& record);

// Stores "IFK Norrkoping" into the Club of every such record of an open
// player file and writes those records back; no other record is written.
void CorrectClubNames(gamedb::DbFile& playerFile);

enum class PreparationOutcome { Prepared, TeamFileTooShort };

// The whole preparation, tmdata.db1 then pldata2.db1, as one journaled
// action: both files as before it or both as after it, across an error or a
// crash. `beforePlayerFile` runs between the two (the window's text and
// yield). TeamFileTooShort: nothing written. Throws DbError (Missing and the
// layer's other refusals for either file, before anything is written).
// `wait` is called while another program's action holds the folder. The run
// is kept in the history under `history` when given, and `kept` says whether
// it was.
[[nodiscard]] PreparationOutcome PrepareDatabase(
    const std::function<void()>& beforePlayerFile,
    gamedb::PlatformFiles& platform = gamedb::RealPlatformFiles(),
    const gamedb::LockWait& wait = {}, const gamedb::HistoryRequest* history = nullptr,
    gamedb::HistoryOutcome* kept = nullptr);

}  // namespace prepwell
