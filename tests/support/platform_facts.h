// What tests expect of the platform under them, where Windows and POSIX
// differ by design rather than by fault. One file per platform answers.
#pragma once

#include <string>

namespace fixtures {

// Whether the file system sees "TMDATA.DB1" and "tmdata.db1" as one name.
[[nodiscard]] bool NamesAreCaseBlind();

// The platform's own text when a folder stands where a file is opened.
[[nodiscard]] std::string FolderInPlaceOfFileText();

}  // namespace fixtures
