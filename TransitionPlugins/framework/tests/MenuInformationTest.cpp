// The menu view over menus of the real disc structure: texts, counts, backgrounds and media lists.
#include "MenuFixtures.h"

#include "TransitionFramework/MenuInformation.h"

#include "DiscLayout/ILGlyphPicture.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructStill.h"
#include "Utility/LVideoSource.h"
#include "DiscLayoutInterface/ILStructStillList.h"

#include <string>
#include <utility>
#include <vector>

namespace Velmora::Testing {
namespace {

using MenuInformationTest = MenuTest;

// Every CR and every LF becomes a blank of its own, so a CR LF pair gives two: "a\r\nb" reads "a
// b" and the text keeps its length. Trailing breaks are kept as blanks too.
TEST_F(MenuInformationTest, TextsReadLineBreaksAsBlanks) {
    ILStructMenu& menu = AddMenu();
    menu.GetTitle()->SetText(u"a\r\nb");
    AddButtons(menu, 2);
    menu.GetButton(1)->GetEffectText()->SetText(u"one\ntwo\r\n");
    MenuInformation view;
    view.SetMenu(&menu);
    EXPECT_EQ(view.GetTitleText(), u"a  b");
    EXPECT_EQ(view.GetButton2Text(), u"one two  ");
    // Item 0 takes its text from the second button of its pair, index 1, so it equals the button 2
    // text.
    EXPECT_EQ(view.GetItemLinkText(0), u"one two  ");
    // The addresses are compared: the view hands out the title's own property, not a copy.
    EXPECT_EQ(view.GetTitleTextProperty(), &menu.GetTitle()->GetTextProperty());
}

TEST_F(MenuInformationTest, TheRawTitleKeepsItsLineBreaks) {
    ILStructMenu& menu = AddMenu();
    menu.GetTitle()->SetText(u"ab\r\nc");
    MenuInformation view;
    EXPECT_EQ(view.GetRawTitleText(), u"") << "without a menu";
    view.SetMenu(&menu);
    EXPECT_EQ(view.GetRawTitleText(), u"ab\r\nc");
    EXPECT_EQ(view.GetTitleText(), u"ab  c");
}

TEST_F(MenuInformationTest, OddPagesAreThoseWithTheLowBitSet) {
    MenuInformation view;
    EXPECT_TRUE(view.IsOddPage()) << "page 1 until a menu is set";
    // Page 0 counts as even. The same view is reused, so each SetPageNumber must replace the page
    // before it.
    for (const auto& [page, odd] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, false}, std::pair{3, true}}) {
        view.SetPageNumber(page);
        EXPECT_EQ(view.IsOddPage(), odd) << "page " << page;
    }
}

// Items follow the buttons in pairs with an odd one left over, so 7 and 6 buttons both give 3. Top
// items are not halved that way: 2 buttons give 2, and 6 or 7 give 4.
TEST_F(MenuInformationTest, ButtonsCountAsItemsAndTopItems) {
    struct Case {
        int buttons;
        int items;
        int topItems;
    };
    // Each round makes its own menu and view, because AddButtons appends and counts would
    // otherwise add up from case to case.
    for (const Case& c : {Case{7, 3, 4}, Case{6, 3, 4}, Case{2, 1, 2}, Case{0, 0, 0}}) {
        ILStructMenu& menu = AddMenu();
        AddButtons(menu, c.buttons);
        MenuInformation view;
        view.SetMenu(&menu);
        EXPECT_EQ(view.GetButtonCount(), c.buttons);
        EXPECT_EQ(view.GetItemCount(), c.items) << c.buttons << " buttons";
        EXPECT_EQ(view.GetTopItemCount(), c.topItems) << c.buttons << " buttons";
        EXPECT_EQ(view.HasButton3(), c.buttons > 2);
    }
}

// A link to a node that is not a menu leaves a page without one: it must still answer.
TEST_F(MenuInformationTest, WithoutAMenuEveryQuestionAnswersEmpty) {
    // SetMenu is not called here, so each getter has to answer from the view's initial state.
    // Texts come back empty, properties null and lists empty, whatever the index.
    MenuInformation view;
    EXPECT_FALSE(view.HasMenu());
    EXPECT_EQ(view.GetTitleText(), u"");
    EXPECT_EQ(view.GetTitleTextProperty(), nullptr);
    EXPECT_FALSE(view.HasPreviousLink() || view.HasNextLink() || view.HasTopLink());
    EXPECT_EQ(view.GetButtonCount(), 0);
    EXPECT_EQ(view.GetItemCount(), 0);
    EXPECT_EQ(view.GetTopItemCount(), 0);
    EXPECT_EQ(view.GetButtonText(0), u"");
    EXPECT_EQ(view.GetItemTextProperty(1), nullptr);
    EXPECT_TRUE(view.GetButtonMediaList(0).IsEmpty());
    EXPECT_TRUE(view.GetBackgroundList().IsEmpty());
    // The page number is the one answer that is not empty or zero: it starts at 1.
    EXPECT_EQ(view.GetPageNumber(), 1);
}

TEST_F(MenuInformationTest, PictureBackgroundsCarryTheirQuarterTurns) {
    auto picture = MakePicture(u"/turned.png");
    ILStructMenu& menu = AddMenu(picture);
    // The rotation is in tenths of a degree: 2700 is 270 degrees, or three quarter turns of 900,
    // hence orientation 3 below.
    dynamic_cast<ILGlyphPicture*>(menu.GetBackground())->SetPictureRotation(2700);
    MenuInformation view;
    view.SetMenu(&menu);
    AssetItemListEx list = view.GetBackgroundList();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].item, picture);
    EXPECT_EQ(list[0].orientation, 3);
}

TEST_F(MenuInformationTest, StillListsPlayFromTheirThumbnailStill) {
    manager->MakeStillList();
    // The list just made is the last one in the manager, so it is fetched at count - 1.
    ILStructStillList& stills = *manager->GetStillList(manager->GetStillListCount() - 1);
    std::vector<std::shared_ptr<FakePicture>> pictures;
    for (int i = 0; i < 5; ++i) {
        // The paths run from /s0 to /s4. Adding i to the character '0' works for single digits
        // only.
        pictures.push_back(MakePicture((u"/s" + std::u16string(1, static_cast<char16_t>(u'0' + i))).c_str()));
        stills.MakeStructStill(pictures.back());
    }
    // Only the last still is turned, by one quarter. Its orientation 1 must travel with it
    // wherever the order puts it.
    stills.GetStructStill(4)->SetRotation(900);
    ILStructMenu& menu = AddMenu();
    AddButtons(menu, 1, &stills);
    MenuInformation view;
    view.SetMenu(&menu);

    struct Case {
        unsigned thumbnail;
        // The still index expected at each place of the media list.
        std::vector<int> order;
    };
    // The list is a ring entered at the thumbnail: from 3 it runs 3, 4 and then wraps to 0, 1, 2,
    // so no still is lost.
    for (const Case& c : {Case{3, {3, 4, 0, 1, 2}}, Case{0, {0, 1, 2, 3, 4}}}) {
        // The thumbnail changes after the view got its menu, so the list has to be built from the
        // stills as they are when it is asked for.
        stills.SetThumbnailStillindex(c.thumbnail);
        AssetItemListEx list = view.GetButtonMediaList(0);
        ASSERT_EQ(list.GetCount(), 5);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(list[k].item, pictures[static_cast<size_t>(c.order[k])]) << "thumbnail " << c.thumbnail;
            EXPECT_EQ(list[k].orientation, c.order[k] == 4 ? 1 : 0);
        }
        // The order itself already begins at the thumbnail, so the start position stays 0.
        EXPECT_EQ(list.GetStartPosition().GetFrameIndex(), 0);
    }
    // A link to a menu or no link at all: nothing to play.
    AddButtons(menu, 1, &AddMenu());
    // This makes three buttons: 0 links to the stills, 1 to a menu and 2 to nothing. Index 9 lies
    // past them all.
    AddButtons(menu, 1);
    EXPECT_TRUE(view.GetButtonMediaList(1).IsEmpty());
    EXPECT_TRUE(view.GetButtonMediaList(2).IsEmpty());
    EXPECT_TRUE(view.GetButtonMediaList(9).IsEmpty()) << "past the buttons";
}

// Unlike stills, cuts keep their order, and the thumbnail only moves the start position within the
// whole list.
TEST_F(MenuInformationTest, CutListsStartAtTheirThumbnailCut) {
    manager->MakeCutList();
    ILStructCutList& cuts = *manager->GetCutList(manager->GetCutListCount() - 1);
    for (long long frames : {100, 200, 300}) {
        cuts.MakeStructCutFromMedia(std::make_shared<FakeVideo>(u"/v.mpg", frames), nullptr, LVideoSource());
    }
    // Fatal on purpose, since GetStructCut(2) below needs the third cut.
    ASSERT_EQ(cuts.GetCutCount(), 3u);
    LVideoTime thumbnail;
    thumbnail.SetFrameIndex(40);
    cuts.GetStructCut(2)->SetThumbnailIndexTime(thumbnail);
    cuts.SetThumbnailCutindex(2);
    ILStructMenu& menu = AddMenu();
    AddButtons(menu, 1, &cuts);
    AddButtons(menu, 1, cuts.GetStructCut(2));
    MenuInformation view;
    view.SetMenu(&menu);
    AssetItemListEx list = view.GetButtonMediaList(0);
    EXPECT_EQ(list.GetCount(), 3);
    // The cuts before the thumbnail cut last 100 + 200 frames, and its own thumbnail lies 40
    // frames in: 100 + 200 + 40 = 340.
    EXPECT_EQ(list.GetStartPosition().GetFrameIndex(), 340);
    // Item 0 takes its media from button 0, which has three cuts; button 1, which gives the item
    // its text, would yield one.
    EXPECT_EQ(view.GetItemMediaList(0).GetCount(), 3);
    AssetItemListEx one = view.GetButtonMediaList(1);
    EXPECT_EQ(one.GetCount(), 1);
    EXPECT_EQ(one.GetStartPosition().GetFrameIndex(), 40) << "a cut starts at its own thumbnail time";
}

} // namespace
} // namespace Velmora::Testing
