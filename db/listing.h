// SPDX-License-Identifier: GPL-3.0-or-later
// The per-record hook of the listings: where a program yields while a
// listing runs, and stops it.
#pragma once

#include <functional>

namespace gamedb {

// A hook's answer: go on to the next record, or stop the listing where it is.
enum class ListStep { GoOn, Stop };

// Called after every record a listing reads, with the entry the listing took
// from that record, or null when it took none. An empty hook goes on.
template <class Entry>
using ListHook = std::function<ListStep(const Entry* taken)>;

template <class Entry>
[[nodiscard]] bool GoesOn(const ListHook<Entry>& onRecord, const Entry* taken) {
  return !onRecord || onRecord(taken) == ListStep::GoOn;
}

}  // namespace gamedb
