// LEasyrunImportSettings: what the one-touch import creates and which drive it takes stills from.
#pragma once

#include "Utility/UtilityExport.h"

#include "CoreKit/LString.h"

namespace Velmora {

// Section Easyrun, user first; every call reads the registry.
class UTILITY_API LEasyrunImportSettings {
public:
    static constexpr unsigned long NOT_CREATE_CONTENTS = 0;
    static constexpr unsigned long CREATE_CONTENTS = 1;

    // `CreateVideo`: true when 1, also when missing.
    static bool GetCreatingVideoContentes();
    static void SetCreatingVideoContents(bool create);
    // `CreateStill`: true when 1; false when missing.
    static bool GetCreatingStillContentes();
    static void SetCreatingStillContents(bool create);
    // `StillDriveLetter`: the stored text; "M" when missing.
    static LString GetStillDriveLetter();
    static void SetStillDriveLetter(const LString& letter);
};

} // namespace Velmora
