// Staging names, their reclaim and the whole replacement of a result.
#include "OutputStaging.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace OutputStaging {

namespace fs = std::filesystem;

std::string StagingName(const char* target) {
    return std::string(".") + target + ".partial-" + std::to_string(getpid());
}

void ReclaimStaging(const fs::path& out, const std::vector<std::string>& names) {
    std::error_code error;
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(out, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        for (const std::string& staged : names) {
            if (!staged.empty() && staged.front() == '.' && staged.find('/') == std::string::npos &&
                name.compare(0, staged.size(), staged) == 0) {
                doomed.push_back(it->path());
            }
        }
    }
    for (const fs::path& path : doomed) {
        fs::remove_all(path, error);
    }
}

bool ReplaceWhole(const fs::path& staged, const fs::path& target) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(target, error))) {
        fs::rename(staged, target, error);
        return !error;
    }
    if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(staged, error); // the earlier folder, now under the staging name
        return true;
    }
    // No exchange on this file system: the earlier folder steps aside under a name that starts with
    // the staging name (reclaimed with it should the run die here) until the new one is in place.
    const fs::path aside = fs::path(staged).concat(".earlier");
    fs::rename(target, aside, error);
    if (error) {
        return false;
    }
    fs::rename(staged, target, error);
    if (error) {
        std::error_code ignored;
        fs::rename(aside, target, ignored);
        return false;
    }
    fs::remove_all(aside, error);
    return true;
}

} // namespace OutputStaging
