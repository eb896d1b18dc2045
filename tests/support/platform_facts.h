// SPDX-License-Identifier: GPL-3.0-or-later
// What tests expect of the platform under them, where Windows and POSIX
// differ by design rather than by fault. One file per platform answers.
#pragma once

#include <filesystem>
#include <string>

namespace fixtures {

// Whether the file system sees "TMDATA.DB1" and "tmdata.db1" as one name.
[[nodiscard]] bool NamesAreCaseBlind();

// The platform's own text when a folder stands where a file is opened.
[[nodiscard]] std::string FolderInPlaceOfFileText();

// Makes a FIFO (named pipe) of the name in the current folder; false where
// the platform's folders hold none (Windows: its pipes live outside them).
[[nodiscard]] bool MakeFifo(const std::string& name);

// Makes a symbolic link `name` to `target`; false where the platform will not
// (Wine has no symbolic links; Windows makes them only with a privilege or in
// developer mode).
[[nodiscard]] bool MakeSymbolicLink(const std::filesystem::path& target,
                                    const std::filesystem::path& name);

// Whether files carry owner, group and other mode bits that the layer checks
// (POSIX); Windows has ACLs instead.
[[nodiscard]] bool OwnerModeBits();

// Gives the file to a user other than the one running (chown, which needs
// root); false where that cannot be done.
[[nodiscard]] bool GiveToAnotherUser(const std::filesystem::path& path);

// Whether LockExclusive tells a file whose name was removed while it was open
// (LockState::Unlinked). Wine keeps such a name until the last handle closes
// and reports no pending deletion, where Windows and POSIX tell it.
[[nodiscard]] bool RemovalWhileOpenIsTold();

// Whether an event posted to a window is delivered at the next pass of the
// event loop. Qt's Windows dispatcher sends posted events through a message
// of its own, which a single pass may leave for a later one.
[[nodiscard]] bool PostedEventsReachTheNextPass();

}  // namespace fixtures
