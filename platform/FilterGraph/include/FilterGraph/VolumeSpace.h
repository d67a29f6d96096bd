// The free space and the sector size of the volume that holds a path, as the file-writing filters ask
// GetDiskFreeSpaceEx and GetDiskFreeSpace for them: over the os layer's disk space (and its test
// probe), and with a test hook for the sector size.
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
// writes are multiples of), or the test's size while one is set. False when the volume cannot be asked.
FILTERGRAPH_API bool GetVolumeSectorSize(const std::u16string& path, DWORD& bytesPerSector);

// Sets the sector size every volume reports, for the whole process; 0 returns to the file systems'.
FILTERGRAPH_API void SetTestSectorSize(DWORD bytesPerSector);

} // namespace Velmora
