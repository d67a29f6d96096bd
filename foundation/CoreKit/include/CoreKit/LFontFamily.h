// LFontFamily: the TrueType font families a window's device context can use.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "UiRuntime/Text.h"

#include <vector>

namespace Velmora {

class LString;
class LWindow;

// The names, in the order the enumeration reports them, each once. One thread at a time.
class COREKIT_API LFontFamily {
public:
    // Enumerates the families the caller's record selects (its character set and face name): only
    // TrueType fonts, no vertical ("@") variants, and a name equal (ignoring case) to one already
    // listed is not listed again. Throws OutOfMemoryException ("LFontFamily::LFontFamily") when the
    // list cannot grow; an InvalidWindowException of the window passes on.
    LFontFamily(const LWindow& window, LOGFONTW& font);
    LFontFamily(const LFontFamily&) = delete;
    LFontFamily& operator=(const LFontFamily&) = delete;
    ~LFontFamily();

    int GetCount() const;
    // Throws ArrayIndexOutOfBoundsException ("LFontFamily::GetFontName") at or past the count.
    const LString& GetFontName(unsigned index) const;

private:
    static int EnumFontFamExProc(const LOGFONTW* font, const TEXTMETRICW* metrics, uint32_t fontType, intptr_t data);

    std::vector<LString>* m_names;
};

} // namespace Velmora
