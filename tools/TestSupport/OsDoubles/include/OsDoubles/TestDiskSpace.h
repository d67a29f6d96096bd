// A test's disk-space probe in place of statvfs, for instance one that reports a full disk.
#pragma once

#include "os/DiskSpace.h"

namespace Velmora::Os {

// Installs `probe` (not owned) for the whole process; nullptr returns to statvfs.
inline void SetTestDiskSpaceProbe(DiskSpaceProbe* probe) {
    SetDiskSpaceProbe(probe);
}

} // namespace Velmora::Os
