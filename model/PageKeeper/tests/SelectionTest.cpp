// Tests of the menu manager's queries and selection over a generated menu tree.
#include "PageKeeperTestSupport.h"

#include "CoreKit/Exceptions.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/LGlyphCoordinate.h"
#include "Utility/LTextProperty.h"

#include <memory>

namespace Velmora::Testing {
namespace {

// Returns the message of the expected exception type, so one comparison checks type and text
// together. Another exception type passes through and fails the test, and a call that throws
// nothing gives a text that no test expects.
template <typename Exception, typename Call>
std::string MessageOf(Call call) {
    try {
        call();
    } catch (const Exception& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

// Marks are added and none is taken away, so each step shows which of the marked menus wins. The
// resulting order is chapter folder, still folder, chapter page, still page and then the top menu.
TEST_F(PageKeeperTest, TheSearchPrefersFolderPagesThenChapterAndStillGroupsOverTheTopMenu) {
    // Nothing selected: every query of the selected menu says so.
    EXPECT_EQ(MessageOf<NoSuchElementException>([&] { keeper->GetSelectedMenu(); }),
              "PageKeeper::GetSelectedMenu");
    // The query returns a copy that the caller owns. The delete frees it should the call return
    // instead of throwing.
    EXPECT_EQ(MessageOf<NoSuchElementException>([&] { delete keeper->GetGlyphEffectTextFromSlectedMenu(); }),
              "PageKeeper::GetGlyphEffectTextFromSlectedMenu");
    EXPECT_EQ(MessageOf<NoSuchElementException>([&] { keeper->IsSelectedMenuBgmMute(); }),
              "PageKeeper::IsSelectedMenuBgmMute");
    // Unlike the queries above, this one answers a missing selection with null and does not throw.
    EXPECT_EQ(keeper->GetSelectedMenuCutList(), nullptr);

    // The top menu alone is the fallback; the root has no selected group then.
    topMenu().SetSelected();
    EXPECT_EQ(keeper->GetSelectedMenu(), &topMenu());
    EXPECT_EQ(MessageOf<NoSuchElementException>([&] { keeper->GetSelectedMenuGroup(); }),
              "PageKeeper::GetSelectedMenuGroup");

    // Marks set behind the manager's back: the search order decides.
    chapterPage(1).SetSelected();
    EXPECT_EQ(keeper->GetSelectedMenu(), &chapterPage(1));
    stillPage().SetSelected();
    // The still page is marked as well now, but the chapter page keeps winning because the chapter
    // groups are searched first.
    EXPECT_EQ(keeper->GetSelectedMenu(), &chapterPage(1));
    stillFolderPage().SetSelected();
    EXPECT_EQ(keeper->GetSelectedMenu(), &stillFolderPage());
    chapterFolderPage().SetSelected();
    EXPECT_EQ(keeper->GetSelectedMenu(), &chapterFolderPage());
}

// Moves the selection across pages and counts the marks over the whole tree, so a mark left behind
// on an earlier page shows up as a count of 2.
TEST_F(PageKeeperTest, SelectingLeavesExactlyOneMenuItsGroupAndOneButtonSelected) {
    keeper->SelectMenu(&topMenu());
    keeper->SelectButton(topMenu().GetButton(0));
    keeper->SelectButton(chapterPage(0).GetButton(1));
    SelectionCount count = CountSelection();
    EXPECT_EQ(count.menus, 1);
    EXPECT_EQ(count.groups, 1);
    EXPECT_EQ(count.buttons, 1);
    EXPECT_TRUE(chapterPage(0).IsSelected());
    EXPECT_TRUE(dvd().GetCategory3Group(0)->IsSelected());
    EXPECT_EQ(keeper->GetSelectedMenuGroup(), dvd().GetCategory3Group(0));
    EXPECT_EQ(chapterPage(0).GetSelectedButton(), chapterPage(0).GetButton(1));

    // A navigation button, and then a content button of another page: still one of each.
    ILGlyphButton* back = chapterPage(1).GetTopButton();
    // The navigation button is selected and read below, so the test cannot go on without it.
    ASSERT_NE(back, nullptr);
    keeper->SelectButton(back);
    keeper->SelectButton(stillPage().GetButton(0));
    count = CountSelection();
    EXPECT_EQ(count.menus, 1);
    EXPECT_EQ(count.groups, 1);
    EXPECT_EQ(count.buttons, 1);
    // Navigation buttons are reached by GetTopButton and not by an index, so clearing only the
    // indexed buttons of a page would leave this mark behind.
    EXPECT_FALSE(back->IsSelected());
    EXPECT_EQ(keeper->GetSelectedMenu(), &stillPage());

    // Selecting a menu keeps the button marks and moves the menu and group marks.
    keeper->SelectMenu(&chapterFolderPage());
    count = CountSelection();
    EXPECT_EQ(count.menus, 1);
    EXPECT_EQ(count.groups, 1);
    EXPECT_TRUE(dvd().GetCategory3MainGroup()->IsSelected());
}

TEST_F(PageKeeperTest, GroupQueriesAnswerTheRootsGroups) {
    EXPECT_EQ(keeper->GetDvdRoot(), &dvd());
    EXPECT_EQ(keeper->GetTopMenuGroup(), dvd().GetTopMenuGroup());
    EXPECT_EQ(keeper->GetChapterFolderMenuGroup(), dvd().GetCategory3MainGroup());
    EXPECT_EQ(keeper->GetStillFolderMenuGroup(), dvd().GetCategory4MainGroup());
    // One chapter group per title gives two groups, with 0 and 1 as the valid indices. Index 2 is
    // the first one to throw.
    ASSERT_EQ(keeper->GetChapterMenuGroupCount(), 2u);
    EXPECT_EQ(keeper->GetChapterMenuGroup(1), dvd().GetCategory3Group(1));
    ASSERT_EQ(keeper->GetStillMenuGroupCount(), 1u);
    EXPECT_EQ(keeper->GetStillMenuGroup(0), dvd().GetCategory4Group(0));
    EXPECT_THROW(keeper->GetChapterMenuGroup(2), ArrayIndexOutOfBoundsException);
    EXPECT_EQ(keeper->GetCutListCount(), 2u);

    // Each folder shows a main and a sub-button per title or album.
    EXPECT_EQ(chapterFolderPage().GetButtonCount(), 4u);
    // The argument is the page and the answer counts items, not buttons. The four buttons of the
    // page form two pairs, one for each title, so the result is 2.
    EXPECT_EQ(keeper->GetChapterFolderMenuItemCount(0), 2u);
    EXPECT_EQ(keeper->GetStillFolderMenuItemCount(0), stillFolderPage().GetButtonCount() / 2);
    // The chapter folder has a single page here, so page index 1 is already out of range.
    EXPECT_THROW(keeper->GetChapterFolderMenuItemCount(1), ArrayIndexOutOfBoundsException);
}

// The glyph queries hand out copies that belong to the caller, hence the unique_ptr around each.
// The title copy must be another object than the menu's own title but carry the same text.
TEST_F(PageKeeperTest, GlyphCopiesComeFromTheSelectedMenuAndButton) {
    keeper->SelectButton(chapterPage(0).GetButton(1));
    std::unique_ptr<ILGlyphEffectText> title(keeper->GetGlyphEffectTextFromSlectedMenu());
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title.get(), chapterPage(0).GetTitle());
    EXPECT_EQ(title->GetText(), chapterPage(0).GetTitle()->GetText());
    std::unique_ptr<ILGlyphEffectText> label(keeper->GetGlyphEffectTextFromSlectedButton());
    // The selected button has index 1 on the page of title A, and its label is the caption "A 2"
    // from SetUp.
    EXPECT_EQ(label->GetText(), LString(u"A 2"));
    std::unique_ptr<ILGlyphEffectText> first(keeper->GetGlyphEffectTextButtonFromSlectedMenu());
    // This query takes the first button of the selected menu whatever button is selected, so it
    // gives "A 1" while button 1 is marked.
    EXPECT_EQ(first->GetText(), LString(u"A 1"));

    // The selected menu's first button leads to a chapter of title A.
    EXPECT_EQ(keeper->GetSelectedMenuCutList(), structure->GetCutList(0));
    keeper->SelectMenu(&stillPage());
    // The buttons of the still page lead to no chapter, so there is no title to report and the
    // answer is null.
    EXPECT_EQ(keeper->GetSelectedMenuCutList(), nullptr);
    // The chapter button keeps its mark when only the menu changes. The query still throws,
    // because it looks for a selected button in the selected menu, and the still page has none.
    EXPECT_EQ(MessageOf<NoSuchElementException>([&] { delete keeper->GetGlyphEffectTextFromSlectedButton(); }),
              "PageKeeper::GetGlyphEffectTextFromSlectedButton");
}

TEST_F(PageKeeperTest, AMenuWithoutButtonsHasNoButtonGlyph) {
    // Adds an empty page to the chapter folder group, as the generated pages used by the other
    // tests have buttons.
    ILStructMenu* bare = dvd().GetCategory3MainGroup()->CreateStructMenu(nullptr, nullptr, LGlyphCoordinate(),
                                                                         LTextProperty());
    ASSERT_NE(bare, nullptr);
    keeper->SelectMenu(bare);
    EXPECT_EQ(MessageOf<NoSuchElementException>([&] { delete keeper->GetGlyphEffectTextButtonFromSlectedMenu(); }),
              "PageKeeper::GetGlyphEffectTextButtonFromSlectedMenu");
    EXPECT_EQ(keeper->GetSelectedMenuCutList(), nullptr);
    // The restyle of its buttons has nothing to do and completes.
    std::unique_ptr<ILGlyphEffectText> style(topMenu().GetButton(0)->GetEffectText()->Clone());
    // release() gives the template up to the command, which deletes it. Keeping it in the
    // unique_ptr as well would free it twice.
    keeper->ApplyTextPropertyToMenuButtons(style.release());
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
}

TEST_F(PageKeeperTest, TitleComparisonPassesOverAnEmptyChapterFolderTitleOnly) {
    // Gives all titles one text as a starting point. Each step below then changes a single title,
    // and that title is put back before another one is tested, so each answer has one cause.
    keeper->SetAllMenuTitleText(u"Holiday");
    EXPECT_TRUE(keeper->IsAllMenuTitleTextSame());
    EXPECT_EQ(keeper->GetTopMenuTitleText(), LString(u"Holiday"));

    chapterFolderPage().GetTitle()->SetText(u"");
    EXPECT_TRUE(keeper->IsAllMenuTitleTextSame());
    chapterFolderPage().GetTitle()->SetText(u"Other");
    EXPECT_FALSE(keeper->IsAllMenuTitleTextSame());
    chapterFolderPage().GetTitle()->SetText(u"Holiday");
    stillFolderPage().GetTitle()->SetText(u"");
    // An empty title is passed over on the chapter folder page only. On the still folder page it
    // counts as a different text.
    EXPECT_FALSE(keeper->IsAllMenuTitleTextSame());
    stillFolderPage().GetTitle()->SetText(u"Holiday");
    chapterPage(1).GetTitle()->SetText(u"Other");
    EXPECT_FALSE(keeper->IsAllMenuTitleTextSame());
}

TEST_F(PageKeeperTest, WithoutMenusTheTopTitleIsMissingAndAllTitlesAreTheSame) {
    // Takes all menus away while the disc root stays. The title query then has no menu to read and
    // throws, whereas the comparison finds no differing title and answers true.
    dvd().ResetMenus();
    EXPECT_EQ(MessageOf<ArrayIndexOutOfBoundsException>([&] { keeper->GetTopMenuTitleText(); }),
              "PageKeeper::GetTopMenuTitleText");
    EXPECT_TRUE(keeper->IsAllMenuTitleTextSame());
}

TEST_F(PageKeeperTest, PassThroughsReachTheRootAndTheStructureManager) {
    keeper->SetDvdTitle(u"Summer");
    EXPECT_EQ(keeper->GetDvdTitle(), LString(u"Summer"));
    // 8 is what the keeper reports before anything was set. The 2 set next is read from the disc
    // root, which shows that the value is passed on and not kept in the keeper.
    EXPECT_EQ(keeper->GetCreatorKind(), 8);
    keeper->SetCreatorKind(2);
    EXPECT_EQ(dvd().GetDiscAttributeA(), 2);
    EXPECT_FALSE(keeper->GetUserFlag());
    keeper->SetUserFlag(true);
    // The keeper's user flag is stored as the structure manager's restored mark, so setting the
    // one has to show in the other.
    EXPECT_TRUE(structure->IsGreatMenuMaterialRestored());

    auto opening = std::make_shared<FakeMovie>(0, 2000);
    auto background = std::make_shared<FakeMovie>(0, 3000);
    keeper->SetGreatMenuMaterials(opening, background, true, 1, 0);
    std::shared_ptr<ILAssetItem> first;
    std::shared_ptr<ILAssetItem> second;
    // This value and the two after it are preset to something other than the expected true, 1 and
    // 0, so an output that the call does not write is noticed.
    bool fromMovies = false;
    int32_t list = -1;
    int32_t item = -1;
    EXPECT_EQ(keeper->GetGreatMenuMaterials(first, second, fromMovies, list, item), 0);
    EXPECT_EQ(first, opening);
    EXPECT_EQ(second, background);
    EXPECT_TRUE(fromMovies);
    EXPECT_TRUE(keeper->IsGreatMenuMaterialFromMovies());
    EXPECT_EQ(list, 1);
    EXPECT_EQ(item, 0);
}

} // namespace
} // namespace Velmora::Testing
