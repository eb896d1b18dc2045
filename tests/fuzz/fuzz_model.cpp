// SPDX-License-Identifier: GPL-3.0-or-later
// Model-based fuzzing of the layer: random sequences of record reads, byte
// and record writes, scans with random visitor answers and changes, and
// reopenings, applied to a real file and to an in-memory copy. The two are
// compared after every step. The platform double makes random calls short or
// interrupted, which must change nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "faulty_files.h"
#include "fuzz_check.h"
#include "gamedb.h"

namespace {

using gamedb::Position;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* BareName = "pldata1.db1";

struct Layout {
  std::int64_t header;
  std::int64_t recordSize;
  std::int64_t records;
};

// Positions count from 1, so index 0 starts at header + 1. With header 632, size 193 and 3
// records, index 3 gives 1212, just behind the last whole record, and index 4 gives 1405.
Position PickPosition(FuzzedDataProvider& in, const Layout& layout, std::int64_t length) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: {  // a record start, up to one past the last whole record
      const auto index = in.ConsumeIntegralInRange<std::int64_t>(0, layout.records + 1);
      return Position{static_cast<std::int32_t>(layout.header + 1 + index * layout.recordSize)};
    }
    case 1:  // anywhere around the file
      return Position{
          static_cast<std::int32_t>(in.ConsumeIntegralInRange<std::int64_t>(-3, length + 3))};
    // Subtracting 0 names the position just past the end, where zero bytes still count as inside;
    // subtracting 8 leaves exactly 8 bytes to the end.
    case 2:  // just before the end
      return Position{
          static_cast<std::int32_t>(length + 1 - in.ConsumeIntegralInRange<std::int64_t>(0, 8))};
    default:
      return Position{in.PickValueInArray<std::int32_t>(
          {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX})};
  }
}

// Reads past the layer while the file may still be open, so a write held back in the layer's
// memory would show as a difference.
void ExpectFileIs(const std::string& path, const Bytes& model) {
  FUZZ_CHECK(fuzzing::ReadWhole(path) == model);
}

// The checks take no account of the plan: short and interrupted calls must give the same results
// as the default plan.
fixtures::FaultPlan PickPlan(FuzzedDataProvider& in) {
  const auto at = in.ConsumeIntegralInRange<std::size_t>(1, 40);
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      return fixtures::FaultPlan::Short(at);
    case 1:
      return fixtures::FaultPlan::InterruptOnce(at);
    default:
      return {};
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // The previous input may have stored its file under the other spelling; on a case-sensitive file
  // system both would then lie side by side.
  fuzzing::ClearFolder();

  Layout layout{};
  layout.recordSize = in.PickValueInArray<std::int64_t>({193, 346, 1, 2, 7});
  layout.header = in.PickValueInArray<std::int64_t>({632, 719, 0, 1, 5});
  layout.records = in.ConsumeIntegralInRange<std::int64_t>(0, 8);
  // A tail of recordSize bytes would be one more whole record; with recordSize 1 the tail is 0.
  const std::int64_t tail = in.ConsumeIntegralInRange<std::int64_t>(0, layout.recordSize - 1);
  const std::int64_t length = layout.header + layout.records * layout.recordSize + tail;
  Bytes model(static_cast<std::size_t>(length));
  // 13 is odd, so the pattern repeats only after 256 bytes, and a read shifted by one byte, or by
  // one record of 193, differs in every byte.
  for (std::size_t i = 0; i < model.size(); ++i) model[i] = static_cast<std::uint8_t>(i * 13 + 7);
  // The file may be stored under a name that differs in case; it is opened
  // by the bare name.
  const std::string stored = in.ConsumeBool() ? BareName : "PlData1.DB1";
  fuzzing::WriteWhole(stored, model);

  // Declared before db and so destroyed after it; its count of open handles is read at the end.
  fixtures::FaultyFiles platform(PickPlan(in));
  std::optional<gamedb::DbFile> db;
  db.emplace(gamedb::OpenDbFile(BareName, platform, gamedb::Access::ReadWrite));
  FUZZ_CHECK(db->Name() == stored);
  FUZZ_CHECK(db->Length() == length);

  const auto recordSize = static_cast<std::size_t>(layout.recordSize);
  // An exhausted provider returns the low end of a range, so going on would only repeat case 0.
  for (int step = 0; step < 24 && in.remaining_bytes() > 0; ++step) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
      case 0: {  // read
        const Position p = PickPosition(in, layout, length);
        Bytes record(in.ConsumeBool() ? recordSize
                                      : in.ConsumeIntegralInRange<std::size_t>(0, 400));
        // Computed in 64 bits, so INT32_MIN does not wrap. An empty record is inside from position
        // 1 up to length + 1.
        const bool inside =
            fuzzing::Inside(p.value, static_cast<std::int64_t>(record.size()), length);
        FUZZ_CHECK(gamedb::ReadRecordAt(*db, p, record) == inside);
        if (inside) {
          FUZZ_CHECK(std::equal(record.begin(), record.end(), model.begin() + (p.value - 1)));
        }
        break;
      }
      // Both picks share this body, so a write comes up twice as often as a read, a scan or a
      // reopening.
      case 1:    // bytes written anywhere
      case 2: {  // a whole record written
        const Position p = PickPosition(in, layout, length);
        const std::size_t n =
            in.ConsumeBool() ? recordSize : in.ConsumeIntegralInRange<std::size_t>(0, 400);
        Bytes bytes = in.ConsumeBytes<std::uint8_t>(n);
        // ConsumeBytes gives fewer than n bytes when the input runs low; the filling restores the
        // size that the Inside check counts with.
        bytes.resize(n, 0xEE);
        const bool inside = fuzzing::Inside(p.value, static_cast<std::int64_t>(n), length);
        FUZZ_CHECK(gamedb::WriteBytesAt(*db, p, bytes) ==
                   (inside ? gamedb::WriteResult::Written : gamedb::WriteResult::BeyondEnd));
        if (inside) std::copy(bytes.begin(), bytes.end(), model.begin() + (p.value - 1));
        break;
      }
      case 3: {  // a scan with random answers and random changes
        const Position start = PickPosition(in, layout, length);
        // 64 bits wide, so adding a record size cannot wrap. If the start is not inside, the
        // visitor must not run and this stays at the start.
        std::int64_t expected = start.value;
        std::optional<std::int64_t> stoppedAt;
        const gamedb::ScanResult result = gamedb::ScanRecords(
            *db, start, recordSize, [&](std::span<std::uint8_t> record, Position p) {
              FUZZ_CHECK(p.value == expected);
              FUZZ_CHECK(fuzzing::Inside(p.value, layout.recordSize, length));
              const auto at = model.begin() + (p.value - 1);
              FUZZ_CHECK(std::equal(record.begin(), record.end(), at));
              const auto step = static_cast<gamedb::ScanStep>(in.ConsumeIntegralInRange(0, 3));
              if (step == gamedb::ScanStep::WriteNext || step == gamedb::ScanStep::WriteStop) {
                for (int k = in.ConsumeIntegralInRange(0, 3); k > 0; --k) {
                  const auto i = in.ConsumeIntegralInRange<std::size_t>(0, record.size() - 1);
                  record[i] = in.ConsumeIntegral<std::uint8_t>();
                }
                // The layer learns the answer only when the visitor returns, so the model is ahead
                // of the file here; the two are compared after the scan.
                std::copy(record.begin(), record.end(), at);
              }
              if (step == gamedb::ScanStep::Stop || step == gamedb::ScanStep::WriteStop) {
                stoppedAt = p.value;
              }
              expected += layout.recordSize;
              return step;
            });
        if (stoppedAt) {
          FUZZ_CHECK(result.outcome == gamedb::ScanOutcome::StoppedAt);
          FUZZ_CHECK(result.position.value == *stoppedAt);
        } else {
          FUZZ_CHECK(result.outcome == gamedb::ScanOutcome::ReachedEnd);
          // With header 0, size 7, 2 records and a tail of 3 the length is 17. A scan from 1
          // visits 1 and 8 and leaves 15 expected, where 14 + 7 = 21 passes the end.
          FUZZ_CHECK(!fuzzing::Inside(expected, layout.recordSize, length) || expected > INT32_MAX);
        }
        break;
      }
      default:  // close, with the flush, and open again
        gamedb::CloseDbFile(*db);
        FUZZ_CHECK(!db->IsOpen());
        db.reset();
        db.emplace(gamedb::OpenDbFile(BareName, platform, gamedb::Access::ReadWrite));
        FUZZ_CHECK(db->Length() == length);
        break;
    }
    ExpectFileIs(stored, model);
  }
  gamedb::CloseDbFile(*db);
  ExpectFileIs(stored, model);
  // Covers the reopenings too: a handle left behind by an earlier DbFile would show here.
  FUZZ_CHECK(platform.OpenHandles() == 0);
  return 0;
}
