// Tests of the menu manager's content commands: titles, button texts, thumbnails, music, the first
// play and the opening's background materials.
#include "PageKeeperTestSupport.h"

#include "PageKeeper/PageKeeperCommandId.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LGuid.h"
#include "Utility/LVideoTime.h"
#include "os/Path.h"

#include <functional>
#include <memory>

namespace Velmora::Testing {
namespace {

// Lets the tests build paths as std::string: Os::FromNativePath converts the native text to what
// LString takes, and the result is wrapped in the LFile that the music calls expect.
LFile FileOf(const std::string& path) {
    return LFile(LString(Os::FromNativePath(path)), 0);
}

// The pointer starts out null, so a menu that hands over no item reads as nullptr. The music tests
// rely on that: a null result is how they recognise a menu without music.
std::shared_ptr<ILAssetItem> MusicOf(ILStructMenu& menu) {
    std::shared_ptr<ILAssetItem> music;
    menu.GetBackgroundMusic(music);
    return music;
}

using MenuContentTest = PageKeeperTest;

// Runs the commands one after another on a single fixture, so each case works on what the earlier
// ones left behind. A case therefore has to complete whatever the cases above it changed; take
// care with the order when adding one.
TEST_F(MenuContentTest, EveryCommandReportsItsId) {
    // The call is kept as a function so that nothing is submitted while the table is being built.
    // Submitting happens in the loop, after the selection has been set up for the case.
    struct Case {
        const char* name;
        std::function<int()> submit;
        LCommandId id;
    };
    // The restyle commands take over the template and delete it, so each case needs a clone of its
    // own. As style() is called inside the case's lambda, the clone is made only when that case
    // runs.
    auto style = [this] { return topMenu().GetTitle()->Clone(); };
    const LFile music = FileOf(BgmPath());
    // The ids are not unique per call. The menu title, the group title and the first-play choice
    // all expect PAGEKEEPER_SET_MENU_TITLE_TEXT, and the single-menu and group forms of button
    // text, music and button style share theirs too. An observer cannot tell such commands apart
    // by the id alone.
    const Case cases[] = {
        {"menu title", [&] { return keeper->SetMenuTitleText(u"T"); }, PAGEKEEPER_SET_MENU_TITLE_TEXT},
        {"group title", [&] { return keeper->SetMenuGroupTitleText(u"T"); }, PAGEKEEPER_SET_MENU_TITLE_TEXT},
        {"all titles", [&] { return keeper->SetAllMenuTitleText(u"T"); }, PAGEKEEPER_SET_ALL_MENU_TITLE_TEXT},
        {"button text", [&] { return keeper->SetButtonTitleText(u"B"); }, PAGEKEEPER_SET_BUTTON_TITLE_TEXT},
        {"group button text", [&] { return keeper->SetGroupButtonTitleText(u"B"); },
         PAGEKEEPER_SET_BUTTON_TITLE_TEXT},
        {"thumbnail", [&] { return keeper->SetButtonThumbnailInformation(LVideoTime(1000)); },
         PAGEKEEPER_SET_BUTTON_THUMBNAIL_INFORMATION},
        {"menu bgm", [&] { return keeper->SetMenuBgm(music); }, PAGEKEEPER_SET_MENU_BGM},
        {"group bgm", [&] { return keeper->SetMenuGroupBgm(music); }, PAGEKEEPER_SET_MENU_BGM},
        {"mute", [&] { return keeper->SetMuteMenuBgm(); }, PAGEKEEPER_SET_MUTE_MENU_BGM},
        {"mute all", [&] { return keeper->SetMuteAllMenuBgm(); }, PAGEKEEPER_SET_MUTE_ALL_MENU_BGM},
        {"first play", [&] { return keeper->SetFirstPlayMovie(false); }, PAGEKEEPER_SET_MENU_TITLE_TEXT},
        {"make first play", [&] { return keeper->MakeFirstPlayMovie(0, std::make_shared<FakeMovie>(0, 2000)); },
         PAGEKEEPER_MAKE_FIRST_PLAY_MOVIE},
        {"great menu", [&] { return keeper->ApplyGreatMenuMaterials(); },
         PAGEKEEPER_APPLY_GREAT_MENU_BACKGROUND_MATERIALS},
        {"title style", [&] { return keeper->ApplyTextPropertyToMenuTitle(style()); },
         PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_MENU_TITLE},
        {"group title style", [&] { return keeper->ApplyTextPropertyToMenuGroup(style()); },
         PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_MENU_GROUP},
        {"all title styles", [&] { return keeper->ApplyAllMenuTitle(style()); }, PAGEKEEPER_APPLY_ALL_MENU_TITLE},
        {"button style", [&] { return keeper->ApplyTextPropertyToMenuButtons(style()); },
         PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_BUTTONS},
        {"group button style", [&] { return keeper->ApplyTextPropertyToMenuGroupButtons(style()); },
         PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_BUTTONS},
        {"all button styles", [&] { return keeper->ApplyAllMenuButtons(style()); },
         PAGEKEEPER_APPLY_ALL_MENU_BUTTONS},
    };
    // Submit calls return a running number that starts at 1 for a new keeper. The counter is
    // raised before the comparison, so the first case expects 1, the second 2, and the last of the
    // nineteen expects 19.
    int submission = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Selecting a chapter button provides a selected button, menu and group at once, which
        // covers whatever the case needs. The selection is renewed for each case, and it must not
        // produce a result itself, or the count checked below would run ahead.
        keeper->SelectButton(chapterPage(0).GetButton(0));
        EXPECT_EQ(test.submit(), ++submission);
        // Equal counts show that each command delivered exactly one result, and had done so by the
        // time submit() returned. This has to be an ASSERT: with a missing result, Last() would
        // describe the command before it.
        ASSERT_EQ(recorder.results.size(), static_cast<size_t>(submission));
        EXPECT_EQ(Last().GetCommandId(), test.id);
        EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
        EXPECT_EQ(Last().GetError(), 0);
    }
}

TEST_F(MenuContentTest, TitleTextsReachTheSelectedMenuItsGroupOrEveryMenu) {
    // SetUp leaves nothing selected, so the single-menu form has no target. The failure arrives as
    // a recorded result and is not thrown at the caller.
    keeper->SetMenuTitleText(u"Lost");
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(Last().GetError(), PAGEKEEPER_ERROR_NO_ELEMENT);

    keeper->SelectMenu(&chapterPage(1));
    keeper->SetMenuTitleText(u"Second");
    EXPECT_EQ(chapterPage(1).GetTitle()->GetText(), LString(u"Second"));
    // The two chapter pages belong to different titles and hence to different groups, so this one
    // shows that the text did not spread beyond the selected menu.
    EXPECT_NE(chapterPage(0).GetTitle()->GetText(), LString(u"Second"));

    // The selected page only serves to name its group. The loop then checks each menu of that
    // group, and the top menu stands for those outside it.
    keeper->SelectMenu(&stillFolderPage());
    keeper->SetMenuGroupTitleText(u"Albums");
    for (unsigned index = 0; index < dvd().GetCategory4MainGroup()->GetMenuCount(); ++index) {
        EXPECT_EQ(dvd().GetCategory4MainGroup()->GetStructMenu(index)->GetTitle()->GetText(), LString(u"Albums"));
    }
    EXPECT_NE(topMenu().GetTitle()->GetText(), LString(u"Albums"));

    keeper->SetAllMenuTitleText(u"Everywhere");
    for (ILStructMenu* menu : AllMenus()) {
        EXPECT_EQ(menu->GetTitle()->GetText(), LString(u"Everywhere"));
    }
}

// The material pair consists of the opening clip and the background. A change of the top menu's
// title clears the clip and keeps the background, while a change on a chapter page leaves the clip
// in place.
TEST_F(MenuContentTest, TheTopTitleResetsTheOpeningClipAndAChapterTitleDoesNot) {
    auto clip = std::make_shared<FakeMovie>(0, 2000);
    auto background = std::make_shared<FakeMovie>(0, 3000);
    ASSERT_TRUE(dvd().MakeFirstPlay(clip, nullptr, LGuid(u"{5A4E0000-0000-4000-8000-0000000000A1}"), LGuid()));
    structure->SetGreatMenuMaterials(clip, background, true, 0, 1);
    std::shared_ptr<ILAssetItem> first;
    std::shared_ptr<ILAssetItem> second;

    // The chapter page has to come first. Once the top title has been changed the clip is gone,
    // and an unchanged clip could no longer be shown.
    keeper->SelectMenu(&chapterPage(0));
    keeper->SetMenuTitleText(u"Chapter");
    structure->GetGreatMenuMaterials(first, second);
    EXPECT_EQ(first, clip);

    keeper->SelectMenu(&topMenu());
    keeper->SetMenuTitleText(u"Top");
    structure->GetGreatMenuMaterials(first, second);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, background);
}

// Goes through the kinds of link a button can have. The label changes in the first two cases, the
// name of the linked structure only in the second, and the last two cases are refused.
TEST_F(MenuContentTest, AButtonTextRenamesWhatTheButtonLeadsToExceptATopMenuMovieFolder) {
    // The top menu's button of title A: the label only.
    ILGlyphButton* titleButton = topMenu().GetButton(0);
    // Makes sure that the button really leads to title A. Otherwise the unchanged title name
    // checked further down would prove nothing.
    ASSERT_EQ(titleButton->GetLinkedStruct(), structure->GetCutList(0));
    keeper->SelectButton(titleButton);
    keeper->SetButtonTitleText(u"Play");
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(titleButton->GetEffectText()->GetText(), LString(u"Play"));
    // This is still the name given in SetUp, so the new label stayed on the button and did not
    // reach the title.
    EXPECT_EQ(structure->GetCutList(0)->GetCutListName(), LString(u"A title"));

    // A chapter button: the chapter takes the name.
    ILGlyphButton* chapter = chapterPage(0).GetButton(1);
    keeper->SelectButton(chapter);
    keeper->SetButtonTitleText(u"Beach");
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(chapter->GetEffectText()->GetText(), LString(u"Beach"));
    // Button 1 of the page stands for cut 1 of title A. Its caption was "A 2" after SetUp and has
    // to follow the new label.
    EXPECT_EQ(structure->GetCutList(0)->GetStructCut(1)->GetCaptionTitle(), LString(u"Beach"));

    // A folder page's sub-button leads to a menu: refused without a code, nothing changes.
    ILGlyphButton* sub = chapterFolderPage().GetButton(1);
    // The refusal depends on the type of the linked structure, so the test first confirms that
    // this sub-button leads to a menu.
    ASSERT_NE(dynamic_cast<ILStructMenu*>(sub->GetLinkedStruct()), nullptr);
    const LString before = sub->GetEffectText()->GetText();
    keeper->SelectButton(sub);
    keeper->SetButtonTitleText(u"Never");
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_FAILED);
    // A failed command can carry error 0. Code that reacts to results has to look at the result
    // value, as the error alone would pass for success here.
    EXPECT_EQ(Last().GetError(), 0);
    EXPECT_EQ(sub->GetEffectText()->GetText(), before);

    // A selected menu without a selected button.
    keeper->SelectMenu(&stillPage());
    // Selecting a menu does not touch button marks, so the page's buttons are cleared explicitly.
    // The page is then selected without a selected button, which is the state this case needs.
    for (unsigned index = 0; index < stillPage().GetButtonCount(); ++index) {
        stillPage().GetButton(index)->ClearSelected();
    }
    keeper->SetButtonTitleText(u"Never");
    EXPECT_EQ(Last().GetError(), PAGEKEEPER_ERROR_NO_ELEMENT);
}

// A chapter page shows one button per chapter in the same order, so the loop can use a single
// index for both the button and its cut: index 0 and index 1 for title A.
TEST_F(MenuContentTest, AGroupButtonTextReachesEveryButtonOfTheGroupAndWhatItLeadsTo) {
    keeper->SelectMenu(&chapterPage(0));
    keeper->SetGroupButtonTitleText(u"Same");
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    for (unsigned index = 0; index < chapterPage(0).GetButtonCount(); ++index) {
        EXPECT_EQ(chapterPage(0).GetButton(index)->GetEffectText()->GetText(), LString(u"Same"));
        EXPECT_EQ(structure->GetCutList(0)->GetStructCut(index)->GetCaptionTitle(), LString(u"Same"));
    }
    // Title B has a chapter page in a group of its own, so its caption from SetUp must survive.
    EXPECT_EQ(structure->GetCutList(1)->GetStructCut(0)->GetCaptionTitle(), LString(u"B 1"));
}

TEST_F(MenuContentTest, ChapterThumbnailsFollowTheRootsSelectedButton) {
    ILGlyphButton* chapter = chapterPage(0).GetButton(1);
    // Without a selected button the two directions report differently: the setter leaves a failed
    // result, while the getter throws.
    keeper->SetButtonThumbnailInformation(LVideoTime(1000));
    EXPECT_EQ(Last().GetError(), PAGEKEEPER_ERROR_NO_ELEMENT);
    EXPECT_THROW(keeper->GetButtonThumbnailInformation(), NoSuchElementException);

    keeper->SelectButton(chapter);
    // Chapter 1 of title A spans 1000 to 5000 ms of its movie and is 4000 ms long. The value 1000
    // lies inside it both as an offset and as a movie time, and the 9000 used later lies outside
    // either way.
    keeper->SetButtonThumbnailInformation(LVideoTime(1000));
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(keeper->GetButtonThumbnailInformation().GetMilliSec(),
              structure->GetCutList(0)->GetStructCut(1)->GetThumbnailIndexTime().GetMilliSec());
    // The requested and the stored time are compared by frame index. Milliseconds are compared
    // only between the getter and the stored value.
    EXPECT_EQ(structure->GetCutList(0)->GetStructCut(1)->GetThumbnailIndexTime().GetFrameIndex(),
              LVideoTime(1000).GetFrameIndex());

    // Past the end of the four-second chapter: out of range, the point stays.
    keeper->SetButtonThumbnailInformation(LVideoTime(9000));
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(Last().GetError(), PAGEKEEPER_ERROR_NO_ELEMENT);
    EXPECT_EQ(structure->GetCutList(0)->GetStructCut(1)->GetThumbnailIndexTime().GetFrameIndex(),
              LVideoTime(1000).GetFrameIndex());

    // A button of a folder leads to no chapter.
    keeper->SelectButton(chapterFolderPage().GetButton(0));
    EXPECT_THROW(keeper->GetButtonThumbnailInformation(), NoSuchElementException);
}

// The index names a chapter of the title that the folder button leads to. Title A has two
// chapters, so 0 and 1 are accepted and the bounds are checked with 2 and -1.
TEST_F(MenuContentTest, FolderThumbnailsTakeAnIndexInsideTheFolder) {
    keeper->SetFolderIndexButtonThumbnail(0);
    EXPECT_EQ(Last().GetError(), PAGEKEEPER_ERROR_NO_ELEMENT);

    keeper->SelectButton(chapterFolderPage().GetButton(0));
    keeper->SetFolderIndexButtonThumbnail(1);
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(keeper->GetFolderIndexButtonThumbnail(), 1);
    EXPECT_EQ(structure->GetCutList(0)->GetThumbnailCutindex(), 1u);

    // 2 is the first index past the end and -1 lies below the range. Both fail, and the index 1
    // stored before stays, so a refused value must not be written first and checked afterwards.
    for (int32_t bad : {2, -1}) {
        SCOPED_TRACE(bad);
        keeper->SetFolderIndexButtonThumbnail(bad);
        EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_FAILED);
        EXPECT_EQ(Last().GetError(), PAGEKEEPER_ERROR_NO_ELEMENT);
        EXPECT_EQ(structure->GetCutList(0)->GetThumbnailCutindex(), 1u);
    }

    // A chapter button leads to no folder.
    keeper->SelectButton(chapterPage(0).GetButton(0));
    keeper->SetFolderIndexButtonThumbnail(0);
    // Index 0 would be valid for the title; the command fails because the selected button leads to
    // a chapter. The kind of link decides before the number matters.
    EXPECT_EQ(Last().GetError(), PAGEKEEPER_ERROR_NO_ELEMENT);
    EXPECT_THROW(keeper->GetFolderIndexButtonThumbnail(), NoSuchElementException);
}

TEST_F(MenuContentTest, MusicIsSetAndMutedPerMenuGroup) {
    const LFile music = FileOf(BgmPath());
    // The menu form needs no selection and gives the music to every menu of the tree. The group
    // form used at the end works on the selected menu's group.
    keeper->SetMenuBgm(music);
    for (ILStructMenu* menu : AllMenus()) {
        ASSERT_NE(MusicOf(*menu), nullptr);
        EXPECT_EQ(MusicOf(*menu)->GetFile().GetPathName(), music.GetPathName());
    }

    keeper->SelectMenu(&chapterPage(0));
    EXPECT_FALSE(keeper->IsSelectedMenuBgmMute());
    EXPECT_EQ(keeper->GetSelectedMenuBgm().GetPathName(), music.GetPathName());
    // Muting takes the music away from the selected menu's group only: chapter page 0 loses it,
    // while chapter page 1 and the top menu keep theirs. The getter then throws and does not
    // return an empty file.
    keeper->SetMuteMenuBgm();
    EXPECT_TRUE(keeper->IsSelectedMenuBgmMute());
    EXPECT_THROW(keeper->GetSelectedMenuBgm(), NoSuchElementException);
    EXPECT_EQ(MusicOf(chapterPage(0)), nullptr);
    EXPECT_NE(MusicOf(chapterPage(1)), nullptr);
    EXPECT_NE(MusicOf(topMenu()), nullptr);

    // Music for the group again ends the muting there only.
    keeper->SetMuteAllMenuBgm();
    // Chapter page 0 is still selected from above, so its group is the one that gets music again.
    // Chapter page 1 stays muted.
    keeper->SetMenuGroupBgm(music);
    EXPECT_FALSE(keeper->IsSelectedMenuBgmMute());
    EXPECT_EQ(MusicOf(chapterPage(1)), nullptr);
}

TEST_F(MenuContentTest, AFileTheCatalogueDoesNotTakeAsMusicMutesTheMenus) {
    const std::string folder = TestSupport::MakeScratchFolder("page-keeper-music");
    TestSupport::WriteFileBytes(folder + "/notes.txt", "no music");
    // Valid music is set first so that the null items found at the end are the effect of the
    // second call and not the initial state.
    keeper->SetMenuBgm(FileOf(BgmPath()));
    keeper->SetMenuBgm(FileOf(folder + "/notes.txt"));
    // The command completes although the file was not taken as music. A caller learns of it only
    // by asking the menus or the mute state.
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    for (ILStructMenu* menu : AllMenus()) {
        EXPECT_EQ(MusicOf(*menu), nullptr);
    }
}

// The keeper's choice and the static LFirstPlaySetting are two views of one setting with opposite
// sense. Both directions are checked, so a fixed answer on either side would fail. TearDown sets
// the static value again for the tests that follow.
TEST_F(MenuContentTest, TheFirstPlayChoiceIsTheNegationOfStartingAtTheTopMenu) {
    keeper->SetFirstPlayMovie(true);
    EXPECT_TRUE(keeper->IsFirstPlayMovie());
    EXPECT_FALSE(LFirstPlaySetting::IsFirstPlayTopMenu());
    keeper->SetFirstPlayMovie(false);
    EXPECT_FALSE(keeper->IsFirstPlayMovie());
    EXPECT_TRUE(LFirstPlaySetting::IsFirstPlayTopMenu());
}

TEST_F(MenuContentTest, AFirstPlayMovieThatCannotBeMadeLeavesTheOpeningAsItWas) {
    auto movie = std::make_shared<FakeMovie>(0, 2000);
    keeper->MakeFirstPlayMovie(1, movie);
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_TRUE(keeper->HasAttackMovie());
    ASSERT_NE(dvd().GetFirstPlayUnit(), nullptr);
    EXPECT_EQ(dvd().GetFirstPlayUnit()->GetMediaItem(), movie);

    // A null movie fails with an error of its own, and the unit made before keeps the same item.
    // The replacement must therefore not begin by removing the old unit.
    keeper->MakeFirstPlayMovie(1, nullptr);
    EXPECT_EQ(Last().GetCommandId(), PAGEKEEPER_MAKE_FIRST_PLAY_MOVIE);
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(Last().GetError(), PAGEKEEPER_ERROR_FIRST_PLAY_NOT_MADE);
    ASSERT_NE(dvd().GetFirstPlayUnit(), nullptr);
    EXPECT_EQ(dvd().GetFirstPlayUnit()->GetMediaItem(), movie);
    EXPECT_TRUE(keeper->HasAttackMovie());

    // Removing clears the unit in the disc, but the keeper can still bring the clip back
    // afterwards.
    keeper->RemoveFirstPlayMovie();
    EXPECT_EQ(dvd().GetFirstPlayUnit(), nullptr);
    EXPECT_TRUE(keeper->RestoreAttackFirstPlayMovie());
    ASSERT_NE(dvd().GetFirstPlayUnit(), nullptr);
    ASSERT_NE(dvd().GetFirstPlayUnit()->GetMediaItem(), nullptr);
    // The restored item is recognised by its span and not by its address, so it may be another
    // object. The out point of 2000 is that of the FakeMovie made at the start.
    EXPECT_EQ(dvd().GetFirstPlayUnit()->GetMediaItem()->GetSpan().GetOutMilliSec(), 2000);
}

TEST_F(MenuContentTest, TheGreatMenuBackgroundComesFromTheStoredSelection) {
    // Nothing stored: the first still of the first album.
    keeper->ApplyGreatMenuMaterials();
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    std::shared_ptr<ILAssetItem> opening;
    std::shared_ptr<ILAssetItem> background;
    // The outputs are preset to values that differ from the expected ones. With true here, the
    // false checked below can only come from the call.
    bool fromMovies = true;
    int32_t list = -1;
    int32_t item = -1;
    keeper->GetGreatMenuMaterials(opening, background, fromMovies, list, item);
    EXPECT_EQ(background, std::static_pointer_cast<ILAssetItem>(structure->GetStillList(0)->GetStructStill(0)->GetPicture()));
    EXPECT_FALSE(fromMovies);

    // A chapter's unit.
    keeper->SetGreatMenuMaterialSelection(true, 0, 1, 0);
    keeper->ApplyGreatMenuMaterials();
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_TRUE(keeper->IsGreatMenuMaterialFromMovies());
    // The nines are not valid positions in this fixture, so a position that is not written shows
    // up. The expected values are title 0 and chapter 1, as selected above.
    unsigned position[3] = {9, 9, 9};
    EXPECT_TRUE(keeper->GetGreatMenuMaterialPosition(&position[0], &position[1], &position[2]));
    EXPECT_EQ(position[0], 0u);
    EXPECT_EQ(position[1], 1u);
    keeper->GetGreatMenuMaterials(opening, background, fromMovies, list, item);
    // Keeps the material chosen by the last successful apply, so that each failing selection below
    // can be compared with it.
    const std::shared_ptr<ILAssetItem> chosen = background;

    // Selections outside the lists fail and keep the material.
    struct Bad {
        bool movies;
        int32_t list, item, unit;
    };
    // Each entry breaks one bound: album 3 where there is one album, still 7 where the album has
    // two, title 5 where there are two titles, and unit -1 below the range.
    for (const Bad& bad : {Bad{false, 3, 0, 0}, Bad{false, 0, 7, 0}, Bad{true, 5, 0, 0}, Bad{true, 0, 0, -1}}) {
        // Folds list and item into one number for the failure message: the four entries read 300,
        // 7, 500 and 0.
        SCOPED_TRACE(bad.list * 100 + bad.item);
        // Storing a selection and applying it are separate steps. The bad values are accepted
        // here, and the failure comes from the apply command, which leaves the earlier background
        // and its origin as they were.
        keeper->SetGreatMenuMaterialSelection(bad.movies, bad.list, bad.item, bad.unit);
        keeper->ApplyGreatMenuMaterials();
        EXPECT_EQ(Last().GetCommandId(), PAGEKEEPER_APPLY_GREAT_MENU_BACKGROUND_MATERIALS);
        EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_FAILED);
        EXPECT_EQ(Last().GetError(), PAGEKEEPER_ERROR_NO_ELEMENT);
        keeper->GetGreatMenuMaterials(opening, background, fromMovies, list, item);
        EXPECT_EQ(background, chosen);
        EXPECT_TRUE(fromMovies);
    }
}

} // namespace
} // namespace Velmora::Testing
