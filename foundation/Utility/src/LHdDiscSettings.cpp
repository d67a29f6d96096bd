// LHdDiscSettings: HD data-disc values.
#include "Utility/LHdDiscSettings.h"

#include "SettingsStore.h"
#include "Utility/LVideoTime.h"

namespace Velmora {
namespace {

constexpr const char16_t* SECTION = u"HDDisc";
constexpr const char16_t* DATA_PATH = u"HDDiscDataPath";

// The data path + `tail`; false (the out value unchanged) when the data path is missing.
bool DataPathWith(const char16_t* tail, LString& path) {
    LString folder;
    if (!Detail::LoadUserValue(SECTION, DATA_PATH, folder)) {
        return false;
    }
    // No separator is added here, so each tail has to bring its leading slash.
    folder.Append(tail);
    path = folder;
    return true;
}

} // namespace

LHdDiscSettings::~LHdDiscSettings() = default;

bool LHdDiscSettings::SetWrittingVIDEO_TS(bool write) {
    // The suffix makes the argument an unsigned long, the type in which this class also loads its
    // numbers.
    return Detail::SaveUserValue(SECTION, u"CreateVideoTS", write ? 1UL : 0UL);
}

bool LHdDiscSettings::GetVIDEO_TSPath(LString& path) const {
    VIDEO_SYSTEM system = LVideoTime::GetVideoSystem();
    if (system == VS_NTSC) {
        return DataPathWith(u"/HDVideoImage/NTSC", path);
    }
    if (system == VS_PAL) {
        return DataPathWith(u"/HDVideoImage/PAL", path);
    }
    // With a video system other than NTSC or PAL there is no folder to name; path is left
    // unchanged.
    return false;
}

bool LHdDiscSettings::GetTSSplitterInstallerPath(LString& path) const {
    return DataPathWith(u"/KovoMpeg2tsSplitterInst", path);
}

bool LHdDiscSettings::GetReadMe_txtPath(LString& path) const {
    // The file has the extension .htm, although the method's name says txt.
    return DataPathWith(u"/ReadMe.htm", path);
}

bool LHdDiscSettings::IsProcPassFileCopierForDebug() const {
    unsigned long value = 0;
    // Only a stored 1 turns the result to false. A missing value, or any other number, gives true.
    return !(Detail::LoadUserValue(SECTION, u"WithoutFileCopierProcess", value) && value == 1);
}

int LHdDiscSettings::GetVirtualInsertedMediaCapacityTimesForDebug() const {
    unsigned long value = 0;
    // A missing value and a stored 0 both give 0, so the caller cannot tell them apart.
    return Detail::LoadUserValue(SECTION, u"DevidesInsertedMediaCapacityVirtually", value)
               ? static_cast<int>(value)
               : 0;
}

} // namespace Velmora
