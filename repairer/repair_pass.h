// SPDX-License-Identifier: GPL-3.0-or-later
// The repair of a player file written by an early release of Pelorin: every
// record's Nationality and Club are stored again as their clean text followed
// by NUL characters only. Plain C++; the window only shows the progress.
#pragma once

#include <cstdint>
#include <functional>

#include "gamedb.h"

namespace repairer {

// The counter starts of the two files: the numbers of players the window
// expects in each.
inline constexpr std::int16_t PlayerFile1CounterStart = 3643;
inline constexpr std::int16_t PlayerFile2CounterStart = 1946;

// What the progress callback wants after it has shown a record's counter.
enum class Progress { GoOn, StopAfterThisRecord };
enum class PassEnd { ReachedEnd, Stopped };

// Called once per record, after the record is read and before it is written,
// with the players-left counter. A StopAfterThisRecord ends the pass with
// nothing written: the file stays as it was before the pass.
using ProgressCallback = std::function<Progress(std::int16_t playersLeft)>;

// Nationality and Club as their CleanText, NUL-padded; every other byte stays.
void RepairRecord(gamedb::PlayerRecord& record);

// The players-left counter after one more record. It is 16 bits wide and
// stays at its lower limit rather than wrap to a large positive count.
[[nodiscard]] std::int16_t CountDown(std::int16_t playersLeft);

// Repairs and writes back every complete record of an open player file from
// its first record, calling `progress` before each record's repair. The pass
// is one journaled action: after a crash or an error the file is as before
// it or as after it (gamedb::RecoverInterruptedWrites puts it back).
// `wait` is called while another program's action holds the folder. A pass
// that reached the end is kept in the history under `history` when given,
// and `kept` says whether it was.
[[nodiscard]] PassEnd RepairPlayerFile(gamedb::DbFile& file, std::int16_t counterStart,
                                       const ProgressCallback& progress,
                                       const gamedb::LockWait& wait = {},
                                       const gamedb::HistoryRequest* history = nullptr,
                                       gamedb::HistoryOutcome* kept = nullptr);

}  // namespace repairer
