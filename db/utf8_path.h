// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for names of files and folders: the layer holds them as UTF-8
// in a std::string on every platform, and a std::filesystem::path is made
// from one, or read back into one, only here. (On Windows, path(std::string)
// would take the bytes in the C library's code page, one by one, and mangle
// every non-ASCII name.) On POSIX both are the bytes as they are.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace gamedb {

[[nodiscard]] std::filesystem::path PathFromUtf8(std::string_view utf8);
[[nodiscard]] std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace gamedb
