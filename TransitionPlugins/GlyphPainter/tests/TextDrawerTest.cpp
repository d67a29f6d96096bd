// The text drawer: where a text goes in its box, scrolling, the soft blend and real texts drawn with
// the pinned fonts.
#include "PainterFixtures.h"

#include "Canvas.h"
#include "GlyphEffectTextDrawer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Velmora::Testing {
namespace {

TEST(TextPlacement, NarrowTextsByAlignmentWideOnesAsAWindowOrScrolling) {
    // A span holds the column in the box, the number of columns and the first column of the text,
    // so {40, 120, 0} puts the whole text 40 columns in.
    struct Case {
        int box;
        int text;
        int alignment;
        bool scrolling;
        int32_t frames;
        std::vector<TextSpan> spans;
    };
    // A narrow text moves within the box: centred at (200 - 120) / 2 = 40. A wide one keeps the
    // box filled and the window moves over the text: (300 - 200) / 2 = 50. Scrolling ignores the
    // alignment and repeats after 300 + 10 = 310 columns. At frame 111 the next start enters at
    // 310 - 111 = 199, at 305 it stands at 5, and 311 equals frame 1.
    const std::vector<Case> cases = {
        {200, 120, LTextProperty::HA_LEFT, false, 0, {{0, 120, 0}}},
        {200, 120, LTextProperty::HA_CENTER, false, 0, {{40, 120, 0}}},
        {200, 120, LTextProperty::HA_RIGHT, false, 0, {{80, 120, 0}}},
        {200, 300, LTextProperty::HA_LEFT, false, 0, {{0, 200, 0}}},
        {200, 300, LTextProperty::HA_CENTER, false, 0, {{0, 200, 50}}},
        {200, 300, LTextProperty::HA_RIGHT, false, 0, {{0, 200, 100}}},
        // Scrolling: the start until the delay has passed, then one column a frame, the start again
        // ten columns behind the end.
        {200, 300, LTextProperty::HA_CENTER, true, -5, {{0, 200, 0}}},
        {200, 300, LTextProperty::HA_CENTER, true, 0, {{0, 200, 0}}},
        {200, 300, LTextProperty::HA_LEFT, true, 1, {{0, 200, 1}}},
        {200, 300, LTextProperty::HA_LEFT, true, 110, {{0, 200, 110}}},
        {200, 300, LTextProperty::HA_LEFT, true, 111, {{0, 200, 111}, {199, 1, 0}}},
        {200, 300, LTextProperty::HA_LEFT, true, 305, {{5, 195, 0}}},
        {200, 300, LTextProperty::HA_LEFT, true, 310, {{0, 200, 0}}},
        {200, 300, LTextProperty::HA_LEFT, true, 311, {{0, 200, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceText(c.box, c.text, c.alignment, c.scrolling, c.frames), c.spans)
            << c.text << " in " << c.box << " at " << c.frames;
    }
    // This test has no PainterTest fixture to set the video system, and the frame index of a time
    // depends on it.
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    EXPECT_EQ(LVideoTime(GlyphEffectTextDrawer::kScrollDelayMs).GetFrameIndex(), 89);
}

TEST(TextPlacement, StyleCodesForTheRenderer) {
    // The codes do not follow the order of the inputs: horizontal 0 and 1 give 2 and 1, and
    // gradations 1 and 2 change places. A value outside the known ones, such as 3, -1 or 4, gives
    // 0.
    EXPECT_EQ((std::vector<int>{HorizontalAlignFlag(0), HorizontalAlignFlag(1), HorizontalAlignFlag(2),
                                HorizontalAlignFlag(3)}),
              (std::vector<int>{2, 1, 4, 0}));
    EXPECT_EQ((std::vector<int>{VerticalAlignFlag(0), VerticalAlignFlag(1), VerticalAlignFlag(2),
                                VerticalAlignFlag(-1)}),
              (std::vector<int>{0x10, 0x20, 0x40, 0}));
    EXPECT_EQ((std::vector<int>{GradationCode(0), GradationCode(1), GradationCode(2), GradationCode(3),
                                GradationCode(4)}),
              (std::vector<int>{0, 2, 1, 3, 0}));
}

// The row one above and one below get alpha 76, the row in place 229.
TEST(TextBlend, SoftensVerticallyForInterlacedPictures) {
    // All three rows are red but fully transparent; only the middle one is then made opaque, so
    // any red on the canvas comes from that row.
    TImage text = Solid(4, 3, 255, 0, 0, 32, 0);
    uint8_t* middle = text.GetLine(1);
    for (int x = 0; x < 4; ++x) {
        middle[4 * x + 3] = 255;
    }
    TImage canvas = Solid(4, 6, 0, 0, 0);
    // The text starts at canvas row 1, which puts the opaque row on row 2. Over black, the red
    // value equals the alpha used: 229 on row 2 and 76 on rows 1 and 3.
    BlendTextRows(canvas, text, 0, 1, 4, 0, 3);
    std::vector<int> reds;
    for (int y = 0; y < 6; ++y) {
        reds.push_back(PixelAt(canvas, 2, y).red);
    }
    EXPECT_EQ(reds, (std::vector<int>{0, 76, 229, 76, 0, 0}));
}

class TextDrawerTest : public PainterTest {
protected:
    // Changes the title the menu already has and returns that same object, so a test can go on
    // editing it. The font face is set for both single-byte and multi-byte text.
    ILGlyphEffectText& Title(ILStructMenu& menu, const char16_t* text, const LGlyphCoordinate& box,
                             bool scrolling = false) {
        LTextProperty property;
        property.SetFontColor(0x00FFFFFF);
        property.SetFontColorAlpha(255);
        property.SetFontSize(40);
        property.SetSingleByteFontFace(u"Arial");
        property.SetMultiByteFontFace(u"Arial");
        property.SetHorizontalAlignment(LTextProperty::HA_LEFT);
        property.SetScrollingText(scrolling);
        ILGlyphEffectText& title = *menu.GetTitle();
        title.SetText(text);
        title.SetTextProperty(property);
        title.SetCoordinate(box);
        return title;
    }
    // The brightest red value in the rows and columns of `picture`.
    static int Brightest(const TImage& picture, int left, int top, int right, int bottom) {
        // Right and bottom are exclusive, and an empty area gives 0. Red alone is enough to tell
        // white text from the background, whose red is 188.
        int best = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                best = std::max(best, PixelAt(picture, x, y).red);
            }
        }
        return best;
    }
};

TEST_F(TextDrawerTest, ATextIsDrawnInsideItsBoxOnceAndKept) {
    SizeCanvas();
    ILStructMenu& menu = AddMenu();
    ILGlyphEffectText& title = Title(menu, u"Menu", Box(100, 100, 300, 60));
    TImage& picture = Draw(menu);
    EXPECT_GT(Brightest(picture, 100, 100, 400, 160), 240) << "white text on the grey background";
    // The three areas start two pixels away from the box, leaving room for softened edges: 98
    // above, 162 below 160, and 402 right of 400.
    EXPECT_EQ(Brightest(picture, 0, 0, 768, 98), kBackground.red);
    EXPECT_EQ(Brightest(picture, 0, 162, 768, 576), kBackground.red);
    EXPECT_EQ(Brightest(picture, 402, 0, 768, 576), kBackground.red);

    // A drawer of its own lets the test ask for the text picture directly, apart from what the
    // canvas has drawn.
    GlyphEffectTextDrawer drawer(dynamic_cast<Canvas&>(*canvas));
    TImage* first = drawer.GetTextPicture(title, LVideoTime());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetHeight(), 60);
    EXPECT_LT(first->GetWidth(), 300) << "the measured width of the text";
    EXPECT_EQ(first->GetNoHandleMode(), 1);
    // The same pointer means that an unchanged text is not rendered a second time.
    EXPECT_EQ(drawer.GetTextPicture(title, LVideoTime()), first);
    // Once the text is empty there is no picture any more, even though one was kept for this
    // title.
    title.SetText(u"");
    EXPECT_FALSE(drawer.HasText(title));
    EXPECT_EQ(drawer.GetTextPicture(title, LVideoTime()), nullptr);
}

TEST_F(TextDrawerTest, NothingIsDrawnWithoutAPendingRectangleOrBox) {
    SizeCanvas();
    // Leaves nothing pending, and the menu added next does not change that, so Draw must return
    // without painting.
    canvas->Redraw();
    ILStructMenu& menu = AddMenu();
    ILGlyphEffectText& title = Title(menu, u"Menu", Box(100, 100, 300, 60));
    GlyphEffectTextDrawer drawer(dynamic_cast<Canvas&>(*canvas));
    drawer.Draw(title, LVideoTime());
    EXPECT_EQ(Brightest(*canvas->GetPicture(), 100, 100, 400, 160), kBackground.red);
    // A box of zero width gives no picture, although the title still has text.
    title.SetCoordinate(Box(100, 100, 0, 60));
    EXPECT_EQ(drawer.GetTextPicture(title, LVideoTime()), nullptr);
}

TEST_F(TextDrawerTest, AScrollingTextStandsUntilTheDelayThenMoves) {
    SizeCanvas();
    ILStructMenu& menu = AddMenu();
    Title(menu, u"A long scrolling menu title", Box(100, 100, 120, 60), true);
    // Returns a copy because the canvas reuses its picture: a reference would show the latest
    // frame in all three results.
    const auto at = [&](long long frame) {
        LVideoTime time;
        time.SetFrameIndex(frame);
        canvas->SetMenu(&menu);
        canvas->Invalidate(nullptr);
        canvas->RedrawAt(time);
        return TImage(*canvas->GetPicture());
    };
    const TImage start = at(0);
    // Frame 89 is where the scroll delay ends under NTSC, so the text must still stand at its
    // start; by frame 120 it has moved on.
    const TImage delay = at(89);
    const TImage moved = at(120);
    // The byte comparison relies on the copies having the same size and depth, which holds since
    // the canvas is not resized in between.
    EXPECT_EQ(std::memcmp(start.GetBits(), delay.GetBits(), start.GetSize()), 0);
    EXPECT_NE(std::memcmp(start.GetBits(), moved.GetBits(), start.GetSize()), 0);
    // The box ends at 100 + 120 = 220; two more pixels are left as margin.
    EXPECT_EQ(Brightest(moved, 222, 0, 768, 576), kBackground.red) << "the text stays inside its box";
}

} // namespace
} // namespace Velmora::Testing
