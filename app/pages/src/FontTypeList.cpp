// The font families of the text dialogs.
#include "ReelcraftPages/FontTypeList.h"

#include "ReelcraftShell/ShellNames.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"

#include <algorithm>
#include <exception>

namespace Velmora {
namespace {
// Collects the installed TrueType family names and fills two combo boxes from them, one multi-byte
// and one single-byte. The GDI callbacks pass each font to AddReported, which filters it into
// m_families; Enumerate then has the list sorted. The multi-byte combo has to be filled first,
// because FillSingleByteCombo leaves out the names kept in m_multiByteFaces.
// EnumerateSingleByteFonts comes between the two, replacing the list they share.
int ReportFamily(const LOGFONTW* font, const TEXTMETRICW*, uint32_t fontType, intptr_t data, bool multiByte) {
    reinterpret_cast<FontTypeList*>(data)->AddReported(*font, fontType, multiByte);
    // Nonzero keeps GDI enumerating, so a font that AddReported drops does not end the run.
    return 1;
}
int ReportMultiByte(const LOGFONTW* font, const TEXTMETRICW* metrics, uint32_t fontType, intptr_t data) {
    return ReportFamily(font, metrics, fontType, data, true);
}
int ReportSingleByte(const LOGFONTW* font, const TEXTMETRICW* metrics, uint32_t fontType, intptr_t data) {
    return ReportFamily(font, metrics, fontType, data, false);
}

bool SameNoCase(const std::u16string& a, const std::u16string& b) {
    return CString(a).CompareNoCase(b.c_str()) == 0;
}
} // namespace

bool FontTypeList::IsJapaneseMode() {
    try {
        unsigned long value = 0;
        // A value that is absent or zero gives false, as does an exception from the registry.
        return LRegistry(LString(Reelcraft::kGeneralKey)).Load(LString(u"IsJapanese"), value) && value != 0;
    } catch (const std::exception&) {
        return false;
    }
}

void FontTypeList::AddReported(const LOGFONTW& font, uint32_t fontType, bool multiByte) {
    if (fontType != TRUETYPE_FONTTYPE) {
        return;
    }
    const std::u16string name(font.lfFaceName);
    if (name.empty() || name.front() == u'$') {
        return;
    }
    if (multiByte) {
        if (font.lfCharSet != SHIFTJIS_CHARSET) {
            return;
        }
    } else if (name.front() == u'@' || font.lfCharSet == DEFAULT_CHARSET ||
               font.lfCharSet == SYMBOL_CHARSET || font.lfCharSet == GB2312_CHARSET) {
        return;
    }
    // GDI reports a family once for each character set it supports, so the same name can arrive
    // several times.
    if (std::find(m_families.begin(), m_families.end(), name) == m_families.end()) {
        m_families.push_back(name);
    }
}

void FontTypeList::FinishEnumeration() {
    std::sort(m_families.begin(), m_families.end());
}

void FontTypeList::Enumerate(bool multiByte) {
    // The screen's context (the desktop's).
    const HDC dc = GetDC(HWND());
    LOGFONTW request{};
    // The default character set with an empty face name asks for all families in all character
    // sets; AddReported does the narrowing.
    request.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &request, multiByte ? &ReportMultiByte : &ReportSingleByte,
                        reinterpret_cast<intptr_t>(this), 0);
    ReleaseDC(HWND(), dc);
    FinishEnumeration();
}

void FontTypeList::EnumerateMultiByteFonts() {
    Enumerate(true);
}

void FontTypeList::EnumerateSingleByteFonts() {
    m_families.clear();
    Enumerate(false);
}

void FontTypeList::InitMultiByteCombo(CComboBox& combo) {
    EnumerateMultiByteFonts();
    for (const std::u16string& name : m_families) {
        // Names starting with @ are the vertical faces; front() is valid because AddReported never
        // stores an empty name.
        if (name.front() == u'@') {
            continue;
        }
        combo.InsertString(-1, name.c_str());
        m_multiByteFaces.push_back(name);
    }
}

void FontTypeList::FillSingleByteCombo(CComboBox& combo) {
    if (IsJapaneseMode()) {
        CString entry;
        entry.LoadString(IDS_MULTI_BYTE_ENTRY);
        combo.InsertString(-1, entry);
        // The empty face keeps m_singleByteFaces in step with the combo: with families A and B the
        // combo gets the multi-byte entry, A, B and the faces are empty, A, B.
        m_singleByteFaces.emplace_back();
    }
    for (const std::u16string& name : m_families) {
        const bool multiByte =
            std::any_of(m_multiByteFaces.begin(), m_multiByteFaces.end(),
                        [&](const std::u16string& face) { return SameNoCase(face, name); });
        if (!multiByte) {
            combo.InsertString(-1, name.c_str());
            m_singleByteFaces.push_back(name);
        }
    }
}

} // namespace Velmora
