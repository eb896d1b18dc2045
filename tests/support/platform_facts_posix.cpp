// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_facts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform_files.h"

namespace fixtures {

bool NamesAreCaseBlind() { return false; }

std::string FolderInPlaceOfFileText() { return gamedb::PlatformErrorText(EISDIR); }

bool MakeFifo(const std::string& name) { return ::mkfifo(name.c_str(), 0600) == 0; }

bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& name) {
  // This overload throws filesystem_error when the link cannot be made, so a failure here ends the
  // test with an exception instead of returning false.
  std::filesystem::create_symlink(target, name);
  return true;
}

bool OwnerModeBits() { return true; }

bool GiveToAnotherUser(const std::filesystem::path& path) {
  // An id 4242 above the running user's is another user's; the group id -1 tells chown to leave
  // the group as it is.
  return ::chown(path.c_str(), ::geteuid() + 4242, static_cast<gid_t>(-1)) == 0;
}

bool RemovalWhileOpenIsTold() { return true; }

bool PostedEventsReachTheNextPass() { return true; }

}  // namespace fixtures
