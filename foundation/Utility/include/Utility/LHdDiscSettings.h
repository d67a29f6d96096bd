// LHdDiscSettings: the values of HD data discs (VIDEO_TS image, data files, debug switches).
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class LString;

// Section HDDisc, user first; every call reads the registry. Holds no data.
class UTILITY_API LHdDiscSettings {
public:
    static constexpr unsigned long CREATE_VIDEO_TS = 1;

    LHdDiscSettings() = default;
    LHdDiscSettings(const LHdDiscSettings&) = default;
    LHdDiscSettings& operator=(const LHdDiscSettings&) = default;
    virtual ~LHdDiscSettings();

    // Saves `CreateVideoTS` 0 or 1; answers whether saving succeeded.
    bool SetWrittingVIDEO_TS(bool write);
    bool IsWrittingVIDEO_TS() const { return false; }
    // `HDDiscDataPath` + "/HDVideoImage" + "/NTSC" or "/PAL" by the process video system; false (the
    // out value unchanged) when the value is missing or no video system is chosen.
    bool GetVIDEO_TSPath(LString& path) const;
    // `HDDiscDataPath` + "/KovoMpeg2tsSplitterInst"; false (unchanged) when missing.
    bool GetTSSplitterInstallerPath(LString& path) const;
    // `HDDiscDataPath` + "/ReadMe.htm"; false (unchanged) when missing.
    bool GetReadMe_txtPath(LString& path) const;
    // True unless `WithoutFileCopierProcess` is present and exactly 1.
    bool IsProcPassFileCopierForDebug() const;
    // `DevidesInsertedMediaCapacityVirtually`; 0 when missing.
    int GetVirtualInsertedMediaCapacityTimesForDebug() const;
};

} // namespace Velmora
