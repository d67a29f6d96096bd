// Keeping pictures for a person to look at.
#include "TestSupport/KeptFiles.h"

#include <cstdlib>
#include <filesystem>

namespace TestSupport {

// Does nothing unless VELMORA_KEEP_SNAPSHOTS names a folder; a set but empty value counts as
// unset. A kept file of the same name is replaced, and file errors are dropped.
void KeepForViewing(const std::string& path) {
    const char* folder = std::getenv("VELMORA_KEEP_SNAPSHOTS");
    if (!folder || !*folder) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::copy_file(path, std::filesystem::path(folder) / std::filesystem::path(path).filename(),
                               std::filesystem::copy_options::overwrite_existing, ignored);
}

} // namespace TestSupport
