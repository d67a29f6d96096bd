// A fixed drive table in place of the machine's mount table.
#pragma once

#include "os/DriveMap.h"

#include <vector>

namespace Velmora::Os {

// Makes `*table` (not owned; read at every GetDrives, so a test may change it while installed) the
// machine's drives for the whole process; nullptr returns to the mount table.
void SetTestDriveTable(const std::vector<DriveEntry>* table);

} // namespace Velmora::Os
