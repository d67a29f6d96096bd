// The stage: cast registry, rendering frames at any size, sprite evaluation and coordinate scaling.
#include "TransitionFramework/MdStage.h"
#include "TransitionFramework/MdCastBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// One draw as the cast saw it, copied at that moment, since later frames change the sprite's rect
// and alpha.
struct DrawCall {
    std::string cast;
    int frame;
    // Compared by address with the sprite's own tweens, to tell which of them was chosen.
    MdTween* tween;
    double progress;
    MdRect rect;
    int alpha;
};

// A cast that records each draw and paints the sprite's first output pixel white.
class RecordingCast : public MdCast {
public:
    RecordingCast(std::string name, std::vector<DrawCall>& calls, MdPoint size = {0, 0})
        : MdCast(std::move(name)), m_calls(calls), m_size(size) {}
    int GetType() const override { return 5; }
    void Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) override {
        m_calls.push_back(
            {GetName(), stage.GetCurrentFrame(), &tween, progress, sprite.GetRect(), sprite.GetAlpha()});
        // Sets just the first byte of the stage's picture, wherever the sprite lies. That is
        // enough to show that a cast drew, and that a later render cleared it.
        stage.GetPicture()->GetBits()[0] = 0xFF;
    }
    MdPoint GetSize() const override { return m_size; }

private:
    std::vector<DrawCall>& m_calls;
    MdPoint m_size;
};

class StageTest : public testing::Test {
protected:
    void SetUp() override { m_stage.SetSize(640, 480); }

    // The stage takes ownership of the sprite; the reference is fetched back by index so that a
    // test can go on adding tweens.
    MdSprite& AddSprite(const std::string& cast) {
        int index = m_stage.AddSprite(std::make_unique<MdSprite>(&m_stage, cast));
        return m_stage.GetSprite(index);
    }
    void AddCast(const std::string& name, MdPoint size = {0, 0}) {
        m_stage.AddCast(std::make_unique<RecordingCast>(name, m_calls, size));
    }
    // The alpha of the last draw of frame `frame`, -1 when nothing was drawn.
    int AlphaAt(int frame) {
        // Calls of earlier frames are dropped first; otherwise a frame without a draw would report
        // an old alpha instead of -1.
        m_calls.clear();
        m_stage.Render(frame, 64, 48);
        return m_calls.empty() ? -1 : m_calls.back().alpha;
    }

    MdStage m_stage;
    std::vector<DrawCall> m_calls;
};

// Both ends of a tween belong to it: 31 and 880 draw, 30 and 901 do not. At frame 890 the fade has
// progress (890 - 881) / (900 - 881) = 9/19, so alpha is 255 * 10/19 = 134.2, cut to 134.
TEST_F(StageTest, AlphaTweensAcrossTheirFrames) {
    AddCast("fade");
    MdSprite& sprite = AddSprite("fade");
    auto hold = std::make_unique<MdTween>(31, 880);
    hold->SetValue("alpha", 255, 255);
    auto fade = std::make_unique<MdTween>(881, 900);
    fade->SetValue("alpha", 255, 0);
    sprite.AddTween(std::move(hold));
    sprite.AddTween(std::move(fade));

    EXPECT_EQ(AlphaAt(30), -1);
    EXPECT_EQ(AlphaAt(31), 255);
    EXPECT_EQ(AlphaAt(880), 255);
    EXPECT_EQ(AlphaAt(890), 134);
    EXPECT_DOUBLE_EQ(m_calls.back().progress, 9.0 / 19.0);
    EXPECT_EQ(AlphaAt(900), 0);
    EXPECT_EQ(AlphaAt(901), -1);
}

// Frame 25 lies in both of the first two tweens and the one added first is used; frame 35 lies
// only in the second. A tween from 50 to 50 has no length to divide by, so its progress is defined
// as 0.
TEST_F(StageTest, FirstContainingTweenWinsAndSingleFramesStartAtZero) {
    AddCast("c");
    MdSprite& sprite = AddSprite("c");
    sprite.AddTween(std::make_unique<MdTween>(1, 30));
    sprite.AddTween(std::make_unique<MdTween>(20, 40));
    sprite.AddTween(std::make_unique<MdTween>(50, 50));
    // A size of 0 x 0 asks for the stage's own size.
    m_stage.Render(25, 0, 0);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].tween, &sprite.GetTweens()[0]);
    m_stage.Render(35, 0, 0);
    EXPECT_EQ(m_calls[1].tween, &sprite.GetTweens()[1]);
    m_stage.Render(50, 0, 0);
    EXPECT_DOUBLE_EQ(m_calls[2].progress, 0.0);
}

// In frame 4 the value of pos is (-3.75, 2.25), cut towards zero to (-3, 2). Then pos_x replaces
// only the x, giving (30, 2). The rect is that position less the centre (4, 3), which is (26, -1),
// plus the size (8, 6), which ends it at (34, 5).
TEST_F(StageTest, KeysSetThePropertiesInTheirOrder) {
    AddCast("c");
    MdSprite& sprite = AddSprite("c");
    const MdArray path{10, 20, 40};
    auto tween = std::make_unique<MdTween>(1, 5);
    tween->SetValue("pos", MdPoint{0, 0}, MdPoint{-5, 3});
    tween->SetValue("pos_x", path.Begin(), path.Last());
    tween->SetValue("size", MdPoint{8, 6});
    tween->SetValue("center_pos", MdPoint{4, 3});
    sprite.AddTween(std::move(tween));
    auto rect = std::make_unique<MdTween>(6, 6);
    rect->SetValue("rect", MdRect{100, 200, 150, 260});
    sprite.AddTween(std::move(rect));
    sprite.AddTween(std::make_unique<MdTween>(7, 7));

    m_stage.Render(4, 0, 0); // progress 0.75: path position 1.5 gives 30, pos gives (-3, 2)
    EXPECT_EQ(sprite.GetPosition(), (MdPoint{30, 2}));
    EXPECT_EQ(m_calls.back().rect, (MdRect{26, -1, 34, 5}));
    m_stage.Render(6, 0, 0);
    EXPECT_EQ(m_calls.back().rect, (MdRect{100, 200, 150, 260}));
    m_stage.Render(7, 0, 0); // a tween without keys keeps what the last frame set
    EXPECT_EQ(m_calls.back().rect, (MdRect{100, 200, 150, 260}));
}

// Sprites hold a cast's name, not the cast, and look it up at each render. So a sprite may come
// before its cast, and a replaced cast is used from the next frame on.
TEST_F(StageTest, CastsAreFoundByNameOnEveryFrame) {
    MdSprite& early = AddSprite("title");
    early.AddTween(std::make_unique<MdTween>(1, 10));
    m_stage.Render(1, 0, 0);
    EXPECT_TRUE(m_calls.empty()); // no cast yet

    AddCast("title", {120, 40});
    MdSprite& late = AddSprite("title");
    late.AddTween(std::make_unique<MdTween>(1, 10));
    // A sprite takes its size from the cast once, when it is made. The early one found no cast and
    // stays at 0, and replacing the cast later leaves the late one at 120.
    EXPECT_EQ(early.GetWidth(), 0);
    EXPECT_EQ(late.GetWidth(), 120);
    EXPECT_EQ(late.GetHeight(), 40);

    MdCast* first = m_stage.FindCast("title");
    AddCast("title", {5, 5});
    EXPECT_NE(m_stage.FindCast("title"), first);
    EXPECT_EQ(m_stage.GetCastMap().size(), 1u);
    EXPECT_EQ(late.GetWidth(), 120);
    m_stage.Render(2, 0, 0);
    // Both sprites draw now, the early one too, through the cast that was added after it.
    EXPECT_EQ(m_calls.size(), 2u);

    // A cast with an empty name cannot be found afterwards, and a null cast below is ignored.
    AddCast("");
    EXPECT_EQ(m_stage.FindCast(""), nullptr);
    m_stage.RemoveCast("title");
    EXPECT_EQ(m_stage.FindCast("title"), nullptr);
    m_stage.AddCast(nullptr);
    m_stage.ClearCasts();
    EXPECT_TRUE(m_stage.GetCastMap().empty());
}

TEST_F(StageTest, RenderMakesAClearedPictureOfTheAskedSize) {
    AddCast("c");
    AddSprite("c").AddTween(std::make_unique<MdTween>(1, 1));
    m_stage.Render(1, 0, 0);
    // This pointer is read again after the next render, so the stage must keep the same picture
    // object when the size changes.
    TImage* picture = m_stage.GetPicture();
    EXPECT_EQ(picture->GetWidth(), 640);
    EXPECT_EQ(picture->GetHeight(), 480);
    EXPECT_EQ(picture->GetPixelFormat(), TPixelFormatRGB24);
    EXPECT_EQ(picture->GetBits()[0], 0xFF);

    m_stage.Render(2, 720, 576); // no tween at frame 2: all black
    EXPECT_EQ(picture->GetWidth(), 720);
    EXPECT_EQ(picture->GetHeight(), 576);
    EXPECT_EQ(m_stage.GetCurrentFrame(), 2);
    // The scale is output size over stage size: 720 / 640 = 1.125 and 576 / 480 = 1.2.
    EXPECT_DOUBLE_EQ(m_stage.GetScaleX(), 1.125);
    EXPECT_DOUBLE_EQ(m_stage.GetScaleY(), 1.2);
    bool black = true;
    // Covers every byte, including the first one, which the cast painted in frame 1.
    for (size_t i = 0; i < picture->GetSize(); ++i) {
        black = black && picture->GetBits()[i] == 0;
    }
    EXPECT_TRUE(black);

    MdRect full{0, 0, 640, 480};
    m_stage.ScaleRect(full);
    EXPECT_EQ(full, (MdRect{0, 0, 720, 576}));
}

// A picture drawn over all or part of the stage, at full or half alpha: whatever pixels the stage was
// handed (ExchangePicture) and whether its clear was left out under a whole cover, each render is the
// render of a stage that never exchanged anything.
struct CoverCase {
    const char* name;
    MdPoint size; // of the sprite, stage pixels
    // 255 is opaque; anything less lets what lies beneath show through.
    int alpha;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const CoverCase& c, std::ostream* out) {
    *out << c.name;
}

class StageCoverTest : public testing::TestWithParam<CoverCase> {};

// Returns nothing because ASSERT_TRUE can only be used in a void function.
void BuildCoverScene(MdStage& stage, const CoverCase& c) {
    stage.SetSize(640, 480);
    TImage gradient;
    ASSERT_TRUE(gradient.Create(640, 480, TPixelFormatRGB24));
    // Blue runs from 0 to 255 across and green from 0 to 255 down, so a shifted or badly scaled
    // picture differs. Red is fixed at 96, so no pixel is black and an undrawn place stands out.
    for (int y = 0; y < 480; ++y) {
        uint8_t* row = gradient.GetLine(y);
        for (int x = 0; x < 640; ++x) {
            row[3 * x] = static_cast<uint8_t>(x * 255 / 639);
            row[3 * x + 1] = static_cast<uint8_t>(y * 255 / 479);
            row[3 * x + 2] = 96;
        }
    }
    auto cast = std::make_unique<MdCastBitmap>("picture");
    cast->SetImage(gradient);
    stage.AddCast(std::move(cast));
    const int index = stage.AddSprite(std::make_unique<MdSprite>(&stage, "picture"));
    MdSprite& sprite = stage.GetSprite(index);
    sprite.SetSize(c.size.x, c.size.y);
    sprite.SetAlpha(c.alpha);
    // The tween covers the three frames that the test renders.
    sprite.AddTween(std::make_unique<MdTween>(1, 3));
}

std::vector<uint8_t> Pixels(const TImage& picture) {
    return {picture.GetBits(), picture.GetBits() + picture.GetSize()};
}

// Two equal scenes are rendered side by side, and only one stage exchanges its pixels. Its picture
// is compared before each exchange, so from frame 2 on it has been drawn over the garbage of the
// round before.
TEST_P(StageCoverTest, ExchangedPixelsNeverShow) {
    MdStage plain;
    MdStage exchanging;
    BuildCoverScene(plain, GetParam());
    BuildCoverScene(exchanging, GetParam());
    for (int frame = 1; frame <= 3; ++frame) {
        plain.Render(frame, 720, 480);
        exchanging.Render(frame, 720, 480);
        ASSERT_EQ(Pixels(*exchanging.GetPicture()), Pixels(*plain.GetPicture())) << "frame " << frame;
        TImage garbage;
        ASSERT_TRUE(garbage.Create(720, 480, TPixelFormatRGB24));
        // Pixels no scene would produce. If the clear were left out with a half transparent or a
        // half-width sprite, they would show in the next frame.
        std::fill(garbage.GetBits(), garbage.GetBits() + garbage.GetSize(), uint8_t{0xAB});
        ASSERT_TRUE(exchanging.ExchangePicture(garbage));
        EXPECT_EQ(Pixels(garbage), Pixels(*plain.GetPicture())); // the host got the rendered frame
    }
    TImage otherSize;
    ASSERT_TRUE(otherSize.Create(64, 48, TPixelFormatRGB24));
    // A picture of another size is refused, since the stage could not go on drawing into it at its
    // present size.
    EXPECT_FALSE(exchanging.ExchangePicture(otherSize));
}

// The first and last cases cover the whole picture opaquely, so a clear makes no difference there;
// the middle two need it. The case names become part of the test names.
INSTANTIATE_TEST_SUITE_P(Covers, StageCoverTest,
                         testing::Values(CoverCase{"WholeOpaque", {640, 480}, 255},
                                         CoverCase{"WholeHalfAlpha", {640, 480}, 128},
                                         CoverCase{"LeftHalfOpaque", {320, 480}, 255},
                                         CoverCase{"LargerThanTheStage", {700, 500}, 255}),
                         [](const testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

// The x scale is 960 / 640 = 1.5 and y is unscaled. The halves go to the even neighbour: 4.5 to 4,
// 7.5 to 8 and -4.5 to -4.
TEST_F(StageTest, ScalingRoundsHalfToEven) {
    m_stage.Render(1, 960, 480);
    MdPoint points[] = {{3, 1}, {5, 2}, {-3, 0}};
    m_stage.ScalePoints(points, 3);
    EXPECT_EQ(points[0], (MdPoint{4, 1}));
    EXPECT_EQ(points[1], (MdPoint{8, 2}));
    EXPECT_EQ(points[2], (MdPoint{-4, 0}));
    // Null points or a count of 0 change nothing: the first point stays 4 and does not become 6.
    m_stage.ScalePoints(nullptr, 3);
    m_stage.ScalePoints(points, 0);
    EXPECT_EQ(points[0], (MdPoint{4, 1}));
}

TEST_F(StageTest, StageStateDefaults) {
    MdStage stage;
    EXPECT_EQ(stage.GetFrameRateNumerator(), 30000);
    EXPECT_EQ(stage.GetFrameRateDenominator(), 1001);
    EXPECT_FALSE(stage.IsRenderMode1());
    stage.SetRenderMode(1);
    EXPECT_TRUE(stage.IsRenderMode1());
    stage.SetFrameRate(25000, 1000);
    EXPECT_EQ(stage.GetFrameRateNumerator(), 25000);
    // Before the first render there is no output size, and the scale is 1.
    EXPECT_DOUBLE_EQ(stage.GetScaleX(), 1.0);
}

// With y growing downwards, a positive angle turns counterclockwise on the screen: the point right
// of the centre moves above it, and the one below moves to the right.
TEST(MdGeometry, PointsTurnAboutACentre) {
    MdPoint points[] = {{11, 5}, {10, 6}};
    RotatePoints(10, 5, std::numbers::pi / 2, points, 2);
    EXPECT_EQ(points[0], (MdPoint{10, 4}));
    EXPECT_EQ(points[1], (MdPoint{11, 5}));
    MdPoint corners[4];
    RotateRectCorners(0, 0, 0.0, MdRect{1, 2, 3, 4}, corners);
    // The corners go round the rect from the left top: index 2 is right bottom and 3 is left
    // bottom. Half a turn about the origin flips both signs of corner 0.
    EXPECT_EQ(corners[2], (MdPoint{3, 4}));
    EXPECT_EQ(corners[3], (MdPoint{1, 4}));
    RotateRectCorners(0, 0, std::numbers::pi, MdRect{1, 2, 3, 4}, corners);
    EXPECT_EQ(corners[0], (MdPoint{-1, -2}));
}

} // namespace
} // namespace Velmora
