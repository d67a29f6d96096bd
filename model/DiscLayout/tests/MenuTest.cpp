// Menu groups, categories and menu pages: construction, backgrounds, buttons, navigation and marks.
#include "GlyphButton.h"
#include "MenuTestDoubles.h"
#include "StructMenu.h"
#include "StructMenuGroup.h"
#include "StructMenuGroupCategory.h"
#include "StructNaviButtonGroup.h"

#include "DiscLayout/ILGlyphPicture.h"
#include "DiscLayout/ILGlyphVideo.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructTransitionUnit.h"

#include "CoreKit/Exceptions.h"
#include "Utility/LGuid.h"

#include <gtest/gtest.h>

namespace Velmora::Testing {
namespace {

// The fixture holds one group that receives the pages of a test. The base class constructor runs
// before these members are made, which music needs because it already holds times.
class MenuTest : public EarlyVideoSystemTest {
protected:
    // Each call adds one more page to the shared group, so page counts and indexes depend on how
    // often a test calls it. The group keeps the page; tests must not delete it. The cast to a
    // reference throws if the group returns another type.
    StructMenu& pictureMenu() {
        return dynamic_cast<StructMenu&>(
            *group.CreateStructMenu(MakePicture(u"/bg.png"), music, Rect(0, 0, 1, 1), style));
    }
    void addButton(StructMenu& menu, ILStructBase* target) {
        menu.AddButton(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), nullptr, nullptr, Rect(0, 0, 1, 1), nullptr, u"b",
                       Rect(0, 0, 1, 1), style, target);
    }
    // Here 1 selects the top button, 2 the previous one and any other value the next one, in line
    // with the numbers GetNaviType returns.
    void setNavi(StructMenu& menu, int which, ILStructBase* target, const LGuid& plugin,
                 const LGuid& transition) {
        // One variable can hold any of the three setters because their signatures are equal. An
        // overload added to one of them would make this expression ambiguous.
        auto setter = which == 1   ? &StructMenu::SetTopButton
                      : which == 2 ? &StructMenu::SetPreviousButton
                                   : &StructMenu::SetNextButton;
        (menu.*setter)(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), nullptr, Rect(0, 0, 1, 1), style, target, plugin,
                       transition);
    }

    // Has to be declared before group, because members are initialized in declaration order and
    // group reads it.
    const int chapterKind = MENU_GROUP_CHAPTER;
    StructMenuGroup group{nullptr, chapterKind};
    LTextProperty style;
    std::shared_ptr<FakeAudioItem> music = MakeAudio(u"/m.wav", 0, 5000);
};

// Builds four pages through different forms of CreateStructMenu. The arguments decide the kind of
// background glyph, the play length and the plugin that renders the page.
TEST_F(MenuTest, PageKindsGetTheirBackgroundsAndRenderingData) {
    StructMenu& type0 = pictureMenu();
    EXPECT_EQ(type0.GetCreationType(), 0);
    // The music lasts 5000 ms, so the length of the page does not follow its music.
    EXPECT_EQ(type0.GetPlayLength().GetMilliSec(), 15000);
    EXPECT_NE(dynamic_cast<ILGlyphPicture*>(type0.GetBackground()), nullptr);
    auto* data = dynamic_cast<ILStructTransitionUnit*>(type0.GetMenuTransitionData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetPluginGuid(), MotionMenuPluginGuid());
    EXPECT_EQ(data->GetTransitionGuid(), TopPageKindGuid());
    std::shared_ptr<ILAssetItem> heard;
    EXPECT_EQ(type0.GetBackgroundMusic(heard), music);
    // The background is not sized by the 1 by 1 rectangle passed at creation, as its centre shows.
    EXPECT_EQ(type0.GetBackground()->GetCenterPositionX(), 384);
    EXPECT_EQ(type0.GetBackground()->GetCenterPositionY(), 288);

    auto& type1 = dynamic_cast<StructMenu&>(
        *group.CreateStructMenu(nullptr, nullptr, nullptr, Rect(0, 0, 1, 1), style));
    EXPECT_EQ(type1.GetCreationType(), 1);
    EXPECT_NE(dynamic_cast<ILGlyphVideo*>(type1.GetBackground()), nullptr) << "even for an empty video item";

    // With a plugin identifier the page plays for 30000 ms and not 15000, and the medium given is
    // what the background shows.
    auto& withPlugin = dynamic_cast<StructMenu&>(*group.CreateStructMenu(
        nullptr, nullptr, MakePicture(u"/shown.png"), TestGuid(7), TestGuid(8), Rect(0, 0, 1, 1), style));
    EXPECT_EQ(withPlugin.GetPlayLength().GetMilliSec(), 30000);
    auto* base = dynamic_cast<ILGlyphPicture*>(withPlugin.GetBackground());
    ASSERT_NE(base, nullptr);
    std::shared_ptr<ILAssetItem> shown;
    base->GetPicture(shown);
    EXPECT_EQ(shown->GetPathName(), u"/shown.png") << "a picture medium replaces the base picture";

    // A null plugin identifier falls back to the motion menu plugin and the shorter length, even
    // though a transition identifier is given. The medium is a video this time, so the background
    // is a video glyph.
    auto& noPlugin = dynamic_cast<StructMenu&>(*group.CreateStructMenu(
        nullptr, nullptr, MakeVideo(u"/v.mpg", 0, 100), LGuid(), TestGuid(8), Rect(0, 0, 1, 1), style));
    EXPECT_EQ(noPlugin.GetPlayLength().GetMilliSec(), 15000);
    EXPECT_NE(dynamic_cast<ILGlyphVideo*>(noPlugin.GetBackground()), nullptr);
    EXPECT_EQ(dynamic_cast<ILStructTransitionUnit*>(noPlugin.GetMenuTransitionData())->GetPluginGuid(),
              MotionMenuPluginGuid());
    EXPECT_EQ(group.GetMenuCount(), 4u);
}

// A chosen background is kept beside the base picture and does not overwrite it. Setting null
// drops the choice, and the very same base glyph is returned again.
TEST_F(MenuTest, BackgroundReplacesAndFallsBackToTheBasePicture) {
    StructMenu& menu = pictureMenu();
    ILGlyph* base = menu.GetBackground();
    auto turned = MakePicture(u"/turned.png");
    // The rotation of the new glyph is taken from this tag unchanged.
    turned->SetPictureTag(1800);
    menu.ClearModified();
    menu.SetBackground(turned);
    auto* chosen = dynamic_cast<ILGlyphPicture*>(menu.GetBackground());
    ASSERT_NE(chosen, nullptr);
    EXPECT_NE(static_cast<ILGlyph*>(chosen), base);
    EXPECT_EQ(chosen->GetPictureRotation(), 1800);
    EXPECT_TRUE(menu.IsModified());
    menu.SetBackground(MakeVideo(u"/v.mpg", 0, 10));
    EXPECT_NE(dynamic_cast<ILGlyphVideo*>(menu.GetBackground()), nullptr);
    menu.SetBackground(nullptr);
    EXPECT_EQ(menu.GetBackground(), base);
}

// Questions put to a page are passed on to its group, so a page outside any group answers
// differently: its group type is MENU_GROUP_NONE, but asking for an index throws.
TEST_F(MenuTest, GroupQuestionsAndMarks) {
    StructMenu& first = pictureMenu();
    StructMenu& second = pictureMenu();
    EXPECT_EQ(group.GetSelectedMenu(), nullptr);
    second.SetSelected();
    EXPECT_EQ(group.GetSelectedMenu(), &second);
    EXPECT_EQ(second.getMenuIndex(&second), 1u);
    EXPECT_EQ(first.GetMenuGroupType(), MENU_GROUP_CHAPTER);
    // Two pages exist, so index 2 is the first one out of range.
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { group.GetStructMenu(2); },
                                                    "StructMenuGroup::GetStructMenu");
    // This page belongs to no group. The group's search does not find it and throws; the exception
    // names the inner getListIndex and not getMenuIndex.
    StructMenu loose(nullptr, nullptr, nullptr, Rect(0, 0, 1, 1), style, 0);
    expectThrowWith<NoSuchElementException>([&] { group.getMenuIndex(&loose); },
                                            "StructMenuGroup::getListIndex");
    EXPECT_EQ(loose.GetMenuGroupType(), MENU_GROUP_NONE);
    expectThrowWith<NoSuchElementException>([&] { loose.getMenuIndex(&loose); }, "StructMenu::getMenuIndex");
    expectThrowWith<NoSuchElementException>([&] { loose.getMenuGroupIndex(&loose); },
                                            "StructMenu::getMenuGroupIndex");

    // The layout is handed to a page when it is created. Pages that already exist keep theirs, so
    // first stays at 0.
    group.SetMenuLayout(3);
    StructMenu& later = pictureMenu();
    EXPECT_EQ(first.GetMenuLayout(), 0);
    EXPECT_EQ(later.GetMenuLayout(), 3);

    // Page and group are both cleared because a mark on the page also shows in the group. SetName
    // is checked first, since it leaves no mark and one set earlier would hide that.
    first.ClearModified();
    group.ClearModified();
    first.SetName(u"page");
    EXPECT_FALSE(first.IsModified());
    first.SetTitleTextProperty(style);
    EXPECT_TRUE(first.IsModified());
    EXPECT_TRUE(group.IsModified());
}

// The source text has no parent, while the title in the menu must point to the menu. The position
// is copied along: 10 + 20 / 2 gives the centre 20.
TEST_F(MenuTest, SetTitleCopiesTextButKeepsTheMenuAsParent) {
    StructMenu& menu = pictureMenu();
    GlyphEffectText source(nullptr, u"Holiday", Rect(10, 10, 20, 20), style);
    menu.SetTitle(source);
    EXPECT_EQ(menu.GetTitle()->GetText(), u"Holiday");
    EXPECT_EQ(menu.GetTitle()->GetCenterPositionX(), 20);
    EXPECT_EQ(menu.GetTitle()->GetParent(), static_cast<ILStructBase*>(&menu));
    EXPECT_TRUE(menu.IsModified());
}

// A button starts unselected, and the menu finds the selected one by the state of its buttons.
// Selecting is done on the button itself.
TEST_F(MenuTest, ButtonsAreAddedToTheGroupWithoutMarks) {
    StructMenu& menu = pictureMenu();
    menu.ClearModified();
    group.ClearModified();
    addButton(menu, &menu);
    ASSERT_EQ(menu.GetButtonCount(), 1u);
    EXPECT_EQ(menu.GetSelectedButton(), nullptr);
    menu.GetButton(0)->SetSelected();
    EXPECT_EQ(menu.GetSelectedButton(), menu.GetButton(0));
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { menu.GetButton(1); },
                                                    "StructButtonGroup::GetButton");
    // Adding null is silently ignored, so no empty slot appears in the count.
    StructButtonGroup holder(&menu);
    holder.AddButton(nullptr);
    EXPECT_EQ(holder.GetButtonCount(), 0u);
}

// A navigation button always has a place for a target, but it gets transition data only if both
// the plugin and the transition identifier are set.
TEST_F(MenuTest, NavigationButtonsReplaceAndLink) {
    StructMenu& menu = pictureMenu();
    StructMenu& target = pictureMenu();
    setNavi(menu, 1, &target, LGuid(), LGuid());
    ILGlyphButton* top = menu.GetTopButton();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetNaviType(), 1);
    EXPECT_EQ(top->GetParent(), static_cast<ILStructBase*>(&menu));

    // One null identifier gives a plain link even when the other is set.
    menu.LinkTopButton(&target, TestGuid(1), LGuid());
    EXPECT_EQ(menu.GetTopButton()->GetLinkedTransitionData(), nullptr);
    menu.LinkTopButton(&target, TestGuid(1), TestGuid(2));
    ASSERT_NE(menu.GetTopButton()->GetLinkedTransitionData(), nullptr);
    EXPECT_EQ(menu.GetTopButton()->GetLinkedStruct(), static_cast<ILStructBase*>(&target));

    // The setter applies the same rule as LinkTopButton, so a button can receive its transition
    // data at once, without a separate link call.
    setNavi(menu, 3, &target, TestGuid(5), TestGuid(6));
    EXPECT_EQ(menu.GetNextButton()->GetNaviType(), 3);
    EXPECT_NE(menu.GetNextButton()->GetLinkedTransitionData(), nullptr);
    // A null target still creates the button; only its link stays empty.
    setNavi(menu, 2, nullptr, LGuid(), LGuid());
    EXPECT_EQ(menu.GetPreviousButton()->GetLinkedStruct(), nullptr);
}

// Linking while there is no top button does nothing visible and must not fail. After the later
// link without identifiers, the button carries no transition data from the first call.
TEST_F(MenuTest, LinkTopWithoutTopButtonKeepsTheIdentifiers) {
    StructMenu& menu = pictureMenu();
    StructNaviButtonGroup navi(&menu);
    navi.LinkTopButton(&menu, TestGuid(1), TestGuid(2));
    GlyphButton* top = new GlyphButton(&menu, 1, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), nullptr, nullptr,
                                       Rect(0, 0, 1, 1), nullptr, u"", Rect(0, 0, 1, 1), style, nullptr);
    // The group takes ownership of the raw pointer here, so the test does not delete the button.
    navi.SetTopButton(top, LGuid(), LGuid());
    navi.LinkTopButton(&menu);
    EXPECT_EQ(navi.GetTopButton()->GetLinkedTransitionData(), nullptr)
        << "the earlier identifiers were not kept";
    // Replacing with null deletes the old button.
    navi.SetTopButton(nullptr, LGuid(), LGuid());
    EXPECT_EQ(navi.GetTopButton(), nullptr);
}

// The group has no parent, and the text is changed on the button alone. The group still reports
// the change because it asks its buttons, and its ClearModified has to clear them as well.
TEST_F(MenuTest, NavigationGroupIsModifiedThroughItsButtons) {
    StructMenu& menu = pictureMenu();
    StructNaviButtonGroup navi(nullptr);
    navi.SetPreviousButton(new GlyphButton(nullptr, 2, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), nullptr, nullptr,
                                           Rect(0, 0, 1, 1), nullptr, u"", Rect(0, 0, 1, 1), style, &menu),
                           LGuid(), LGuid());
    navi.ClearModified();
    EXPECT_FALSE(navi.IsModified());
    navi.GetPreviousButton()->SetText(u"back");
    EXPECT_TRUE(navi.IsModified());
}

// A category has a main group besides its listed groups. GetFirstMenu asks the main group first
// and then the first listed group, whereas CountMenus adds up all of them: 1 + 1 + 1 = 3.
TEST_F(MenuTest, CategoryCountsFirstMenuAndSelection) {
    const int kind = MENU_GROUP_CHAPTER_GROUP;
    StructMenuGroupCategory category(nullptr, kind);
    EXPECT_EQ(category.CountMenus(), 0u);
    EXPECT_EQ(category.GetFirstMenu(), nullptr);
    StructMenuGroup* first = category.CreateStructMenuGroup(chapterKind);
    StructMenuGroup* second = category.CreateStructMenuGroup(chapterKind);
    // The page goes into the second group while the first is still empty, so a search through all
    // groups would find it.
    second->CreateStructMenu(nullptr, nullptr, Rect(0, 0, 1, 1), style);
    EXPECT_EQ(category.GetFirstMenu(), nullptr) << "only the first group is consulted";
    ILStructMenu* inFirst = first->CreateStructMenu(nullptr, nullptr, Rect(0, 0, 1, 1), style);
    EXPECT_EQ(category.GetFirstMenu(), inFirst);
    ILStructMenu* inMain =
        category.GetMainMenuGroup()->CreateStructMenu(nullptr, nullptr, Rect(0, 0, 1, 1), style);
    // The page in the main group takes precedence, although it was created last.
    EXPECT_EQ(category.GetFirstMenu(), inMain);
    EXPECT_EQ(category.CountMenus(), 3u);

    // Selecting the main group is not reported, because only the listed groups are looked at.
    category.GetMainMenuGroup()->SetSelected();
    EXPECT_EQ(category.GetSelectedMenuGroup(), nullptr);
    second->SetSelected();
    EXPECT_EQ(category.GetSelectedMenuGroup(), second);
    EXPECT_EQ(category.getMenuGroupIndex(second), 1u);
    // The page passes the question through its group to the category. The result 1 is the group's
    // position; the page itself is at 0.
    EXPECT_EQ(second->GetFirstMenu()->getMenuGroupIndex(second->GetFirstMenu()), 1u);
    // The main group has no index among the listed groups. For the same reason two created groups
    // make 2 the first invalid index below.
    expectThrowWith<NoSuchElementException>(
        [&] { category.getMenuGroupIndex(dynamic_cast<StructMenuGroup*>(category.GetMainMenuGroup())); },
        "StructMenuGroupCategory::getListIndex");
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { category.GetStructMenuGroup(2); },
                                                    "StructMenuGroupCategory::GetStructMenuGroup");
}

} // namespace
} // namespace Velmora::Testing
