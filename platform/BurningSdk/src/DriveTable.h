// The drive table of the SDK: the simulation, or the machine's optical drives and the pseudo-drives.
#pragma once

#include "BurnUnit.h"
#include "Unit.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Velmora::BurningSdk::Detail {

// One line of the file named by VELMORA_BURN_DRIVES:
//   <letter> stdio:<path> <medium> <capacity bytes> [blank|appendable]
// medium one of dvd-r dvd+r dvd-rw dvd+rw dvd-ram dvd-r-dl dvd+r-dl dvd-rom cd-r. The path may hold
// blanks. False for anything else (blank lines and lines starting with '#' included).
bool ParsePseudoDriveLine(std::string_view line, char& letter, PseudoDisc& disc);

// The units the SDK opens with, in letter order, one per letter.
std::vector<std::unique_ptr<Unit>> MakeDriveTable();

} // namespace Velmora::BurningSdk::Detail
