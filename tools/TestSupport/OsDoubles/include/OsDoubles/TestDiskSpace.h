// A test's disk-space probe in place of statvfs, for instance one that reports a full disk, and its
// volume probe in place of the mount table (a folder on NTFS).
#pragma once

#include "os/DiskSpace.h"

namespace Velmora::Os {

// Installs `probe` (not owned) for the whole process; nullptr returns to statvfs.
inline void SetTestDiskSpaceProbe(DiskSpaceProbe* probe) {
    SetDiskSpaceProbe(probe);
}

// Installs `probe` (not owned) for the whole process; nullptr returns to the mount table.
inline void SetTestVolumeInfoProbe(VolumeInfoProbe* probe) {
    SetVolumeInfoProbe(probe);
}

} // namespace Velmora::Os
