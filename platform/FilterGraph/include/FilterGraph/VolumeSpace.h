// The free space and the sector size of the volume that holds a path, as the file-writing filters ask
// GetDiskFreeSpaceEx and GetDiskFreeSpace for them: over the os layer's disk space (and its probe),
// and the file system's block size (or an installed probe's).
#pragma once

#include "FilterGraph/FilterGraphExport.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <string>

namespace Velmora {

// The bytes available to the caller on the volume of `path` (a path that does not exist yet measures
// the disk it will be made on). False when the volume cannot be asked.
FILTERGRAPH_API bool GetVolumeFreeBytes(const std::u16string& path, uint64_t& freeBytes);

// The bytes per sector of the volume of `path`: the file system's block size (the size its unbuffered
// writes are multiples of), or the installed probe's answer. False when the volume cannot be asked.
FILTERGRAPH_API bool GetVolumeSectorSize(const std::u16string& path, DWORD& bytesPerSector);

// What measures a volume's sector size for GetVolumeSectorSize in place of statvfs (the sectors of a
// disk of another kind). Called from any thread.
class FILTERGRAPH_API SectorSizeProbe {
public:
    virtual ~SectorSizeProbe();
    // Answers the bytes per sector of the volume of `path`, or false when it cannot be asked.
    virtual bool Query(const std::u16string& path, DWORD& bytesPerSector) = 0;
};

// Installs `probe` (not owned, outliving its installation) for the whole process; nullptr returns to
// the file systems' block sizes.
FILTERGRAPH_API void SetSectorSizeProbe(SectorSizeProbe* probe);

} // namespace Velmora
