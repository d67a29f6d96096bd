// Font enumeration over fontconfig with the pinned fonts: character sets, families, styles.
#include "PinnedFonts.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// Checks which faces EnumFontFamiliesExW reports for a character set and a family name, with the
// pinned fonts in place. Enumerate builds the request and passes the address of a local vector as
// the callback's integer argument, so a plain function such as Collect can append to it. Faces
// then reduces the records to their names, keeping order and duplicates, which lets a test compare
// both.
struct Reported {
    std::u16string face;
    uint8_t charset;
    uint32_t type;
};

// The answer 1 keeps the enumeration going. The face name is copied into a string of its own, so a
// record doesn't depend on the LOGFONTW after the callback returns.
int Collect(const LOGFONTW* font, const TEXTMETRICW*, uint32_t type, intptr_t data) {
    reinterpret_cast<std::vector<Reported>*>(data)->push_back(Reported{font->lfFaceName, font->lfCharSet, type});
    return 1;
}

// Records the face before answering 0, so a stopped enumeration leaves one entry, not none.
int StopAtFirst(const LOGFONTW* font, const TEXTMETRICW* metrics, uint32_t type, intptr_t data) {
    Collect(font, metrics, type, data);
    return 0;
}

std::vector<Reported> Enumerate(uint8_t charset, const char16_t* face = u"", FONTENUMPROCW callback = Collect) {
    LOGFONTW request{};
    request.lfCharSet = charset;
    std::u16string_view name(face);
    // The copy leaves out the terminator, which the zeroed request supplies, so the name must be
    // shorter than lfFaceName. An empty name leaves the field empty and asks for all families.
    std::copy(name.begin(), name.end(), request.lfFaceName);
    HDC dc = GetDC(nullptr);
    std::vector<Reported> reported;
    EnumFontFamiliesExW(dc, &request, callback, reinterpret_cast<intptr_t>(&reported), 0);
    ReleaseDC(nullptr, dc);
    return reported;
}

std::vector<std::u16string> Faces(const std::vector<Reported>& reported) {
    std::vector<std::u16string> faces;
    for (const Reported& r : reported) {
        faces.push_back(r.face);
    }
    return faces;
}

class FontCatalogTest : public UiTest::PinnedFontsTest {};

} // namespace

TEST_F(FontCatalogTest, JapaneseListsOnlyFacesCoveringJapanese) {
    std::vector<Reported> reported = Enumerate(SHIFTJIS_CHARSET);
    EXPECT_EQ(Faces(reported), (std::vector<std::u16string>{u"VL Gothic", u"VL PGothic"}));
    for (const Reported& r : reported) {
        EXPECT_EQ(r.charset, SHIFTJIS_CHARSET);
        EXPECT_EQ(r.type, TRUETYPE_FONTTYPE);
    }
}

TEST_F(FontCatalogTest, SimplifiedChineseAndSymbolFindNone) {
    EXPECT_TRUE(Enumerate(GB2312_CHARSET).empty());
    EXPECT_TRUE(Enumerate(SYMBOL_CHARSET).empty());
}

TEST_F(FontCatalogTest, AnyCharsetListsEveryFamilyOnceInTheConfigurationsOrder) {
    std::vector<std::u16string> faces = Faces(Enumerate(DEFAULT_CHARSET));
    // A count of exactly 1 also catches a family listed again for another style or character set.
    for (const char16_t* family : {u"DejaVu Sans", u"DejaVu Serif", u"DejaVu Sans Mono", u"Liberation Sans",
                                   u"Liberation Serif", u"Liberation Mono", u"VL Gothic"}) {
        EXPECT_EQ(std::count(faces.begin(), faces.end(), std::u16string(family)), 1);
    }
    auto dejavu = std::find(faces.begin(), faces.end(), u"DejaVu Sans");
    auto liberation = std::find(faces.begin(), faces.end(), u"Liberation Sans");
    auto vl = std::find(faces.begin(), faces.end(), u"VL Gothic");
    EXPECT_LT(dejavu, liberation);
    EXPECT_LT(liberation, vl);
}

TEST_F(FontCatalogTest, OneFamilyListsItsStyles) {
    // The lower-case request shows that matching ignores case, while the reported name keeps the
    // font's own spelling. With a family named, its styles are listed one by one, here four.
    std::vector<Reported> reported = Enumerate(DEFAULT_CHARSET, u"liberation sans");
    EXPECT_EQ(reported.size(), 4u);
    for (const Reported& r : reported) {
        EXPECT_EQ(r.face, u"Liberation Sans");
        EXPECT_EQ(r.charset, ANSI_CHARSET);
    }
    EXPECT_TRUE(Enumerate(DEFAULT_CHARSET, u"Liberation").empty()); // a part of a name is no family
}

TEST_F(FontCatalogTest, CallbackEndsTheEnumeration) {
    EXPECT_EQ(Enumerate(DEFAULT_CHARSET, u"", StopAtFirst).size(), 1u);
    LOGFONTW request{};
    request.lfCharSet = DEFAULT_CHARSET;
    // Collect would write through a null vector with this data value of 0, so the call must fail
    // before it reaches the callback.
    EXPECT_EQ(EnumFontFamiliesExW(nullptr, &request, Collect, 0, 0), 0);
    EXPECT_EQ(EnumFontFamiliesExW(HDC(0x4000041u), &request, Collect, 0, 0), 0);
}
