// SPDX-License-Identifier: GPL-3.0-or-later
// FolderFiles: plain path arithmetic over another PlatformFiles, the same on
// every platform.
#include <filesystem>

#include "platform_files.h"
#include "utf8_path.h"

namespace gamedb {

namespace fs = std::filesystem;

namespace {

std::string Absolute(const std::string& folder) {
  if (folder.empty()) return folder;
  std::error_code error;
  const fs::path absolute = fs::absolute(PathFromUtf8(folder), error);
  return error ? folder : Utf8FromPath(absolute);
}

}  // namespace

FolderFiles::FolderFiles(const std::string& folder, PlatformFiles& files)
    : folder_(Absolute(folder)), files_(files) {}

std::string FolderFiles::In(const std::string& path) const {
  if (folder_.empty() || PathFromUtf8(path).is_absolute()) return path;
  return Utf8FromPath(PathFromUtf8(folder_) / PathFromUtf8(path));
}

}  // namespace gamedb
