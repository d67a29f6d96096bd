// Glyphs: the position record, glyph placing and marks, and buttons built around their targets.
#include "GlyphButton.h"
#include "GlyphPicture.h"
#include "GlyphVideo.h"
#include "StructLinkInfo.h"
#include "MenuTestDoubles.h"
#include "StructCut.h"
#include "StructCutList.h"
#include "StructMenu.h"
#include "StructMenuGroup.h"
#include "StructStill.h"
#include "StructStillList.h"
#include "StillListKeeper.h"

#include "DiscLayout/ILGlyphPicture.h"
#include "DiscLayout/ILGlyphVideo.h"
#include "DiscLayout/ILStructSlideShow.h"

#include "CoreKit/Exceptions.h"
#include "Utility/LGuid.h"
#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

namespace Velmora::Testing {
namespace {

struct AngleCase {
    int given;
    int stored;
};

class CoordinateAngleTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(CoordinateAngleTest, AngleIsKeptInOneTurn) {
    LGlyphCoordinate coordinate;
    coordinate.SetAngle(GetParam().given);
    EXPECT_EQ(coordinate.GetAngle(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Angles, CoordinateAngleTest,
                         ::testing::Values(AngleCase{-1, 3599}, AngleCase{7200, 0}, AngleCase{3600, 0},
                                           AngleCase{-3601, 3599}, AngleCase{900, 900},
                                           AngleCase{3599, 3599}));

TEST(CoordinateTest, CentreTruncatesTowardZero) {
    EXPECT_EQ(Rect(10, 0, -3, 0).GetCenterPositionX(), 9);
    EXPECT_EQ(Rect(0, 10, 0, 5).GetCenterPositionY(), 12);
    LGlyphCoordinate copy;
    copy = Rect(1, 2, 3, 4);
    EXPECT_EQ(copy.GetPositionY(), 2);
    EXPECT_EQ(copy.GetHeight(), 4);
}

class GlyphTest : public EarlyVideoSystemTest {
protected:
    // A menu in a group, so marks can be seen climbing from the glyphs.
    void SetUp() override {
        EarlyVideoSystemTest::SetUp();
        menu = dynamic_cast<StructMenu*>(group.CreateStructMenu(nullptr, nullptr, Rect(0, 0, 10, 10), style));
        ASSERT_NE(menu, nullptr);
        group.ClearModified();
        menu->ClearModified();
    }

    GlyphButton makeButton(StructBase* target) {
        return GlyphButton(menu, naviNone, Rect(0, 0, 100, 50), Rect(0, 0, 80, 60), picture, nullptr,
                           Rect(0, 0, 90, 70), frame, u"caption", Rect(0, 0, 50, 20), style, target);
    }

    const int naviNone = 0;
    const int groupKind = 0;
    StructMenuGroup group{nullptr, groupKind};
    StructMenu* menu = nullptr;
    LTextProperty style;
    std::shared_ptr<FakePictureItem> picture = MakePicture(u"/p/own.jpg");
    std::shared_ptr<FakePictureItem> frame = MakePicture(u"/p/frame.png");
};

TEST_F(GlyphTest, GlyphStoresTheCentreOfItsRectangle) {
    GlyphPicture glyph(nullptr, Rect(100, 50, 200, 101), picture, nullptr);
    EXPECT_EQ(glyph.GetCenterPositionX(), 200);
    EXPECT_EQ(glyph.GetCenterPositionY(), 100);
    EXPECT_EQ(glyph.GetWidth(), 200);
    EXPECT_EQ(glyph.GetHeight(), 101);
    glyph.SetAngle(-900);
    EXPECT_EQ(glyph.GetAngle(), 2700);
}

TEST_F(GlyphTest, MovingMarksNothingButStyleChangesDo) {
    GlyphButton button = makeButton(nullptr);
    ILGlyphEffectText* caption = button.GetEffectText();
    caption->SetCenterPositionX(5);
    caption->SetWidth(7);
    caption->SetCoordinate(Rect(1, 1, 2, 2));
    button.SetAngle(10);
    EXPECT_FALSE(caption->IsModified());
    EXPECT_FALSE(button.IsModified());
    EXPECT_FALSE(menu->IsModified());

    caption->SetText(u"new");
    EXPECT_TRUE(caption->IsModified());
    EXPECT_TRUE(button.IsModified());
    EXPECT_TRUE(menu->IsModified());
    EXPECT_TRUE(group.IsModified());
}

TEST_F(GlyphTest, FrameHasNoParentAndMarksNothingAbove) {
    GlyphButton button = makeButton(nullptr);
    ILGlyphPicture* frameGlyph = button.GetButtonFrame();
    ASSERT_NE(frameGlyph, nullptr);
    EXPECT_EQ(frameGlyph->GetParent(), nullptr);
    frameGlyph->SetPictureRotation(900);
    EXPECT_TRUE(frameGlyph->IsModified());
    EXPECT_FALSE(button.IsModified());
    EXPECT_FALSE(menu->IsModified());
}

TEST_F(GlyphTest, TextCloneKeepsParentPlaceTextAndStyle) {
    style.SetFontSize(31);
    GlyphEffectText text(menu, u"Title", Rect(0, 0, 40, 20), style);
    std::unique_ptr<ILGlyphEffectText> copy(text.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetText(), u"Title");
    EXPECT_EQ(copy->GetTextProperty().GetFontSize(), 31u);
    EXPECT_EQ(copy->GetCenterPositionX(), 20);
    EXPECT_EQ(copy->GetParent(), static_cast<ILStructBase*>(menu));
    EXPECT_FALSE(copy->IsSameNode(&text));
}

TEST_F(GlyphTest, ButtonWithoutNodeTargetHasNoLinkAndSetLinkMakesAnEmptyOne) {
    GlyphButton button = makeButton(nullptr);
    EXPECT_EQ(button.GetLink(), nullptr);
    expectThrowWith<NoSuchElementException>([&] { button.GetLinkedTitle(); }, "GlyphButton::GetLinkedTitle");
    expectThrowWith<NoSuchElementException>(
        [&] { button.MakeLinkedTransitionData(nullptr, nullptr, LGuid(), LGuid()); },
        "GlyphButton::MakeLinkedTransitionData");

    button.SetLink(nullptr);
    ASSERT_NE(button.GetLink(), nullptr);
    EXPECT_EQ(button.GetLinkedStruct(), nullptr);
    EXPECT_TRUE(button.IsModified());
}

TEST_F(GlyphTest, ChapterAndTitleTargetsGetAVideoThumbnail) {
    StructCutList title(nullptr, 98);
    StructCut chapter(&title);
    for (StructBase* target : {static_cast<StructBase*>(&title), static_cast<StructBase*>(&chapter)}) {
        GlyphButton button = makeButton(target);
        EXPECT_NE(dynamic_cast<ILGlyphVideo*>(button.GetButtonPicture()), nullptr);
    }
    GlyphButton plain = makeButton(nullptr);
    EXPECT_NE(dynamic_cast<ILGlyphPicture*>(plain.GetButtonPicture()), nullptr);
}

TEST_F(GlyphTest, StillTargetsLendTheirRotationAndPicture) {
    StillListKeeper keeper;
    keeper.MakeStillList();
    StructStillList& album = keeper.stillListAt(0);
    album.MakeStructStill(MakePicture(u"/p/a.jpg"));
    album.MakeStructStill(MakePicture(u"/p/b.jpg"));
    album.GetStructStill(1)->SetRotation(900);
    album.SetThumbnailStillindex(1);
    menu->ClearModified();

    GlyphButton onStill = makeButton(&album.stillAt(1));
    auto* stillPicture = dynamic_cast<ILGlyphPicture*>(onStill.GetButtonPicture());
    ASSERT_NE(stillPicture, nullptr);
    EXPECT_EQ(stillPicture->GetPictureRotation(), 900);
    std::shared_ptr<ILAssetItem> shown;
    stillPicture->GetPicture(shown);
    EXPECT_EQ(shown->GetPathName(), u"/p/b.jpg");
    EXPECT_FALSE(menu->IsModified());

    GlyphButton onAlbum = makeButton(&album);
    auto* albumPicture = dynamic_cast<ILGlyphPicture*>(onAlbum.GetButtonPicture());
    EXPECT_EQ(albumPicture->GetPictureRotation(), 900);
    albumPicture->GetPicture(shown);
    EXPECT_EQ(shown.get(), picture.get()) << "an album link shows the glyph's own picture";

    album.CreateSlideShow();
    GlyphButton onSlideShow = makeButton(dynamic_cast<StructBase*>(album.GetSlideShow()));
    dynamic_cast<ILGlyphPicture*>(onSlideShow.GetButtonPicture())->GetPicture(shown);
    EXPECT_EQ(shown->GetPathName(), u"/p/b.jpg") << "a slide show shows its album's thumbnail";
    onSlideShow.SetThumbnailIndex(0);
    EXPECT_EQ(onSlideShow.GetThumbnailIndex(), 0u);
    EXPECT_EQ(album.GetThumbnailStillIndex(), 0u);
}

TEST_F(GlyphTest, ThumbnailQuestionsNeedTheRightTarget) {
    StillListKeeper keeper;
    keeper.MakeStillList();
    StructStillList& album = keeper.stillListAt(0);
    album.MakeStructStill(MakePicture(u"/p/a.jpg"));
    GlyphButton onStill = makeButton(&album.stillAt(0));
    onStill.SetThumbnailIndexTime(LVideoTime(1000));
    expectThrowWith<NoSuchElementException>([&] { onStill.GetThumbnailIndexTime(); },
                                            "GlyphButton::GetThumbnailIndexTime");
    expectThrowWith<NoSuchElementException>([&] { onStill.SetThumbnailIndex(0); },
                                            "GlyphButton::SetThumbnailIndex");
}

TEST_F(GlyphTest, VideoOfAnEmptyTitleIsTheOwnVideoAndLeavesTheSourceTime) {
    StructCutList title(nullptr, 98);
    GlyphButton button = makeButton(&title);
    auto* video = dynamic_cast<ILGlyphVideo*>(button.GetButtonPicture());
    ASSERT_NE(video, nullptr);
    std::shared_ptr<ILAssetItem> out = MakeVideo(u"/v/other.mpg", 0, 1000);
    LVideoTime source(1240);
    video->GetVideoAt(out, LVideoTime(500), source);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(source.GetMilliSec(), 1240);

    GlyphVideo loose(nullptr, Rect(0, 0, 1, 1), MakeVideo(u"/v/own.mpg", 0, 1000), nullptr);
    loose.GetVideoAt(out, LVideoTime(480), source);
    EXPECT_EQ(out->GetPathName(), u"/v/own.mpg");
    EXPECT_EQ(source.GetMilliSec(), 480);
}

TEST_F(GlyphTest, ButtonWalkVisitsLinkPictureFrameCaption) {
    StructCutList title(nullptr, 98);
    GlyphButton button(menu, naviNone, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), picture, nullptr, Rect(0, 0, 1, 1),
                       frame, u"c", Rect(0, 0, 1, 1), style, &title, TopPageKindGuid(), TopPageKindGuid());
    RecordingVisitor visitor;
    button.Accept(visitor);
    const std::vector<std::string> expected = {"+Button",  "+Link",  "+Transition", "-Transition",
                                               "-Link",    "+Video", "-Video",      "+Picture",
                                               "-Picture", "+Text",  "-Text",       "-Button"};
    EXPECT_EQ(visitor.calls, expected);
}

TEST_F(GlyphTest, AncestorMenuIsFoundThroughTheButtonGroup) {
    menu->AddButton(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), picture, nullptr, Rect(0, 0, 1, 1), frame, u"c",
                    Rect(0, 0, 1, 1), style, menu);
    auto* ordinary = dynamic_cast<GlyphButton*>(menu->GetButton(0));
    ASSERT_NE(ordinary, nullptr);
    EXPECT_EQ(ordinary->GetAncestorMenu(), menu);
    EXPECT_EQ(ordinary->GetLink()->GetAncestorMenu(), menu);
    GlyphButton loose(nullptr, naviNone, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), picture, nullptr,
                      Rect(0, 0, 1, 1), frame, u"c", Rect(0, 0, 1, 1), style, menu);
    expectThrowWith<NoSuchElementException>([&] { loose.GetAncestorMenu(); }, "GlyphButton::GetAncestorMenu");
}

} // namespace
} // namespace Velmora::Testing
