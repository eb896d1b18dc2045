// SPDX-License-Identifier: GPL-3.0-or-later
// Positions near the limits of 32 bits: 0, negative, around INT32_MAX, and a
// sparse file longer than INT32_MAX bytes, so that records straddle and pass
// the last position a 32-bit position can name. Reads and writes must agree
// with a model of the file, and scans must end there instead of wrapping.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <vector>

#include "fuzz_check.h"
#include "gamedb.h"

namespace {

using gamedb::Position;
// Held in 64 bits so that sums such as Max32 + 346 do not overflow.
constexpr std::int64_t Max32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr const char* BareName = "tmdata.db1";

// A sparse file reads as NUL except where a write landed.
struct SparseModel {
  std::int64_t length = 0;
  // Holding only the written bytes keeps the model small even when the file is close to 2 GiB
  // long.
  std::map<std::int64_t, std::uint8_t> written;  // 0-based offset -> byte
  // Does not check the length: callers ask for an offset only after Inside has held.
  [[nodiscard]] std::uint8_t At(std::int64_t offset) const {
    const auto found = written.find(offset);
    return found == written.end() ? 0 : found->second;
  }
};

std::int64_t PickLength(FuzzedDataProvider& in) {
  const std::int64_t base =
      in.PickValueInArray<std::int64_t>({0, 633, 720, Max32 - 500, Max32, Max32 + 1, Max32 + 346});
  return base + in.ConsumeIntegralInRange<std::int64_t>(0, 400);
}

// The clamp keeps the value through the cast and makes the limits common picks: from base Max32,
// every offset from 0 to 400 gives Max32.
Position PickPosition(FuzzedDataProvider& in, std::int64_t length) {
  const std::int64_t base =
      in.PickValueInArray<std::int64_t>({Min32, -1, 0, 1, Max32, length, std::min(length, Max32)});
  const std::int64_t value = base + in.ConsumeIntegralInRange<std::int64_t>(-400, 400);
  return Position{static_cast<std::int32_t>(std::clamp(value, Min32, Max32))};
}

void CheckRecordPositions(FuzzedDataProvider& in) {
  const auto first = in.ConsumeIntegralInRange<std::int32_t>(1, 1000);
  const auto size = in.ConsumeIntegralInRange<std::int32_t>(1, 400);
  // Indices whose record starts in the 32-bit range, the last ones first.
  const std::int64_t lastIndex = (Max32 - first) / size;
  // With first 633 and size 193, lastIndex is 11126854, at position 2147483455; the record after
  // it would start at 2147483648, one past Max32.
  const std::int64_t index = in.ConsumeBool()
                                 ? lastIndex - in.ConsumeIntegralInRange<std::int64_t>(0, 3)
                                 : in.ConsumeIntegralInRange<std::int64_t>(0, lastIndex);
  if (index < 0) return;
  // The index is at most Max32 - 1, reached with first 1 and size 1, so the cast keeps it.
  const Position p =
      gamedb::RecordPosition(Position{first}, size, static_cast<std::int32_t>(index));
  FUZZ_CHECK(p.value == first + index * size);
  FUZZ_CHECK(gamedb::ByteOffset(p) == p.value - std::int64_t{1});

  Position next{};
  const bool inRange = gamedb::NextRecordPosition(p, static_cast<std::size_t>(size), next);
  FUZZ_CHECK(inRange == (p.value + std::int64_t{size} <= Max32));
  if (inRange) {
    // When next is in range, index + 1 is at most lastIndex, so RecordPosition is asked for a
    // position that 32 bits can hold.
    FUZZ_CHECK(next ==
               gamedb::RecordPosition(Position{first}, size, static_cast<std::int32_t>(index + 1)));
  }
}

// Takes any start, zero and negative ones too, since NextRecordPosition is held only to the upper
// limit here; size 0 must give p back.
void CheckNextPosition(FuzzedDataProvider& in, std::int64_t length) {
  const Position p = PickPosition(in, length);
  const auto size = in.ConsumeIntegralInRange<std::size_t>(0, 1000);
  // A marker that must survive a refusal: Max32 with size 1 gives false and leaves 12345.
  Position next{12345};
  const bool ok = gamedb::NextRecordPosition(p, size, next);
  const std::int64_t sum = p.value + static_cast<std::int64_t>(size);
  FUZZ_CHECK(ok == (sum <= Max32));
  FUZZ_CHECK(ok ? next.value == sum : next.value == 12345);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  SparseModel model;
  model.length = PickLength(in);
  {
    // The file is made anew so that no byte written for the last input remains; on the first input
    // there is nothing to remove.
    std::error_code ignored;
    std::filesystem::remove(BareName, ignored);
    fuzzing::WriteWhole(BareName, {});
    // Growing the empty file leaves it reading as zero bytes, which is what At gives for an offset
    // not written.
    std::filesystem::resize_file(BareName, static_cast<std::uintmax_t>(model.length));
  }
  if (model.length >= gamedb::MaxFileLength) {  // past 32-bit positions: refused whole
    // FUZZ_CHECK aborts and does not throw, so the catch cannot swallow an open that succeeded.
    try {
      (void)gamedb::OpenDbFile(BareName, gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
      FUZZ_CHECK(false);
    } catch (const gamedb::DbError& error) {
      FUZZ_CHECK(error.Kind() == gamedb::DbErrorKind::TooLarge);
    }
    return 0;
  }
  gamedb::DbFile db =
      gamedb::OpenDbFile(BareName, gamedb::RealPlatformFiles(), gamedb::Access::ReadWrite);
  FUZZ_CHECK(db.Length() == model.length);

  for (int step = 0; step < 16 && in.remaining_bytes() > 0; ++step) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
      case 0:
        CheckRecordPositions(in);
        break;
      case 1:
        CheckNextPosition(in, model.length);
        break;
      case 2: {  // read
        const Position p = PickPosition(in, model.length);
        // The filling shows whether a refused read touched the buffer: every byte must still be
        // 0x77.
        std::vector<std::uint8_t> bytes(in.ConsumeIntegralInRange<std::size_t>(0, 400), 0x77);
        const bool inside =
            fuzzing::Inside(p.value, static_cast<std::int64_t>(bytes.size()), model.length);
        FUZZ_CHECK(gamedb::ReadRecordAt(db, p, bytes) == inside);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
          const std::int64_t offset = std::int64_t{p.value} - 1 + static_cast<std::int64_t>(i);
          FUZZ_CHECK(bytes[i] == (inside ? model.At(offset) : 0x77));
        }
        break;
      }
      case 3: {  // write
        const Position p = PickPosition(in, model.length);
        // May be shorter than asked when the input runs low; the checks below go by the size it
        // has.
        std::vector<std::uint8_t> bytes =
            in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 400));
        const bool inside =
            fuzzing::Inside(p.value, static_cast<std::int64_t>(bytes.size()), model.length);
        FUZZ_CHECK(gamedb::WriteBytesAt(db, p, bytes) ==
                   (inside ? gamedb::WriteResult::Written : gamedb::WriteResult::BeyondEnd));
        if (inside) {
          for (std::size_t i = 0; i < bytes.size(); ++i) {
            model.written[std::int64_t{p.value} - 1 + static_cast<std::int64_t>(i)] = bytes[i];
          }
        }
        break;
      }
      default: {  // a scan from a few records before the end of the file or of the range
        const auto recordSize = in.ConsumeIntegralInRange<std::int64_t>(1, 400);
        const std::int64_t end = std::min(model.length, Max32);
        // At most seven record lengths before end. With length 1000, recordSize 100 and picks 3
        // and 50 the start is 650; the records at 650, 750 and 850 are visited, and the one at 950
        // is not whole. In an empty file the start is 1 and nothing is visited.
        const std::int64_t start = std::max<std::int64_t>(
            1, end - recordSize * in.ConsumeIntegralInRange<std::int64_t>(0, 6) -
                   in.ConsumeIntegralInRange<std::int64_t>(0, recordSize));
        // Counts on in 64 bits, so a position that wrapped would differ from it.
        std::int64_t expected = start;
        int visits = 0;
        const gamedb::ScanResult result = gamedb::ScanRecords(
            db, Position{static_cast<std::int32_t>(start)}, static_cast<std::size_t>(recordSize),
            [&](std::span<std::uint8_t> record, Position p) {
              FUZZ_CHECK(p.value == expected);
              FUZZ_CHECK(fuzzing::Inside(p.value, recordSize, model.length));
              for (std::size_t i = 0; i < record.size(); ++i) {
                FUZZ_CHECK(record[i] ==
                           model.At(std::int64_t{p.value} - 1 + static_cast<std::int64_t>(i)));
              }
              expected += recordSize;
              // The visitor asks for no write, so the model stays as it is; the 16th visit stops a
              // scan that runs on.
              return ++visits == 16 ? gamedb::ScanStep::Stop : gamedb::ScanStep::Next;
            });
        if (result.outcome == gamedb::ScanOutcome::ReachedEnd) {
          // It ended because the next record is not whole in the file, or
          // would start past the last 32-bit position: never by wrapping.
          FUZZ_CHECK(!fuzzing::Inside(expected, recordSize, model.length) || expected > Max32);
        } else {
          FUZZ_CHECK(visits == 16);
        }
        break;
      }
    }
  }
  gamedb::CloseDbFile(db);
  // Measured after the close: no write, refused or done, may have made the file longer or shorter.
  FUZZ_CHECK(static_cast<std::int64_t>(std::filesystem::file_size(BareName)) == model.length);
  return 0;
}
