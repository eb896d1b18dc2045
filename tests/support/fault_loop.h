// SPDX-License-Identifier: GPL-3.0-or-later
// The I/O-error loop of the layer's and the programs' fault tests, in the
// manner of SQLite's: an operation that takes a PlatformFiles is run once
// cleanly to count its platform calls, then once for every call with that
// call failing once, or failing from then on, made short, or interrupted;
// and, for a journaled action, crashing there (whole or after half a write).
//
//   TEST_P(MoveFaults, EveryFailurePoint) { fixtures::RunFaultLoop(GetParam()); }
//   INSTANTIATE_TEST_SUITE_P(Pelorin, MoveFaults, ValuesIn(cases), fixtures::CaseName);
//
// After a failing run: a gamedb::DbError with the platform's text and the
// failing file's name reached the caller; every handle is closed; every file
// has its length; no byte outside the ranges the operation writes changed.
// A plain operation's only calls after the failure are closes, and each of
// its ranges is wholly as before or wholly as the clean run left it. A
// journaled action's files, once RecoverInterruptedWrites has run, are
// exactly as before or exactly as after, with no journal left; so after a
// crash. After a short or interrupted call the run ends as the clean one
// did, byte for byte. A reading operation (no ranges) never writes.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "platform_files.h"

namespace fixtures {

// Bytes an operation writes in one piece: a record, or a run of bytes it
// writes on its own.
struct WrittenRange {
  std::string file;
  std::size_t offset = 0;  // 0-based
  std::size_t size = 0;
};

struct FaultLoopCase {
  std::string name;
  // The files of the current folder every run starts from.
  std::map<std::string, Bytes> files;
  // The operation as its program runs it, every file opened through
  // `platform`; its result as text, to compare a run with the clean one.
  std::function<std::string(gamedb::PlatformFiles& platform)> run;
  // Every range the operation may write. The clean run changes no byte
  // outside them, and some byte inside them when there are any.
  std::vector<WrittenRange> ranges;
  // Errors injected at every point besides EIO (ENOSPC, EROFS...).
  std::vector<int> moreErrors;
  // A journaled action: all or nothing across failures and crashes.
  bool atomic = false;
  // When given, the files a clean run must leave, worked out apart from the
  // code under test.
  std::map<std::string, Bytes> intended = {};
};

void PrintTo(const FaultLoopCase& loopCase, std::ostream* out);
// The case's name, for INSTANTIATE_TEST_SUITE_P.
[[nodiscard]] inline std::string CaseName(const ::testing::TestParamInfo<FaultLoopCase>& param) {
  return param.param.name;
}

// Runs the loop in a fresh temporary folder; every run that breaks a rule
// adds one test failure that names the fault, the call and the rules broken,
// with the call log.
void RunFaultLoop(const FaultLoopCase& loopCase);

// Record `index` of a file whose records start after `header` bytes.
[[nodiscard]] inline WrittenRange RecordRange(std::string file, std::size_t header,
                                              std::size_t recordSize, std::size_t index) {
  return {std::move(file), header + index * recordSize, recordSize};
}

// The record with every byte from `from` on set to a non-zero pattern drawn
// from `seed`, so that a byte written where it must not be shows.
template <class Record>
[[nodiscard]] Record WithFilledBytes(Record record, std::size_t from, std::size_t seed) {
  for (std::size_t i = from; i < Record::Size; ++i) {
    record.bytes[i] = static_cast<std::uint8_t>(1 + (seed * 31 + i * 7) % 254);
  }
  return record;
}

}  // namespace fixtures
