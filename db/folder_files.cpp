// SPDX-License-Identifier: GPL-3.0-or-later
// FolderFiles: plain path arithmetic over another PlatformFiles, the same on
// every platform.
#include <filesystem>

#include "platform_files.h"

namespace gamedb {

namespace fs = std::filesystem;

namespace {

std::string Absolute(const std::string& folder) {
  if (folder.empty()) return folder;
  std::error_code error;
  const fs::path absolute = fs::absolute(folder, error);
  return error ? folder : absolute.string();
}

}  // namespace

FolderFiles::FolderFiles(const std::string& folder, PlatformFiles& files)
    : folder_(Absolute(folder)), files_(files) {}

std::string FolderFiles::In(const std::string& path) const {
  if (folder_.empty() || fs::path(path).is_absolute()) return path;
  return (fs::path(folder_) / path).string();
}

}  // namespace gamedb
