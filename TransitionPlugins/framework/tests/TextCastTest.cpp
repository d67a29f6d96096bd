// The text cast: lines and runs, face specifications, both renderers on a real stage, and the cast
// settings of the titlers.
#include "TransitionFramework/MdCastText.h"
#include "TransitionFramework/MdStage.h"
#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdCastMovie.h"
#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdTween.h"
#include "TBaseU/TImage.h"
#include "Utility/LVideoSystemSetting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// Before any font is looked up: the pinned fonts and the program's alias file.
[[maybe_unused]] const bool g_pinned = [] {
    // Runs while the program's globals are initialised, ahead of every test. The last argument, 1,
    // replaces a value already set in the environment.
    setenv("FONTCONFIG_FILE", VELMORA_UI_TEST_FONTS_CONF, 1);
    return true;
}();

// CR, LF and CR LF each end a line, and a line with nothing in it is dropped. So "a\r\n\r\nb"
// gives two lines, not three, and a text of breaks alone gives none.
TEST(TextLines, BreaksAtCrLfAndCrLfAndDropsEmptyLines) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string> lines;
    };
    for (const Case& c :
         {Case{u"a\r\n\r\nb", {u"a", u"b"}}, Case{u"one\ntwo", {u"one", u"two"}},
          Case{u"one\rtwo\r", {u"one", u"two"}}, Case{u"\n\rx", {u"x"}}, Case{u"", {}}, Case{u"\r\n", {}}}) {
        EXPECT_EQ(SplitTextLines(c.text), c.lines);
    }
}

// The number in a run selects the face that draws it. Under 932 the two wide characters form a run
// of their own for face 2, and the text after them returns to face 1. Under 1252 the whole line
// stays one run.
TEST(TextRuns, OnlyCodePage932SplitsWideCharactersIntoTheSecondFace) {
    const std::u16string line = u"ab\u65E5\u672Cc";
    EXPECT_EQ(SplitTextRuns(line, 932),
              (std::vector<MdTextRun>{{u"ab", 1}, {u"\u65E5\u672C", 2}, {u"c", 1}}));
    EXPECT_EQ(SplitTextRuns(line, 1252), (std::vector<MdTextRun>{{line, 1}}));
}

TEST(TextFaces, StyleTokensAnywhereAndFallbacksForMissingFaces) {
    struct Case {
        std::u16string spec;
        std::u16string first;
        std::u16string second;
        bool bold;
        bool italic;
    };
    // Style words are taken in any letter case, before or after the face name. The face name
    // itself must match exactly: "liberation sans" is not found. A missing name falls back to
    // Arial for the first face and Tahoma for the second, and ":bold" still keeps its style.
    for (const Case& c :
         {Case{u"Liberation Sans:BOLD", u"Liberation Sans", u"Liberation Sans", true, false},
          Case{u"bold:Liberation Sans", u"Liberation Sans", u"Liberation Sans", true, false},
          Case{u"Liberation Sans:Italic:bold", u"Liberation Sans", u"Liberation Sans", true, true},
          Case{u":bold", u"Arial", u"Tahoma", true, false},
          Case{u"No Such Face", u"Arial", u"Tahoma", false, false},
          Case{u"liberation sans", u"Arial", u"Tahoma", false, false}}) {
        MdCastText cast("text");
        // Both faces get the same specification, so bold can be checked on one and italic on the
        // other.
        cast.SetFontFace(c.spec);
        cast.SetWideFontFace(c.spec);
        EXPECT_EQ(cast.GetFirstFace().faceName, c.first) << std::string(c.spec.begin(), c.spec.end());
        EXPECT_EQ(cast.GetSecondFace().faceName, c.second);
        EXPECT_EQ(cast.GetFirstFace().bold, c.bold);
        EXPECT_EQ(cast.GetSecondFace().italic, c.italic);
    }
    EXPECT_FALSE(FontFaceExists(nullptr));
}

class TextStageTest : public testing::Test {
protected:
    void SetUp() override { stage.SetSize(640, 480); }

    // Puts one text and its sprite on the stage. The box runs from x 20 to 620 and y 100 to 300,
    // which the overlong tests rely on. The tween covers frames 1 to 10, so nothing is drawn
    // outside them.
    MdCastText& Show(const std::u16string& text) {
        auto cast = std::make_unique<MdCastText>("text");
        // Taken before the cast is moved into the stage. The object stays where it is, so the
        // reference is good as long as the stage keeps the cast.
        MdCastText& held = *cast;
        cast->SetText(text);
        cast->SetFontFace(u"DejaVu Sans");
        cast->SetWideFontFace(u"DejaVu Sans");
        cast->SetFontSize(40);
        stage.AddCast(std::move(cast));
        auto sprite = std::make_unique<MdSprite>(&stage, "text");
        sprite->SetPosition(20, 100);
        sprite->SetSize(600, 200);
        sprite->AddTween(std::make_unique<MdTween>(1, 10));
        stage.AddSprite(std::move(sprite));
        return held;
    }
    // The rows that hold ink (from, to exclusive) and the brightest channel.
    struct Ink {
        // The start values are reversed, top far below bottom, so a picture without ink keeps top
        // > bottom. Tests check top < bottom first to be sure that something was drawn.
        int top = 1 << 20;
        int bottom = -1;
        int left = 1 << 20;
        int right = -1;
        int brightest = 0;
    };
    Ink Render(int mode, int frame = 1, int width = 640) {
        stage.SetRenderMode(mode);
        stage.Render(frame, width, 480);
        Ink ink;
        const TImage& picture = *stage.GetPicture();
        for (int y = 0; y < picture.GetHeight(); ++y) {
            const uint8_t* row = picture.GetLine(y);
            // Here x counts bytes, three to a pixel, so x / 3 is the column. Any channel above 0
            // counts as ink, because the cleared stage is black.
            for (int x = 0; x < 3 * picture.GetWidth(); ++x) {
                if (row[x] != 0) {
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y + 1);
                    ink.left = std::min(ink.left, x / 3);
                    // One past the last column, so right - left is the width.
                    ink.right = std::max(ink.right, x / 3 + 1);
                    ink.brightest = std::max<int>(ink.brightest, row[x]);
                }
            }
        }
        return ink;
    }

    MdStage stage;
};

// A kept layout gives the pixels a fresh cast draws, and any change of text, size, alpha or the width of
// a justified line's box is drawn anew.
TEST_F(TextStageTest, AKeptLayoutDrawsWhatAFreshCastDraws) {
    // Copies the bytes, as the stage's picture is drawn over by the next render.
    const auto pixels = [](MdStage& on) {
        const TImage& picture = *on.GetPicture();
        return std::vector<uint8_t>(picture.GetBits(), picture.GetBits() + picture.GetSize());
    };
    // Builds the same scene on a stage of its own, where nothing can have been kept. The defaults
    // match what Show sets. It always renders frame 1, which is fine since its tween has no keys
    // and all its frames look alike.
    const auto fresh = [&](const std::u16string& text, int size, int alpha, int alignment = 0,
                           int width = 600) {
        MdStage other;
        other.SetSize(640, 480);
        auto cast = std::make_unique<MdCastText>("text");
        cast->SetText(text);
        cast->SetFontFace(u"DejaVu Sans");
        cast->SetWideFontFace(u"DejaVu Sans");
        cast->SetFontSize(size);
        cast->SetAlignment(alignment);
        other.AddCast(std::move(cast));
        auto sprite = std::make_unique<MdSprite>(&other, "text");
        sprite->SetPosition(20, 100);
        sprite->SetSize(width, 200);
        sprite->SetAlpha(alpha);
        sprite->AddTween(std::make_unique<MdTween>(1, 10));
        other.AddSprite(std::move(sprite));
        other.Render(1, 720, 480);
        return pixels(other);
    };
    MdCastText& cast = Show(u"Menu");
    stage.Render(1, 720, 480);
    const std::vector<uint8_t> first = pixels(stage);
    // Nothing changed since frame 1, so this draw may use the kept layout.
    stage.Render(2, 720, 480);
    EXPECT_EQ(pixels(stage), first);
    EXPECT_EQ(first, fresh(u"Menu", 40, 255));
    cast.SetText(u"Chapters");
    stage.Render(3, 720, 480);
    EXPECT_EQ(pixels(stage), fresh(u"Chapters", 40, 255));
    // Size and alpha change together, one on the cast and the other on the sprite.
    cast.SetFontSize(30);
    stage.GetSprite(0).SetAlpha(128);
    stage.Render(4, 720, 480);
    EXPECT_EQ(pixels(stage), fresh(u"Chapters", 30, 128));
    // Justified and unclipped: the room is the picture's width whatever the box, the spacing is not.
    constexpr int kJustifiedUnclipped = 0x10 | 0x20;
    cast.SetAlignment(kJustifiedUnclipped);
    cast.SetText(u"Chapters and scenes");
    stage.Render(5, 720, 480);
    EXPECT_EQ(pixels(stage), fresh(u"Chapters and scenes", 30, 128, kJustifiedUnclipped));
    // Only the box width changes here, from 600 to 300. The line still fits the same room, but its
    // words are spaced differently, so a layout kept by room alone would be out of date.
    stage.GetSprite(0).SetSize(300, 200);
    stage.Render(6, 720, 480);
    EXPECT_EQ(pixels(stage), fresh(u"Chapters and scenes", 30, 128, kJustifiedUnclipped, 300));
}

// Smoothing blends each row with its neighbours, so the ink grows by one row above and one below.
// Only mode 1 leaves it out; mode 2 smooths as mode 0 does.
TEST_F(TextStageTest, ModeOneSkipsTheVerticalSmoothing) {
    Show(u"Menu");
    const Ink smoothed = Render(0);
    const Ink sharp = Render(1);
    ASSERT_LT(sharp.top, sharp.bottom);
    EXPECT_EQ(smoothed.top, sharp.top - 1);
    EXPECT_EQ(smoothed.bottom, sharp.bottom + 1);
    EXPECT_EQ(Render(2).top, smoothed.top);
}

TEST_F(TextStageTest, ThePlainColourAlphaScalesTheText) {
    MdCastText& cast = Show(u"Menu");
    // Without smoothing, the brightest value is that of the text itself, not of rows blended with
    // black.
    cast.SetVerticalSmoothing(false);
    struct Case {
        uint32_t colour;
        int low;
        int high;
    };
    // An alpha byte of 0 means opaque here, the same as 0xFF, so a plain RGB value draws at full
    // strength. 0x80 is 128 of 255, about half, hence a peak between 120 and 130.
    for (const Case& c :
         {Case{0x00FFFFFF, 250, 255}, Case{0xFFFFFFFF, 250, 255}, Case{0x80FFFFFF, 120, 130}}) {
        cast.SetColor(c.colour);
        const int brightest = Render(0).brightest;
        EXPECT_GE(brightest, c.low) << std::hex << c.colour;
        EXPECT_LE(brightest, c.high) << std::hex << c.colour;
    }
}

TEST_F(TextStageTest, EffectsSwitchToTheOutlineRenderer) {
    MdCastText& cast = Show(u"Menu");
    const MdPoint plain = cast.GetSize();
    // Turning the shadow on is enough to change the renderer, even with all its numbers 0. The
    // measured width then shows which renderer is in use.
    cast.SetShadow(true, 0x000000, 0, 0, 0);
    const MdPoint outlined = cast.GetSize();
    EXPECT_GT(outlined.x, plain.x) << "the measure includes one-pixel edges";
    cast.SetVerticalSmoothing(false);
    cast.SetEdge(3, 0x0000FF);
    const Ink ink = Render(0);
    EXPECT_LT(ink.top, ink.bottom);
    EXPECT_EQ(ink.brightest, 255);
}

// At 720 the x scale is 720 / 640 = 1.125, and the text widens by that factor while its height
// stays. At 666 the scale is 1.04, within five per cent, so the text keeps its width.
TEST_F(TextStageTest, OutlinedTextStretchesWithTheOutputAspectOnlyBeyondFivePerCent) {
    MdCastText& cast = Show(u"Menu");
    cast.SetVerticalSmoothing(false);
    cast.SetEdge(2, 0x0000FF);
    // At 640 the output has the stage's own shape, so this is the width the others are measured
    // against.
    const Ink square = Render(0, 1, 640);
    const Ink wide = Render(0, 1, 720);
    const Ink nearly = Render(0, 1, 666); // x scale 1.04
    const double squareWidth = square.right - square.left;
    EXPECT_NEAR((wide.right - wide.left) / squareWidth, 1.125, 0.03);
    EXPECT_NEAR(nearly.right - nearly.left, squareWidth, 2.0);
    EXPECT_EQ(wide.bottom - wide.top, square.bottom - square.top);
}

TEST_F(TextStageTest, FontScaleGrowsTheTextOverTheTween) {
    MdCastText& cast = Show(u"Menu");
    cast.SetVerticalSmoothing(false);
    // The tween already belongs to the sprite and is changed in place.
    MdTween& tween = stage.GetSprite(0).GetTweens()[0];
    tween.SetValue<double>("font_scale", 1.0, 2.0);
    // The plain round must come first: once an edge is set, the cast stays with the outline
    // renderer.
    for (bool outlined : {false, true}) {
        if (outlined) {
            cast.SetEdge(1, 0x0000FF);
        }
        // Frame 1 has progress 0 and so scale 1.0; frame 10 has progress 1 and scale 2.0. The
        // tolerances below leave room for whole pixels and for edges.
        const Ink start = Render(0, 1);
        const Ink end = Render(0, 10);
        EXPECT_NEAR(static_cast<double>(end.right - end.left) / (start.right - start.left), 2.0, 0.15)
            << (outlined ? "outlined" : "plain");
        EXPECT_NEAR(static_cast<double>(end.bottom - end.top) / (start.bottom - start.top), 2.0, 0.2)
            << (outlined ? "outlined" : "plain");
    }
}

// A title of about 2 MB: words without end.
std::u16string Overlong(const std::u16string& word, size_t units) {
    std::u16string text;
    // Only whole words are added, so the result can be a little longer than asked: "Menu " up to
    // 1048576 units gives 1048580. The word must not be empty, or the loop would not end.
    while (text.size() < units) {
        text += word;
    }
    return text;
}

TEST_F(TextStageTest, AnOverlongTitleIsCutToItsBoxWithItsEndMarked) {
    const std::u16string text = Overlong(u"Menu ", 1 << 20);
    MdCastText& cast = Show(text);
    cast.SetVerticalSmoothing(false);
    for (bool outlined : {false, true}) {
        if (outlined) {
            cast.SetEdge(2, 0x0000FF);
        }
        // Set again for the second round, because the search below leaves a short text in the
        // cast.
        cast.SetText(text);
        const Ink ink = Render(0);
        ASSERT_LT(ink.left, ink.right) << (outlined ? "outlined" : "plain");
        // A copy, since every render of the search draws over the stage's picture.
        const TImage cut = *stage.GetPicture();
        // Within the box when plain, within the picture when outlined (not clipped to its box).
        EXPECT_GE(ink.left, outlined ? 0 : 20);
        EXPECT_LE(ink.right, outlined ? 640 : 620);
        EXPECT_GT(ink.right - ink.left, outlined ? 560 : 520) << "the room is used";
        bool found = false;
        // The cut point depends on the font, so it is searched for: some start of the text
        // followed by an ellipsis must give exactly the same pixels. This proves both what was
        // kept and how its end was marked.
        for (size_t units = 1; units < 120 && !found; ++units) {
            cast.SetText(text.substr(0, units) + u"\u2026");
            Render(0);
            const TImage& picture = *stage.GetPicture();
            found = std::equal(picture.GetBits(), picture.GetBits() + picture.GetSize(), cut.GetBits());
        }
        EXPECT_TRUE(found) << (outlined ? "outlined" : "plain") << ": the start shown, then an ellipsis";
    }
}

TEST_F(TextStageTest, LinesBeyondTheBoxAreLeftOutAndTheLastShownMarked) {
    const std::u16string text = Overlong(u"Menu\n", 1 << 20);
    MdCastText& cast = Show(text);
    cast.SetVerticalSmoothing(false);
    const Ink ink = Render(0);
    ASSERT_LT(ink.top, ink.bottom);
    // The box runs from 100 to 300; ten rows on either side are allowed for ink that reaches past
    // it.
    EXPECT_GE(ink.top, 90);
    EXPECT_LE(ink.bottom, 310);
    const TImage cut = *stage.GetPicture();
    bool found = false;
    // Tries 1 to 9 full lines, only the last with an ellipsis, until one gives the same pixels. A
    // match shows that whole lines were dropped and that the lines before the last were not
    // marked.
    for (int lines = 1; lines < 10 && !found; ++lines) {
        std::u16string shown;
        for (int i = 0; i < lines; ++i) {
            shown += i + 1 < lines ? u"Menu\n" : u"Menu\u2026";
        }
        cast.SetText(shown);
        Render(0);
        const TImage& picture = *stage.GetPicture();
        found = std::equal(picture.GetBits(), picture.GetBits() + picture.GetSize(), cut.GetBits());
    }
    EXPECT_TRUE(found) << "the lines that fit, the last with an ellipsis";
}

// The text goes from short to long and back. The last render must have the extents of the first,
// so neither the longer layout nor an ellipsis may linger.
TEST_F(TextStageTest, AFittingTitleIsDrawnWholeAndAChangedTextIsLaidOutAnew) {
    MdCastText& cast = Show(u"Menu");
    cast.SetVerticalSmoothing(false);
    const Ink menu = Render(0);
    cast.SetText(u"Menu Menu");
    const Ink longer = Render(0);
    EXPECT_GT(longer.right - longer.left, menu.right - menu.left + 40);
    cast.SetText(u"Menu");
    const Ink again = Render(0);
    EXPECT_EQ(again.left, menu.left);
    EXPECT_EQ(again.right, menu.right);
}

TEST_F(TextStageTest, TheMeasureOfAnOverlongTextIsBounded) {
    // The measure is asked for without any render, so the limit must hold in GetSize itself and
    // not only in drawing.
    MdCastText& cast = Show(Overlong(u"Menu ", 1 << 20));
    const MdPoint plain = cast.GetSize();
    cast.SetShadow(true, 0x000000, 0, 0, 0);
    const MdPoint outlined = cast.GetSize();
    for (const MdPoint& size : {plain, outlined}) {
        EXPECT_GT(size.x, 640);
        // 4096 * 40 is 163840 pixels, with 40 as the font size from Show. Over a million
        // characters measured in full would go far beyond that. The width must still exceed the
        // stage's 640, so the measure is not cut to the stage.
        EXPECT_LT(size.x, 4096 * 40);
        EXPECT_GT(size.y, 0);
    }
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

// The cast settings the titlers make: the second edge and the gradation go into both faces, the line
// blend is the smoothing flag, and a second edge or a gradation moves the text to the outline renderer.
TEST_F(TextStageTest, TitlerSettingsReachBothFacesAndTheRenderer) {
    MdCastText& cast = Show(u"Menu");
    const MdPoint plain = cast.GetSize();
    // SetLineBlend is read back through GetVerticalSmoothing: the two names share one flag.
    cast.SetLineBlend(false);
    EXPECT_FALSE(cast.GetVerticalSmoothing());
    cast.SetLineBlend(true);
    EXPECT_TRUE(cast.GetVerticalSmoothing());
    // Type 0 stores the two colours but counts as no effect, so the measure stays that of the
    // plain renderer.
    cast.SetGradation(0, 0x112233, 0x445566);
    EXPECT_FALSE(cast.GetFirstFace().HasEffects());
    EXPECT_EQ(cast.GetSize(), plain) << "gradation type 0 keeps the plain path";
    cast.SetEdge2(0, 0x0000FF);
    EXPECT_EQ(cast.GetSize(), plain) << "a second edge of width 0 keeps the plain path";
    // The width above 0 makes the difference: the colour is the same as in the call before.
    cast.SetEdge2(3, 0x0000FF);
    // One call on the cast must reach both faces, or runs in the second face would look different.
    // The gradation colours are still there although their type is 0.
    for (const MdFontSpec* face : {&cast.GetFirstFace(), &cast.GetSecondFace()}) {
        EXPECT_EQ(face->edge2Width, 3);
        EXPECT_EQ(face->edge2Color, 0x0000FFu);
        EXPECT_EQ(face->gradationFirst, 0x112233u);
        EXPECT_EQ(face->gradationLast, 0x445566u);
    }
    EXPECT_GT(cast.GetSize().x, plain.x) << "the second edge is measured on the outline path";
}

TEST(TitlerCasts, ShapeColourAndEmptyMediaItem) {
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    MdStage stage;
    stage.SetSize(64, 48);
    auto shape = std::make_unique<MdCastShape>("back", 0xFFFFFF);
    // Replaces the white given to the constructor, so a white pixel below would mean the call had
    // no effect.
    shape->SetColor(0x0000FF);
    stage.AddCast(std::move(shape));
    auto movie = std::make_unique<MdCastMovie>("movie");
    // A null item is accepted and leaves the frame source without items.
    movie->SetMediaItem(std::shared_ptr<ILAssetItem>());
    EXPECT_FALSE(movie->GetFrameSource().HasItems());
    stage.AddCast(std::move(movie));
    // The movie's sprite is added after the shape's and covers the same area. With nothing to play
    // it must draw nothing, or the shape's colour would not be seen.
    for (const char* name : {"back", "movie"}) {
        auto sprite = std::make_unique<MdSprite>(&stage, name);
        sprite->SetSize(64, 48);
        sprite->AddTween(std::make_unique<MdTween>(1, 1));
        stage.AddSprite(std::move(sprite));
    }
    stage.Render(1, 64, 48);
    // The tenth pixel of row 10, counted from 0, at three bytes a pixel in the order blue, green,
    // red. The colour 0x0000FF has red in its low byte, so it arrives in byte 2.
    const uint8_t* pixel = stage.GetPicture()->GetLine(10) + 10 * 3;
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[0], 0);
}

} // namespace
} // namespace Velmora
