// SPDX-License-Identifier: GPL-3.0-or-later
// The only code of the layer that calls the operating system, on Windows.
//
// Handles: a kernel handle always fits in 32 bits (Windows keeps them so for
// 32-bit processes), so the seam's int carries it. Errors: the seam's int
// carries a Windows system error code negated, which no errno value (all
// positive) can be mistaken for; positive values are errno values of the
// layer's own (EIO), of a test double, or the seam's EEXIST for Create.
#include "platform_files.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#ifndef ERROR_STOPPED_ON_SYMLINK  // not in MinGW-w64's headers
#define ERROR_STOPPED_ON_SYMLINK 681L
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace gamedb {

namespace {

HANDLE ToHandle(int handle) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
}

// Reads the thread's last error right after the failing call.
CallResult Failed() {
  return {-1, -static_cast<int>(::GetLastError())};
}

// Places the handle's file pointer at the offset for the transfer that
// follows. A positioned transfer through OVERLAPPED would do both in one call,
// but under Wine each such call waits on the Wine server (15 us idle, 250 us
// under load, against 1.5 us for this pair, measured), and a DbFile's handle
// is used by one thread only, so nothing can move the pointer in between.
bool Seek(HANDLE handle, std::int64_t offset) {
  LARGE_INTEGER position{};
  position.QuadPart = offset;
  return ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) != 0;
}

// One transfer is at most what a DWORD counts; a longer one is short.
DWORD TransferSize(std::size_t n) {
  return static_cast<DWORD>(std::min<std::size_t>(n, 0x7FFFF000u));
}

// The seam's answer for a new handle.
CallResult Opened(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  return {static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(handle)), 0};
}

// Other programs (the game, an editor) may read, write, rename or delete a
// file while it is open, as on POSIX. A name is converted as the rest of the
// layer converts names, through std::filesystem.
HANDLE OpenHandle(const std::string& path, Access access, DWORD disposition, DWORD flags) {
  const DWORD rights = access == Access::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  return ::CreateFileW(std::filesystem::path(path).c_str(), rights,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

// The reparse tag of what an open handle names itself, 0 for none.
bool ReparseTagOf(HANDLE handle, DWORD& tag) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) {
    return false;
  }
  tag = (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? info.ReparseTag : 0;
  return true;
}

// Whether anything bears the name, even a file whose deletion is pending.
bool NameIsTaken(const std::string& path) {
  if (::GetFileAttributesW(std::filesystem::path(path).c_str()) != INVALID_FILE_ATTRIBUTES) {
    return true;
  }
  const DWORD error = ::GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// A symbolic link or a junction: a name that stands for another. Other
// reparse points (cloud placeholders, deduplicated files) are the file itself.
bool IsLink(DWORD tag) { return tag != 0 && IsReparseTagNameSurrogate(tag); }

class WindowsFiles final : public PlatformFiles {
 public:
  CallResult Open(const std::string& path, Access access) override {
    // The reparse point itself, not what it leads to, so that a link is
    // refused as O_NOFOLLOW refuses it on POSIX.
    const HANDLE handle = OpenHandle(path, access, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) return Failed();
    DWORD tag = 0;
    if (!ReparseTagOf(handle, tag)) {
      const CallResult failed = Failed();
      (void)::CloseHandle(handle);
      return failed;
    }
    if (tag == 0) return Opened(handle);
    (void)::CloseHandle(handle);
    if (IsLink(tag)) return {-1, -static_cast<int>(ERROR_STOPPED_ON_SYMLINK)};
    // Another kind of reparse point is opened through its filter, whose data
    // it is.
    return Opened(OpenHandle(path, access, OPEN_EXISTING, 0));
  }

  CallResult Create(const std::string& path) override {
    // Windows cannot flush a folder (FlushFolder), so the new file is made
    // durable through its own handle: written through, its creation, its
    // data and, with Flush, its length reach the disk with the file.
    const HANDLE handle = OpenHandle(path, Access::ReadWrite, CREATE_NEW,
                                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_WRITE_THROUGH);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      // The seam's own answer, which the layer tests for.
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return {-1, EEXIST};
      // A file another program deletes keeps its name until its last handle
      // closes, and creating one of that name meanwhile is access denied: the
      // name is taken, as on POSIX, not a folder the user may not write.
      if (error == ERROR_ACCESS_DENIED && NameIsTaken(path)) return {-1, EEXIST};
      return {-1, -static_cast<int>(error)};
    }
    return Opened(handle);
  }

  CallResult Size(int handle) override {
    if (::GetFileType(ToHandle(handle)) != FILE_TYPE_DISK) {
      return {-1, -static_cast<int>(ERROR_INVALID_FUNCTION)};
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(ToHandle(handle), &size)) return Failed();
    return {static_cast<std::int64_t>(size.QuadPart), 0};
  }

  CallResult ReadAt(int handle, void* buffer, std::size_t n, std::int64_t offset) override {
    DWORD done = 0;
    if (!Seek(ToHandle(handle), offset)) return Failed();
    if (!::ReadFile(ToHandle(handle), buffer, TransferSize(n), &done, nullptr)) {
      // Reading at or past the end may fail where POSIX reads nothing.
      if (::GetLastError() == ERROR_HANDLE_EOF) return {0, 0};
      return Failed();
    }
    return {static_cast<std::int64_t>(done), 0};
  }

  CallResult WriteAt(int handle, const void* buffer, std::size_t n,
                     std::int64_t offset) override {
    DWORD done = 0;
    if (!Seek(ToHandle(handle), offset)) return Failed();
    if (!::WriteFile(ToHandle(handle), buffer, TransferSize(n), &done, nullptr)) return Failed();
    return {static_cast<std::int64_t>(done), 0};
  }

  CallResult Flush(int handle) override {
    if (!::FlushFileBuffers(ToHandle(handle))) return Failed();
    return {0, 0};
  }

  CallResult Close(int handle) override {
    if (!::CloseHandle(ToHandle(handle))) return Failed();
    return {0, 0};
  }

  CallResult Remove(const std::string& path) override {
    if (!::DeleteFileW(std::filesystem::path(path).c_str())) return Failed();
    return {0, 0};
  }

  // Windows has no call that makes a folder's entries durable (a folder's
  // handle cannot be flushed as POSIX fsyncs one), so nothing is called.
  // What the journal needs of it holds all the same: its creation is durable
  // through its write-through handle (Create) and Flush; its removal goes to
  // NTFS's metadata log, which reaches the disk in order, at the latest with
  // the next journal's write-through creation. A removal lost to a power cut
  // before then brings back a journal whose put-back leaves the files as
  // before the last action: whole, never mixed with a later one.
  CallResult FlushFolder(const std::string&) override { return {0, 0}; }

  CallResult KindOf(const std::string& path) override {
    const std::filesystem::path name(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return {static_cast<std::int64_t>(PathKind::Missing), 0};
      }
      return {-1, -static_cast<int>(error)};
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      // The tag is only in the folder's entry (or behind a handle).
      WIN32_FIND_DATAW entry{};
      const HANDLE search = ::FindFirstFileW(name.c_str(), &entry);
      if (search == INVALID_HANDLE_VALUE) return Failed();
      (void)::FindClose(search);
      if (IsLink(entry.dwReserved0)) return {static_cast<std::int64_t>(PathKind::SymbolicLink), 0};
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return {static_cast<std::int64_t>(PathKind::Directory), 0};
    }
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
      return {static_cast<std::int64_t>(PathKind::Device), 0};
    }
    return {static_cast<std::int64_t>(PathKind::Regular), 0};
  }

  // Windows has no owner and mode bits to check simply: who may write a file
  // is its ACL, inherited from the folder. Every file is told as the running
  // user's, written by no one else; the folder's ACL is what stands guard.
  CallResult OwnerOf(int, FileOwner& owner) override {
    owner.user = RunningUser();
    owner.userName.clear();
    owner.othersMayWrite = false;
    return {0, 0};
  }

  std::int64_t RunningUser() override { return 0; }

  CallResult LockExclusive(int handle) override {
    // A lock of every byte there can be. Windows locks are mandatory: other
    // handles can neither read nor write the file meanwhile, which no one
    // does to a journal but its action and a recovery, both of which lock.
    OVERLAPPED whole{};
    if (!::LockFileEx(ToHandle(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                      MAXDWORD, MAXDWORD, &whole)) {
      if (::GetLastError() == ERROR_LOCK_VIOLATION) {
        return {static_cast<std::int64_t>(LockState::HeldByAnother), 0};
      }
      return Failed();
    }
    // A file deleted while open keeps its name until its last handle closes
    // (or loses it at once, with POSIX semantics): either way it is no longer
    // the file the name will lead to.
    FILE_STANDARD_INFO info{};
    if (!::GetFileInformationByHandleEx(ToHandle(handle), FileStandardInfo, &info, sizeof info)) {
      return Failed();
    }
    const bool unlinked = info.DeletePending || info.NumberOfLinks == 0;
    return {static_cast<std::int64_t>(unlinked ? LockState::Unlinked : LockState::Locked), 0};
  }

  CallResult IdentityOf(int handle, FileIdentity& identity) override {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(ToHandle(handle), &info)) return Failed();
    identity = {info.dwVolumeSerialNumber,
                (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    return {0, 0};
  }

  CallResult FolderIdentity(const std::string& path, FileIdentity& identity) override {
    // A folder opens only with backup semantics; no access is asked of it.
    const HANDLE folder =
        ::CreateFileW(std::filesystem::path(path).c_str(), 0,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return Failed();
    const CallResult known =
        IdentityOf(static_cast<int>(reinterpret_cast<std::intptr_t>(folder)), identity);
    (void)::CloseHandle(folder);
    return known;
  }
};

std::string Utf8(const wchar_t* text, int length) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
  }
  return utf8;
}

// The system's message for a Windows error code, in the user's language.
std::string SystemMessage(DWORD code) {
  wchar_t* message = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  if (length == 0 || message == nullptr) return "Unknown error " + std::to_string(code);
  DWORD end = length;
  while (end > 0 && (message[end - 1] == L'\r' || message[end - 1] == L'\n' ||
                     message[end - 1] == L' ')) {
    --end;
  }
  std::string text = Utf8(message, static_cast<int>(end));
  ::LocalFree(message);
  return text;
}

}  // namespace

PlatformFiles& RealPlatformFiles() {
  static WindowsFiles files;  // stateless
  return files;
}

std::string PlatformErrorText(int error) {
  if (error < 0) return SystemMessage(static_cast<DWORD>(-static_cast<std::int64_t>(error)));
  // The layer's own errno values: a missing file in the words Windows uses
  // for one; the others have no system message of their own.
  if (error == ENOENT) return SystemMessage(ERROR_FILE_NOT_FOUND);
  return std::strerror(error);
}

bool IsAccessRefusal(int error) {
  // A file with the read-only attribute, or one the user may not write,
  // answers access denied; a write-protected medium its own code.
  return error == -static_cast<int>(ERROR_ACCESS_DENIED) ||
         error == -static_cast<int>(ERROR_WRITE_PROTECT) ||
         error == -static_cast<int>(ERROR_FILE_READ_ONLY) || error == EACCES;
}

}  // namespace gamedb
