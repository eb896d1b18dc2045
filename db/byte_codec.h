// SPDX-License-Identifier: GPL-3.0-or-later
// The little-endian numbers, byte runs and checksum of the layer's own files
// (the journal, the history); not part of the layer's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gamedb {

// Appends `value` as `width` little-endian bytes.
inline void PutNumber(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// FNV-1a: enough to tell a file cut short or torn from a whole one. Taken
// in parts, each from the checksum of those before it.
inline constexpr std::uint64_t ChecksumStart = 14695981039346656037ULL;
[[nodiscard]] inline std::uint64_t ChecksumFrom(std::uint64_t hash,
                                                std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ULL;
  return hash;
}
[[nodiscard]] inline std::uint64_t Checksum(std::span<const std::uint8_t> bytes) {
  return ChecksumFrom(ChecksumStart, bytes);
}

// Reads numbers and byte runs in order; each read is false, taking nothing,
// when fewer bytes are left than it asks for.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Number(std::size_t width, std::uint64_t& value) {
    if (bytes_.size() - at_ < width) return false;
    value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
    at_ += width;
    return true;
  }
  bool Bytes(std::uint64_t n, std::span<const std::uint8_t>& out) {
    if (bytes_.size() - at_ < n) return false;
    out = bytes_.subspan(at_, static_cast<std::size_t>(n));
    at_ += static_cast<std::size_t>(n);
    return true;
  }
  [[nodiscard]] bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace gamedb
