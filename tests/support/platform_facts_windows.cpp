// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_facts.h"

#include <windows.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform_files.h"

namespace fixtures {

bool NamesAreCaseBlind() { return true; }

// The layer tells a folder for what it is before CreateFileW could refuse it
// ("Access denied."), in the same words as on POSIX.
std::string FolderInPlaceOfFileText() { return gamedb::PlatformErrorText(EISDIR); }

bool MakeFifo(const std::string&) { return false; }

bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& name) {
  std::error_code error;
  std::filesystem::create_symlink(target, name, error);
  return !error;
}

bool OwnerModeBits() { return false; }

bool GiveToAnotherUser(const std::filesystem::path&) { return false; }

// Asked of the backend itself, once, on a file of its own.
bool RemovalWhileOpenIsTold() {
  static const bool told = [] {
    gamedb::PlatformFiles& files = gamedb::RealPlatformFiles();
    const std::string name = (std::filesystem::temp_directory_path() /
                              ("pelorin-removal-" + std::to_string(::GetCurrentProcessId())))
                                 .string();
    const gamedb::CallResult created = files.Create(name);
    if (created.value < 0) return false;
    const int handle = static_cast<int>(created.value);
    (void)files.Remove(name);
    const bool unlinked = files.LockExclusive(handle).value ==
                          static_cast<std::int64_t>(gamedb::LockState::Unlinked);
    (void)files.Close(handle);
    return unlinked;
  }();
  return told;
}

bool PostedEventsReachTheNextPass() { return false; }

}  // namespace fixtures
