// The titler base: face specs, sizes, both kinds of text cast, the scene's beginning and cloning.
#include "TitlerTestSupport.h"

#include "ModelDoubles/FakeAssetItem.h"
#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdCastText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Velmora {
namespace {

using namespace TitlerTesting;

// The cases cover style words before and after the face, mixed case, an empty piece between two
// colons, a leading colon that leaves the face empty, a second face that is ignored, and null.
TEST(TitlerFace, SplitsAtColonsAndTakesStyleWordsOut) {
    struct Case {
        const char16_t* spec;
        std::u16string face;
        bool bold;
        bool italic;
    };
    for (const Case& c :
         {Case{u"Arial:bold:italic", u"Arial", true, true}, Case{u"BOLD:Arial", u"Arial", true, false},
          Case{u"Arial::bold", u"Arial", true, false}, Case{u"Arial:bold", u"Arial", true, false},
          Case{u":bold", u"", true, false}, Case{u"", u"", false, false},
          Case{u"Italic:Tahoma:Other", u"Tahoma", false, true}, Case{nullptr, u"", false, false}}) {
        const TitlerFace face = ParseTitlerFace(c.spec);
        EXPECT_EQ(face.face, c.face);
        EXPECT_EQ(face.bold, c.bold);
        EXPECT_EQ(face.italic, c.italic);
    }
}

// 0 takes both fallbacks (1 + 32), 5 the first choice of each pair (2 + 16) and 10 the second (4 +
// 64).
TEST(TitlerFace, AlignCodesOfTheRenderer) {
    EXPECT_EQ(TitlerAlignCode(0), 33);
    EXPECT_EQ(TitlerAlignCode(5), 18);
    EXPECT_EQ(TitlerAlignCode(10), 68);
}

// SetWideFont names no style and a smaller size, so it clears the bold set by SetFont and replaces
// 40 by 30, yet leaves the first face alone.
TEST(TitlerSettings, DefaultsAndTheLaterFontCallDecidesStyleAndSize) {
    TextTitler titler;
    EXPECT_EQ(titler.GetFace(), u"Arial");
    EXPECT_EQ(titler.GetWideFace(), u"Tahoma");
    EXPECT_EQ(titler.GetSize(), 60);
    EXPECT_EQ(titler.GetBackgroundColor(), 0u);
    titler.SetFont(u"Arial:bold", 40);
    titler.SetWideFont(u"Tahoma", 30);
    EXPECT_EQ(titler.GetFace(), u"Arial");
    EXPECT_FALSE(titler.IsBold());
    EXPECT_EQ(titler.GetSize(), 30);
}

TEST(TitlerSettings, SubTitleSizeAndScaleFactor) {
    struct Case {
        int size;
        int subTitle;
        int k;
    };
    // Size 1 is the edge case: 1 * 8 / 10 rounds down to 0 and is raised to 1.
    for (const Case& c : {Case{60, 48, 81}, Case{10, 8, 13}, Case{1, 1, 1}}) {
        TextTitler titler;
        titler.SetFont(u"Arial", c.size);
        EXPECT_EQ(titler.GetSubTitleSize(), c.subTitle) << c.size;
        EXPECT_EQ(titler.GetScale(), c.k) << c.size;
    }
}

// Renders frame 5 of a titler at stage size and keeps its pixels.
std::vector<uint8_t> Frame(ITransition& titler) {
    return Pixels(titler.RenderFrameMode0(5, 640, 480));
}

// Compares rendered pixels, not settings, so the spellings are checked all the way through both
// kinds of cast, the text cast and the picture.
TEST(TitlerDrawing, StyleSpellingsDrawAlikeAndAWideFontCallResetsTheStyle) {
    for (bool picture : {false, true}) {
        auto make = [&](const char16_t* face, int size) -> std::unique_ptr<TransitionTitler> {
            std::unique_ptr<TransitionTitler> titler;
            if (picture) {
                titler = std::make_unique<PictureTitler>();
            } else {
                titler = std::make_unique<TextTitler>();
            }
            titler->SetText(u"Title", u"");
            titler->SetLineBlend(false);
            titler->SetFont(face, size);
            return titler;
        };
        // The titler made here lives only until the end of the statement; that is enough because
        // Frame returns the pixels in a vector of their own.
        const std::vector<uint8_t> bold = Frame(*make(u"BOLD:Arial", 40));
        EXPECT_EQ(Frame(*make(u"Arial::bold", 40)), bold);
        EXPECT_EQ(Frame(*make(u"Arial:bold", 40)), bold);
        // Without this check the equalities above would also hold if bold had no effect at all.
        EXPECT_NE(Frame(*make(u"Arial", 40)), bold);

        auto reset = make(u"Arial:bold", 40);
        reset->SetWideFont(u"Tahoma", 30);
        // The first face is still Arial, so the result has to match a plain Arial at the wide
        // call's size of 30.
        EXPECT_EQ(Frame(*reset), Frame(*make(u"Arial", 30))) << picture;
    }
}

TEST(TitlerDrawing, TextCastReceivesOnlyTheDecorationsThatAreOn) {
    TextTitler titler;
    titler.SetText(u"Title", u"Sub");
    titler.SetFont(u"Arial:italic", 30);
    titler.SetLineBlend(false);
    // This cast is made while shadow and edges are still off. It takes its settings at that
    // moment, so the setters further down reach only the sub-title's cast.
    titler.MakeTitleCast(30, 5);
    auto* cast = dynamic_cast<MdCastText*>(titler.GetStage().FindCast("title"));
    ASSERT_NE(cast, nullptr);
    // 5 | 0x20 = 0x25.
    EXPECT_EQ(cast->GetAlignment(), 0x25);
    EXPECT_EQ(cast->GetFirstFace().faceName, u"Arial");
    EXPECT_TRUE(cast->GetFirstFace().italic);
    EXPECT_FALSE(cast->GetFirstFace().HasEffects());
    EXPECT_FALSE(cast->GetVerticalSmoothing());

    titler.SetShadow(true, 0x112233, 2, 2, 50);
    titler.SetEdge2(3, 0x0000FF);
    titler.SetLineBlend(true);
    titler.MakeSubTitleCast(24, 0);
    auto* sub = dynamic_cast<MdCastText*>(titler.GetStage().FindCast("sub_title"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetAlignment(), 0x20);
    EXPECT_TRUE(sub->GetFirstFace().shadowOn);
    // The second edge is looked up in the second face and the shadow in the first, which shows
    // that decorations reach both. Edge 1 was never set, so its width stays 0.
    EXPECT_EQ(sub->GetSecondFace().edge2Width, 3);
    EXPECT_EQ(sub->GetFirstFace().edge1Width, 0);
    EXPECT_TRUE(sub->GetVerticalSmoothing());
}

TEST(TitlerDrawing, PictureFillTakesTheWiderEdgeColourAndStaysTransparent) {
    struct Case {
        int edge1;
        int edge2;
        uint32_t fill;
    };
    // One case for each branch of the fill: first edge wider, second edge wider, and no edge,
    // where the text colour itself is used.
    for (const Case& c : {Case{3, 2, 0x0000FF}, Case{2, 3, 0x00FF00}, Case{0, 0, 0xFF0000}}) {
        PictureTitler titler;
        titler.SetText(u"H", u"");
        titler.SetColor(0xFF0000);
        titler.SetEdge1(c.edge1, 0x0000FF);
        titler.SetEdge2(c.edge2, 0x00FF00);
        titler.MakeTitleCast(40, 0);
        auto* cast = dynamic_cast<MdCastBitmap*>(titler.GetStage().FindCast("title"));
        ASSERT_NE(cast, nullptr);
        const TImage* picture = cast->GetImage();
        ASSERT_NE(picture, nullptr);
        // The top left pixel shows the bare fill: its colour bytes are written but its alpha is
        // still 0.
        const uint8_t* corner = picture->GetLine(0);
        EXPECT_EQ(corner[3], 0) << c.edge1;
        // Puts the bytes back into colour order, red lowest: a pixel of 0, 0, 255 reads as
        // 0x0000FF.
        EXPECT_EQ(uint32_t{corner[2]} | uint32_t{corner[1]} << 8 | uint32_t{corner[0]} << 16, c.fill)
            << c.edge1;
    }
}

// An empty text measures to nothing, so the picture kind returns before adding a cast. The text
// kind measures nothing and adds its cast regardless.
TEST(TitlerDrawing, EmptyTextsGiveNoPictureCastButAlwaysATextCast) {
    PictureTitler picture;
    picture.MakeTitleCast(60, 0);
    EXPECT_EQ(picture.GetStage().FindCast("title"), nullptr);
    TextTitler text;
    text.MakeTitleCast(60, 0);
    EXPECT_NE(text.GetStage().FindCast("title"), nullptr);
}

// Finds the box around all pixels that differ from the background, then looks for background
// inside it. If the picture's fill were opaque, it would cover the gaps of the H and the count
// would be 0.
TEST(TitlerDrawing, PictureTitlerShowsTheBackgroundBetweenGlyphs) {
    PictureTitler titler;
    titler.SetText(u"H", u"");
    titler.SetBackgroundColor(0x0000FF);
    const TImage* frame = titler.RenderFrameMode0(5, 640, 480);
    ASSERT_NE(frame, nullptr);
    // 0x0000FF is red, which the frame's three-byte pixels hold as 0, 0, 255.
    const auto isBack = [](const uint8_t* pixel) {
        return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 255;
    };
    Extent glyph;
    int backInside = 0;
    for (int row = 0; row < 480; ++row) {
        for (int x = 0; x < 640; ++x) {
            if (!isBack(frame->GetLine(row) + x * 3)) {
                // A negative left or top means that nothing has been found yet. Rows run
                // downwards, so the first hit fixes the top and the latest hit is the bottom.
                glyph.left = glyph.left < 0 ? x : std::min(glyph.left, x);
                glyph.right = std::max(glyph.right, x);
                glyph.top = glyph.top < 0 ? row : glyph.top;
                glyph.bottom = row;
            }
        }
    }
    // Stops here if nothing was drawn, before the loops below use the extent.
    ASSERT_GT(glyph.right, glyph.left);
    for (int row = glyph.top; row <= glyph.bottom; ++row) {
        for (int x = glyph.left; x <= glyph.right; ++x) {
            backInside += isBack(frame->GetLine(row) + x * 3) ? 1 : 0;
        }
    }
    EXPECT_GT(backInside, 0);
}

TEST(TitlerClone, DrawsTheSameFramesAndSharesTheBackground) {
    PictureTitler titler;
    titler.SetText(u"Title", u"Sub");
    titler.SetFont(u"Arial:italic", 44);
    titler.SetBackgroundColor(0x203040);
    titler.SetFrameRate(25000, 1000);
    // The item names a file that does not exist; the test needs only its identity, to see that the
    // clone holds the same object.
    auto item = std::make_shared<Testing::FakeAssetItem>(u"/gone/missing.mpg", 0, 0);
    titler.SetBackground(item);
    ITransition* copy = titler.Clone();
    ASSERT_NE(copy, nullptr);
    auto* clone = dynamic_cast<TransitionTitler*>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetBackground(), item);
    // The frame rate is not among the settings CopySettingsTo carries over; it has to come with
    // the base class's clone.
    EXPECT_EQ(clone->GetStage().GetFrameRateNumerator(), 25000);
    for (int frame : {1, 5, 10}) {
        EXPECT_EQ(Pixels(copy->RenderFrameMode0(frame, 320, 240)),
                  Pixels(titler.RenderFrameMode0(frame, 320, 240)))
            << frame;
    }
    // The clone is given back through Release, whereas the original is a local object and goes
    // with its scope.
    copy->Release();
}

} // namespace
} // namespace Velmora
