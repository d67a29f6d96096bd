// The installed font families through fontconfig: enumeration by character set and the face a font gets.
#include "UiRuntime/Text.h"

#include "Objects.h"
#include "TextLayout.h"

#include "os/Text.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Velmora {

namespace {

// The language a character set stands for; a face covers the set when fontconfig says it covers
// that language.
struct CharsetLanguage {
    uint8_t charset;
    const char* language;
};
// The order matters to FirstCharset, which takes the first match: a face covering both English and
// Japanese is reported as ANSI_CHARSET.
constexpr CharsetLanguage kCharsetLanguages[] = {
    {ANSI_CHARSET, "en"},       {SHIFTJIS_CHARSET, "ja"}, {HANGUL_CHARSET, "ko"},       {GB2312_CHARSET, "zh-cn"},
    {CHINESEBIG5_CHARSET, "zh-tw"}, {GREEK_CHARSET, "el"}, {TURKISH_CHARSET, "tr"},     {HEBREW_CHARSET, "he"},
    {ARABIC_CHARSET, "ar"},     {BALTIC_CHARSET, "lt"},   {RUSSIAN_CHARSET, "ru"},      {THAI_CHARSET, "th"},
    {EASTEUROPE_CHARSET, "pl"},
};

// The process's current configuration, held for the duration of one call.
class ConfigReference {
public:
    // Passing null takes a reference on the current configuration, which the destructor gives
    // back. It can yield null, so users test Get() first.
    ConfigReference() : m_config(FcConfigReference(nullptr)) {}
    ~ConfigReference() {
        if (m_config) {
            FcConfigDestroy(m_config);
        }
    }
    // A copy would give back the same reference twice.
    ConfigReference(const ConfigReference&) = delete;
    ConfigReference& operator=(const ConfigReference&) = delete;
    FcConfig* Get() const { return m_config; }

private:
    FcConfig* m_config;
};

// A face without the symbol property counts as an ordinary one.
bool IsSymbolFace(FcPattern* pattern) {
    FcBool symbol = FcFalse;
    return FcPatternGetBool(pattern, FC_SYMBOL, 0, &symbol) == FcResultMatch && symbol;
}

// DEFAULT_CHARSET accepts every face, and a character set that is not in the table accepts none.
bool Covers(FcPattern* pattern, uint8_t charset) {
    if (charset == DEFAULT_CHARSET) {
        return true;
    }
    if (charset == SYMBOL_CHARSET) {
        return IsSymbolFace(pattern);
    }
    // The language set belongs to the pattern and must not be destroyed here.
    FcLangSet* languages = nullptr;
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &languages) != FcResultMatch) {
        return false;
    }
    for (const CharsetLanguage& entry : kCharsetLanguages) {
        if (entry.charset == charset) {
            // FcLangEqual is required because fontconfig also reports a match that differs in
            // territory. A face with just zh-tw must not pass for zh-cn.
            return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(entry.language)) == FcLangEqual;
        }
    }
    return false;
}

// The first character set of the table the face covers, for a family reported under DEFAULT_CHARSET.
uint8_t FirstCharset(FcPattern* pattern) {
    // Tested before the table, so a symbol face that also lists a language is still reported as
    // SYMBOL_CHARSET.
    if (IsSymbolFace(pattern)) {
        return SYMBOL_CHARSET;
    }
    for (const CharsetLanguage& entry : kCharsetLanguages) {
        if (Covers(pattern, entry.charset)) {
            return entry.charset;
        }
    }
    return DEFAULT_CHARSET;
}

// Empty when the pattern has no value at that index, which is what ends the loop in
// MatchingFamily. The string is copied out, as fontconfig's value lives in the pattern.
std::u16string StringOf(FcPattern* pattern, const char* object, int index) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value) {
        return {};
    }
    return Os::Utf8ToUtf16(reinterpret_cast<const char*>(value));
}

template <size_t N>
void CopyName(char16_t (&out)[N], const std::u16string& name) {
    // Cuts the name to leave room for the terminator: a 40-unit name in a 32-unit array keeps its
    // first 31 units.
    size_t length = std::min(name.size(), N - 1);
    std::copy_n(name.begin(), length, out);
    out[length] = u'\0';
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    return Os::CompareNoCase(a, b) == 0;
}

// The family value of `pattern` equal to `name` ignoring case; empty when none is.
std::u16string MatchingFamily(FcPattern* pattern, std::u16string_view name) {
    // A pattern may carry several family names, such as translations, so all are tried. The
    // matching one is returned in the font's own spelling, not the caller's.
    for (int i = 0;; ++i) {
        std::u16string family = StringOf(pattern, FC_FAMILY, i);
        if (family.empty()) {
            return {};
        }
        if (SameName(family, name)) {
            return family;
        }
    }
}

struct Report {
    ENUMLOGFONTEXW font{};
    TEXTMETRICW metrics{};
    uint32_t type = 0;
};

// The getters leave their variable untouched when a property is missing, so the values set
// beforehand serve as defaults. The height is a nominal 16 for every face, whatever height was
// requested.
Report MakeReport(FcPattern* pattern, const std::u16string& family, uint8_t charset) {
    Report report;
    LOGFONTW& record = report.font.elfLogFont;
    record.lfHeight = 16;
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    // Fontconfig has its own weight scale: its regular 80 becomes 400 here and its bold 200
    // becomes 700.
    record.lfWeight = static_cast<int32_t>(FcWeightToOpenType(weight));
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    // Oblique faces count as italic too.
    record.lfItalic = slant != FC_SLANT_ROMAN ? 1 : 0;
    record.lfCharSet = charset;
    CopyName(record.lfFaceName, family);
    CopyName(report.font.elfFullName, StringOf(pattern, FC_FULLNAME, 0));
    CopyName(report.font.elfStyle, StringOf(pattern, FC_STYLE, 0));
    report.metrics.tmHeight = 16;
    report.metrics.tmWeight = record.lfWeight;
    report.metrics.tmItalic = record.lfItalic;
    report.metrics.tmCharSet = charset;
    FcBool outline = FcFalse;
    FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline);
    report.type = outline ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
    return report;
}

// Every face of the configuration in its order: the system set, then the application's.
std::vector<FcPattern*> Faces(FcConfig* config) {
    // The pointers are borrowed from the configuration, so the caller must keep its
    // ConfigReference for as long as it uses them. A set may be null, which the loop condition
    // covers.
    std::vector<FcPattern*> faces;
    for (FcSetName set : {FcSetSystem, FcSetApplication}) {
        FcFontSet* fonts = FcConfigGetFonts(config, set);
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            faces.push_back(fonts->fonts[i]);
        }
    }
    return faces;
}

// What the enumeration reports, gathered first so no callback runs inside fontconfig's data.
std::vector<Report> Gather(const LOGFONTW& request) {
    ConfigReference config;
    std::vector<Report> reports;
    if (!config.Get()) {
        return reports;
    }
    // The search for the terminator stops at LF_FACESIZE, so a name that fills the whole array is
    // read without running past it.
    std::u16string_view face(request.lfFaceName,
                             std::find(request.lfFaceName, request.lfFaceName + LF_FACESIZE, u'\0'));
    // Holds what was already reported. Without a requested name the key is the family, so each
    // family appears once. With a name the key is the style: a family with Regular and Bold faces
    // gives one report in the first case and two in the second.
    std::vector<std::u16string> seen;
    for (FcPattern* pattern : Faces(config.Get())) {
        if (!Covers(pattern, request.lfCharSet)) {
            continue;
        }
        std::u16string family;
        std::u16string key;
        if (face.empty()) {
            family = StringOf(pattern, FC_FAMILY, 0);
            key = family;
        } else {
            family = MatchingFamily(pattern, face);
            key = StringOf(pattern, FC_STYLE, 0);
        }
        // An empty family means the face has another name than the one requested, or none at all.
        if (family.empty() ||
            std::any_of(seen.begin(), seen.end(), [&](const std::u16string& s) { return SameName(s, key); })) {
            continue;
        }
        seen.push_back(key);
        uint8_t charset = request.lfCharSet == DEFAULT_CHARSET ? FirstCharset(pattern) : request.lfCharSet;
        reports.push_back(MakeReport(pattern, family, charset));
    }
    return reports;
}

// The installed family for a requested name: equal ignoring case, else fontconfig's substitute.
std::u16string ChosenFamily(const LOGFONTW& font) {
    ConfigReference config;
    if (!config.Get()) {
        return {};
    }
    // Installed names are searched first, because FcFontMatch returns its nearest face even for an
    // unknown name and so cannot tell an exact hit from a substitute.
    std::u16string requested = Os::Utf8ToUtf16(Ui::RequestedFamily(font));
    for (FcPattern* pattern : Faces(config.Get())) {
        std::u16string family = MatchingFamily(pattern, requested);
        if (!family.empty()) {
            return family;
        }
    }
    std::string utf8 = Os::Utf16ToUtf8(requested);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
    // Both substitutions must come before FcFontMatch: the first applies the configuration's rules
    // and aliases, the second fills in the properties still missing.
    FcConfigSubstitute(config.Get(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config.Get(), pattern, &result);
    // The name is copied before the match is destroyed, as the string belongs to it. The match and
    // the request are separate patterns, and each needs its own destroy.
    std::u16string family = match ? StringOf(match, FC_FAMILY, 0) : std::u16string();
    if (match) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

} // namespace

int GetTextFaceW(HDC dc, int count, char16_t* name) {
    auto context = Ui::FindDc(dc);
    if (!context || (name && count < 1)) {
        return 0;
    }
    std::u16string family = ChosenFamily(context->font->logFont);
    if (family.empty()) {
        return 0;
    }
    // A null buffer asks for the size, terminator included.
    if (!name) {
        return static_cast<int>(family.size()) + 1;
    }
    // Cuts the name to the buffer, and the result counts the terminator. For "Arial" with count 5,
    // "Aria" is written and 5 returned.
    size_t length = std::min(family.size(), static_cast<size_t>(count - 1));
    std::copy_n(family.begin(), length, name);
    name[length] = u'\0';
    return static_cast<int>(length) + 1;
}

int EnumFontFamiliesExW(HDC dc, const LOGFONTW* font, FONTENUMPROCW callback, intptr_t data, uint32_t /*flags*/) {
    if (!Ui::FindDc(dc) || !font || !callback) {
        return 0;
    }
    int result = 0;
    // Gather has released the configuration by the time the first callback runs, so a callback may
    // itself enumerate fonts.
    for (const Report& report : Gather(*font)) {
        // The callback's last result is returned; 0 stops the enumeration, and 0 also results when
        // no face matched. The font record is the first member of ENUMLOGFONTEXW, so a callback
        // can cast the pointer to reach the full name and style.
        result = callback(&report.font.elfLogFont, &report.metrics, report.type, data);
        if (result == 0) {
            break;
        }
    }
    return result;
}

} // namespace Velmora
