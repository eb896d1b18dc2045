// SPDX-License-Identifier: GPL-3.0-or-later
// The database layer against the physical limit: one read of the whole file,
// and one read per record with no further work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gamedb.h"
#include "ratios.h"
#include "repair_pass.h"

namespace {

namespace fs = std::filesystem;
using namespace gamedb;

constexpr auto kPlayerHeader = static_cast<off_t>(ByteOffset(PlayerFirstPosition));
constexpr auto kTeamHeader = static_cast<off_t>(ByteOffset(TeamFirstPosition));

void EnterWorld(int scale) { fs::current_path(bench::DemoWorld(scale)); }

// The whole of an open file, in one read.
void ReadWholeFile(int fd, std::vector<char>& buffer) {
  struct stat status {};
  ::fstat(fd, &status);
  buffer.resize(static_cast<std::size_t>(status.st_size));
  benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), 0));
}

// Baseline: each file in one read.
void WholeFileRead(benchmark::State& state, std::vector<const char*> names, int scale) {
  EnterWorld(scale);
  std::vector<char> buffer;
  for (auto _ : state) {
    for (const char* name : names) {
      const int fd = ::open(name, O_RDONLY);
      ReadWholeFile(fd, buffer);
      ::close(fd);
    }
  }
}

// Baseline: one read per record, nothing else.
void PerRecordRead(benchmark::State& state, std::vector<const char*> names, off_t first,
                   std::size_t size, int scale) {
  EnterWorld(scale);
  std::vector<char> record(size);
  for (auto _ : state) {
    for (const char* name : names) {
      const int fd = ::open(name, O_RDONLY);
      for (off_t offset = first;
           ::pread(fd, record.data(), size, offset) == static_cast<ssize_t>(size);
           offset += static_cast<off_t>(size)) {
        benchmark::DoNotOptimize(record.data());
      }
      ::close(fd);
    }
  }
}

// Baseline of a write-back: one read and one write per record, then fsync.
// On the writable copy, whose records it writes back as they are.
void PerRecordReadWrite(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorldCopy(scale));
  std::vector<char> record(PlayerRecordSize);
  for (auto _ : state) {
    const int fd = ::open(PlayerFile1, O_RDWR);
    for (off_t offset = kPlayerHeader;
         ::pread(fd, record.data(), record.size(), offset) == static_cast<ssize_t>(record.size());
         offset += PlayerRecordSize) {
      benchmark::DoNotOptimize(::pwrite(fd, record.data(), record.size(), offset));
    }
    ::fsync(fd);
    ::close(fd);
  }
}

// Baseline of a pass over a whole file: one read of it, one write of it all
// back, then fdatasync. On the writable copy.
void WholeFileReadWrite(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorldCopy(scale));
  std::vector<char> buffer;
  for (auto _ : state) {
    const int fd = ::open(PlayerFile1, O_RDWR);
    ReadWholeFile(fd, buffer);
    benchmark::DoNotOptimize(::pwrite(fd, buffer.data(), buffer.size(), 0));
    ::fdatasync(fd);
    ::close(fd);
  }
}

// The least a journaled pass over a whole file can cost: the read, a new
// journal of twice the file (its old and new bytes) written and flushed with
// its folder, the file written back and flushed, the journal removed and the
// folder flushed again. On the writable copy.
void JournaledFloor(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorldCopy(scale));
  std::vector<char> buffer;
  for (auto _ : state) {
    const int fd = ::open(PlayerFile1, O_RDWR);
    ReadWholeFile(fd, buffer);
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY);
    const int journal = ::open("bench-journal", O_RDWR | O_CREAT | O_EXCL, 0600);
    benchmark::DoNotOptimize(::pwrite(journal, buffer.data(), buffer.size(), 0));
    benchmark::DoNotOptimize(
        ::pwrite(journal, buffer.data(), buffer.size(), static_cast<off_t>(buffer.size())));
    ::fsync(journal);
    ::fsync(folder);
    benchmark::DoNotOptimize(::pwrite(fd, buffer.data(), buffer.size(), 0));
    ::fdatasync(fd);
    ::unlink("bench-journal");
    ::close(journal);
    ::fsync(folder);
    ::close(folder);
    ::close(fd);
  }
}

// WriteNext writes every record back as it is, on the writable copy.
void ScanPlayerFile(benchmark::State& state, ScanStep answer, int scale) {
  if (answer == ScanStep::WriteNext) {
    fs::current_path(bench::DemoWorldCopy(scale));
  } else {
    EnterWorld(scale);
  }
  for (auto _ : state) {
    DbFile file = OpenDbFile(PlayerFile1, RealPlatformFiles(), Access::ReadWrite);
    benchmark::DoNotOptimize(
        ScanPlayers(file, PlayerFirstPosition, [&](PlayerRecord&, Position) { return answer; }));
    CloseDbFile(file);
  }
}

// A move or an edit as the programs make it: one record read and written
// back as one journaled action (journal created and locked, written and
// flushed, folder flushed, the write, its flush, the journal deleted, folder
// flushed). Its baseline, `journaled`
// off: the same write and its fsync with no journal.
void RecordWrite(benchmark::State& state, bool journaled, int scale) {
  fs::current_path(bench::DemoWorldCopy(scale));
  const Position at = RecordPosition(PlayerFirstPosition, PlayerRecordSize, 1200);
  for (auto _ : state) {
    DbFile file = OpenDbFile(PlayerFile1, RealPlatformFiles(), Access::ReadWrite);
    std::optional<JournaledAction> action;
    if (journaled) action.emplace({std::ref(file)});
    std::optional<PlayerRecord> record = ReadPlayerAt(file, at);
    benchmark::DoNotOptimize(WritePlayerAt(file, at, *record));
    if (action) action->Commit();
    CloseDbFile(file);
  }
}

// Repairer's pass over pldata1.db1 without its window: one journaled action.
void RepairPassBench(benchmark::State& state, int scale) {
  fs::current_path(bench::DemoWorldCopy(scale));
  for (auto _ : state) {
    DbFile file = OpenDbFile(PlayerFile1, RealPlatformFiles(), Access::ReadWrite);
    benchmark::DoNotOptimize(repairer::RepairPlayerFile(
        file, repairer::PlayerFile1CounterStart, [](std::int16_t) { return repairer::Progress::GoOn; }));
    CloseDbFile(file);
  }
}

void ListCountriesBench(benchmark::State& state, int scale) {
  EnterWorld(scale);
  for (auto _ : state) benchmark::DoNotOptimize(ListCountries());
}

void ListNationTeamsBench(benchmark::State& state, int scale) {
  EnterWorld(scale);
  const std::string key = SpacePadded("England", 35);
  for (auto _ : state) benchmark::DoNotOptimize(ListNationTeams(key, 4));
}

void ListClubPlayersBench(benchmark::State& state, int scale) {
  EnterWorld(scale);
  // The club of the first player of the first file: a real roster.
  DbFile file = OpenDbFile(PlayerFile1, RealPlatformFiles(), Access::ReadWrite);
  const std::string club = VisibleText(ReadPlayerAt(file, PlayerFirstPosition)->Club());
  CloseDbFile(file);
  const PlayerFilePair order = PlayerFileOrder(SpacePadded("England", 35));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ListClubPlayers(order, SpacePadded(club, 35), club.size()));
  }
}

void FindPlayersByNameBench(benchmark::State& state, int scale) {
  EnterWorld(scale);
  for (auto _ : state) {
    int found = 0;
    FindPlayersByName("Zzqx-no-such-player", [&](const PlayerRef&) {
      ++found;
      return SearchStep::GoOn;
    });
    benchmark::DoNotOptimize(found);
  }
}

const bool registered = [] {
  bench::RegisterScaled("WholeFileRead pldata1",
                        [](auto& s, int n) { WholeFileRead(s, {PlayerFile1}, n); });
  bench::RegisterScaled("WholeFileRead tmdata",
                        [](auto& s, int n) { WholeFileRead(s, {TeamFileName}, n); });
  bench::RegisterScaled("WholeFileRead both player files",
                        [](auto& s, int n) { WholeFileRead(s, {PlayerFile1, PlayerFile2}, n); });
  bench::RegisterScaled("PerRecordRead pldata1", [](auto& s, int n) {
    PerRecordRead(s, {PlayerFile1}, kPlayerHeader, PlayerRecordSize, n);
  });
  bench::RegisterScaled("PerRecordRead tmdata", [](auto& s, int n) {
    PerRecordRead(s, {TeamFileName}, kTeamHeader, TeamRecordSize, n);
  });
  bench::RegisterScaled("PerRecordRead both player files", [](auto& s, int n) {
    PerRecordRead(s, {PlayerFile1, PlayerFile2}, kPlayerHeader, PlayerRecordSize, n);
  });
  bench::RegisterScaled("PerRecordReadWrite+fsync pldata1", PerRecordReadWrite);
  bench::RegisterScaled("WholeFileReadWrite+fdatasync pldata1", WholeFileReadWrite);
  bench::RegisterScaled("JournaledFloor pldata1", JournaledFloor);
  bench::RegisterScaled("ScanPlayers pldata1",
                        [](auto& s, int n) { ScanPlayerFile(s, ScanStep::Next, n); });
  bench::RegisterScaled("ScanPlayers WriteNext pldata1",
                        [](auto& s, int n) { ScanPlayerFile(s, ScanStep::WriteNext, n); });
  bench::RegisterScaled("OneRecordWrite+fsync pldata1",
                        [](auto& s, int n) { RecordWrite(s, false, n); });
  bench::RegisterScaled("JournaledRecordWrite pldata1",
                        [](auto& s, int n) { RecordWrite(s, true, n); });
  bench::RegisterScaled("RepairPlayerFile journaled pldata1", RepairPassBench);
  bench::RegisterScaled("ListCountries", ListCountriesBench);
  bench::RegisterScaled("ListNationTeams", ListNationTeamsBench);
  bench::RegisterScaled("ListClubPlayers", ListClubPlayersBench);
  bench::RegisterScaled("FindPlayersByName no match", FindPlayersByNameBench);

  bench::CompareTo("ScanPlayers pldata1", "PerRecordRead pldata1");
  bench::CompareTo("ScanPlayers pldata1", "WholeFileRead pldata1");
  bench::CompareTo("ScanPlayers WriteNext pldata1", "PerRecordReadWrite+fsync pldata1");
  bench::CompareTo("ScanPlayers WriteNext pldata1", "PerRecordRead pldata1");
  bench::CompareTo("JournaledRecordWrite pldata1", "OneRecordWrite+fsync pldata1");
  bench::CompareTo("RepairPlayerFile journaled pldata1", "ScanPlayers WriteNext pldata1");
  bench::CompareTo("RepairPlayerFile journaled pldata1", "PerRecordReadWrite+fsync pldata1");
  bench::CompareTo("RepairPlayerFile journaled pldata1", "WholeFileReadWrite+fdatasync pldata1");
  bench::CompareTo("RepairPlayerFile journaled pldata1", "JournaledFloor pldata1");
  bench::CompareTo("PerRecordRead pldata1", "WholeFileRead pldata1");
  for (const char* scan : {"ListCountries", "ListNationTeams"}) {
    bench::CompareTo(scan, "PerRecordRead tmdata");
    bench::CompareTo(scan, "WholeFileRead tmdata");
  }
  for (const char* scan : {"ListClubPlayers", "FindPlayersByName no match"}) {
    bench::CompareTo(scan, "PerRecordRead both player files");
    bench::CompareTo(scan, "WholeFileRead both player files");
  }
  return true;
}();

}  // namespace
