#include "platform_facts.h"

#include <windows.h>

#include "platform_files.h"

namespace fixtures {

bool NamesAreCaseBlind() { return true; }

// CreateFileW refuses a folder before any size check of ours could.
std::string FolderInPlaceOfFileText() {
  return gamedb::PlatformErrorText(-static_cast<int>(ERROR_ACCESS_DENIED));
}

}  // namespace fixtures
