// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's file calls, in one seam. The real implementation is the only
// code of the layer that talks to the operating system; tests put a double in
// its place to fail a chosen call.
//
// Every call follows the POSIX convention: a negative result means failure and
// `error` then holds the errno value read right after the failing call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gamedb {

struct CallResult {
  std::int64_t value = 0;  // a handle, a size, a byte count or a PathKind; negative on failure
  int error = 0;           // errno of the failing call, 0 on success
};

// What a name of a folder is, the name itself and not what a link leads to.
enum class PathKind : std::int64_t {
  Missing,
  Regular,
  Directory,
  SymbolicLink,
  Fifo,
  Socket,
  Device,
  Other
};

// What an open file may be used for. Reading asks no write access, so that a
// folder that can be read but not written can still be looked at.
enum class Access { Read, ReadWrite };

// Which file an open handle leads to: POSIX's device and inode, Windows'
// volume serial number and file ID. Two names lead to one file when their
// identities are equal.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Who owns a file, as OwnerOf tells it.
struct FileOwner {
  std::int64_t user = -1;       // the owner's user id
  std::string userName;         // the owner's name; the id as text when it has none
  bool othersMayWrite = false;  // anyone but the owner may write it (group or other write bits)
};

// What LockExclusive found.
enum class LockState : std::int64_t {
  Locked,         // the lock is this handle's until it is closed
  HeldByAnother,  // another handle, of this process or another, holds it: nothing taken
  Unlinked        // locked, but the file's name was removed meanwhile: no longer the named file
};

class PlatformFiles {
 public:
  virtual ~PlatformFiles() = default;
  // Opens an existing file for `access`. Never creates, never truncates, and
  // never follows a symbolic link in the last part of `path`.
  virtual CallResult Open(const std::string& path, Access access) = 0;
  // Creates a new, empty file for reading and writing, readable and writable
  // by its owner only; fails with EEXIST when anything already bears the name.
  virtual CallResult Create(const std::string& path) = 0;
  // The length of an open regular file; fails with ESPIPE for any other kind.
  virtual CallResult Size(int handle) = 0;
  // One read or write of at most n bytes at a 0-based offset; may be short.
  virtual CallResult ReadAt(int handle, void* buffer, std::size_t n, std::int64_t offset) = 0;
  virtual CallResult WriteAt(int handle, const void* buffer, std::size_t n,
                             std::int64_t offset) = 0;
  // Makes every write through the handle durable (fsync).
  virtual CallResult Flush(int handle) = 0;
  // The same for writes that left the file's length as it was: its data, and
  // only what of its metadata reading the data needs (fdatasync); its times
  // may reach the disk later. Where the platform has no such call, Flush.
  virtual CallResult FlushData(int handle) { return Flush(handle); }
  virtual CallResult Close(int handle) = 0;
  // Removes a file's name from its folder.
  virtual CallResult Remove(const std::string& path) = 0;
  // Makes the folder's entries durable: a file created or removed in it.
  virtual CallResult FlushFolder(const std::string& path) = 0;
  // The PathKind of `path` as value; Missing is an answer, not a failure.
  virtual CallResult KindOf(const std::string& path) = 0;
  // Who owns an open file, into `owner`.
  virtual CallResult OwnerOf(int handle, FileOwner& owner) = 0;
  // The user the program runs as, in the ids OwnerOf gives.
  [[nodiscard]] virtual std::int64_t RunningUser() = 0;
  // Takes an exclusive advisory lock on the whole open file without waiting,
  // held until the handle is closed; the LockState as value. Every other
  // handle's attempt meanwhile answers HeldByAnother, whatever process made
  // it, and a process that ends releases its locks.
  virtual CallResult LockExclusive(int handle) = 0;
  // Fills `identity` with the file the open handle leads to.
  virtual CallResult IdentityOf(int handle, FileIdentity& identity) = 0;
  // Fills `identity` with the folder `path` leads to, following links.
  virtual CallResult FolderIdentity(const std::string& path, FileIdentity& identity) = 0;
  // The folder in which relative paths are taken, absolute; empty for the
  // current directory.
  [[nodiscard]] virtual std::string Folder() const { return {}; }
};

// The operating system's calls. Stateless, so one instance serves everyone.
[[nodiscard]] PlatformFiles& RealPlatformFiles();

// The calls of `files` with every relative path taken in one folder instead
// of the current directory, so that an action works on the folder its
// records were read from whatever the current directory has become. An
// action's journal, made through the same calls, lies in that folder too.
// An empty folder is the current directory.
class FolderFiles final : public PlatformFiles {
 public:
  explicit FolderFiles(const std::string& folder, PlatformFiles& files = RealPlatformFiles());
  CallResult Open(const std::string& path, Access access) override {
    return files_.Open(In(path), access);
  }
  CallResult Create(const std::string& path) override { return files_.Create(In(path)); }
  CallResult Size(int handle) override { return files_.Size(handle); }
  CallResult ReadAt(int handle, void* buffer, std::size_t n, std::int64_t offset) override {
    return files_.ReadAt(handle, buffer, n, offset);
  }
  CallResult WriteAt(int handle, const void* buffer, std::size_t n,
                     std::int64_t offset) override {
    return files_.WriteAt(handle, buffer, n, offset);
  }
  CallResult Flush(int handle) override { return files_.Flush(handle); }
  CallResult FlushData(int handle) override { return files_.FlushData(handle); }
  CallResult Close(int handle) override { return files_.Close(handle); }
  CallResult Remove(const std::string& path) override { return files_.Remove(In(path)); }
  CallResult FlushFolder(const std::string& path) override {
    return files_.FlushFolder(In(path));
  }
  CallResult KindOf(const std::string& path) override { return files_.KindOf(In(path)); }
  CallResult OwnerOf(int handle, FileOwner& owner) override {
    return files_.OwnerOf(handle, owner);
  }
  [[nodiscard]] std::int64_t RunningUser() override { return files_.RunningUser(); }
  CallResult LockExclusive(int handle) override { return files_.LockExclusive(handle); }
  CallResult IdentityOf(int handle, FileIdentity& identity) override {
    return files_.IdentityOf(handle, identity);
  }
  CallResult FolderIdentity(const std::string& path, FileIdentity& identity) override {
    return files_.FolderIdentity(In(path), identity);
  }
  [[nodiscard]] std::string Folder() const override { return folder_; }

 private:
  [[nodiscard]] std::string In(const std::string& path) const;

  std::string folder_;
  PlatformFiles& files_;
};

// The platform's own text for an errno value.
[[nodiscard]] std::string PlatformErrorText(int error);

// Whether a failed call's error is the platform refusing access (file or
// folder permissions, a read-only file system, a read-only file) rather than
// a fault of the device: nothing was done, and the user can be told why.
[[nodiscard]] bool IsAccessRefusal(int error);

// The process's current directory, absolute, in UTF-8 on Windows; empty
// when the platform cannot tell it. (std::filesystem::current_path fails on
// MinGW from MAX_PATH on: its C library asks with a buffer of that size.)
[[nodiscard]] std::string CurrentDirectory();

}  // namespace gamedb
