#include "db_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <utility>

namespace gamedb {

namespace fs = std::filesystem;

DbError::DbError(std::string fileName, int error)
    : std::runtime_error(fileName + ": " + PlatformErrorText(error)),
      fileName_(std::move(fileName)),
      platformText_(PlatformErrorText(error)),
      error_(error) {}

DbFile::DbFile(PlatformFiles& files, std::string name, int handle, std::int64_t length)
    : files_(&files), name_(std::move(name)), handle_(handle), length_(length) {}

DbFile::DbFile(DbFile&& other) noexcept
    : files_(other.files_),
      name_(std::move(other.name_)),
      handle_(std::exchange(other.handle_, -1)),
      length_(other.length_),
      written_(other.written_) {}

DbFile::~DbFile() {
  if (handle_ >= 0) (void)files_->Close(handle_);
}

namespace {

// Repeats a call that the platform interrupted before it did anything.
template <class Call>
CallResult Retrying(Call&& call) {
  for (;;) {
    const CallResult result = call();
    if (result.value >= 0 || result.error != EINTR) return result;
  }
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// The name of the file of the current directory to open for a bare name: the
// name itself when it exists, else the first (in name order) whose name
// differs only in case, else the name itself, to be created.
std::string ResolveName(std::string_view bareName) {
  std::error_code error;
  const fs::path exact{bareName};
  if (fs::symlink_status(exact, error).type() != fs::file_type::not_found) {
    return std::string(bareName);
  }
  std::string found;
  for (const auto& entry : fs::directory_iterator(".", error)) {
    const std::string name = entry.path().filename().string();
    if (EqualIgnoringAsciiCase(name, bareName) && (found.empty() || name < found)) found = name;
  }
  return found.empty() ? std::string(bareName) : found;
}

// Whether `size` bytes at the position lie wholly inside a file of `length`.
bool InsideFile(Position position, std::size_t size, std::int64_t length) {
  const std::int64_t offset = ByteOffset(position);
  return offset >= 0 && static_cast<std::int64_t>(size) <= length - offset;
}

}  // namespace

DbFile OpenDbFile(std::string_view bareName, PlatformFiles& files) {
  const std::string name = ResolveName(bareName);
  const CallResult opened = Retrying([&] { return files.Open(name, true); });
  if (opened.value < 0) throw DbError(name, opened.error);
  DbFile file(files, name, static_cast<int>(opened.value), 0);
  const CallResult size = Retrying([&] { return files.Size(file.handle_); });
  if (size.value < 0) throw DbError(name, size.error);  // the destructor closes it
  file.length_ = size.value;
  return file;
}

void CloseDbFile(DbFile& file) {
  if (file.handle_ < 0) return;
  const int handle = std::exchange(file.handle_, -1);
  CallResult flushed{0, 0};
  if (file.written_) flushed = Retrying([&] { return file.files_->Flush(handle); });
  // A close interrupted on this platform has still closed the handle: never
  // retry it, and, the writes being flushed already, nothing was lost.
  const CallResult closed = file.files_->Close(handle);
  if (flushed.value < 0) throw DbError(file.name_, flushed.error);
  if (closed.value < 0 && closed.error != EINTR) throw DbError(file.name_, closed.error);
}

bool ReadRecordAt(DbFile& file, Position position, std::span<std::uint8_t> record) {
  if (!InsideFile(position, record.size(), file.length_)) return false;
  std::size_t done = 0;
  while (done < record.size()) {
    const CallResult read = Retrying([&] {
      return file.files_->ReadAt(file.handle_, record.data() + done, record.size() - done,
                                 ByteOffset(position) + static_cast<std::int64_t>(done));
    });
    if (read.value < 0) throw DbError(file.name_, read.error);
    if (read.value == 0) return false;  // another program shortened the file
    done += static_cast<std::size_t>(read.value);
  }
  return true;
}

WriteResult WriteBytesAt(DbFile& file, Position position, std::span<const std::uint8_t> bytes) {
  if (!InsideFile(position, bytes.size(), file.length_)) return WriteResult::BeyondEnd;
  file.written_ = true;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const CallResult written = Retrying([&] {
      return file.files_->WriteAt(file.handle_, bytes.data() + done, bytes.size() - done,
                                  ByteOffset(position) + static_cast<std::int64_t>(done));
    });
    if (written.value < 0) throw DbError(file.name_, written.error);
    if (written.value == 0) throw DbError(file.name_, EIO);  // no progress: never spin
    done += static_cast<std::size_t>(written.value);
  }
  return WriteResult::Written;
}

bool NextRecordPosition(Position p, std::size_t size, Position& next) {
  const std::int64_t value = std::int64_t{p.value} + static_cast<std::int64_t>(size);
  if (value > std::numeric_limits<std::int32_t>::max()) return false;
  next = Position{static_cast<std::int32_t>(value)};
  return true;
}

}  // namespace gamedb
