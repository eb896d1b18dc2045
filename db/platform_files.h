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
  std::int64_t value = 0;  // a handle, a size or a byte count; negative on failure
  int error = 0;           // errno of the failing call, 0 on success
};

class PlatformFiles {
 public:
  virtual ~PlatformFiles() = default;
  // Opens `path` for reading and writing; creates it empty when `create` is
  // set and it does not exist. Never truncates.
  virtual CallResult Open(const std::string& path, bool create) = 0;
  virtual CallResult Size(int handle) = 0;
  // One read or write of at most n bytes at a 0-based offset; may be short.
  virtual CallResult ReadAt(int handle, void* buffer, std::size_t n, std::int64_t offset) = 0;
  virtual CallResult WriteAt(int handle, const void* buffer, std::size_t n,
                             std::int64_t offset) = 0;
  // Makes every write through the handle durable (fsync).
  virtual CallResult Flush(int handle) = 0;
  virtual CallResult Close(int handle) = 0;
};

// The operating system's calls. Stateless, so one instance serves everyone.
[[nodiscard]] PlatformFiles& RealPlatformFiles();

// The platform's own text for an errno value.
[[nodiscard]] std::string PlatformErrorText(int error);

}  // namespace gamedb
