// LWritingSetting: the disc writer chosen by the user and the project file written onto a disc.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class LFile;
class LString;

// Section General, user first. `DriveSetting` is the writer's index among the drives,
// `DriveLetterSetting` its drive letter as an index (0 = A). Caches are atomic; any thread may ask.
class UTILITY_API LWritingSetting {
public:
    static constexpr unsigned long INVALID_INDEX = 0xFFFFFFFF;
    static const char16_t* const PROJECT_FOLDER_NAME_ON_DVD; // "Reel"
    static const char16_t* const PROJECT_FILE_NAME_ON_DVD;   // "OnDisc.rlq"

    // Cached once; 0 when missing.
    static unsigned long GetDriveIndex();
    // Cached once found; INVALID_INDEX (read again next time) while missing.
    static unsigned long GetDriveLetter();
    // Saves both (the index first) and caches both; answers whether saving the letter succeeded.
    static bool SetDriveIndex(unsigned long driveIndex, unsigned long driveLetterIndex);
    // Caches both for this process only; true.
    static bool SetDriveIndexTemporary(unsigned long driveIndex, unsigned long driveLetterIndex);
    // A new LFile (the caller deletes it) on <DVD image folder>/Reel/OnDisc.rlq of the process
    // singleton, removed when its last copy goes; null when it cannot be made.
    static LFile* CreateProjectFileForDvd();
    // "<letter>:\Reel\OnDisc.rlq", the path on the disc in drive form (resolve it through the drive
    // map to reach the file).
    static void GetProjectFilePathOnDvd(char16_t driveLetter, LString& path);
    static bool IsReelcraftDisc() { return false; }
};

} // namespace Velmora
