// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed-width text fields of the game's files: their read forms, their write
// form and the one comparison every matching rule is built from.
//
// A text is a std::string of 8-bit characters; nothing here converts a code
// page. Only NUL (0) and the space (32) mean anything to these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gamedb {

// The text trimmed of spaces at both ends, then NUL characters appended until
// it is at least `width` long. A longer trimmed text comes back unchanged.
[[nodiscard]] std::string NulPadded(std::string_view text, std::size_t width);

// Stores the first field.size() characters of NulPadded(text, field.size())
// into the field.
void PutText(std::span<std::uint8_t> field, std::string_view text);

// The raw value up to, not including, its first NUL; all of it without a NUL.
[[nodiscard]] std::string VisibleText(std::string_view raw);

// VisibleText without spaces at either end.
[[nodiscard]] std::string CleanText(std::string_view raw);

// The text cut to `width` characters, or filled with spaces up to it.
[[nodiscard]] std::string SpacePadded(std::string_view text, std::size_t width);

// The first n characters of a and of b are equal; a text shorter than n
// takes part whole, so it equals only a text of its own length.
[[nodiscard]] bool PrefixEqual(std::string_view a, std::string_view b, std::size_t n);

// Spaces removed at both ends (space only: NUL, tab and others stay).
[[nodiscard]] std::string TrimSpaces(std::string_view text);

}  // namespace gamedb
