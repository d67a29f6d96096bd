// The free space and the sector size of a path's volume.
#include "FilterGraph/VolumeSpace.h"

#include "os/DiskSpace.h"
#include "os/Path.h"

#include <atomic>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace Velmora {

namespace {

// Null means the file system itself is asked; a probe that is set answers the sector size queries
// in its place. Nothing here deletes it.
std::atomic<SectorSizeProbe*> g_sectorSizeProbe{nullptr};

// The path itself or the nearest folder above it that exists.
std::string NearestExisting(std::string path) {
    struct stat info {};
    // Climbs one folder a turn: with only "/a" there, "/a/b/c.dv" becomes "/a/b", then "/a".
    while (!path.empty() && stat(path.c_str(), &info) != 0) {
        const size_t slash = path.find_last_of('/');
        if (slash == std::string::npos) {
            return ".";
        }
        // A slash at index 0 is kept, so "/x" becomes "/" and not an empty path.
        path.resize(slash == 0 ? 1 : slash);
    }
    return path.empty() ? std::string(".") : path;
}

} // namespace

bool GetVolumeFreeBytes(const std::u16string& path, uint64_t& freeBytes) {
    Os::DiskSpace space;
    if (Os::GetDiskSpace(path, space) != 0) {
        return false;
    }
    freeBytes = space.freeBytes;
    return true;
}

bool GetVolumeSectorSize(const std::u16string& path, DWORD& bytesPerSector) {
    if (SectorSizeProbe* probe = g_sectorSizeProbe.load(); probe != nullptr) {
        return probe->Query(path, bytesPerSector);
    }
    // statvfs needs a path that exists, while the file asked about may not have been made yet. On
    // failure bytesPerSector keeps its old value.
    struct statvfs info {};
    if (path.empty() || statvfs(NearestExisting(Os::ToNativePath(path)).c_str(), &info) != 0 ||
        info.f_bsize == 0) {
        return false;
    }
    bytesPerSector = static_cast<DWORD>(info.f_bsize);
    return true;
}

SectorSizeProbe::~SectorSizeProbe() = default;

void SetSectorSizeProbe(SectorSizeProbe* probe) {
    g_sectorSizeProbe.store(probe);
}

} // namespace Velmora
