// SPDX-License-Identifier: GPL-3.0-or-later
#include "faulty_files.h"

#include <utility>

#include "gamedb.h"

namespace fixtures {

// Turns a fault plan into behaviour. A platform call made through the double goes to Decide, which
// counts it against the plan's filters and picks an action, then to Inject, which fills in a false
// answer or lets the real call go ahead, and last to Record, which logs the event and returns its
// result. Open and Create enter handles in names_ and Close takes them out; calls on a handle need
// that map to know their file. Count, log and crashed state are never reset, so a new run needs a
// new double. The helpers at the end leave a torn write behind and hold a real lock.
const char* CallName(PlatformCall call) {
  switch (call) {
    case PlatformCall::Open:
      return "Open";
    case PlatformCall::Create:
      return "Create";
    case PlatformCall::Remove:
      return "Remove";
    case PlatformCall::FlushFolder:
      return "FlushFolder";
    case PlatformCall::KindOf:
      return "KindOf";
    case PlatformCall::LockExclusive:
      return "LockExclusive";
    case PlatformCall::IdentityOf:
      return "IdentityOf";
    case PlatformCall::FolderIdentity:
      return "FolderIdentity";
    case PlatformCall::OwnerOf:
      return "OwnerOf";
    case PlatformCall::Size:
      return "Size";
    case PlatformCall::ReadAt:
      return "ReadAt";
    case PlatformCall::WriteAt:
      return "WriteAt";
    case PlatformCall::Flush:
      return "Flush";
    case PlatformCall::Close:
      return "Close";
  }
  // The switch has no default, so a compiler that warns about switches can point out a missing
  // enumerator; only a value outside the enum gets here.
  return "?";
}

namespace {

// Sets what the kinds of plan share. The filters keep their defaults, so a plan counts calls of
// every kind on every file until OnFile or OnCall narrows it.
FaultPlan Plan(Fault kind, std::size_t at, int error) {
  FaultPlan plan;
  plan.kind = kind;
  plan.at = at;
  plan.error = error;
  return plan;
}

}  // namespace

FaultPlan FaultPlan::FailOnce(std::size_t at, int error) {
  return Plan(Fault::FailOnce, at, error);
}
FaultPlan FaultPlan::FailFromThenOn(std::size_t at, int error) {
  return Plan(Fault::FailFromThenOn, at, error);
}
// The error is 0 here and in InterruptOnce because it is not read: Inject lets a short call
// through and answers an interrupted one with EINTR itself.
FaultPlan FaultPlan::Short(std::size_t at) { return Plan(Fault::Short, at, 0); }
FaultPlan FaultPlan::InterruptOnce(std::size_t at) { return Plan(Fault::InterruptOnce, at, 0); }
FaultPlan FaultPlan::Crash(std::size_t at, bool partial) {
  FaultPlan plan = Plan(Fault::Crash, at, EIO);
  plan.partial = partial;
  return plan;
}

FaultPlan FaultPlan::RunBefore(std::size_t at, std::function<void()> before) {
  FaultPlan plan = Plan(Fault::RunBefore, at, 0);
  plan.before = std::move(before);
  return plan;
}

// Works on a copy, so the plan it is called on stays as it was and filters can be chained; a call
// must then pass both to be counted.
FaultPlan FaultPlan::OnFile(std::string name) const {
  FaultPlan plan = *this;
  plan.file = std::move(name);
  return plan;
}

FaultPlan FaultPlan::OnCall(PlatformCall only) const {
  FaultPlan plan = *this;
  plan.call = only;
  return plan;
}

FaultyFiles::FaultyFiles(FaultPlan plan, gamedb::PlatformFiles& real)
    : plan_(std::move(plan)), real_(real) {}

// Gives the call its number and its action. With FailOnce(2).OnCall(WriteAt), the calls Open,
// WriteAt, ReadAt, WriteAt get the numbers 0, 1, 0, 2, and only the last one fails.
FaultyFiles::Action FaultyFiles::Decide(PlatformCall call, const std::string& file,
                                        std::size_t& number) {
  number = 0;
  // Comes before the filters, so that a crash on one file also stops calls on the others. The
  // number stays 0, which keeps WriteAt from tearing a second write.
  if (crashed_) return Action::Crash;
  if (!plan_.file.empty() && file != plan_.file) return Action::Forward;
  if (plan_.call && *plan_.call != call) return Action::Forward;
  number = ++counted_;
  // Numbers start at 1, so a plan whose `at` is 0 hits nothing.
  const bool hit = plan_.at != 0 && number == plan_.at;
  switch (plan_.kind) {
    case Fault::Crash:
      // Cannot clear an earlier crash: this case is reached only while crashed_ is still false.
      crashed_ = hit;
      return hit ? Action::Crash : Action::Forward;
    case Fault::None:
      return Action::Forward;
    case Fault::FailOnce:
      return hit ? Action::Fail : Action::Forward;
    case Fault::FailFromThenOn:
      return plan_.at != 0 && number >= plan_.at ? Action::Fail : Action::Forward;
    case Fault::Short:
      // On another kind of call the plan does nothing, and the event is not marked as injected.
      return hit && (call == PlatformCall::ReadAt || call == PlatformCall::WriteAt)
                 ? Action::Short
                 : Action::Forward;
    case Fault::InterruptOnce:
      return hit ? Action::Interrupt : Action::Forward;
    case Fault::RunBefore:
      // The call is already counted but is logged only after `before` returns. `before` must be
      // set, as calling an empty std::function throws.
      if (hit) plan_.before();
      return Action::Forward;
  }
  return Action::Forward;
}

// Looks up with find, since operator[] would add an entry and upset OpenHandles. An unknown handle
// gives an empty name, which no file filter matches.
std::string FaultyFiles::NameOf(int handle) const {
  const auto found = names_.find(handle);
  return found == names_.end() ? std::string() : found->second;
}

gamedb::CallResult FaultyFiles::Record(CallEvent event) {
  log_.push_back(std::move(event));
  return log_.back().result;
}

// The pointer leads into log_, so the next call through the double may leave it dangling.
const CallEvent* FaultyFiles::FirstInjected() const {
  for (const CallEvent& event : log_) {
    if (event.injected) return &event;
  }
  return nullptr;
}

namespace {

gamedb::CallResult Failed(int error) { return {-1, error}; }

// Half of n, but at least one byte: a short transfer still makes progress.
std::size_t ShortCount(std::size_t n) { return n > 1 ? n / 2 : n; }

}  // namespace

bool FaultyFiles::Inject(Action action, CallEvent& event) const {
  // A short call still needs the real platform; ReadAt and WriteAt mark it as injected themselves.
  if (action == Action::Forward || action == Action::Short) return false;
  event.result = Failed(action == Action::Interrupt ? EINTR : plan_.error);
  event.injected = true;
  return true;
}

// Decide fills in event.number before Inject looks at the event. `forward` runs only when no
// answer was injected, so a failed call never touches the real files.
template <class Forward>
gamedb::CallResult FaultyFiles::PathCall(PlatformCall call, const std::string& path,
                                         Forward&& forward) {
  CallEvent event;
  event.call = call;
  event.file = path;
  if (!Inject(Decide(call, path, event.number), event)) event.result = forward();
  return Record(std::move(event));
}

template <class Forward>
gamedb::CallResult FaultyFiles::HandleCall(PlatformCall call, int handle, Forward&& forward) {
  CallEvent event;
  event.call = call;
  event.file = NameOf(handle);
  if (!Inject(Decide(call, event.file, event.number), event)) event.result = forward();
  return Record(std::move(event));
}

gamedb::CallResult FaultyFiles::Open(const std::string& path, gamedb::Access access) {
  const gamedb::CallResult result =
      PathCall(PlatformCall::Open, path, [&] { return real_.Open(path, access); });
  // An injected failure has the value -1, so only handles that were really opened are entered.
  // Assignment replaces any old name if the system hands out the same number again.
  if (result.value >= 0) names_[static_cast<int>(result.value)] = path;
  return result;
}

gamedb::CallResult FaultyFiles::Create(const std::string& path) {
  const gamedb::CallResult result = PathCall(PlatformCall::Create, path, [&] {
    return real_.Create(path);
  });
  if (result.value >= 0) names_[static_cast<int>(result.value)] = path;
  return result;
}

gamedb::CallResult FaultyFiles::Remove(const std::string& path) {
  return PathCall(PlatformCall::Remove, path, [&] { return real_.Remove(path); });
}

gamedb::CallResult FaultyFiles::FlushFolder(const std::string& path) {
  return PathCall(PlatformCall::FlushFolder, path, [&] { return real_.FlushFolder(path); });
}

gamedb::CallResult FaultyFiles::KindOf(const std::string& path) {
  return PathCall(PlatformCall::KindOf, path, [&] { return real_.KindOf(path); });
}

gamedb::CallResult FaultyFiles::Size(int handle) {
  return HandleCall(PlatformCall::Size, handle, [&] { return real_.Size(handle); });
}

// Written out instead of using HandleCall, because the event also needs the offset and size, and a
// short call must change the count passed on.
gamedb::CallResult FaultyFiles::ReadAt(int handle, void* buffer, std::size_t n,
                                       std::int64_t offset) {
  CallEvent event;
  event.call = PlatformCall::ReadAt;
  event.file = NameOf(handle);
  event.offset = offset;
  event.requested = n;
  const Action action = Decide(PlatformCall::ReadAt, event.file, event.number);
  if (!Inject(action, event)) {
    // A short read of 7 bytes asks the real platform for 3, and one of 1 byte still asks for 1;
    // event.requested keeps the caller's figure.
    const bool cut = action == Action::Short;
    event.result = real_.ReadAt(handle, buffer, cut ? ShortCount(n) : n, offset);
    event.injected = cut;
  }
  return Record(std::move(event));
}

gamedb::CallResult FaultyFiles::WriteAt(int handle, const void* buffer, std::size_t n,
                                        std::int64_t offset) {
  CallEvent event;
  event.call = PlatformCall::WriteAt;
  event.file = NameOf(handle);
  event.offset = offset;
  event.requested = n;
  const Action action = Decide(PlatformCall::WriteAt, event.file, event.number);
  // The number check limits the torn write to the crashing call itself, since later calls have
  // number 0. A write of 193 bytes leaves 96 in the file, yet the caller is told it failed; a
  // single byte cannot be torn, so nothing is written.
  if (action == Action::Crash && plan_.partial && event.number == plan_.at && n > 1) {
    (void)real_.WriteAt(handle, buffer, ShortCount(n), offset);  // torn, then gone
  }
  if (!Inject(action, event)) {
    const bool cut = action == Action::Short;
    event.result = real_.WriteAt(handle, buffer, cut ? ShortCount(n) : n, offset);
    event.injected = cut;
  }
  return Record(std::move(event));
}

gamedb::CallResult FaultyFiles::Flush(int handle) {
  return HandleCall(PlatformCall::Flush, handle, [&] { return real_.Flush(handle); });
}

gamedb::CallResult FaultyFiles::LockExclusive(int handle) {
  return HandleCall(PlatformCall::LockExclusive, handle, [&] { return real_.LockExclusive(handle); });
}

gamedb::CallResult FaultyFiles::IdentityOf(int handle, gamedb::FileIdentity& identity) {
  return HandleCall(PlatformCall::IdentityOf, handle,
                    [&] { return real_.IdentityOf(handle, identity); });
}

gamedb::CallResult FaultyFiles::FolderIdentity(const std::string& path,
                                               gamedb::FileIdentity& identity) {
  return PathCall(PlatformCall::FolderIdentity, path,
                  [&] { return real_.FolderIdentity(path, identity); });
}

gamedb::CallResult FaultyFiles::OwnerOf(int handle, gamedb::FileOwner& owner) {
  return HandleCall(PlatformCall::OwnerOf, handle, [&] { return real_.OwnerOf(handle, owner); });
}

gamedb::CallResult FaultyFiles::Close(int handle) {
  CallEvent event;
  event.call = PlatformCall::Close;
  event.file = NameOf(handle);
  const Action action = Decide(PlatformCall::Close, event.file, event.number);
  // The handle is released whatever the answer, as on Linux.
  event.result = real_.Close(handle);
  // The event already holds the name. The entry goes even when a failure is reported, so
  // OpenHandles does not count a released handle as a leak.
  names_.erase(handle);
  (void)Inject(action, event);
  return Record(std::move(event));
}

// The filters let writes to other files, such as a journal, pass uncounted, and the crash falls on
// the first write to `playerFile`. From then on the double refuses any clean-up tried through it
// while the exception unwinds, so what is on disk stays.
void LeaveInterruptedWrite(const std::filesystem::path& folder, const std::string& playerFile,
                          std::int32_t index) {
  const std::filesystem::path previous = std::filesystem::current_path();
  // The file is opened by its plain name, which must resolve inside `folder` and equal the name in
  // the plan's filter.
  std::filesystem::current_path(folder);
  FaultyFiles crashing(FaultPlan::Crash(1, true).OnFile(playerFile).OnCall(PlatformCall::WriteAt));
  try {
    gamedb::DbFile file = gamedb::OpenDbFile(playerFile, crashing, gamedb::Access::ReadWrite);
    gamedb::JournaledAction action({file});
    const gamedb::Position at =
        gamedb::RecordPosition(gamedb::PlayerFirstPosition, gamedb::PlayerRecordSize, index);
    gamedb::PlayerRecord record = gamedb::ReadPlayerAt(file, at).value();
    record.Put(gamedb::player_field::FirstName, "Zed");  // in the half that is written
    // By the tests' layout the club starts at byte 102 of 193. When the record goes out in one
    // write, only bytes 0 to 95 arrive, so the old club stays beside the new first name.
    record.Put(gamedb::player_field::Club, "Moved Away FC");
    (void)gamedb::WritePlayerAt(file, at, record);
    action.Commit();
  } catch (const gamedb::DbError&) {
  }
  std::filesystem::current_path(previous);
}

// Uses the real platform, so no plan counts these calls. A failure does not throw; the caller has
// to ask Held().
HeldLock::HeldLock(const std::filesystem::path& path) {
  gamedb::PlatformFiles& platform = gamedb::RealPlatformFiles();
  const gamedb::CallResult opened = platform.Open(path.string(), gamedb::Access::Read);
  if (opened.value < 0) return;
  handle_ = static_cast<int>(opened.value);
  held_ = platform.LockExclusive(handle_).value ==
          static_cast<std::int64_t>(gamedb::LockState::Locked);
}

HeldLock::~HeldLock() { Release(); }

void HeldLock::Release() {
  if (handle_ >= 0) (void)gamedb::RealPlatformFiles().Close(handle_);
  // Makes a second Release harmless, as when the destructor follows an explicit one; the old
  // number could by then belong to another file.
  handle_ = -1;
  held_ = false;
}

}  // namespace fixtures
