// LDriveLetterToDcimFileList: the JPEG pictures of a camera card.
#pragma once

#include "CoreKit/LFileList.h"
#include "Utility/UtilityExport.h"

namespace Velmora {

class LString;

class UTILITY_API LDriveLetterToDcimFileList {
public:
    // The files named ".jpg" or ".jpeg" (any case) in the sub-folders of `drive`'s "\DCIM" folder, in
    // listing order; the drive ("E:") is found through the drive map. Files directly in DCIM are not
    // listed; a drive or folder that is missing gives an empty list.
    static LFileList GetDcimFileList(const LString& drive);
};

} // namespace Velmora
