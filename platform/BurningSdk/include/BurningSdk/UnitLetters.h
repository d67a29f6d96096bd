// The drive letters the burning SDK can reach, for callers that list its units.
#pragma once

#include "BurningSdk/BurningSdk.h"

#include <string>
#include <vector>

namespace Velmora::BurningSdk {

// The letters of the SDK's units in letter order: the machine's optical drives that libburn finds,
// the lines of the file named by VELMORA_BURN_DRIVES, or the units of the installed unit backend alone.
BURNINGSDK_API std::vector<char> GetUnitLetters();

// Where the unit of `letter` is while the SDK is open: the device path of an optical drive,
// "stdio:<file>" of a pseudo-drive; "" for a unit that stands for no device, an unknown letter or a
// closed SDK.
BURNINGSDK_API std::string GetUnitAddress(char letter);

} // namespace Velmora::BurningSdk
