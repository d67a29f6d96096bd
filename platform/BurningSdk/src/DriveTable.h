// The drive table of the SDK: the installed unit backend's units, or the machine's optical drives and
// the pseudo-drives.
#pragma once

#include "BurnUnit.h"

#include "BurningSdk/Unit.h"
#include "BurningSdk/UnitBackend.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Velmora::BurningSdk::Detail {

// One line of the file named by VELMORA_BURN_DRIVES:
//   <letter> stdio:<path> <medium> <capacity bytes> [blank|appendable]
//   <letter> stdio:<path> <medium> empty
// medium one of dvd-r dvd+r dvd-rw dvd+rw dvd-ram dvd-r-dl dvd+r-dl dvd-rom cd-r: the disc in the
// drive, and the drive's kind (its unit type). "empty": a drive of that kind with no disc in it. The
// path may hold blanks. False for anything else (blank lines and lines starting with '#' included).
bool ParsePseudoDriveLine(std::string_view line, char& letter, PseudoDisc& disc);

// The machine's units: its optical drives by their drive-map letters, the pseudo-drives of the file
// named by VELMORA_BURN_DRIVES (a pseudo-drive's line takes its letter from a real drive) and, when
// offered, the "Disc image file" unit. In letter order, one per letter.
std::vector<std::unique_ptr<Unit>> MakeMachineUnits();

// The installed unit backend, or the machine's drives.
UnitBackend& CurrentBackend();

// The units the SDK opens with: those of the current backend.
std::vector<std::unique_ptr<Unit>> MakeDriveTable();

} // namespace Velmora::BurningSdk::Detail
