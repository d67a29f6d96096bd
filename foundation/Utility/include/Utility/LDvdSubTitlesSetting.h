// LDvdSubTitlesSetting: the look of movie subtitles on a disc and whether they are shown.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class LString;

// Section DvdAttributes, user first. Several value names begin with a backslash, which belongs to the
// name. Number caches are atomic and string caches locked, so any thread may ask; a string getter's
// reference stays valid and unchanged for the process.
class UTILITY_API LDvdSubTitlesSetting {
public:
    // `SubTitlesFontSize`: cached when non-zero; 24 when missing (not cached).
    static unsigned long GetFontSize();
    // `SubTitlesSingleByteFontFace` / "\SubTitlesMultiByteFontFace": read while empty; empty when missing.
    static const LString& GetSingleByteFontFace();
    static const LString& GetMultiByteFontFace();
    // "\SubtitlesFontStyle", cached once: the three style bits (value & 7); 0 when missing.
    static unsigned long GetFontStyle();
    // "\SubTitlesFontColor", cached once found; 0xFFFFFFFF while missing.
    static unsigned long GetFontColor();
    // The edge colour: read from "\SubTitlesFontColor" as well (so it equals the font colour), with
    // its own cache.
    static unsigned long GetEdgeColor();
    // "\SubTitlesIntervalTime" (ms): cached when non-zero; 60000 when missing (not cached).
    static unsigned long GetIntervalTime();
    // `NoNeedSubtitlesForMovie`, read on every call: false when present and non-zero.
    static bool ShouldDisplayMovieSubtitle();
    // Saves 0 when showing, 1 when not.
    static void SetDisplayMovieSubtitle(bool show);
};

} // namespace Velmora
