// LSlideShowSetting: slide-show defaults.
#include "Utility/LSlideShowSetting.h"

#include "SettingsStore.h"
#include "Utility/LGuid.h"

#include "CoreKit/Exceptions.h"

namespace Velmora {

// Loads the slide-show defaults from the machine's SlideShow section, through one reader that the
// constructor binds to it. Each loader reports by its result whether the value was found and hands
// the value back through its argument.
const char16_t* const LSlideShowSetting::KEY_NAME_SOFTWARE = u"Software";

LSlideShowSetting::LSlideShowSetting() : m_reader(Detail::MachineSectionPath(u"SlideShow")) {}

bool LSlideShowSetting::LoadDefaultTransitionGuid(GUID& guid) const {
    LString text;
    bool found = m_reader.Load(LString(u"TransitionGuid"), text);
    LGuid value;
    // Text that SetGuid rejects becomes the cleared GUID instead of an exception. The result tells
    // only whether the text was found, so malformed text can still return true, and guid is
    // written in either case.
    try {
        value.SetGuid(text);
    } catch (const IllegalArgumentException&) {
        value.ClearGuid();
    }
    guid = value.GetGuid();
    return found;
}

bool LSlideShowSetting::LoadDefaultDurationTime(unsigned long* duration) const {
    // A null pointer gives false before anything is read.
    return duration != nullptr && m_reader.Load(LString(u"SlideShowDurationTime"), *duration);
}

bool LSlideShowSetting::LoadDefaultBGMFile(LString& path) const {
    return m_reader.Load(LString(u"SlideShowBgmFileFullPath"), path);
}

bool LSlideShowSetting::LoadDefaltBGMFolder(LString& path) const {
    return m_reader.Load(LString(u"SlideShowBgmFolder"), path);
}

bool LSlideShowSetting::LoadSampleStill01(LString& path) const {
    return m_reader.Load(LString(u"StillSample01"), path);
}

bool LSlideShowSetting::LoadSampleStill02(LString& path) const {
    return m_reader.Load(LString(u"StillSample02"), path);
}

} // namespace Velmora
