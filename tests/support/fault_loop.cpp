// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "db_file.h"
#include "faulty_files.h"
#include "journal.h"

namespace fixtures {

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, Bytes>;

// The current folder holds exactly these files.
void Lay(const Files& files) {
  // Deletes whatever the map does not name, folders included, such as a journal left by the
  // previous run. The current folder must therefore be a scratch folder.
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
    if (!files.contains(entry.path().filename().string())) fs::remove_all(entry.path());
  }
  // Files are rewritten even when their names are already there, because the previous run may have
  // changed their bytes.
  for (const auto& [name, bytes] : files) WriteBytes(name, bytes);
}

// Every entry of the current folder: files by their bytes, anything else
// (a folder the layer made, say) by its name alone.
Files ReadFolder() {
  Files found;
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    found[name] = entry.is_regular_file() ? ReadBytes(name) : Bytes{};
  }
  return found;
}

// Lists the calls in order for a failure message; the requested size next to the result makes a
// short transfer visible.
std::string DescribeLog(const FaultyFiles& files) {
  std::ostringstream out;
  for (const CallEvent& e : files.Log()) {
    out << "  #" << e.number << ' ' << CallName(e.call) << ' ' << e.file;
    // A negative offset marks a call that has no position, so position and size are left out.
    if (e.offset >= 0) out << " @" << e.offset << " n=" << e.requested;
    out << " -> " << e.result.value;
    if (e.result.error != 0) out << " (" << std::strerror(e.result.error) << ')';
    if (e.injected) out << "  <- injected";
    out << '\n';
  }
  return out.str();
}

// The range is half open: offset 100 with size 10 covers bytes 100 to 109.
bool InRange(const WrittenRange& range, const std::string& file, std::size_t offset) {
  return range.file == file && offset >= range.offset && offset < range.offset + range.size;
}

// Does no bounds check; both arrays must hold at least offset + size bytes.
bool SameBytes(const Bytes& a, const Bytes& b, std::size_t offset, std::size_t size) {
  return std::equal(a.begin() + static_cast<std::ptrdiff_t>(offset),
                    a.begin() + static_cast<std::ptrdiff_t>(offset + size),
                    b.begin() + static_cast<std::ptrdiff_t>(offset));
}

// What the folder holds now against what it held before the run and what the
// clean run left: lengths, bytes outside the ranges, each range whole.
void CheckFiles(const Files& now, const Files& before, const Files& intended,
                const std::vector<WrittenRange>& ranges, std::vector<std::string>& problems) {
  // The union of both name sets finds files that vanished as well as files that appeared.
  std::set<std::string> names;
  for (const auto& entry : now) names.insert(entry.first);
  for (const auto& entry : before) names.insert(entry.first);
  for (const std::string& name : names) {
    const auto found = now.find(name);
    const auto old = before.find(name);
    if (found == now.end() || old == before.end()) {
      problems.push_back(name + (found == now.end() ? " is gone" : " was made"));
      continue;
    }
    const Bytes& bytes = found->second;
    // The byte comparison below indexes both versions with the same offset, so files of unequal
    // length stop here.
    if (bytes.size() != old->second.size()) {
      problems.push_back(name + ": length " + std::to_string(old->second.size()) + " became " +
                         std::to_string(bytes.size()));
      continue;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const bool written = std::ranges::any_of(
          ranges, [&](const WrittenRange& range) { return InRange(range, name, i); });
      if (!written && bytes[i] != old->second[i]) {
        problems.push_back(name + ": byte " + std::to_string(i) +
                           " outside the ranges written changed");
        // One changed byte is enough to report; going on could add a line for each byte of the
        // file.
        break;
      }
    }
  }
  for (const WrittenRange& range : ranges) {
    const auto found = now.find(range.file);
    // Such a file cannot be compared over this range, and SameBytes would read past its end.
    if (found == now.end() || found->second.size() < range.offset + range.size) continue;
    // A range may hold the old bytes or the new ones, but no mixture. If a range at 200 of size
    // 100 has 50 new bytes followed by 50 old ones, it matches neither version and bytes 200 to
    // 299 are reported as torn.
    const bool asBefore = SameBytes(found->second, before.at(range.file), range.offset, range.size);
    const bool asIntended =
        SameBytes(found->second, intended.at(range.file), range.offset, range.size);
    if (!asBefore && !asIntended) {
      problems.push_back(range.file + ": bytes " + std::to_string(range.offset) + " to " +
                         std::to_string(range.offset + range.size - 1) + " are torn");
    }
  }
}

std::string FaultName(const FaultPlan& plan) {
  switch (plan.kind) {
    case Fault::FailOnce:
      return std::string("fail once with ") + std::strerror(plan.error);
    case Fault::FailFromThenOn:
      return std::string("fail from then on with ") + std::strerror(plan.error);
    case Fault::Short:
      return "short transfer";
    case Fault::InterruptOnce:
      return "EINTR";
    case Fault::Crash:
      return plan.partial ? "crash after half a write" : "crash";
    case Fault::RunBefore:
      return "another program's work first";
    case Fault::None:
      break;
  }
  return "clean";
}

// Gathers all problems of one run into a single failure with its call log. ADD_FAILURE does not
// end the test, so the remaining faults still get their runs.
void Report(const FaultLoopCase& loopCase, const FaultPlan& plan, const FaultyFiles& files,
            const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  std::ostringstream out;
  out << loopCase.name << ", " << FaultName(plan) << " at call " << plan.at;
  if (const CallEvent* failed = files.FirstInjected()) {
    out << " (" << CallName(failed->call) << ' ' << failed->file << ')';
  }
  out << ":\n";
  for (const std::string& problem : problems) out << "- " << problem << '\n';
  out << "calls:\n" << DescribeLog(files);
  ADD_FAILURE() << out.str();
}

// The folder's files but a journal, which recovery then deals with.
Files FolderBesideJournal() {
  // Without this, CheckFiles would report a journal left by a failed run as a file that was made.
  Files files = ReadFolder();
  files.erase(gamedb::JournalFileName);
  return files;
}

// A journaled action's files after the next start's recovery: exactly as
// before, or exactly as the clean run left them, and no journal.
void CheckRecovered(const Files& before, const Files& intended, std::vector<std::string>& problems) {
  try {
    (void)gamedb::RecoverInterruptedWrites();
  } catch (const std::exception& error) {
    // An exception here becomes a problem of this run, so the loop goes on and the report still
    // names the fault that led to it.
    problems.push_back(std::string("recovery threw ") + error.what());
    return;
  }
  // The journal is not left out here: one that outlives recovery is an extra name, which makes the
  // folder differ from both expected states.
  const Files now = ReadFolder();
  // Whole folders are compared, so one file as before beside another as after is refused even if
  // every record in them is whole.
  if (now != before && now != intended) {
    problems.push_back("after recovery the files are neither as before nor as after");
    // Only adds detail to the message. With no ranges given, the first byte that differs from the
    // old state is named for each file.
    CheckFiles(now, before, intended, {}, problems);
  }
}

// One run with a failing call: the failure reaches the caller whole, and the
// run stops at it (a journaled action first puts back what it wrote).
void RunFailing(const FaultLoopCase& loopCase, const FaultPlan& plan, const Files& before,
                const Files& intended) {
  // Starts from the same files each time, so the calls up to the planned one repeat those of the
  // clean run.
  Lay(before);
  FaultyFiles files(plan);
  std::vector<std::string> problems;
  std::optional<gamedb::DbError> caught;
  try {
    (void)loopCase.run(files);
  } catch (const gamedb::DbError& error) {
    caught = error;
  } catch (const std::exception& error) {
    problems.push_back(std::string("not a DbError: ") + error.what());
  }
  const CallEvent* failed = files.FirstInjected();
  if (failed == nullptr) {
    problems.push_back("no call failed: the run made fewer calls than the clean one");
  } else if (!caught) {
    // An exception of another type has already been noted above and is not reported a second time.
    if (problems.empty()) problems.push_back("the failure did not reach the caller");
  } else {
    const std::string text = std::strerror(plan.error);
    // The error must carry the injected code, its system text and the file of the first failed
    // call, which can be the journal. For EIO on pldata1.db1 under Linux the message is
    // "pldata1.db1: Input/output error".
    if (caught->ErrorCode() != plan.error) {
      problems.push_back("error code " + std::to_string(caught->ErrorCode()));
    }
    if (caught->PlatformText() != text) {
      problems.push_back("platform text \"" + caught->PlatformText() + "\", not \"" + text + '"');
    }
    if (caught->FileName() != failed->file) {
      problems.push_back("file name \"" + caught->FileName() + "\", not \"" + failed->file + '"');
    }
    if (std::string(caught->what()) != failed->file + ": " + text) {
      problems.push_back(std::string("message \"") + caught->what() + '"');
    }
  }
  // An atomic action is exempt, because putting back what it wrote takes further calls after the
  // failure.
  if (!loopCase.atomic) {
    bool afterFailure = false;
    for (const CallEvent& e : files.Log()) {
      if (afterFailure && e.call != PlatformCall::Close) {
        problems.push_back(std::string(CallName(e.call)) + " on " + e.file +
                           " after the first error");
      }
      // Set after the test above, so the failing call itself is not counted as a call made after
      // the error.
      afterFailure = afterFailure || e.injected;
    }
  }
  if (files.OpenHandles() != 0) problems.push_back("a handle was left open");
  // Must come before CheckRecovered: recovery can change the files, which would hide a record that
  // the failed run left torn.
  CheckFiles(FolderBesideJournal(), before, intended, loopCase.ranges, problems);
  if (loopCase.atomic) CheckRecovered(before, intended, problems);
  Report(loopCase, plan, files, problems);
}

// One run stopped for good at a call, as a killed process is.
void RunCrashing(const FaultLoopCase& loopCase, const FaultPlan& plan, const Files& before,
                 const Files& intended) {
  Lay(before);
  FaultyFiles files(plan);
  std::vector<std::string> problems;
  try {
    (void)loopCase.run(files);
  } catch (const std::exception&) {
    // What a dead process would have said is of no account.
  }
  // Without this check, a run that never reached the planned call would pass as if it had survived
  // a crash.
  if (!files.Crashed()) problems.push_back("no crash: the run made fewer calls than the clean one");
  if (files.OpenHandles() != 0) problems.push_back("a handle was left open");
  // Until recovery a record may be torn: a crash left it half written.
  CheckRecovered(before, intended, problems);
  Report(loopCase, plan, files, problems);
}

// One run with a short or interrupted call: no failure, the clean result.
void RunRecovering(const FaultLoopCase& loopCase, const FaultPlan& plan, const Files& before,
                   const Files& intended, const std::string& cleanResult) {
  // Here the caller must notice nothing: the same result string and the same files as the clean
  // run, with no recovery in between.
  Lay(before);
  FaultyFiles files(plan);
  std::vector<std::string> problems;
  try {
    const std::string result = loopCase.run(files);
    if (result != cleanResult) {
      problems.push_back("result \"" + result + "\", the clean run's \"" + cleanResult + '"');
    }
  } catch (const std::exception& error) {
    problems.push_back(std::string("threw ") + error.what());
  }
  if (files.OpenHandles() != 0) problems.push_back("a handle was left open");
  // Compares the whole folder, so a leftover journal counts as a difference too.
  if (ReadFolder() != intended) problems.push_back("the files differ from the clean run's");
  Report(loopCase, plan, files, problems);
}

// Flushes count as writes along with creating and removing, so a case that names no ranges may not
// make them on its data files either.
bool Writes(PlatformCall call) {
  return call == PlatformCall::WriteAt || call == PlatformCall::Flush ||
         call == PlatformCall::Create || call == PlatformCall::Remove ||
         call == PlatformCall::FlushFolder;
}

}  // namespace

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FaultLoopCase. Failures then print the case's name instead of its raw bytes.
void PrintTo(const FaultLoopCase& loopCase, std::ostream* out) { *out << loopCase.name; }

// A clean run first gives the expected result, the files and the number of calls; then each call
// in turn is made to go wrong. With 10 calls and one extra error, an atomic case takes 4 failing,
// 2 recovering and 2 crashing runs per call, 80 in all.
void RunFaultLoop(const FaultLoopCase& loopCase) {
  // Has to exist before the first Lay, which empties the current folder of everything it does not
  // know.
  TempFolder folder;
  Lay(loopCase.files);
  const Files before = ReadFolder();

  FaultyFiles clean;
  const std::string cleanResult = loopCase.run(clean);
  const Files intended = ReadFolder();
  const std::size_t calls = clean.Counted();
  // With no calls counted the loop below would have no turns and the test would pass without
  // trying anything.
  ASSERT_GT(calls, 0u);
  ASSERT_EQ(clean.OpenHandles(), 0u);
  // An empty map means that the case states no expected files; the clean run's own outcome then
  // serves as the reference.
  if (!loopCase.intended.empty()) {
    EXPECT_TRUE(intended == loopCase.intended) << "the clean run left other files than intended";
  }
  if (loopCase.ranges.empty()) {
    for (const CallEvent& e : clean.Log()) {
      // An action holds its journal, empty and locked, from its start, even
      // one that ends writing nothing, and flushes the folder once it is gone.
      if (e.file == gamedb::JournalFileName || e.call == PlatformCall::FlushFolder) continue;
      EXPECT_FALSE(Writes(e.call)) << "a reading operation made a " << CallName(e.call);
    }
  }
  {
    std::vector<std::string> problems;
    // The clean run is compared with itself as the intended state, so no range can count as torn.
    // What remains tested is that no file came or went, lengths stayed, and bytes outside the
    // ranges are untouched.
    CheckFiles(intended, before, intended, loopCase.ranges, problems);
    for (const std::string& problem : problems) ADD_FAILURE() << "the clean run: " << problem;
    // Both sides must agree: no ranges and no change, or ranges and a change. Otherwise the case
    // description does not fit what the action does.
    EXPECT_EQ(loopCase.ranges.empty(), intended == before)
        << "the clean run changed nothing although the case names ranges it writes, or "
           "changed files although it names none";
  }

  std::vector<int> errors{EIO};
  errors.insert(errors.end(), loopCase.moreErrors.begin(), loopCase.moreErrors.end());
  // Call numbers start at 1, and the last one counted is included.
  for (std::size_t at = 1; at <= calls; ++at) {
    for (const int error : errors) {
      RunFailing(loopCase, FaultPlan::FailOnce(at, error), before, intended);
      RunFailing(loopCase, FaultPlan::FailFromThenOn(at, error), before, intended);
    }
    RunRecovering(loopCase, FaultPlan::Short(at), before, intended, cleanResult);
    RunRecovering(loopCase, FaultPlan::InterruptOnce(at), before, intended, cleanResult);
    // A crash is tried only for atomic actions, since the check after it expects recovery to bring
    // back one of the two whole states.
    if (loopCase.atomic) {
      RunCrashing(loopCase, FaultPlan::Crash(at), before, intended);
      // The second argument lets half of a write through before the crash, which is how a torn
      // record comes about.
      RunCrashing(loopCase, FaultPlan::Crash(at, true), before, intended);
    }
  }
}

}  // namespace fixtures
