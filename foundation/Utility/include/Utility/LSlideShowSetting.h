// LSlideShowSetting: the installer's slide-show defaults (transition, duration, music, sample stills).
#pragma once

#include "Utility/UtilityExport.h"

#include "CoreKit/LRegistryLoader.h"

namespace Velmora {

class LString;
struct GUID;

// Machine only, section SlideShow. Every operation answers whether the value was found. Never throws.
class UTILITY_API LSlideShowSetting {
public:
    static const char16_t* const KEY_NAME_SOFTWARE; // "Software"

    LSlideShowSetting();

    // `TransitionGuid` as a GUID; a missing or malformed text gives the null GUID (the answer tells
    // only whether the text was found).
    bool LoadDefaultTransitionGuid(GUID& guid) const;
    bool LoadDefaultDurationTime(unsigned long* duration) const; // `SlideShowDurationTime`
    bool LoadDefaultBGMFile(LString& path) const;                // `SlideShowBgmFileFullPath`
    bool LoadDefaltBGMFolder(LString& path) const;               // `SlideShowBgmFolder`
    bool LoadSampleStill01(LString& path) const;                 // `StillSample01`
    bool LoadSampleStill02(LString& path) const;                 // `StillSample02`

private:
    LRegistryLoader m_reader;
};

} // namespace Velmora
