// Cut and movie-folder editing: combining, dividing, moving, the trash, folders and names.
#include "ClipKeeperDoubles.h"

#include "ClipKeeper/ClipKeeperCommandId.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "ClipKeeper/LClipKeeperCommandResult.h"

#include "Utility/LGuid.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructTitlerTransitionUnit.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Velmora::Testing {
namespace {

// The zero error code means success. expectResult compares against it to decide whether the
// command should report completion or failure.
constexpr ERROR_CODE kSucceeded = static_cast<ERROR_CODE>(0);

// Each test drives the keeper and then consumes the single result the command reported. Setup that
// goes through commands or helpers is followed by clearing the recorder, so that the next check
// sees only the command under test.
class EditingTest : public ClipKeeperTest {
protected:
    // Dereferences the selected folder unchecked, so a folder must be selected. The reference
    // names the folder selected at the time of the call and does not follow a later selection.
    ILStructCutList& selectedFolder() { return *keeper->GetSelectedMovieFolder(); }
    // The captions of the cuts of `list`, in order.
    static std::vector<std::u16string> captions(ILStructCutList& list) {
        std::vector<std::u16string> all;
        for (unsigned i = 0; i < list.GetCutCount(); ++i) {
            const LString& caption = list.GetStructCut(i)->GetCaptionTitle();
            all.emplace_back(caption.GetString());
        }
        return all;
    }
    // Collects zero-based positions in ascending order. Comparing with a full list therefore also
    // proves that no other cut is selected.
    static std::vector<unsigned> selectedIndices(ILStructCutList& list) {
        std::vector<unsigned> all;
        for (unsigned i = 0; i < list.GetCutCount(); ++i) {
            if (list.GetStructCut(i)->IsSelected()) {
                all.push_back(i);
            }
        }
        return all;
    }
    // The one result since the recorder was last cleared, which is then cleared again.
    LClipKeeperCommandResult take() {
        // The result is copied into a local first, because clearing the recorder destroys the
        // stored entries.
        LClipKeeperCommandResult result = OnlyResult();
        recorder.results.clear();
        return result;
    }
    // Consumes the result, so it can be called once per command. A second call without a new
    // command finds nothing to take.
    void expectResult(LCommandId id, ERROR_CODE error) {
        const LClipKeeperCommandResult result = take();
        EXPECT_EQ(result.GetCommandId(), id);
        // The command result follows from the error: zero pairs with completed, everything else
        // with failed.
        EXPECT_EQ(result.GetResult(), error == kSucceeded ? COMMAND_RESULT_COMPLETED : COMMAND_RESULT_FAILED);
        EXPECT_EQ(result.GetError(), error);
    }
};

TEST_F(EditingTest, CombiningRefusesMismatchedOrImpossibleCutsAndChangesNothing) {
    struct Case {
        const char* what;
        LVideoFormat target;
        // Index of the cut to merge; the target is cut 0 in every case. With two cuts in the
        // folder, 0 is the target itself and 7 is out of range.
        int source;
        ERROR_CODE error;
    };
    // The picture-size case uses another codec than the aspect-ratio case as well, yet it expects
    // the resolution error. The last two cases keep 720x576 and change only the aspect ratio or
    // only the codec, so each has one reason to be refused.
    const Case cases[] = {
        {"into itself", DvFormat(true, 10000), 0, CLIPKEEPER_ERROR_BAD_REQUEST},
        {"from a cut that does not exist", DvFormat(true, 10000), 7, CLIPKEEPER_ERROR_BAD_REQUEST},
        {"picture size", MovieFormat(LVideoFormat::VC_MPEG2_PS, 352, 576, 4, 3, 2500, 10000), 1,
         CLIPKEEPER_ERROR_RESOLUTION_MISMATCH},
        {"aspect ratio", MovieFormat(LVideoFormat::VC_RAW_DV, 720, 576, 16, 9, 2500, 10000), 1,
         CLIPKEEPER_ERROR_ASPECT_RATIO_MISMATCH},
        {"mpeg1 with dv", MovieFormat(LVideoFormat::VC_MPEG1_PS, 720, 576, 4, 3, 2500, 10000), 1,
         CLIPKEEPER_ERROR_VIDEO_FORMAT_MISMATCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ILStructCutList& folder = selectedFolder();
        // Every case starts from an empty folder, which puts its target at index 0 and its source
        // at index 1.
        folder.DeleteAllStructCuts();
        // The case name is part of the file names, so no case meets a file that an earlier one
        // registered with another format.
        AddCut(folder, CaseName(c.what) + "_target.mpg", c.target);
        AddPalCut(folder, CaseName(c.what) + "_source.dv");
        recorder.results.clear();
        keeper->CombineCuts(c.source, 0);
        expectResult(CLIPKEEPER_COMBINE_CUTS, c.error);
        // A refused merge must leave both cuts in the folder.
        EXPECT_EQ(folder.GetCutCount(), 2u);
    }

    // A cut that begins with a titler cannot be merged into another.
    ILStructCutList& folder = selectedFolder();
    folder.DeleteAllStructCuts();
    AddPalCut(folder, "plain.dv");
    const LVideoFormat titlerFormat = DvFormat(true, 2000);
    registry.AddVideo(PathOf("t.dv"), &titlerFormat, 2000);
    registry.AddVideo(PathOf("after.dv"), &titlerFormat, 2000);
    // The new empty cut is appended behind plain.dv and so gets index 1.
    folder.MakeStructCut();
    ILStructCut* titled = folder.GetStructCut(1);
    // The titler goes in before the media unit, because the refusal is about a cut that begins
    // with one.
    titled->AddTitlerTransitionUnit(OPENING_TITLER, LGuid(), LGuid(), registry.RegisterVideo(LFile(PathOf("t.dv"), 0)),
                                    nullptr);
    titled->AddMediaUnitFromMedia(registry.RegisterVideo(LFile(PathOf("after.dv"), 0)), nullptr);
    // Without a titler in the cut the merge would be an ordinary one and would prove nothing about
    // this refusal, so that is reported as a failure of its own. The failure is not fatal and the
    // last check still runs.
    if (titled->GetTitlerTransition() != nullptr) {
        keeper->CombineCuts(1, 0);
        expectResult(CLIPKEEPER_COMBINE_CUTS, CLIPKEEPER_ERROR_TITLER_IN_CUT);
    } else {
        ADD_FAILURE() << "the cut took no titler";
    }

    // Deleting the only folder leaves none selected. This comes last because the folder's cuts are
    // gone from here on.
    structure->DeleteCutList(0);
    ASSERT_EQ(structure->GetSelectedCutList(), nullptr);
    keeper->CombineCuts(1, 0);
    expectResult(CLIPKEEPER_COMBINE_CUTS, CLIPKEEPER_ERROR_BAD_REQUEST);
}

TEST_F(EditingTest, CombiningKeepsTheCombinedCutSelected) {
    ILStructCutList& folder = selectedFolder();
    for (const char* name : {"0", "1", "2", "3"}) {
        AddPalCut(folder, name, 10000);
    }
    recorder.results.clear();
    // The source comes first and the target second. Cut 3 is merged into cut 2: 10000 ms and 10000
    // ms give 20000 ms, the target keeps its caption, and the source disappears from the list.
    keeper->CombineCuts(3, 2);
    expectResult(CLIPKEEPER_COMBINE_CUTS, kSucceeded);
    EXPECT_EQ(captions(folder), (std::vector<std::u16string>{u"0", u"1", u"2"}));
    EXPECT_EQ(folder.GetStructCut(2)->GetDuration().GetMilliSec(), 20000);
    EXPECT_EQ(selectedIndices(folder), std::vector<unsigned>{2});
    // A source in front of the target: the combined cut is one place further up.
    folder.GetStructCut(2)->ClearSelected();
    // Removing source 0 shifts the target from index 2 to index 1. The selection was cleared just
    // before, so finding index 1 selected shows that the command itself selects the combined cut
    // at its new place.
    keeper->CombineCuts(0, 2);
    expectResult(CLIPKEEPER_COMBINE_CUTS, kSucceeded);
    EXPECT_EQ(captions(folder), (std::vector<std::u16string>{u"1", u"2"}));
    EXPECT_EQ(selectedIndices(folder), std::vector<unsigned>{1});
}

TEST_F(EditingTest, MovingSelectedCutsPutsThemInFrontOfTheTargetInTheirOrder) {
    struct Case {
        // Position counted before the move. With five cuts, 5 is one past the last index and
        // stands for the end of the folder.
        int target;
        std::vector<std::u16string> order;
    };
    // Cuts 1 and 3 are selected in each case. For target 4, the unselected 0 and 2 stay in front,
    // then come 1 and 3, then 4. For target 5, all unselected cuts come first and 1 and 3 go to
    // the end.
    const Case cases[] = {
        {4, {u"0", u"2", u"1", u"3", u"4"}},
        {0, {u"1", u"3", u"0", u"2", u"4"}},
        // The cuts from the target on keep their order behind the selected ones in front of it.
        {2, {u"0", u"1", u"2", u"3", u"4"}},
        {5, {u"0", u"2", u"4", u"1", u"3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ILStructCutList& folder = selectedFolder();
        folder.DeleteAllStructCuts();
        for (const char* name : {"0", "1", "2", "3", "4"}) {
            // The target number makes the file names differ between the cases.
            AddPalCut(folder, std::to_string(c.target) + "_" + name);
            // A new cut takes its file name as caption, so the caption is replaced by the bare
            // digit that the expected orders use.
            folder.GetStructCut(folder.GetCutCount() - 1)->SetCaptionTitle(LString(std::u16string(1, name[0])));
        }
        folder.GetStructCut(1)->SetSelected();
        folder.GetStructCut(3)->SetSelected();
        recorder.results.clear();
        keeper->MoveCutsTo(c.target);
        expectResult(CLIPKEEPER_MOVE_CUTS_TO, kSucceeded);
        EXPECT_EQ(captions(folder), c.order);
    }
}

TEST_F(EditingTest, CutsMoveToAnotherFolderAsFarAsItHasRoom) {
    ILStructCutList& first = selectedFolder();
    keeper->MakeMovieFolder();
    // Makes folder 0 the source again, whichever folder is selected after the new one was made.
    keeper->SelectMovieFolder(0);
    ILStructCutList& second = *keeper->GetMovieFolder(1);
    const unsigned max = second.GetMaxCutCount();
    // Fills all places but one: with a maximum of 10, i would run from 0 to 8 and add nine cuts.
    // Writing i + 1 < max also avoids the unsigned wrap that max - 1 would have at zero.
    for (unsigned i = 0; i + 1 < max; ++i) {
        AddPalCut(second, "full" + std::to_string(i));
    }
    for (const char* name : {"a", "b", "c"}) {
        AddPalCut(first, name)->SetSelected();
    }
    recorder.results.clear();
    // Three cuts are selected but only one place is free. The command reports failure and still
    // keeps the move it could make: the last selected cut, c, changes folder while a and b stay.
    keeper->MoveCutsToAnotherFolder(1);
    expectResult(CLIPKEEPER_MOVE_CUTS_TO_ANOTHER_FOLDER, CLIPKEEPER_ERROR_TARGET_FOLDER_FULL);
    EXPECT_EQ(captions(first), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(captions(second).back(), u"c");

    // Folder 0 is the selected one, so source and target would be the same.
    keeper->MoveCutsToAnotherFolder(0);
    expectResult(CLIPKEEPER_MOVE_CUTS_TO_ANOTHER_FOLDER, CLIPKEEPER_ERROR_BAD_REQUEST);
    // With two folders the valid indices are 0 and 1, so 2 is the first one out of range.
    keeper->MoveCutsToAnotherFolder(2);
    expectResult(CLIPKEEPER_MOVE_CUTS_TO_ANOTHER_FOLDER, CLIPKEEPER_ERROR_BAD_REQUEST);
}

TEST_F(EditingTest, DividingSelectsTheSecondPieceAndAFullFolderWithAllFoldersGives420002) {
    ILStructCutList& folder = selectedFolder();
    AddPalCut(folder, "long.dv", 20000);
    recorder.results.clear();
    // Cutting the 20000 ms clip at 8000 ms leaves the first 8000 ms in cut 0. The rest becomes a
    // new cut right behind it, at index 1, and takes the selection.
    keeper->DivideCut(0, LVideoTime(8000), false);
    expectResult(CLIPKEEPER_DIVIDE_CUT, kSucceeded);
    ASSERT_EQ(folder.GetCutCount(), 2u);
    EXPECT_EQ(folder.GetStructCut(0)->GetDuration().GetMilliSec(), 8000);
    EXPECT_EQ(selectedIndices(folder), std::vector<unsigned>{1});
    keeper->DivideCut(5, LVideoTime(1000), false);
    expectResult(CLIPKEEPER_DIVIDE_CUT, CLIPKEEPER_ERROR_BAD_REQUEST);

    // The current count is part of each name and grows with every cut, so the names stay distinct.
    while (folder.GetCutCount() < folder.GetMaxCutCount()) {
        AddPalCut(folder, "f" + std::to_string(folder.GetCutCount()), 20000);
    }
    // The expected error is tested with both limits reached: no free place in the folder and no
    // further folder allowed.
    while (keeper->GetMovieFolderCount() < keeper->GetMaxMovieFolderCount()) {
        keeper->MakeMovieFolder();
    }
    keeper->SelectMovieFolder(0);
    recorder.results.clear();
    // Cut 2 is one of the 20000 ms fillers, so the index and the dividing point are both valid and
    // only the missing room can cause the refusal.
    keeper->DivideCut(2, LVideoTime(8000), false);
    expectResult(CLIPKEEPER_DIVIDE_CUT, CLIPKEEPER_ERROR_FOLDER_FULL);
    EXPECT_EQ(folder.GetCutCount(), folder.GetMaxCutCount());
}

TEST_F(EditingTest, TrashCutsComeBackSwitchingAnEmptyDiscOnceAndAreDeletedForGood) {
    ILStructCutList& folder = selectedFolder();
    ILStructCutList& trash = *keeper->GetMovieTrash();
    // The disc has to start as PAL, or restoring the NTSC cut would need no switch.
    ASSERT_FALSE(structure->GetStructDvd()->IsNtsc());
    AddCut(trash, "ntsc.dv", DvFormat(false, 10000))->SetSelected();
    AddPalCut(trash, "pal.dv")->SetSelected();
    recorder.results.clear();
    // Both cuts are selected. The NTSC cut is checked first and switches the empty disc, after
    // which the PAL cut no longer fits. One misfit refuses the whole command, and only that file
    // is listed.
    keeper->RestoreCuts();
    LClipKeeperCommandResult result = take();
    EXPECT_EQ(result.GetCommandId(), CLIPKEEPER_RESTORE_CUTS);
    EXPECT_EQ(result.GetError(), CLIPKEEPER_ERROR_VIDEO_SYSTEM_MISMATCH);
    ASSERT_EQ(result.GetErrorFileList().GetCount(), 1u);
    EXPECT_EQ(result.GetErrorFileList().GetErrorCode(0), FAILED_FILE_VIDEO_SYSTEM);
    // The switch made for the first cut stays; nothing was moved.
    EXPECT_TRUE(structure->GetStructDvd()->IsNtsc());
    EXPECT_EQ(trash.GetCutCount(), 2u);

    // With the PAL cut deselected, the remaining NTSC cut matches the disc as the previous attempt
    // left it, so it is restored.
    trash.GetStructCut(1)->ClearSelected();
    keeper->RestoreCuts();
    expectResult(CLIPKEEPER_RESTORE_CUTS, kSucceeded);
    EXPECT_EQ(captions(folder), std::vector<std::u16string>{u"ntsc.dv"});

    // With a cut on the disc its system is fixed.
    trash.GetStructCut(0)->SetSelected();
    // The PAL cut is now the only one in the trash, at index 0, and the folder holds the NTSC cut.
    // The same mismatch is reported, but this time the disc may not switch.
    keeper->RestoreCuts();
    result = take();
    EXPECT_EQ(result.GetError(), CLIPKEEPER_ERROR_VIDEO_SYSTEM_MISMATCH);
    ASSERT_EQ(result.GetErrorFileList().GetCount(), 1u);
    EXPECT_EQ(result.GetErrorFileList().GetErrorCode(0), FAILED_FILE_VIDEO_SYSTEM);
    EXPECT_TRUE(structure->GetStructDvd()->IsNtsc());

    // Removed cuts go to the trash; deleting takes only the selected ones, emptying the rest.
    folder.GetStructCut(0)->SetSelected();
    // The removed cut is appended behind the one already in the trash and keeps its selection,
    // which the deletion below relies on.
    keeper->RemoveCuts();
    expectResult(CLIPKEEPER_REMOVE_CUTS, kSucceeded);
    EXPECT_EQ(folder.GetCutCount(), 0u);
    EXPECT_EQ(captions(trash), (std::vector<std::u16string>{u"pal.dv", u"ntsc.dv"}));
    trash.GetStructCut(0)->ClearSelected();
    // The PAL cut was still selected from the refused restore, hence the deselection before this
    // call. Only ntsc.dv is left to delete.
    keeper->DeleteCuts();
    expectResult(CLIPKEEPER_DELETE_CUTS, kSucceeded);
    EXPECT_EQ(captions(trash), std::vector<std::u16string>{u"pal.dv"});
    // Emptying does not look at the selection: pal.dv is not selected and goes all the same.
    keeper->EmptyMovieTrash();
    expectResult(CLIPKEEPER_EMPTY_MOVIE_TRASH, kSucceeded);
    EXPECT_EQ(trash.GetCutCount(), 0u);
}

TEST_F(EditingTest, NamesAreTakenAsGivenAndFoldersAreSelectedMovedAndDeleted) {
    ILStructCutList& first = selectedFolder();
    AddPalCut(first, "a.dv");
    recorder.results.clear();
    keeper->SetChapterName(0, LString(u"Beach"));
    expectResult(CLIPKEEPER_SET_CHAPTER_NAME, kSucceeded);
    EXPECT_EQ(first.GetStructCut(0)->GetCaptionTitle(), u"Beach");
    keeper->SetChapterName(3, LString(u"None"));
    expectResult(CLIPKEEPER_SET_CHAPTER_NAME, CLIPKEEPER_ERROR_BAD_REQUEST);

    // The only folder cannot be deleted. It also holds a cut, yet the answer is a bad request, so
    // this condition takes precedence over the folder not being empty.
    keeper->DeleteMovieFolder();
    expectResult(CLIPKEEPER_DELETE_MOVIE_FOLDER, CLIPKEEPER_ERROR_BAD_REQUEST);
    keeper->MakeMovieFolder();
    keeper->MakeMovieFolder();
    recorder.results.clear();
    keeper->SetMovieFolderName(2, LString(u"Movie 1"));
    expectResult(CLIPKEEPER_SET_MOVIE_FOLDER_NAME, kSucceeded);
    EXPECT_EQ(keeper->GetMovieFolder(2)->GetCutListName(), u"Movie 1");
    // There are three folders now, which makes 3 the first invalid index for naming and selecting
    // alike.
    keeper->SetMovieFolderName(3, LString(u"x"));
    expectResult(CLIPKEEPER_SET_MOVIE_FOLDER_NAME, CLIPKEEPER_ERROR_BAD_REQUEST);
    keeper->SelectMovieFolder(3);
    expectResult(CLIPKEEPER_SELECT_MOVIE_FOLDER, CLIPKEEPER_ERROR_BAD_REQUEST);

    keeper->SelectMovieFolder(0);
    expectResult(CLIPKEEPER_SELECT_MOVIE_FOLDER, kSucceeded);
    // The same folder as before, still holding a.dv, but no longer the only one, so now its
    // content is the reason for the refusal.
    keeper->DeleteMovieFolder();
    expectResult(CLIPKEEPER_DELETE_MOVIE_FOLDER, CLIPKEEPER_ERROR_FOLDER_NOT_EMPTY);

    // A target past the end is accepted and limited to the last place. The first folder moves from
    // index 0 to index 2, and the selected index follows it.
    keeper->MoveMovieFolderTo(10);
    expectResult(CLIPKEEPER_MOVE_MOVIE_FOLDER_TO, kSucceeded);
    // Comparing addresses shows that the folder object itself was moved and not replaced by a
    // copy.
    EXPECT_EQ(keeper->GetMovieFolder(2), &first);
    EXPECT_EQ(keeper->GetSelectedMovieFolderIndex(), 2);

    // Folder 0 is now one of the empty folders, so it can be deleted. Of the three, two remain,
    // the first folder slides from index 2 to 1, and the selection stays at index 0.
    keeper->SelectMovieFolder(0);
    keeper->DeleteMovieFolder();
    recorder.results.clear();
    EXPECT_EQ(keeper->GetMovieFolderCount(), 2);
    EXPECT_EQ(keeper->GetSelectedMovieFolderIndex(), 0);
    EXPECT_EQ(keeper->GetMovieFolder(1), &first);
}

TEST_F(EditingTest, TitlerUnitsAreMadeForAnExistingCutOfTheSelectedFolderOnly) {
    ILStructCutList& folder = selectedFolder();
    AddPalCut(folder, "titled.dv");
    folder.MakeStructCut(); // a cut without units
    // The two identifiers differ in every part, so swapping them on the way into the unit would be
    // noticed.
    const LGuid plugin(GUID{0x11, 0x22, 0x33, {1, 2, 3, 4, 5, 6, 7, 8}});
    const LGuid kind(GUID{0x44, 0x55, 0x66, {8, 7, 6, 5, 4, 3, 2, 1}});
    for (const int placement : {0, 1, 2}) {
        // The caller owns the returned unit, so the smart pointer frees it at the end of each
        // round.
        std::unique_ptr<ILStructTitlerTransitionUnit> unit(keeper->CreateTitlerUnit(0, placement, plugin, kind));
        ASSERT_NE(unit, nullptr) << placement;
        EXPECT_EQ(unit->GetTitlerType(), static_cast<TITLER_TYPE>(placement));
        EXPECT_EQ(unit->GetPluginGuid(), plugin);
        EXPECT_EQ(unit->GetTransitionGuid(), kind);
        // The background is the chapter's movie; the unit is placed nowhere.
        ASSERT_TRUE(unit->GetBackgroundItem());
        EXPECT_EQ(unit->GetBackgroundItem()->GetPathName(), folder.GetStructCut(0)->GetMediaUnit(0)->GetMediaItem()->GetPathName());
        EXPECT_EQ(folder.GetStructCut(0)->GetTitlerTransition(), nullptr);
    }
    // Bad index, bad placement, a cut without units, no selected folder: none.
    EXPECT_EQ(keeper->CreateTitlerUnit(2, 0, plugin, kind), nullptr);
    EXPECT_EQ(keeper->CreateTitlerUnit(-1, 0, plugin, kind), nullptr);
    EXPECT_EQ(keeper->CreateTitlerUnit(0, 3, plugin, kind), nullptr);
    // Cut 1 exists but has no media unit that could supply the background.
    EXPECT_EQ(keeper->CreateTitlerUnit(1, 0, plugin, kind), nullptr);
    // Has to come last, since the checks above need the folder and its cuts.
    structure->DeleteCutList(0);
    ASSERT_EQ(structure->GetSelectedCutList(), nullptr);
    EXPECT_EQ(keeper->CreateTitlerUnit(0, 0, plugin, kind), nullptr);
}

} // namespace
} // namespace Velmora::Testing
