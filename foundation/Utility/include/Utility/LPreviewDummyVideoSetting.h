// LPreviewDummyVideoSetting: the dummy movie files that stand in for movies while a disc is previewed.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class LFile;
class LString;

// Section Preview, user first: `PreviewFolderPath` and one file name per kind. A file is looked up
// until found, then kept for the process (an LFile on folder + "/" + name, which creates the file
// when missing). Getters return a null file while the registry names none and try again on the next
// call. Thread-safe: a returned reference never changes afterwards.
class UTILITY_API LPreviewDummyVideoSetting {
public:
    // `NormalNtsc` when `ntsc`, else `NormalPal`.
    static const LFile& GetFullD1DummyFile(bool ntsc);
    // For the saved video mode (NTSC unless it is PAL).
    static const LFile& GetNormalDummyFile();
    static const LFile& GetWideDummyFile(); // `WidePal` / `WideNtsc`
    static const LFile& GetMpeg1File();     // `Mpeg1Pal` / `Mpeg1Ntsc`
    // `HalfD1Ntsc` when `ntsc`, else `HalfD1Pal`.
    static const LFile& GetHalfD1DummyFile(bool ntsc);

private:
    enum Kind {
        NORMAL_NTSC,
        NORMAL_PAL,
        WIDE_NTSC,
        WIDE_PAL,
        HALF_D1_NTSC,
        HALF_D1_PAL,
        MPEG1_NTSC,
        MPEG1_PAL
    };

    static const LFile& loadLFileFromRegistry(Kind kind);
    static bool getPreviewDummyFolderPath(LString& path);
    static bool isCurrentSystemNtsc();
};

} // namespace Velmora
