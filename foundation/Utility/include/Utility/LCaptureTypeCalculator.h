// LCaptureTypeCalculator: whether the disks can take a capture of a given length, and in which way.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class LHardDiskCapacityList;

// The answer of the capture-type calculators.
enum CAPTURE_TYPE {
    CAPTURE_TYPE_ENOUGH = 0,          // fits, keeping the whole intermediate material
    CAPTURE_TYPE_REDUCED_RESERVE = 1, // fits only with the reduced reserve in the temporary folder
    CAPTURE_TYPE_DIRECT_MPEG = 2,     // direct MPEG recording fits
    CAPTURE_TYPE_SHORTAGE = 3,        // not enough disk space; the shortages are in the list
};

// Asks the free space (megabytes) of the process singleton's temporary and work-and-capture folders;
// the folders are on one drive when the drive map gives them the same letter. DV or MPEG rules by
// LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenAutomaticMode. Shortages are appended to the
// list (needed megabytes). A SystemApiErrorException of a free-space query propagates, with the
// records added so far left in the list.
class UTILITY_API LCaptureTypeCalculator {
public:
    static CAPTURE_TYPE GetCaptureType(unsigned long ms, LHardDiskCapacityList& list);
};

} // namespace Velmora
