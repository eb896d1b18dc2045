// SPDX-License-Identifier: GPL-3.0-or-later
// The only code of the layer that calls the operating system (POSIX here);
// a port replaces this file.
#include "platform_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace gamedb {

namespace {

// Reads errno right after the call, before anything else can change it.
CallResult Result(std::int64_t value) {
  const int error = value < 0 ? errno : 0;
  return {value, error};
}

class PosixFiles final : public PlatformFiles {
 public:
  CallResult Open(const std::string& path, Access access) override {
    errno = 0;
    // O_NONBLOCK: a FIFO put in a file's place meanwhile never blocks the
    // open; Size then refuses it.
    const int mode = access == Access::ReadWrite ? O_RDWR : O_RDONLY;
    return Result(::open(path.c_str(), mode | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  }

  CallResult Create(const std::string& path) override {
    errno = 0;
    return Result(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
  }

  CallResult Size(int handle) override {
    struct stat status {};
    errno = 0;
    if (::fstat(handle, &status) != 0) return Result(-1);
    if (!S_ISREG(status.st_mode)) return {-1, ESPIPE};
    return {static_cast<std::int64_t>(status.st_size), 0};
  }

  CallResult ReadAt(int handle, void* buffer, std::size_t n, std::int64_t offset) override {
    errno = 0;
    return Result(::pread(handle, buffer, n, static_cast<off_t>(offset)));
  }

  CallResult WriteAt(int handle, const void* buffer, std::size_t n,
                     std::int64_t offset) override {
    errno = 0;
    return Result(::pwrite(handle, buffer, n, static_cast<off_t>(offset)));
  }

  CallResult Flush(int handle) override {
    errno = 0;
    return Result(::fsync(handle));
  }

  CallResult FlushData(int handle) override {
    errno = 0;
    return Result(::fdatasync(handle));
  }

  CallResult Close(int handle) override {
    errno = 0;
    return Result(::close(handle));
  }

  CallResult Remove(const std::string& path) override {
    errno = 0;
    return Result(::unlink(path.c_str()));
  }

  CallResult FlushFolder(const std::string& path) override {
    errno = 0;
    const int folder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (folder < 0) return Result(-1);
    const CallResult flushed = Result(::fsync(folder));
    (void)::close(folder);
    return flushed;
  }

  CallResult KindOf(const std::string& path) override {
    struct stat status {};
    errno = 0;
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno == ENOENT) return {static_cast<std::int64_t>(PathKind::Missing), 0};
      return Result(-1);
    }
    return {static_cast<std::int64_t>(KindOfMode(status.st_mode)), 0};
  }

  CallResult OwnerOf(int handle, FileOwner& owner) override {
    struct stat status {};
    errno = 0;
    if (::fstat(handle, &status) != 0) return Result(-1);
    owner.user = static_cast<std::int64_t>(status.st_uid);
    owner.userName = UserName(status.st_uid);
    owner.othersMayWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return {0, 0};
  }

  std::int64_t RunningUser() override { return static_cast<std::int64_t>(::geteuid()); }

  CallResult LockExclusive(int handle) override {
    // flock, not fcntl: its lock belongs to the open file, so a second handle
    // of the same process is refused too, and closing another handle of the
    // same file does not release it.
    errno = 0;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return {static_cast<std::int64_t>(LockState::HeldByAnother), 0};
      return Result(-1);
    }
    struct stat status {};
    if (::fstat(handle, &status) != 0) return Result(-1);
    const LockState state = status.st_nlink == 0 ? LockState::Unlinked : LockState::Locked;
    return {static_cast<std::int64_t>(state), 0};
  }

  CallResult IdentityOf(int handle, FileIdentity& identity) override {
    struct stat status {};
    errno = 0;
    if (::fstat(handle, &status) != 0) return Result(-1);
    identity = IdentityOfStatus(status);
    return {0, 0};
  }

  CallResult FolderIdentity(const std::string& path, FileIdentity& identity) override {
    struct stat status {};
    errno = 0;
    if (::stat(path.c_str(), &status) != 0) return Result(-1);
    if (!S_ISDIR(status.st_mode)) return {-1, ENOTDIR};
    identity = IdentityOfStatus(status);
    return {0, 0};
  }

 private:
  static FileIdentity IdentityOfStatus(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  }

  // The user's name in the user database, or the id as text when it has none.
  static std::string UserName(uid_t user) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
      return found->pw_name;
    }
    return std::to_string(user);
  }

  static PathKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return PathKind::Regular;
    if (S_ISDIR(mode)) return PathKind::Directory;
    if (S_ISLNK(mode)) return PathKind::SymbolicLink;
    if (S_ISFIFO(mode)) return PathKind::Fifo;
    if (S_ISSOCK(mode)) return PathKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return PathKind::Device;
    return PathKind::Other;
  }
};

}  // namespace

PlatformFiles& RealPlatformFiles() {
  static PosixFiles files;  // stateless
  return files;
}

std::string CurrentDirectory() {
  std::string folder(256, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return {};
    folder.resize(folder.size() * 2);
  }
  folder.resize(std::strlen(folder.c_str()));
  return folder;
}

std::string PlatformErrorText(int error) {
  // strerror_r in its GNU or POSIX form; both leave a text in the buffer or
  // return one.
  char buffer[256] = {};
  const auto result = ::strerror_r(error, buffer, sizeof buffer);
  if constexpr (std::is_pointer_v<std::remove_cv_t<decltype(result)>>) {
    return result;
  } else {
    return result == 0 ? buffer : "Unknown error " + std::to_string(error);
  }
}

bool IsAccessRefusal(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace gamedb
