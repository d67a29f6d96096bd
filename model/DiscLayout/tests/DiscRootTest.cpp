// The disc root: the walk of a built disc, the menu containers, first play and the video-system switch.
#include "MenuTestDoubles.h"
#include "StructDvd.h"

#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILGlyphPicture.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructTransitionUnit.h"

#include "AssetItem/ILAssetItemList.h"
#include "CoreKit/Exceptions.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LGuid.h"
#include "Utility/LVideoSystemSetting.h"

#include <gtest/gtest.h>

#include <memory>

namespace Velmora::Testing {
namespace {

class DiscRootTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        manager.reset(CreateDvdStructManager());
        ASSERT_TRUE(manager);
        root = manager->GetStructDvd();
        LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
    }

    ILStructMenu* addMenu(ILStructMenuGroup* group) {
        return group->CreateStructMenu(MakePicture(u"/bg.png"), nullptr, Rect(0, 0, 1, 1), style);
    }
    void setNavi(ILStructMenu* menu, int which, ILStructBase* target) {
        auto setter = which == 1   ? &ILStructMenu::SetTopButton
                      : which == 2 ? &ILStructMenu::SetPreviousButton
                                   : &ILStructMenu::SetNextButton;
        (menu->*setter)(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), nullptr, Rect(0, 0, 1, 1), style, target, LGuid(),
                        LGuid());
    }
    void addTitleWithCut() {
        manager->MakeCutList();
        manager->GetCutList(manager->GetCutListCount() - 1)->MakeStructCut();
    }

    std::unique_ptr<ILDvdStructManager, ManagerRelease> manager;
    ILStructDvd* root = nullptr;
    LTextProperty style;
};

TEST_F(DiscRootTest, WalkOfABuiltDiscVisitsEveryPartInOrder) {
    ILStructMenu* top = addMenu(root->GetTopMenuGroup());
    ILStructMenu* folder = addMenu(root->GetCategory3MainGroup());
    folder->SetBackground(MakeVideo(u"/bg.mpg", 0, 1000));
    ILStructMenuGroup* chapters = root->CreateCategory3Group();
    ILStructMenu* chapterMenu = addMenu(chapters);
    root->CreateCategory4Group();
    top->AddButton(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), nullptr, nullptr, Rect(0, 0, 1, 1), nullptr, u"go",
                   Rect(0, 0, 1, 1), style, chapterMenu, TestGuid(1), TestGuid(2));
    setNavi(top, 1, top);
    setNavi(top, 2, folder);
    setNavi(top, 3, chapterMenu);
    ASSERT_TRUE(root->SetOpeningMovie(MakeVideo(u"/open.mpg", 0, 4000), nullptr));

    RecordingVisitor visitor;
    manager->Accept(visitor);
    const std::vector<std::string> navi = {"+Link",    "+Unit",    "-Unit",    "-Link", "+Picture",
                                           "-Picture", "+Picture", "-Picture", "+Text", "-Text"};
    std::vector<std::string> expected = {"+Dvd",        "+Group",      "+Menu",    "+Picture", "-Picture",
                                         "+Transition", "-Transition", "+Button",  "+Link",    "+Transition",
                                         "-Transition", "-Link",       "+Picture", "-Picture", "+Picture",
                                         "-Picture",    "+Text",       "-Text",    "-Button"};
    for (const char* name : {"ButtonNext", "ButtonPrevious", "ButtonTop"}) {
        expected.push_back(std::string("+") + name);
        expected.insert(expected.end(), navi.begin(), navi.end());
        expected.push_back(std::string("-") + name);
    }
    const std::vector<std::string> rest = {
        "+Text", "-Text", "-Menu", "-Group",
        // Chapter category: its folder group (over a chosen video background), then its groups.
        "+Group", "+Menu", "+Video", "-Video", "+Transition", "-Transition", "+Text", "-Text", "-Menu",
        "-Group", "+Group", "+Menu", "+Picture", "-Picture", "+Transition", "-Transition", "+Text", "-Text",
        "-Menu", "-Group",
        // Still category: its empty folder group and one empty group; then the first-play unit.
        "+Group", "-Group", "+Group", "-Group", "+Unit", "-Unit", "-Dvd"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(visitor.calls, expected);
    ExpectProperlyNested(visitor.calls);
}

TEST_F(DiscRootTest, WalkEndsEarlyOnAVisitorExceptionAndReleasesTheLock) {
    addMenu(root->GetTopMenuGroup());
    struct Throwing : RecordingVisitor {
        void VisitStructMenu(ILStructMenu*) override { throw IllegalStateException("stop"); }
    } throwing;
    EXPECT_THROW(manager->Accept(throwing), IllegalStateException);
    RecordingVisitor again;
    manager->Accept(again);
    EXPECT_EQ(again.calls.front(), "+Dvd");
}

TEST_F(DiscRootTest, NewRootHasItsInitialValues) {
    EXPECT_EQ(root->GetCategory3GroupCount(), 0u);
    EXPECT_EQ(root->GetCategory4GroupCount(), 0u);
    ASSERT_NE(root->GetTopMenuGroup(), nullptr);
    EXPECT_EQ(root->GetTopMenuGroup()->GetMenuGroupType(), MENU_GROUP_TOP);
    EXPECT_EQ(root->GetCategory3MainGroup()->GetMenuGroupType(), MENU_GROUP_CHAPTER_GROUP);
    EXPECT_EQ(root->GetCategory4MainGroup()->GetMenuGroupType(), MENU_GROUP_STILL_GROUP);
    EXPECT_EQ(root->GetFirstPlayUnit(), nullptr);
    EXPECT_TRUE(root->GetDiscTitle().IsEmpty());
    EXPECT_EQ(root->GetDiscAttributeA(), 8);
    EXPECT_EQ(root->GetDiscLanguage(), 2);
    EXPECT_TRUE(root->IsGreatMenuMaterialMovie());
    unsigned list = 9;
    unsigned item = 9;
    root->GetGreatMenuMaterialPosition(&list, &item);
    EXPECT_EQ(list, 0u);
    EXPECT_EQ(item, 0u);
    EXPECT_EQ(root->GetFirstPlayTarget(), nullptr);
    EXPECT_FALSE(root->IsModified());
    EXPECT_EQ(*dynamic_cast<StructDvd*>(root)->getThemeMenuType(), root->GetThemeMenuType());
}

TEST_F(DiscRootTest, MenuCountsAndSelection) {
    addMenu(root->GetTopMenuGroup());
    ILStructMenuGroup* chapters = root->CreateCategory3Group();
    ILStructMenu* chapterMenu = addMenu(chapters);
    addMenu(root->GetCategory4MainGroup());
    addMenu(root->CreateCategory4Group());
    EXPECT_EQ(root->GetTotalMenuCount(), 4u);
    EXPECT_EQ(root->GetCategory3Group(0), chapters);
    EXPECT_EQ(root->GetSelectedMenuGroup(), nullptr);
    EXPECT_EQ(root->GetSelectedMenu(), nullptr);
    chapters->SetSelected();
    chapterMenu->SetSelected();
    EXPECT_EQ(root->GetSelectedMenuGroup(), chapters);
    EXPECT_EQ(root->GetSelectedMenu(), chapterMenu);
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { root->GetCategory3Group(1); },
                                                    "StructMenuGroupCategory::GetStructMenuGroup");
    auto* node = dynamic_cast<StructDvd*>(root);
    expectThrowWith<NoSuchElementException>([&] { node->getMenuGroupIndex(node); },
                                            "StructDvd::getListIndex");
    EXPECT_EQ(node->getMenuGroupIndex(dynamic_cast<StructBase*>(root->GetTopMenuGroup())), 0u);

    root->ResetMenus();
    EXPECT_EQ(root->GetTotalMenuCount(), 0u);
    EXPECT_EQ(root->GetCategory3GroupCount(), 0u);
}

TEST_F(DiscRootTest, MarksOfMenusClimbToTheRootButThemeTypeDoesNot) {
    root->SetThemeMenuType(3);
    root->SetThemeId(TestGuid(4));
    EXPECT_FALSE(root->IsModified());
    ILStructMenu* menu = addMenu(root->GetTopMenuGroup());
    manager->ClearModified();
    menu->GetTitle()->SetText(u"Welcome");
    EXPECT_TRUE(root->IsModified());
    manager->ClearModified();
    EXPECT_TRUE(menu->IsModified()) << "clearing the root leaves the descendants' own marks";
    root->SetDiscTitle(u"Holiday");
    EXPECT_TRUE(root->IsModified());
}

TEST_F(DiscRootTest, OpeningMovieIsSavedAndRestored) {
    auto movie = MakeVideo(u"/open.mpg", 0, 4000);
    EXPECT_FALSE(root->RestoreOpeningMovie());
    EXPECT_EQ(root->GetFirstPlayUnit(), nullptr);
    ASSERT_TRUE(root->SetOpeningMovie(movie, nullptr));
    EXPECT_TRUE(root->HasSavedOpening());
    root->RemoveFirstPlay();
    EXPECT_EQ(root->GetFirstPlayUnit(), nullptr);
    ASSERT_TRUE(root->RestoreOpeningMovie());
    ILStructMediaUnit* restored = root->GetFirstPlayUnit();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetMediaItem()->GetPathName(), u"/open.mpg");
    EXPECT_EQ(dynamic_cast<ILStructTransitionUnit*>(restored), nullptr);
}

TEST_F(DiscRootTest, FirstPlayFollowsTheSettingAndTheThemeType) {
    ILStructMenu* topMenu = addMenu(root->GetTopMenuGroup());
    ASSERT_TRUE(root->MakeFirstPlay(MakeVideo(u"/open.mpg", 0, 4000), nullptr, TestGuid(1), TestGuid(2)));
    EXPECT_NE(dynamic_cast<ILStructTransitionUnit*>(root->GetFirstPlayUnit()), nullptr);
    EXPECT_EQ(root->GetFirstPlayTarget(), topMenu);

    addTitleWithCut();
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(false);
    EXPECT_EQ(root->GetFirstPlayUnit(), nullptr) << "the unit exists but the disc starts with the movie";
    EXPECT_TRUE(root->IsFirstPlayMovie());
    EXPECT_EQ(root->GetFirstPlayTarget(), manager->GetCutList(0));
    root->SetThemeMenuType(2);
    EXPECT_NE(root->GetFirstPlayUnit(), nullptr);
    EXPECT_FALSE(root->IsFirstPlayMovie());
    EXPECT_EQ(root->GetFirstPlayTarget(), topMenu);

    root->SetThemeMenuType(0);
    root->SetFirstPlayToTopMenu(false);
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
    EXPECT_EQ(root->GetFirstPlayUnit(), nullptr) << "choosing the movie start removed the opening";
}

TEST_F(DiscRootTest, ShakeOpeningAndForeignUnits) {
    ILAssetItemList media;
    media.items.push_back(MakeVideo(u"/a.mpg", 0, 1000));
    EXPECT_TRUE(root->MakeShakeFirstPlay(TestGuid(5), TestGuid(6), nullptr, media));
    EXPECT_EQ(root->GetOpeningEffectId(), TestGuid(5));
    EXPECT_NE(root->GetFirstPlayUnit(), nullptr);
    root->SetFirstPlayUnit(root->GetFirstPlayUnit());
    EXPECT_NE(root->GetFirstPlayUnit(), nullptr) << "handing back its own unit keeps it";
}

TEST_F(DiscRootTest, AFirstPlayUnitCopiedFromAChapterBelongsToTheRoot) {
    manager->MakeCutList();
    ILStructCutList* title = manager->GetCutList(0);
    title->MakeStructCut();
    title->GetStructCut(0)->AddMediaUnitFromMedia(MakeVideo(u"/m/a.mpg", 0, 5000), nullptr);
    root->SetFirstPlayUnit(title->GetStructCut(0)->GetMediaUnit(0)->Clone());
    ILStructMediaUnit* opening = root->GetFirstPlayUnit();
    ASSERT_NE(opening, nullptr);
    ASSERT_NE(opening->GetParent(), nullptr);
    EXPECT_TRUE(opening->GetParent()->IsSameNode(root));

    // The chapter it was copied from goes; a later edit of the opening marks the root.
    manager->DeleteCutList(0);
    manager->ClearModified();
    opening->SetModified();
    EXPECT_TRUE(root->IsModified());
}

TEST_F(DiscRootTest, GreatMenuMaterialsRebuildATransitionOpening) {
    addMenu(root->GetTopMenuGroup());
    auto sound = MakeAudio(u"/s.wav", 0, 1000);
    ASSERT_TRUE(root->MakeFirstPlay(MakeVideo(u"/old.mpg", 0, 4000), sound, TestGuid(1), TestGuid(2)));
    auto first = MakeVideo(u"/first.mpg", 0, 4000);
    auto second = MakePicture(u"/second.png");
    root->ApplyGreatMenuMaterials(first, second);
    auto* opening = dynamic_cast<ILStructTransitionUnit*>(root->GetFirstPlayUnit());
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->GetMediaItem(), first);
    EXPECT_EQ(opening->GetAudioItem(), sound);
    EXPECT_EQ(opening->GetPluginGuid(), TestGuid(1));
    EXPECT_EQ(opening->GetTransitionGuid(), TestGuid(2));
    ILGlyph* background = root->GetTopMenuGroup()->GetStructMenu(0)->GetBackground();
    auto* picture = dynamic_cast<ILGlyphPicture*>(background);
    ASSERT_NE(picture, nullptr);
    std::shared_ptr<ILAssetItem> shown;
    picture->GetPicture(shown);
    EXPECT_EQ(shown, second);

    ASSERT_TRUE(root->SetOpeningMovie(MakeVideo(u"/plain.mpg", 0, 4000), nullptr));
    ILStructMediaUnit* plain = root->GetFirstPlayUnit();
    root->ApplyGreatMenuMaterials(first, second);
    EXPECT_EQ(root->GetFirstPlayUnit(), plain) << "a plain opening is left alone";
}

TEST_F(DiscRootTest, VideoSystemCanChangeOnlyWithoutMovies) {
    const bool ntsc = LVideoSystemSetting::IsVideoSystemNtsc();
    addTitleWithCut();
    root->SetNtscSetting(ntsc);
    expectThrowWith<IllegalStateException>([&] { root->SetNtscSetting(!ntsc); },
                                           "StructDvd::SetNtscSetting()");
    EXPECT_EQ(LVideoSystemSetting::IsVideoSystemNtsc(), ntsc);
    EXPECT_FALSE(root->CanChangeVideoSystem());
    manager->GetCutList(0)->DeleteAllStructCuts();
    EXPECT_TRUE(root->CanChangeVideoSystem());
}

} // namespace
} // namespace Velmora::Testing
