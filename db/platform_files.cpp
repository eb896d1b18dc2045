// The only code of the layer that calls the operating system (POSIX here);
// a port replaces this file.
#include "platform_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <type_traits>

namespace gamedb {

namespace {

// Reads errno right after the call, before anything else can change it.
CallResult Result(std::int64_t value) {
  const int error = value < 0 ? errno : 0;
  return {value, error};
}

class PosixFiles final : public PlatformFiles {
 public:
  CallResult Open(const std::string& path, bool create) override {
    errno = 0;
    const int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0);
    return Result(::open(path.c_str(), flags, 0666));
  }

  CallResult Size(int handle) override {
    struct stat status {};
    errno = 0;
    if (::fstat(handle, &status) != 0) return Result(-1);
    if (!S_ISREG(status.st_mode)) return {-1, EISDIR};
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

  CallResult Close(int handle) override {
    errno = 0;
    return Result(::close(handle));
  }
};

}  // namespace

PlatformFiles& RealPlatformFiles() {
  static PosixFiles files;  // stateless
  return files;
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

}  // namespace gamedb
