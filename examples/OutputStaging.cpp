// Staging names, their reclaim and the whole replacement of a result.
#include "OutputStaging.h"

#include "os/File.h"
#include "os/Path.h"

#include <unistd.h>

namespace OutputStaging {

namespace fs = std::filesystem;

std::string StagingName(const char* target) {
    // For the target "disc" in process 4242 this gives ".disc.partial-4242", so two runs at once
    // do not share a name.
    return std::string(".") + target + ".partial-" + std::to_string(getpid());
}

void ReclaimStaging(const fs::path& out, const std::vector<std::string>& names) {
    std::error_code error;
    std::vector<fs::path> doomed;
    // The error code form does not throw: a folder that cannot be read ends the loop.
    for (fs::directory_iterator it(out, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        for (const std::string& staged : names) {
            // An empty name would match every entry as a prefix, so it is passed over.
            if (!staged.empty() && staged.front() == '.' && staged.find('/') == std::string::npos &&
                name.compare(0, staged.size(), staged) == 0) {
                doomed.push_back(it->path());
            }
        }
    }
    // Removed after the listing, so the folder does not change under its iterator.
    for (const fs::path& path : doomed) {
        fs::remove_all(path, error);
    }
}

bool ReplaceWhole(const fs::path& staged, const fs::path& target) {
    return Velmora::Os::ReplaceWhole(Velmora::Os::FromNativePath(staged.string()),
                                     Velmora::Os::FromNativePath(target.string())) == 0;
}

} // namespace OutputStaging
