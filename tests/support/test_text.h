// SPDX-License-Identifier: GPL-3.0-or-later
// Raw texts for the fields of test records: runs of one byte, and texts cut
// or filled to a text field's 35 characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fixtures {

[[nodiscard]] inline std::string Nuls(std::size_t n) { return std::string(n, '\0'); }
[[nodiscard]] inline std::string Spaces(std::size_t n) { return std::string(n, ' '); }
// n letters, no space and no NUL among them.
[[nodiscard]] inline std::string Letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}

// `text` cut or filled with `fill` to 35 characters.
[[nodiscard]] inline std::string Filled(std::string_view text, char fill) {
  std::string raw(text);
  raw.resize(35, fill);
  return raw;
}
[[nodiscard]] inline std::string NulFilled(std::string_view text) { return Filled(text, '\0'); }
[[nodiscard]] inline std::string SpaceFilled(std::string_view text) { return Filled(text, ' '); }

}  // namespace fixtures
