// SPDX-License-Identifier: GPL-3.0-or-later
// Positions in a database file and records in memory.
//
// A position is a 1-based byte number, as the game's layout counts; an offset
// is 0-based. Position is a type of its own so that the two never mix; the
// only conversion is ByteOffset.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "text_forms.h"

namespace gamedb {

struct Position {
  std::int32_t value = 0;
  friend constexpr auto operator<=>(Position, Position) = default;
};

[[nodiscard]] constexpr std::int64_t ByteOffset(Position p) { return std::int64_t{p.value} - 1; }

// Record `index` (0-based) of a file whose records start at `first`.
[[nodiscard]] constexpr Position RecordPosition(Position first, std::int32_t recordSize,
                                                std::int32_t index) {
  return Position{first.value + recordSize * index};
}

// A text field of a record: where it starts and how wide it is.
struct TextField {
  std::size_t offset;
  std::size_t width;
};

// A record is its bytes. Reading a field never converts it; a text field is
// written only through PutText, a byte only as a number, so every byte that
// an operation does not change is written back as it was read.
template <std::size_t N>
struct FixedRecord {
  static constexpr std::size_t Size = N;
  std::array<std::uint8_t, N> bytes{};

  // The raw value of a text field: all its characters.
  [[nodiscard]] std::string Raw(TextField f) const { return std::string(RawView(f)); }
  // The same characters in place, for the comparisons a scan makes at every
  // record; valid while the record is.
  [[nodiscard]] std::string_view RawView(TextField f) const {
    return std::string_view(reinterpret_cast<const char*>(bytes.data() + f.offset), f.width);
  }
  [[nodiscard]] std::uint8_t Byte(std::size_t offset) const { return bytes[offset]; }
  void SetByte(std::size_t offset, std::uint8_t value) { bytes[offset] = value; }
  // A little-endian signed 16-bit integer.
  [[nodiscard]] std::int16_t Word(std::size_t offset) const {
    return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  }
  void Put(TextField f, std::string_view text) {
    PutText(std::span<std::uint8_t>(bytes.data() + f.offset, f.width), text);
  }
  friend bool operator==(const FixedRecord&, const FixedRecord&) = default;
};

}  // namespace gamedb
