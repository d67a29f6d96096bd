/*
 * Builds one set of fonts from two resource strings and hands the same set to each caller of
 * GetInstance. The constructor reads the strings, settles the face after testing what the system
 * really supplies, then creates the fonts one after another from LOGFONTW records. The set is made
 * at the first request, so the resource module current at that moment decides face and size from
 * then on.
 */
#include "controls/PKRUIFonts.h"

#include "Mfc/AfxWin.h"
#include "Resources/ResourceModule.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"

#include <cstdlib>
#include <cstring>

namespace Velmora {

namespace {

constexpr UINT kFaceStringId = 50002;
constexpr UINT kPointStringId = 50003;
constexpr uint8_t kOutDefaultPrecision = 0;
constexpr uint8_t kClipLhAngles = 0x10;
constexpr uint8_t kDefaultQuality = 0;
constexpr uint8_t kAntialiasedQuality = 4;
constexpr uint8_t kDefaultPitch = 0;
constexpr int32_t kSemiBold = 600;
constexpr char16_t kTahoma[] = u"Tahoma";

std::u16string ResourceString(UINT id) {
    const char16_t* text = nullptr;
    // With a buffer length of 0, LoadStringW stores a pointer to the resource's own text instead
    // of copying it. That text need not end in a zero, so the returned length bounds the string.
    const int length = LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<char16_t*>(&text), 0);
    return length > 0 && text ? std::u16string(text, static_cast<size_t>(length)) : std::u16string();
}

LOGFONTW Describe(const std::u16string& face, int points, uint8_t quality) {
    // The negative height asks for character height, without internal leading, and the 36 rounds
    // to the nearest pixel: 9 points give (864 + 36) / 72 = 12, so lfHeight is -12.
    LOGFONTW font{};
    // A fixed 96 dots an inch, so the layouts do not move with the screen.
    font.lfHeight = -((points * 96 + 36) / 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = kOutDefaultPrecision;
    font.lfClipPrecision = kClipLhAngles;
    font.lfQuality = quality;
    font.lfPitchAndFamily = kDefaultPitch;
    face.copy(font.lfFaceName, LF_FACESIZE - 1);
    return font;
}

std::unique_ptr<PKRUIFonts>& PublishedFonts() {
    static std::unique_ptr<PKRUIFonts> fonts;
    return fonts;
}

} // namespace

bool PKRIsFontFaceAvailable(const char16_t* face) {
    if (!face) {
        return false;
    }
    LOGFONTW wanted{};
    wanted.lfHeight = 100;
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::u16string(face).copy(wanted.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&wanted);
    if (!font) {
        return false;
    }
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    char16_t chosen[LF_FACESIZE + 1] = {};
    if (dc) {
        HGDIOBJ before = SelectObject(dc, HGDIOBJ(font));
        GetTextFaceW(dc, LF_FACESIZE, chosen);
        SelectObject(dc, before);
        ReleaseDC(desktop, dc);
    }
    DeleteObject(HGDIOBJ(font));
    // The font mapper substitutes another face for a missing one without failing, so the face
    // actually selected is compared, case included.
    return std::u16string(chosen) == face;
}

PKRUIFonts* PKRUIFonts::GetInstance() {
    std::unique_ptr<PKRUIFonts>& fonts = PublishedFonts();
    if (!fonts) {
        fonts = std::make_unique<PKRUIFonts>();
    }
    return fonts.get();
}

PKRUIFonts::PKRUIFonts() {
    const std::u16string points = ResourceString(kPointStringId);
    if (!points.empty()) {
        std::string narrow(points.begin(), points.end());
        m_pointSize = std::atoi(narrow.c_str());
        // Sizes from 12 upwards all end as 12.
        if (m_pointSize > 11) {
            m_pointSize = 12;
        }
    }
    m_faceName = ResourceString(kFaceStringId);
    if (m_faceName.empty() || !PKRIsFontFaceAvailable(m_faceName.c_str())) {
        m_faceName = kTahoma;
    } else if ((m_faceName == u"Arial" || m_faceName == u"MS Sans Serif") &&
               PKRIsFontFaceAvailable(kTahoma)) {
        m_faceName = kTahoma;
    }
    m_logFont = Describe(m_faceName, m_pointSize, kDefaultQuality);
    m_normalFont.CreateFontIndirect(&m_logFont);
    m_logFont.lfWeight = kSemiBold;
    m_boldFont.CreateFontIndirect(&m_logFont);
    // The record still carries the semibold weight of the font before.
    m_logFont.lfWeight = FW_NORMAL;
    m_logFont.lfUnderline = 1;
    m_underlineFont.CreateFontIndirect(&m_logFont);
    m_smallLogFont = Describe(m_faceName, 8, kAntialiasedQuality);
    m_smallFont.CreateFontIndirect(&m_smallLogFont);
}

PKRUIFonts::~PKRUIFonts() = default;

} // namespace Velmora
