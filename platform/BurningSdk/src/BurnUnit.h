// Drives written through libburn: the machine's optical drives and "stdio:" image files.
#pragma once

#include "BurningSdk/Unit.h"

#include <memory>
#include <string>

namespace Velmora::BurningSdk::Detail {

// A "stdio:" pseudo-drive: an image file that stands for the disc, with the medium it plays. The drive
// is of that medium's kind; an empty one holds no disc.
struct PseudoDisc {
    std::string path; // the image file
    uint32_t mediumCode = 0;
    uint64_t capacityBytes = 0;
    bool appendable = false; // else blank
    bool empty = false;      // no disc in the drive
};

// Makes libburn ready for the process (once); false when it cannot be.
bool LibburnReady();

// A drive that libburn writes. A pseudo-drive's disc is its image file: a write goes into a new file
// beside it that replaces it only when the whole image was written, so a failed or aborted write never
// leaves a partial image under the disc's name.
std::unique_ptr<Unit> MakePseudoUnit(char letter, const PseudoDisc& disc);
// The "Disc image file" unit (BurningSdk/DiscImageFile.h): its disc is blank before every write, and
// the file a write makes is the path set at that moment.
std::unique_ptr<Unit> MakeDiscImageUnit(char letter);
std::unique_ptr<Unit> MakeOpticalUnit(char letter, const std::string& device, const std::string& identification);

// The optical drives libburn finds: device path and "VENDOR PRODUCT REV".
struct FoundDrive {
    std::string device;
    std::string identification;
};
std::vector<FoundDrive> ScanOpticalDrives();

} // namespace Velmora::BurningSdk::Detail
