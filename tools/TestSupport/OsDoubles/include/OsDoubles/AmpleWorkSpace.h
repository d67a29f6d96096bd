// A work folder that reports at least the space the program asks before a preview or a disc (6 GB,
// 12 GB for a large disc): the discs that tours and end-to-end tests make are a few hundred megabytes,
// and the machines they run on (a build machine with two build trees) may have less free than that.
// The real free space is reported when it is more; every file is still written to the real disk.
#pragma once

#include "os/DiskSpace.h"
#include "os/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/statvfs.h>

namespace Velmora::Os {

class AmpleWorkSpace final : public DiskSpaceProbe {
public:
    static constexpr uint64_t kAtLeast = 64ULL * 1024 * 1024 * 1024;

    int Query(const std::u16string& folder, DiskSpace& space) override {
        struct statvfs info {};
        if (statvfs(ToNativePath(folder).c_str(), &info) != 0) {
            return errno;
        }
        space.freeBytes = std::max<uint64_t>(static_cast<uint64_t>(info.f_bavail) * info.f_frsize, kAtLeast);
        space.totalBytes = std::max<uint64_t>(static_cast<uint64_t>(info.f_blocks) * info.f_frsize, 2 * kAtLeast);
        return 0;
    }
};

// Installs the probe for the whole process (once; it lives as long as the process).
inline void UseAmpleWorkSpace() {
    static AmpleWorkSpace probe;
    SetDiskSpaceProbe(&probe);
}

} // namespace Velmora::Os
