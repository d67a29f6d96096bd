// The picker's font set: normal, semibold, underlined and small fonts of one face and size, taken
// from strings 50002 (face) and 50003 (points) of the current resource module.
#pragma once

#include "Mfc/AfxGdi.h"
#include "UiRuntime/Text.h"

#include <memory>
#include <string>

namespace Velmora {

// Whether the system really gives `face` for a font asked of that face.
bool PKRIsFontFaceAvailable(const char16_t* face);

class PKRUIFonts {
public:
    // The process's set, made at the first call.
    static PKRUIFonts* GetInstance();

    // Makes the fonts from the current resource module's strings.
    PKRUIFonts();
    virtual ~PKRUIFonts();
    PKRUIFonts(const PKRUIFonts&) = delete;
    PKRUIFonts& operator=(const PKRUIFonts&) = delete;

    HFONT GetNormalFont() const { return m_normalFont; }
    HFONT GetBoldFont() const { return m_boldFont; }
    HFONT GetUnderlineFont() const { return m_underlineFont; }
    HFONT GetSmallFont() const { return m_smallFont; }
    const std::u16string& GetFaceName() const { return m_faceName; }
    int GetPointSize() const { return m_pointSize; }
    const LOGFONTW& GetLogFont() const { return m_logFont; }
    const LOGFONTW& GetSmallLogFont() const { return m_smallLogFont; }

private:
    CFont m_normalFont;
    CFont m_boldFont;
    CFont m_underlineFont;
    CFont m_smallFont;
    std::u16string m_faceName;
    LOGFONTW m_logFont{};
    int m_pointSize = 9;
    LOGFONTW m_smallLogFont{};
};

} // namespace Velmora
