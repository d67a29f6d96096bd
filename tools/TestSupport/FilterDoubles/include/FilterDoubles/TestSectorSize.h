// A sector size the test chooses for every volume, in place of the file systems' block sizes.
#pragma once

#include "os/Win32Types.h"

namespace Velmora {

// Every volume reports `bytesPerSector` from now on, for the whole process; 0 returns to the file
// systems' block sizes.
void SetTestSectorSize(DWORD bytesPerSector);

} // namespace Velmora
