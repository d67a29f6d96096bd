// Text through Pango with the pinned fonts: measures, word wrapping, ellipses, prefixes, opaque fills.
#include "PinnedFonts.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"

#include "os/DebugOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

using namespace Velmora;

namespace {

// A negative height asks for the size of the characters, a positive one for that of the whole
// cell. The copy stops at LF_FACESIZE - 1, and the zeroed structure provides the terminator even
// for a name that is cut.
LOGFONTW Face(const char16_t* name, int height) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    for (int i = 0; name[i] && i < LF_FACESIZE - 1; ++i) {
        font.lfFaceName[i] = name[i];
    }
    return font;
}

// A white 32-bit picture with a context and a selected font.
struct Canvas {
    // The context draws straight into bytes, so the vector must not be resized while the context
    // lives. Filling with 0xFF makes the alpha bytes 0xFF as well as the colours.
    Canvas(int w, int h, const char16_t* face = u"Arial", int height = -20)
        : width(w), height(h), bytes(static_cast<size_t>(w) * h * 4, 0xFF) {
        dc = CreateBufferDC(PixelBuffer{bytes.data(), w, h, w * 4, 32});
        // The one-element array only gives the temporary LOGFONTW an address; it lives until the
        // call has returned.
        font = CreateFontIndirectW(std::array<LOGFONTW, 1>{Face(face, height)}.data());
        SelectObject(dc, HGDIOBJ(font));
    }
    ~Canvas() {
        // The font is still selected, so the context goes first and the font after it.
        DeleteDC(dc);
        DeleteObject(HGDIOBJ(font));
    }
    // True when some pixel of the rows [top, bottom) is not white.
    bool InkIn(int top, int bottom) const {
        // Limits outside the picture are clipped, so callers may pass any range of rows; an empty
        // one has no ink.
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = &bytes[static_cast<size_t>(y * width + x) * 4];
                // Alpha is left out: only a change of colour counts as ink.
                if (p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF) {
                    return true;
                }
            }
        }
        return false;
    }
    // Copies the rows [top, bottom) for comparing. Unlike InkIn it does not clip, so both limits
    // must lie within the picture.
    std::vector<uint8_t> Rows(int top, int bottom) const {
        return std::vector<uint8_t>(bytes.begin() + top * width * 4, bytes.begin() + bottom * width * 4);
    }
    int width;
    int height;
    std::vector<uint8_t> bytes;
    HDC dc;
    HFONT font;
};

// EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT; a failed call is
// reported and the size goes back as it stands.
SIZE Extent(HDC dc, std::u16string_view text) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size));
    return size;
}

// Adds nothing of its own, but it runs the tests with the pinned fonts, without which the exact
// widths below would depend on the machine.
class TextTest : public UiTest::PinnedFontsTest {};

} // namespace

TEST_F(TextTest, MeasuresAreFixedByThePinnedFont) {
    Canvas canvas(10, 10);
    SIZE size = Extent(canvas.dc, u"Hello, World");
    // Liberation Sans (the alias of Arial) at 20 pixels, unhinted.
    EXPECT_EQ(size.cx, 109);
    EXPECT_EQ(size.cy, 23);
    // A second context with its own font must measure the same, so no result may depend on what
    // was measured before.
    Canvas again(10, 10);
    SIZE second = Extent(again.dc, u"Hello, World");
    EXPECT_EQ(second.cx, size.cx);
    EXPECT_EQ(second.cy, size.cy);
    EXPECT_EQ(Extent(canvas.dc, u"").cx, 0);
    EXPECT_GT(Extent(canvas.dc, u"WWWW").cx, Extent(canvas.dc, u"iiii").cx);
}

TEST_F(TextTest, DrawingTwiceGivesTheSameBytes) {
    Canvas first(200, 40);
    Canvas second(200, 40);
    RECT rect{0, 0, 200, 40};
    for (Canvas* canvas : {&first, &second}) {
        SetTextColor(canvas->dc, RGB(0, 0, 128));
        SetBkMode(canvas->dc, TRANSPARENT);
        ASSERT_GT(DrawTextW(canvas->dc, u"Chronicle 1", -1, &rect, DT_LEFT), 0);
    }
    // Without this check, two pictures left blank would count as equal.
    EXPECT_TRUE(first.InkIn(0, 40));
    EXPECT_EQ(first.bytes, second.bytes);
}

TEST_F(TextTest, WordBreakEllipsisAndNoPrefix) {
    Canvas canvas(120, 120);
    const uint32_t format = 0x8810; // DT_END_ELLIPSIS | DT_NOPREFIX | DT_WORDBREAK
    int line = Extent(canvas.dc, u"Ag").cy;
    RECT twoLines{0, 0, 1000, 0};
    // DT_CALCRECT only measures, so the canvas is still white when the ink checks further down
    // begin. The explicit line break gives the height of two lines to compare with.
    const int twoLineHeight = DrawTextW(canvas.dc, u"alpha\nomega", -1, &twoLines, DT_CALCRECT);
    EXPECT_GT(twoLineHeight, line);
    // Wrapping: two words that do not fit one line take two.
    RECT measure{0, 0, 80, 0};
    EXPECT_EQ(DrawTextW(canvas.dc, u"alpha omega", -1, &measure, DT_WORDBREAK | DT_CALCRECT), twoLineHeight);
    // "&" is shown as it is: the same width as the text measured plainly.
    RECT amp{0, 0, 1000, 0};
    DrawTextW(canvas.dc, u"A&B", -1, &amp, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(amp.right, Extent(canvas.dc, u"A&B").cx);
    RECT prefixed{0, 0, 1000, 0};
    // Without DT_NOPREFIX the "&" marks the next letter and takes no width itself, so the text
    // measures like "AB".
    DrawTextW(canvas.dc, u"A&B", -1, &prefixed, DT_CALCRECT);
    EXPECT_EQ(prefixed.right, Extent(canvas.dc, u"AB").cx);

    // A long text in a box of two lines: two lines drawn, the second cut with an ellipsis.
    const char16_t* text = u"one two three four five six seven eight nine ten";
    RECT box{0, 0, 110, twoLineHeight};
    SetBkMode(canvas.dc, TRANSPARENT);
    // DT_NOCLIP matters here: with clipping, the rows below the box would be empty in any case.
    // This way the ellipsis has to be what ends the text at two lines.
    int drawn = DrawTextW(canvas.dc, text, -1, &box, format | DT_NOCLIP);
    EXPECT_EQ(drawn, twoLineHeight);
    EXPECT_TRUE(canvas.InkIn(line, twoLineHeight));
    EXPECT_FALSE(canvas.InkIn(twoLineHeight, 120));
    Canvas plain(120, 120);
    SetBkMode(plain.dc, TRANSPARENT);
    DrawTextW(plain.dc, text, -1, &box, DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    EXPECT_TRUE(plain.InkIn(twoLineHeight, 120)); // without the ellipsis the text runs on below
    // The first line must break at the same word with and without the ellipsis, so its rows are
    // identical. The second lines must differ, as one of them is cut.
    EXPECT_EQ(canvas.Rows(0, line - 1), plain.Rows(0, line - 1));
    EXPECT_NE(canvas.Rows(line, twoLineHeight), plain.Rows(line, twoLineHeight));
}

TEST_F(TextTest, TextStaysInsideItsRectangle) {
    Canvas canvas(100, 60);
    RECT rect{10, 10, 40, 30};
    SetBkColor(canvas.dc, RGB(255, 255, 0));
    // The text is wider than the 30 pixels of the rectangle and, at 23 pixels, taller than its 20,
    // so it would spill to the right and below without clipping.
    DrawTextW(canvas.dc, u"A very long line of text", -1, &rect, DT_SINGLELINE);
    EXPECT_TRUE(canvas.InkIn(10, 30));
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            bool inside = x >= 10 && x < 40 && y >= 10 && y < 30;
            const uint8_t* p = &canvas.bytes[static_cast<size_t>(y * 100 + x) * 4];
            if (!inside) {
                // The and of the four bytes is 0xFF only if each of them is, so a single check
                // covers the colours and alpha.
                ASSERT_EQ(p[0] & p[1] & p[2] & p[3], 0xFF) << x << "," << y;
            }
        }
    }
    // The opaque background shows behind the text.
    const uint8_t* background = &canvas.bytes[static_cast<size_t>(29 * 100 + 39) * 4];
    EXPECT_EQ(background[0], 0);
    EXPECT_EQ(background[1], 255);
    EXPECT_EQ(background[2], 255);
}

TEST_F(TextTest, ExtTextOutOpaqueFillsWithTheBackgroundColour) {
    // A 32-bit picture filled with a colour and alpha 0, as a text renderer's transparent ground.
    Canvas canvas(8, 6);
    SetBkColor(canvas.dc, RGB(12, 34, 56));
    RECT all{0, 0, 8, 6};
    // No text is passed; ETO_OPAQUE alone fills the rectangle. The colour lands as 56, 34, 12 in
    // memory, and alpha goes from 0xFF to 0.
    ASSERT_TRUE(ExtTextOutW(canvas.dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr));
    for (size_t i = 0; i < canvas.bytes.size(); i += 4) {
        ASSERT_EQ(canvas.bytes[i], 56);
        ASSERT_EQ(canvas.bytes[i + 1], 34);
        ASSERT_EQ(canvas.bytes[i + 2], 12);
        ASSERT_EQ(canvas.bytes[i + 3], 0);
    }
    // An opaque fill without a rectangle has nothing to fill and is refused.
    EXPECT_FALSE(ExtTextOutW(canvas.dc, 0, 0, ETO_OPAQUE, nullptr, nullptr, 0, nullptr));
}

TEST_F(TextTest, TextFaceIsTheInstalledFamily) {
    struct Case {
        const char16_t* requested;
        const char16_t* chosen;
    };
    // The cases cover an exact name, one in other letter case and two that an alias replaces. The
    // answer is the family in use, not the name asked for.
    for (const Case& c : {Case{u"DejaVu Sans", u"DejaVu Sans"}, Case{u"liberation serif", u"Liberation Serif"},
                          Case{u"Arial", u"Liberation Sans"}, Case{u"Tahoma", u"DejaVu Sans"}}) {
        Canvas canvas(4, 4, c.requested);
        char16_t name[LF_FACESIZE] = {};
        int copied = GetTextFaceW(canvas.dc, LF_FACESIZE, name);
        EXPECT_EQ(std::u16string(name), std::u16string(c.chosen));
        // The count includes the terminator: "DejaVu Sans" has 11 characters and gives 12.
        EXPECT_EQ(copied, static_cast<int>(std::u16string(c.chosen).size()) + 1);
    }
    Canvas canvas(4, 4, u"DejaVu Sans");
    char16_t shortName[4] = {};
    // A short buffer gets what fits, three characters and the terminator. With no buffer at all
    // the call answers the size needed.
    EXPECT_EQ(GetTextFaceW(canvas.dc, 4, shortName), 4);
    EXPECT_EQ(std::u16string(shortName), u"Dej");
    EXPECT_EQ(GetTextFaceW(canvas.dc, 0, nullptr), 12);
}

TEST(CodePageTest, DefaultIsWindows1252) {
    // Removes any value the machine has set. The tests here change the variable within one
    // process, so GetACP has to look at it again and not keep its first answer.
    unsetenv("VELMORA_ACP");
    EXPECT_EQ(GetACP(), 1252u);
}

TEST(CodePageTest, JapaneseFromTheEnvironment) {
    setenv("VELMORA_ACP", "CP932", 1);
    EXPECT_EQ(GetACP(), 932u);
}

// A name with no number is no code page the program can read: 1252 is answered and the error told
// once on the debugger output.
TEST(CodePageTest, ANameWithoutANumberIsAnError) {
    // Copies each line into a string of its own, because the view need not stay valid after Write
    // returns.
    struct Lines final : Os::DebugOutputSink {
        void Write(std::u16string_view line) override { lines.emplace_back(line); }
        std::vector<std::u16string> lines;
    } sink;
    Os::SetDebugOutputSink(&sink);
    setenv("VELMORA_ACP", "KLINGON-7", 1);
    EXPECT_EQ(GetACP(), 1252u);
    // The second call must give the same answer without another line; the sink is compared with
    // exactly one below.
    EXPECT_EQ(GetACP(), 1252u);
    // The sink is a local, so it is detached before the test ends.
    Os::SetDebugOutputSink(nullptr);
    EXPECT_EQ(sink.lines, (std::vector<std::u16string>{
                              u"GetACP: error: the code page \"KLINGON-7\" (VELMORA_ACP) has no number; 1252 is "
                              u"answered"}));
}

TEST_F(TextTest, ExtremeRectanglesDrawNothingOutside) {
    Canvas canvas(20, 20);
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // The formats go through left, centred, right and wrapped layouts, which each work out
    // positions from the rectangle in their own way.
    for (uint32_t format : {0u, DT_CENTER | DT_WORDBREAK, DT_RIGHT | DT_SINGLELINE | DT_VCENTER, 0x8810u}) {
        // The width of this rectangle, kMax - kMin, does not fit an int, so plain int arithmetic
        // on it would overflow. What DrawTextW answers is not checked, only that the calls end
        // normally.
        RECT huge{kMin, kMin, kMax, kMax};
        DrawTextW(canvas.dc, u"huge", -1, &huge, format);
        RECT inverted{10, 10, 0, 0};
        DrawTextW(canvas.dc, u"inverted", -1, &inverted, format);
    }
    // Text that falls wholly outside the picture still counts as drawn. An array of character
    // distances, as in the next call, is refused.
    EXPECT_TRUE(ExtTextOutW(canvas.dc, kMax, kMin, 0, nullptr, u"far", 3, nullptr));
    EXPECT_FALSE(ExtTextOutW(canvas.dc, 0, 0, 0, nullptr, u"x", 1, std::array<int, 1>{5}.data()));
}

TEST_F(TextTest, GlyphOutlinesGiveGreyCoverageInTheBlackBox) {
    // Each entry is a FIXED with its fraction first and its whole part second, so {0, 1} is 1.0.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    Canvas canvas(10, 10, u"Arial", 35);
    GLYPHMETRICS metrics{};
    // Without a buffer the call answers the number of bytes needed and fills in the metrics, which
    // the real call below depends on.
    const uint32_t size = GetGlyphOutlineW(canvas.dc, u'O', GGO_GRAY4_BITMAP, &metrics, 0, nullptr, &identity);
    ASSERT_NE(size, GDI_ERROR);
    ASSERT_GT(metrics.gmBlackBoxX, 10u);
    ASSERT_GT(metrics.gmBlackBoxY, 10u);
    // Rounds the width up to a multiple of four: 25 becomes 28, and 28 stays.
    const uint32_t pitch = (metrics.gmBlackBoxX + 3) & ~3u;
    EXPECT_EQ(size, pitch * metrics.gmBlackBoxY) << "rows padded to four bytes";
    // Values go up to 16 only, so any byte the call leaves unwritten, padding included, stays 0xFF
    // and fails the check in the loop.
    std::vector<uint8_t> bits(size, 0xFF);
    EXPECT_EQ(GetGlyphOutlineW(canvas.dc, u'O', GGO_GRAY4_BITMAP, &metrics, size - 1, bits.data(), &identity),
              GDI_ERROR)
        << "a buffer too small";
    ASSERT_EQ(GetGlyphOutlineW(canvas.dc, u'O', GGO_GRAY4_BITMAP, &metrics, size, bits.data(), &identity), size);
    int full = 0;
    int partial = 0;
    for (uint8_t v : bits) {
        ASSERT_LE(v, 16);
        full += v == 16;
        partial += v > 0 && v < 16;
    }
    EXPECT_GT(full, 0);
    EXPECT_GT(partial, 0) << "anti-aliased edges";
    // The division by two comes before the multiplication, so the product is the start of a whole
    // row; half the width then leads to the middle pixel.
    const uint32_t middle = metrics.gmBlackBoxY / 2 * pitch + metrics.gmBlackBoxX / 2;
    EXPECT_EQ(bits[middle], 0) << "the hole of the O";

    GLYPHMETRICS blank{};
    // A space has no bitmap, so the size is 0, which is not an error. Its black box is still 1 x 1
    // and not empty.
    EXPECT_EQ(GetGlyphOutlineW(canvas.dc, u' ', GGO_GRAY4_BITMAP, &blank, 0, nullptr, &identity), 0u);
    EXPECT_EQ(blank.gmBlackBoxX, 1u);
    EXPECT_EQ(blank.gmBlackBoxY, 1u);
    GLYPHMETRICS taller{};
    Canvas larger(10, 10, u"Arial", 43);
    GetGlyphOutlineW(larger.dc, u'O', GGO_METRICS, &taller, 0, nullptr, &identity);
    EXPECT_GT(taller.gmBlackBoxY, metrics.gmBlackBoxY);
    // Doubles the x axis only. Such a matrix must be answered with GDI_ERROR and not with an
    // outline that ignores it.
    const MAT2 doubled{{0, 2}, {0, 0}, {0, 0}, {0, 1}};
    EXPECT_EQ(GetGlyphOutlineW(canvas.dc, u'O', GGO_GRAY4_BITMAP, &metrics, 0, nullptr, &doubled), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineW(canvas.dc, u'O', 1, &metrics, 0, nullptr, &identity), GDI_ERROR);
}
