// SPDX-License-Identifier: GPL-3.0-or-later
#include "utf8_path.h"

namespace gamedb {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  // char8_t tells the library the bytes are UTF-8.
  return {std::u8string(utf8.begin(), utf8.end())};
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

}  // namespace gamedb
