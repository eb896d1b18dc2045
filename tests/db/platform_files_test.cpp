// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's own file calls, on real files: the same behaviour from the
// POSIX backend and from the Windows one (run under Wine).
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fixtures.h"
#include "platform_files.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using gamedb::CallResult;

class PlatformFilesTest : public ::testing::Test {
 protected:
  // Opens an existing file; fails the test when it cannot.
  int OpenExisting(const std::string& name, gamedb::Access access = gamedb::Access::ReadWrite) {
    const CallResult opened = files_.Open(name, access);
    EXPECT_GE(opened.value, 0) << gamedb::PlatformErrorText(opened.error);
    return static_cast<int>(opened.value);
  }

  fixtures::TempFolder folder_;
  gamedb::PlatformFiles& files_ = gamedb::RealPlatformFiles();
};

TEST_F(PlatformFilesTest, AReadAtOrPastTheEndIsZeroBytesNotAnError) {
  fixtures::WriteBytes("file", Bytes{1, 2, 3});
  const int handle = OpenExisting("file");
  std::array<std::uint8_t, 8> buffer{};
  for (const std::int64_t offset : {3, 4, 1000}) {
    const CallResult read = files_.ReadAt(handle, buffer.data(), buffer.size(), offset);
    EXPECT_EQ(read.value, 0) << "at " << offset << ": " << gamedb::PlatformErrorText(read.error);
    EXPECT_EQ(read.error, 0) << "at " << offset;
  }
  const CallResult tail = files_.ReadAt(handle, buffer.data(), buffer.size(), 1);
  EXPECT_EQ(tail.value, 2);
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(files_.Close(handle).value, 0);
}

// Offsets past 4 GiB reach the file whole: no 32-bit piece of them is lost.
TEST_F(PlatformFilesTest, OffsetsPastFourGibibytesReadAndWriteWhereTheySay) {
  constexpr std::int64_t far = (std::int64_t{5} << 30) + 7;
  fixtures::WriteBytes("big", Bytes{9});
  fs::resize_file("big", static_cast<std::uintmax_t>(far) + 16);  // sparse
  const int handle = OpenExisting("big");
  EXPECT_EQ(files_.Size(handle).value, far + 16);
  const std::array<std::uint8_t, 4> written{0xDE, 0xAD, 0xBE, 0xEF};
  EXPECT_EQ(files_.WriteAt(handle, written.data(), written.size(), far).value, 4);
  std::array<std::uint8_t, 4> read{};
  EXPECT_EQ(files_.ReadAt(handle, read.data(), read.size(), far).value, 4);
  EXPECT_EQ(read, written);
  EXPECT_EQ(files_.ReadAt(handle, read.data(), 1, 0).value, 1);
  EXPECT_EQ(read[0], 9) << "the write landed at the start, its offset cut to 32 bits";
  EXPECT_EQ(files_.Flush(handle).value, 0);
  EXPECT_EQ(files_.Close(handle).value, 0);
}

// The game or an editor may hold the file open, and move or delete it, while
// a program of ours has it open too.
TEST_F(PlatformFilesTest, AFileOpenHereCanBeOpenedWrittenAndRenamedElsewhere) {
  fixtures::WriteBytes("shared", Bytes{1, 2, 3, 4});
  const int first = OpenExisting("shared");
  const int second = OpenExisting("shared");
  const std::uint8_t byte = 0x7F;
  EXPECT_EQ(files_.WriteAt(second, &byte, 1, 2).value, 1);
  std::uint8_t seen = 0;
  EXPECT_EQ(files_.ReadAt(first, &seen, 1, 2).value, 1);
  EXPECT_EQ(seen, 0x7F);
  std::error_code renamed;
  fs::rename("shared", "moved", renamed);
  EXPECT_FALSE(renamed) << renamed.message();
  EXPECT_EQ(files_.Close(first).value, 0);
  EXPECT_EQ(files_.Close(second).value, 0);
  EXPECT_EQ(fixtures::ReadBytes("moved"), (Bytes{1, 2, 0x7F, 4}));
}

TEST_F(PlatformFilesTest, OpenNeverCreatesNorTruncatesAndCreateIsExclusive) {
  fixtures::WriteBytes("kept", Bytes{5, 6, 7});
  const int kept = OpenExisting("kept");
  EXPECT_EQ(files_.Size(kept).value, 3);
  EXPECT_EQ(files_.Close(kept).value, 0);

  const CallResult missing = files_.Open("missing", gamedb::Access::Read);
  EXPECT_LT(missing.value, 0);
  EXPECT_NE(missing.error, 0);
  EXPECT_FALSE(fs::exists("missing"));
  // The platform's own words, on one line, never "Success".
  const std::string text = gamedb::PlatformErrorText(missing.error);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_EQ(text, gamedb::PlatformErrorText(missing.error));
  EXPECT_NE(text, gamedb::PlatformErrorText(0));

  const CallResult created = files_.Create("missing");
  ASSERT_GE(created.value, 0) << gamedb::PlatformErrorText(created.error);
  EXPECT_EQ(files_.Size(static_cast<int>(created.value)).value, 0);
  EXPECT_EQ(files_.Close(static_cast<int>(created.value)).value, 0);
  for (const char* name : {"missing", "kept"}) {
    const CallResult again = files_.Create(name);
    EXPECT_LT(again.value, 0) << name;
    EXPECT_EQ(again.error, EEXIST) << name << ": " << gamedb::PlatformErrorText(again.error);
  }
  EXPECT_EQ(fixtures::ReadBytes("kept"), (Bytes{5, 6, 7}));

  EXPECT_EQ(files_.Remove("missing").value, 0);
  EXPECT_FALSE(fs::exists("missing"));
  EXPECT_LT(files_.Remove("missing").value, 0);
  EXPECT_EQ(files_.FlushFolder(".").value, 0);
}

// A file the user may not write (POSIX permissions; on Windows the read-only
// attribute, as a copy from the game's CD has it) opens for reading, and its
// write access is refused as a refusal, not as a device's fault.
TEST_F(PlatformFilesTest, AReadOnlyFileOpensForReadingAndRefusesWriteAccess) {
  fixtures::WriteBytes("read-only", Bytes{1, 2});
  fs::permissions("read-only",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const int reading = OpenExisting("read-only", gamedb::Access::Read);
  std::uint8_t byte = 0;
  EXPECT_EQ(files_.ReadAt(reading, &byte, 1, 1).value, 1);
  EXPECT_EQ(byte, 2);
  EXPECT_EQ(files_.Close(reading).value, 0);
  const CallResult writing = files_.Open("read-only", gamedb::Access::ReadWrite);
  if (writing.value >= 0) {
    (void)files_.Close(static_cast<int>(writing.value));
    fs::permissions("read-only", fs::perms::owner_write, fs::perm_options::add);
    GTEST_SKIP() << "this user may write any file (root)";
  }
  EXPECT_TRUE(gamedb::IsAccessRefusal(writing.error)) << gamedb::PlatformErrorText(writing.error);
  EXPECT_FALSE(gamedb::IsAccessRefusal(EIO));
  fs::permissions("read-only", fs::perms::owner_write, fs::perm_options::add);
}

// Two names lead to one file exactly when their identities are equal: a
// file renamed over another's name is told apart from the one opened.
TEST_F(PlatformFilesTest, IdentityTellsWhichFileAHandleLeadsTo) {
  fixtures::WriteBytes("file", Bytes{1});
  fixtures::WriteBytes("other", Bytes{1});
  const auto identity = [&](const std::string& name) {
    const int handle = OpenExisting(name, gamedb::Access::Read);
    gamedb::FileIdentity found;
    EXPECT_EQ(files_.IdentityOf(handle, found).value, 0);
    EXPECT_EQ(files_.Close(handle).value, 0);
    return found;
  };
  const gamedb::FileIdentity first = identity("file");
  EXPECT_EQ(identity("file"), first);
  EXPECT_NE(identity("other"), first);
  fs::rename("other", "file");
  EXPECT_NE(identity("file"), first);
}

TEST_F(PlatformFilesTest, KindOfTellsWhatANameIsAndMissingIsNoFailure) {
  fixtures::WriteBytes("file", Bytes{1});
  fs::create_directory("folder");
  const struct {
    const char* name;
    gamedb::PathKind kind;
  } cases[] = {{"file", gamedb::PathKind::Regular},
               {"folder", gamedb::PathKind::Directory},
               {"missing", gamedb::PathKind::Missing}};
  for (const auto& c : cases) {
    const CallResult kind = files_.KindOf(c.name);
    EXPECT_EQ(kind.error, 0) << c.name;
    EXPECT_EQ(kind.value, static_cast<std::int64_t>(c.kind)) << c.name;
  }
}

// The journal's lock: a second handle, here of the same process, is refused
// without waiting until the first is closed.
TEST_F(PlatformFilesTest, AnExclusiveLockRefusesEveryOtherHandleUntilClosed) {
  fixtures::WriteBytes("journal", Bytes{1, 2});
  const int first = OpenExisting("journal");
  const int second = OpenExisting("journal");
  using gamedb::LockState;
  EXPECT_EQ(files_.LockExclusive(first).value, static_cast<std::int64_t>(LockState::Locked));
  EXPECT_EQ(files_.LockExclusive(second).value,
            static_cast<std::int64_t>(LockState::HeldByAnother));
  EXPECT_EQ(files_.Close(first).value, 0);
  EXPECT_EQ(files_.LockExclusive(second).value, static_cast<std::int64_t>(LockState::Locked));
  std::uint8_t byte = 0;
  EXPECT_EQ(files_.ReadAt(second, &byte, 1, 1).value, 1) << "the lock's holder reads";
  EXPECT_EQ(byte, 2);
  EXPECT_EQ(files_.Close(second).value, 0);
}

}  // namespace
