#include "platform_facts.h"

#include <cerrno>

#include "platform_files.h"

namespace fixtures {

bool NamesAreCaseBlind() { return false; }

std::string FolderInPlaceOfFileText() { return gamedb::PlatformErrorText(EISDIR); }

}  // namespace fixtures
