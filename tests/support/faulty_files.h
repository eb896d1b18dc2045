// SPDX-License-Identifier: GPL-3.0-or-later
// A PlatformFiles double for fault tests: it forwards every call to the real
// one, counts the calls, logs them, and can make one chosen call misbehave.
//
//   fixtures::FaultyFiles files;                  // forwards, counts, logs
//   (void)gamedb::ListCountries(files);           // a clean run...
//   const std::size_t calls = files.Counted();    // ...counts the calls
//   for (std::size_t at = 1; at <= calls; ++at) {
//     fixtures::FaultyFiles failing(fixtures::FaultPlan::FailOnce(at, EIO));
//     EXPECT_THROW((void)gamedb::ListCountries(failing), gamedb::DbError);
//   }
//
// Any operation that takes a `gamedb::PlatformFiles&` (the layer's opening
// operations and the programs' own operations built on them) can be run
// against it. Counting is 1-based over the calls that match the plan's file
// (the name the layer opened, after its case-insensitive look-up) and call
// filters; unmatched calls are forwarded and logged but not counted. Log()
// tells which call failed, on which file, and what came after it.
//
// What each fault does to the matching call number `at`:
// - FailOnce: the call fails with `error` (EIO, EACCES, ENOSPC, EROFS...);
//   the calls after it behave.
// - FailFromThenOn: that call and every later matching call fail.
// - Short: a ReadAt or WriteAt moves only half the bytes asked for (at least
//   one); other kinds of call are unaffected.
// - InterruptOnce: the call returns EINTR having done nothing.
// - Crash: the process stops for good at that call: it and every later call,
//   counted or not, fail with EIO having done nothing (a WriteAt with
//   `partial` first writes half its bytes), as if the program were killed
//   there. Closes still release their handles.
// - RunBefore: `before` runs just ahead of the call, which then goes through:
//   another program's work, made at exactly that point of this one's.
// A failed call does nothing, except Close: like Linux, the handle is released
// whatever the call reports, so the double closes it and then reports.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform_files.h"

namespace fixtures {

enum class PlatformCall {
  Open,
  Create,
  Size,
  ReadAt,
  WriteAt,
  Flush,
  Close,
  Remove,
  FlushFolder,
  KindOf,
  LockExclusive,
  IdentityOf,
  FolderIdentity,
  OwnerOf
};
[[nodiscard]] const char* CallName(PlatformCall call);

enum class Fault { None, FailOnce, FailFromThenOn, Short, InterruptOnce, Crash, RunBefore };

struct FaultPlan {
  [[nodiscard]] static FaultPlan FailOnce(std::size_t at, int error = EIO);
  [[nodiscard]] static FaultPlan FailFromThenOn(std::size_t at, int error = EIO);
  [[nodiscard]] static FaultPlan Short(std::size_t at);
  [[nodiscard]] static FaultPlan InterruptOnce(std::size_t at);
  [[nodiscard]] static FaultPlan Crash(std::size_t at, bool partial = false);
  [[nodiscard]] static FaultPlan RunBefore(std::size_t at, std::function<void()> before);
  // Narrow what is counted: FaultPlan::FailOnce(1, EROFS).OnFile("pldata1.db1")
  // .OnCall(PlatformCall::WriteAt) fails the first write to that file.
  [[nodiscard]] FaultPlan OnFile(std::string name) const;
  [[nodiscard]] FaultPlan OnCall(PlatformCall only) const;

  Fault kind = Fault::None;
  std::size_t at = 0;                // 1-based number among the counted calls
  int error = EIO;                   // for FailOnce and FailFromThenOn
  std::string file;                  // count only calls on this file name; empty: every file
  std::optional<PlatformCall> call;  // count only calls of this kind; none: every kind
  bool partial = false;              // for Crash: a WriteAt writes half its bytes first
  std::function<void()> before;      // for RunBefore
};

// One call as the layer made it and as the double answered it.
struct CallEvent {
  PlatformCall call = PlatformCall::Open;
  std::string file;           // the name the file was opened by
  std::int64_t offset = -1;   // ReadAt and WriteAt
  std::size_t requested = 0;  // bytes asked for, ReadAt and WriteAt
  gamedb::CallResult result;  // what the layer was given
  std::size_t number = 0;     // its counted number; 0 when not counted
  bool injected = false;      // the plan changed this call's answer
};

class FaultyFiles final : public gamedb::PlatformFiles {
 public:
  explicit FaultyFiles(FaultPlan plan = {},
                       gamedb::PlatformFiles& real = gamedb::RealPlatformFiles());

  gamedb::CallResult Open(const std::string& path, gamedb::Access access) override;
  gamedb::CallResult Create(const std::string& path) override;
  gamedb::CallResult Size(int handle) override;
  gamedb::CallResult ReadAt(int handle, void* buffer, std::size_t n, std::int64_t offset) override;
  gamedb::CallResult WriteAt(int handle, const void* buffer, std::size_t n,
                             std::int64_t offset) override;
  gamedb::CallResult Flush(int handle) override;
  gamedb::CallResult Close(int handle) override;
  gamedb::CallResult Remove(const std::string& path) override;
  gamedb::CallResult FlushFolder(const std::string& path) override;
  gamedb::CallResult KindOf(const std::string& path) override;
  gamedb::CallResult LockExclusive(int handle) override;
  gamedb::CallResult IdentityOf(int handle, gamedb::FileIdentity& identity) override;
  gamedb::CallResult FolderIdentity(const std::string& path,
                                    gamedb::FileIdentity& identity) override;
  gamedb::CallResult OwnerOf(int handle, gamedb::FileOwner& owner) override;
  std::int64_t RunningUser() override { return real_.RunningUser(); }

  // The calls counted so far (a clean run's total is the last failure point
  // worth trying).
  [[nodiscard]] std::size_t Counted() const { return counted_; }
  [[nodiscard]] const std::vector<CallEvent>& Log() const { return log_; }
  // The first call whose answer the plan changed, if any.
  [[nodiscard]] const CallEvent* FirstInjected() const;
  // Whether a Crash plan has stopped the process.
  [[nodiscard]] bool Crashed() const { return crashed_; }
  // Handles opened through the double and not yet closed.
  [[nodiscard]] std::size_t OpenHandles() const { return names_.size(); }

 private:
  enum class Action { Forward, Fail, Short, Interrupt, Crash };
  // Counts the call when it matches the plan and says what to do with it.
  Action Decide(PlatformCall call, const std::string& file, std::size_t& number);
  // A failed or interrupted call answers for the real one: true when the
  // event now holds that answer, false when the real call is to be made.
  bool Inject(Action action, CallEvent& event) const;
  [[nodiscard]] std::string NameOf(int handle) const;
  gamedb::CallResult Record(CallEvent event);
  // A call on a path, the real one made by `forward` unless the plan says no.
  template <class Forward>
  gamedb::CallResult PathCall(PlatformCall call, const std::string& path, Forward&& forward);
  // A call on an open handle, likewise.
  template <class Forward>
  gamedb::CallResult HandleCall(PlatformCall call, int handle, Forward&& forward);

  FaultPlan plan_;
  gamedb::PlatformFiles& real_;
  std::map<int, std::string> names_;  // open handle -> file name
  std::size_t counted_ = 0;
  bool crashed_ = false;
  std::vector<CallEvent> log_;
};

// Leaves `folder` as a program killed in the middle of an edit leaves it: a
// whole journal beside the files, and player record `index` of `playerFile`
// (which must hold it) half written with a new first name and club.
void LeaveInterruptedWrite(const std::filesystem::path& folder, const std::string& playerFile,
                          std::int32_t index);

// The exclusive lock on a file, held from its making to its end, as a live
// program holds its action's journal.
class HeldLock {
 public:
  explicit HeldLock(const std::filesystem::path& path);
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  // Whether the lock was taken.
  [[nodiscard]] bool Held() const { return held_; }
  // Lets the lock go, as the program's end does.
  void Release();

 private:
  int handle_ = -1;
  bool held_ = false;
};

}  // namespace fixtures
