// Tweens and their values: interpolation, paths, typed lookup, copies, chaining and appending.
#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdStage.h"
#include "TransitionFramework/MdTween.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace Velmora {
namespace {

TEST(MdTweenValue, InterpolationTruncatesTowardZero) {
    EXPECT_EQ((MdTweenValue<int>{255, 0}.Interpolate(9.0 / 19.0)), 134);
    EXPECT_EQ((MdTweenValue<int>{255, 0}.Interpolate(1.0)), 0);
    EXPECT_EQ((MdTweenValue<MdPoint>{{100, 100}, {0, 0}}.Interpolate(0.5)), (MdPoint{50, 50}));
    EXPECT_EQ((MdTweenValue<MdPoint>{{0, 0}, {-5, 3}}.Interpolate(0.5)), (MdPoint{-2, 1}));
    // A point moves by the truncated share of its distance: from the left it stands where the mirrored
    // move from the right does, 84 pixels on, not at the truncated -75.8.
    EXPECT_EQ((MdTweenValue<MdPoint>{{-160, 7}, {0, -3}}.Interpolate(10.0 / 19.0)), (MdPoint{-76, 2}));
    EXPECT_EQ((MdTweenValue<MdPoint>{{0, 0}, {-160, 0}}.Interpolate(10.0 / 14.0)), (MdPoint{-114, 0}));
    EXPECT_EQ((MdTweenValue<MdRect>{{0, 0, 10, 10}, {-3, 5, 20, 11}}.Interpolate(0.5)),
              (MdRect{-1, 2, 15, 10}));
    EXPECT_DOUBLE_EQ((MdTweenValue<double>{1.0, 2.0}.Interpolate(0.25)), 1.25);
}

TEST(MdArray, ValueAlongAPath) {
    const MdArray path{10, 20, 40};
    MdTweenValue<MdArray::iterator> walk{path.Begin(), path.Last()};
    EXPECT_DOUBLE_EQ(walk.Interpolate(0.75).GetValue(), 30.0); // position 1.5
    EXPECT_DOUBLE_EQ((MdArray::iterator{&path, 2.0}.GetValue()), 40.0);
    EXPECT_DOUBLE_EQ((MdArray::iterator{&path, 7.5}.GetValue()), 40.0);
    EXPECT_DOUBLE_EQ((MdArray::iterator{&path, -1.0}.GetValue()), 10.0);
    EXPECT_DOUBLE_EQ((MdArray::iterator{&path, 0.25}.GetValue()), 12.5);
}

// A tween walking an array from Begin to Last reaches value k at progress k / (count - 1); the sprite
// property is the value + 0.5 truncated.
TEST(MdArray, SetValuesCopiesAndAWalkSpreadsThemOverTheTween) {
    MdArray path{7};
    const int values[] = {100, 300, 200};
    path.SetValues(nullptr, 3);
    EXPECT_EQ(path.GetCount(), 1) << "a null pointer changes nothing";
    path.SetValues(values, 3);
    ASSERT_EQ(path.GetCount(), 3);
    EXPECT_EQ(path[0], 100);
    MdStage stage;
    stage.SetSize(640, 480);
    stage.AddCast(std::make_unique<MdCastShape>("s", 0));
    auto sprite = std::make_unique<MdSprite>(&stage, "s");
    auto tween = std::make_unique<MdTween>(1, 21);
    tween->SetValue("pos_x", path.Begin(), path.Last());
    sprite->AddTween(std::move(tween));
    MdSprite* walked = sprite.get();
    stage.AddSprite(std::move(sprite));
    for (const auto& [frame, x] : {std::pair{1, 100}, std::pair{6, 200}, std::pair{11, 300}, std::pair{16, 250},
                                   std::pair{21, 200}}) {
        stage.Render(frame, 64, 48);
        EXPECT_EQ(walked->GetPosition().x, x) << "frame " << frame;
    }
    MdArray one{42};
    EXPECT_DOUBLE_EQ((MdTweenValue<MdArray::iterator>{one.Begin(), one.Last()}.Interpolate(0.6).GetValue()), 42.0);
}

TEST(MdArray, AnEmptyArrayHasTheValueZero) {
    const MdArray empty;
    EXPECT_DOUBLE_EQ(empty.Begin().GetValue(), 0.0);
    EXPECT_DOUBLE_EQ(empty.Last().GetValue(), 0.0);
    EXPECT_DOUBLE_EQ(MdArray::iterator{}.GetValue(), 0.0);
}

TEST(MdTween, ValuesAreTypedAndReplaced) {
    MdTween tween(5, 9);
    tween.SetValue("alpha", 255, 0);
    tween.SetValue("alpha", 10);
    tween.SetValue("pos", MdPoint{1, 2});
    MdTweenValue<int> alpha;
    ASSERT_TRUE(tween.GetValue("alpha", alpha));
    EXPECT_EQ(alpha.from, 10);
    EXPECT_EQ(alpha.to, 10);
    MdTweenValue<double> wrongType{7.0, 7.0};
    EXPECT_FALSE(tween.GetValue("alpha", wrongType));
    EXPECT_DOUBLE_EQ(wrongType.from, 7.0);
    EXPECT_FALSE(tween.GetValue("missing", alpha));
    EXPECT_TRUE(tween.HasValue("pos"));

    auto copy = tween.Clone();
    tween.SetValue("alpha", 99);
    EXPECT_EQ(copy->GetFirstFrame(), 5);
    EXPECT_EQ(copy->GetLastFrame(), 9);
    ASSERT_TRUE(copy->GetValue("alpha", alpha));
    EXPECT_EQ(alpha.from, 10);
    EXPECT_EQ(MdTween(30).GetFirstFrame(), 1);
}

TEST(MdTweens, ChainLaysTweensEndToEnd) {
    MdTweens tweens;
    tweens.Add(std::make_unique<MdTween>(1, 10));
    tweens.Add(std::make_unique<MdTween>(50, 50));
    tweens.Add(std::make_unique<MdTween>(3, 7));
    EXPECT_EQ(tweens.Chain(21), 37);
    EXPECT_EQ(tweens[0].GetFirstFrame(), 21);
    EXPECT_EQ(tweens[0].GetLastFrame(), 30);
    EXPECT_EQ(tweens[1].GetFirstFrame(), 31);
    EXPECT_EQ(tweens[1].GetLastFrame(), 31);
    EXPECT_EQ(tweens[2].GetFirstFrame(), 32);
    EXPECT_EQ(tweens[2].GetLastFrame(), 36);
}

TEST(MdTweens, ChainingAnEmptyListOrShortTweens) {
    MdTweens empty;
    EXPECT_EQ(empty.Chain(9), 9);
    MdTweens tweens;
    tweens.Add(std::make_unique<MdTween>(5, 9));
    tweens.Add(std::make_unique<MdTween>(1, 1));
    EXPECT_EQ(tweens.Chain(1), 7);
    EXPECT_EQ(tweens[0].GetLastFrame(), 5);
    EXPECT_EQ(tweens[1].GetFirstFrame(), 6);
    EXPECT_EQ(tweens[1].GetLastFrame(), 6);
    MdSprite sprite(nullptr, "x");
    sprite.SetTweens(tweens);
    sprite.SetTweens(sprite.GetTweens());
    EXPECT_EQ(sprite.GetTweens().GetCount(), 2) << "its own list leaves it unchanged";
}

TEST(MdSprite, AppendTweenFollowsTheLastTween) {
    MdSprite sprite(nullptr, "title");
    EXPECT_EQ(sprite.AppendTween(std::make_unique<MdTween>(1, 30)), 0);
    EXPECT_EQ(sprite.AppendTween(std::make_unique<MdTween>(1, 30)), 1);
    EXPECT_EQ(sprite.GetTweens()[1].GetFirstFrame(), 31);
    EXPECT_EQ(sprite.GetTweens()[1].GetLastFrame(), 60);

    MdSprite fresh(nullptr, "title");
    fresh.AppendTween(std::make_unique<MdTween>(5, 34));
    EXPECT_EQ(fresh.GetTweens()[0].GetFirstFrame(), 1);
    EXPECT_EQ(fresh.GetTweens()[0].GetLastFrame(), 30);

    MdSprite copy(nullptr, "title");
    copy.SetTweens(sprite.GetTweens());
    sprite.GetTweens()[0].SetStart(100);
    EXPECT_EQ(copy.GetTweens().GetCount(), 2);
    EXPECT_EQ(copy.GetTweens()[0].GetFirstFrame(), 1);
}

TEST(MdSprite, AlphaIsClampedAndTheRectFollowsTheAnchor) {
    MdSprite sprite(nullptr, "x");
    sprite.SetAlpha(300);
    EXPECT_EQ(sprite.GetAlpha(), 255);
    sprite.SetAlpha(-4);
    EXPECT_EQ(sprite.GetAlpha(), 0);
    sprite.SetPosition(100, 50);
    sprite.SetCenter(10, 5);
    sprite.SetOffset(1, 2);
    sprite.SetSize(40, 30);
    EXPECT_EQ(sprite.GetRect(), (MdRect{91, 47, 131, 77}));
}

} // namespace
} // namespace Velmora
