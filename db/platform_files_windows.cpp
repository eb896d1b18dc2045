// The only code of the layer that calls the operating system, on Windows.
//
// Handles: a kernel handle always fits in 32 bits (Windows keeps them so for
// 32-bit processes), so the seam's int carries it. Errors: the seam's int
// carries a Windows system error code negated, which no errno value (all
// positive) can be mistaken for; positive values are errno values of the
// layer's own (EIO) or of a test double.
#include "platform_files.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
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

class WindowsFiles final : public PlatformFiles {
 public:
  CallResult Open(const std::string& path, bool create) override {
    // Other programs (the game, an editor) may read, write, rename or delete
    // the file while it is open, as on POSIX. The name is converted as the
    // rest of the layer converts names, through std::filesystem.
    const HANDLE handle = ::CreateFileW(
        std::filesystem::path(path).c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Failed();
    return {static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(handle)), 0};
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
  return std::strerror(error);  // an errno value, not from the system
}

}  // namespace gamedb
