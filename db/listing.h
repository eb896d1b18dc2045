// SPDX-License-Identifier: GPL-3.0-or-later
// The per-record hook of the listings: where a program yields while a
// listing runs, and stops it.
#pragma once

#include <functional>

#include "db_file.h"

namespace gamedb {

// A hook's answer: go on to the next record, or stop the listing where it
// is. GoOnAfterEvents goes on too, and tells that the hook let other
// operations run (a pass of the event loop), any of which may have written
// to the file: the listing then reads on from the file itself, not from the
// block it read before.
enum class ListStep { GoOn, Stop, GoOnAfterEvents };

// Called after every record a listing reads, with the entry the listing took
// from that record, or null when it took none. An empty hook goes on.
template <class Entry>
using ListHook = std::function<ListStep(const Entry* taken)>;

// The scan's step for a hook's answer.
[[nodiscard]] inline ScanStep ScanStepFor(ListStep step) {
  switch (step) {
    case ListStep::Stop:
      return ScanStep::Stop;
    case ListStep::GoOnAfterEvents:
      return ScanStep::NextAfresh;
    case ListStep::GoOn:
      break;
  }
  return ScanStep::Next;
}

template <class Entry>
[[nodiscard]] ScanStep StepAfter(const ListHook<Entry>& onRecord, const Entry* taken) {
  return onRecord ? ScanStepFor(onRecord(taken)) : ScanStep::Next;
}

}  // namespace gamedb
