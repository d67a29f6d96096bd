// Free and total space of the file system that holds a path, and its volume information.
#pragma once

#include "os/OsExport.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Velmora::Os {

struct DiskSpace {
    uint64_t freeBytes = 0;  // available to the calling user (statvfs f_bavail)
    uint64_t totalBytes = 0; // the file system's size
};

// The space of the file system of the nearest existing folder at or above `path` (a path that does not
// exist yet measures the disk it will be made on). Answers 0 or an errno value. Asks the installed
// disk-space probe, statvfs when none is installed. Thread-safe.
OS_API int GetDiskSpace(std::u16string_view path, DiskSpace& space);

// What measures a folder's disk for GetDiskSpace: statvfs, or one installed in its place (a probe that
// reports a full disk, or the space of another machine). Called from any thread.
class OS_API DiskSpaceProbe {
public:
    virtual ~DiskSpaceProbe();
    // `folder` is the nearest existing folder (UTF-16, as found by GetDiskSpace). Answers 0 or an
    // errno value.
    virtual int Query(const std::u16string& folder, DiskSpace& space) = 0;
};

// Installs `probe` (not owned, outliving its installation) for the whole process; nullptr returns to
// statvfs.
OS_API void SetDiskSpaceProbe(DiskSpaceProbe* probe);

struct VolumeInfo {
    std::u16string fileSystemName; // upper case, as Win32 names them: "NTFS", "FAT32", "EXT4", "TMPFS", ...
    std::u16string mountPoint;     // the folder the file system is mounted on
    uint64_t device = 0;
};

// The volume that holds the nearest existing folder at or above `path`, from the mount table
// (/proc/self/mountinfo), or from the installed volume probe. Answers 0 or an errno value (ENOENT
// when no mount matches).
OS_API int GetVolumeInfo(std::u16string_view path, VolumeInfo& volume);

// What names a folder's volume for GetVolumeInfo in place of the mount table (an NTFS or FAT volume
// that this machine has not mounted). Called from any thread.
class OS_API VolumeInfoProbe {
public:
    virtual ~VolumeInfoProbe();
    // `folder` is the nearest existing folder (UTF-16). Answers 0 or an errno value.
    virtual int Query(const std::u16string& folder, VolumeInfo& volume) = 0;
};

// Installs `probe` (not owned, outliving its installation) for the whole process; nullptr returns to
// the mount table.
OS_API void SetVolumeInfoProbe(VolumeInfoProbe* probe);

} // namespace Velmora::Os
