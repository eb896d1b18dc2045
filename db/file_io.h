// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's own raw file calls on an open DbFile, shared by db_file.cpp and
// journal.cpp; not part of the layer's interface.
#pragma once

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "db_file.h"

namespace gamedb {

// Repeats a call that the platform interrupted before it did anything.
template <class Call>
CallResult Retrying(Call&& call) {
  for (;;) {
    const CallResult result = call();
    if (result.value >= 0 || result.error != EINTR) return result;
  }
}

// What bears the name in the folder, not following a link; DbError when the
// platform cannot tell.
[[nodiscard]] PathKind KindOf(const std::string& name, PlatformFiles& files);

// Whether two names differ at most in the case of ASCII letters, as a game
// folder copied from a platform that ignores case may have them.
[[nodiscard]] bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// Writes every byte at the 0-based offset, after checking that the file is
// still as long as when it was opened (DbError Shortened otherwise), so that
// no write ever extends a file that was cut meanwhile.
void WriteWholeAt(DbFile& file, std::int64_t offset, std::span<const std::uint8_t> bytes);

// Reads every byte at the 0-based offset; DbError Shortened when the file
// ends first.
void ReadWholeAt(DbFile& file, std::int64_t offset, std::span<std::uint8_t> bytes);

// Makes the file's writes durable; DbError on failure.
void FlushDbFile(DbFile& file);

// Who owns the open file; DbError on failure.
[[nodiscard]] FileOwner OwnerOf(DbFile& file);

// Takes the file's exclusive lock without waiting (PlatformFiles::LockExclusive);
// DbError on failure.
[[nodiscard]] LockState LockExclusive(DbFile& file);

}  // namespace gamedb
