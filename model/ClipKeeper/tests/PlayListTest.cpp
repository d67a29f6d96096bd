// The movie player's play lists: which cuts, their tags and spans, and when the player is cleared.
#include "ClipKeeperDoubles.h"
#include "PlayListCommands.h"

#include "ClipKeeper/ClipKeeperCommandId.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "ClipKeeper/LClipKeeperCommandResult.h"

#include "ActionRunner/ILActionRunner.h"
#include "ActionRunner/ILActionRunnerManager.h"
#include "ClipPreviewer/ClipPlayInfo.h"
#include "ClipPreviewer/ILClipPreviewerManager.h"
#include "ClipPreviewer/LPlaySource.h"
#include "ClipPreviewer/LPlaySourceList.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructMediaUnit.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace Velmora::Testing {
namespace {

// One play source as the player received it.
struct Played {
    unsigned tag;
    ILAssetItem* video;
    ILAssetItem* audio;
    long long inMs;
    long long outMs;
};

// A movie player that keeps what it was handed: it owns every list, as the real one does.
class RecordingPlayer final : public ILClipPreviewerManager {
public:
    // Public here although the interface's destructor is protected, so the fixture can hold the
    // player as a plain member.
    ~RecordingPlayer() override = default;
    // Does nothing: the fixture owns this player, so a release by the code under test must not
    // delete it.
    void Release() override {}
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    ClipPlayInfo& GetPlayInfo(ClipPlayInfo& out) override { return out; }
    long long GetPlayListDuration() override { return 0; }
    void SetPlaySourceList(LPlaySourceList* list) override {
        // Ownership is taken before anything else, so the list is freed on return even if reading
        // a source throws. What the tests need is copied out first. The list must not be null, as
        // the loop reads it unchecked.
        std::unique_ptr<LPlaySourceList> owned(list);
        std::vector<Played> sources;
        for (unsigned i = 0; i < list->GetSourceCount(); ++i) {
            const LPlaySource& source = list->GetSource(i);
            // The item pointers are bare addresses to compare with; they do not keep the items
            // alive.
            sources.push_back(Played{source.GetTag(), source.GetVideoItem().get(), source.GetCutAudioItem().get(),
                                     source.GetVideoSpan().GetInPoint().GetMilliSec(),
                                     source.GetVideoSpan().GetOutPoint().GetMilliSec()});
            // The play-list commands are expected to leave the name of each source empty.
            EXPECT_TRUE(source.GetName().IsEmpty());
        }
        // One entry per call, so a list without sources would still count as handed over.
        lists.push_back(sources);
    }
    LWindow* SetOutputWindow(const LWindow&) override { return nullptr; }
    bool SetOutputRect(const RECT&) override { return false; }
    bool PresentPendingFrame() override { return false; }
    // Counted apart from the lists, so a test can tell a cleared player from one that was given a
    // list or never called.
    void ClearPlaySourceList() override { ++clears; }
    ILMoviePlayController* GetPlayController() override { return nullptr; }

    std::vector<std::vector<Played>> lists;
    int clears = 0;
};

class PlayListTest : public ClipKeeperTest {
protected:
    // Runs the play-list command (`all` for every cut) against the recording player.
    LClipKeeperCommandResult run(bool all) {
        // A test may call run more than once; earlier records go first so that OnlyResult finds
        // the one of this run.
        recorder.results.clear();
        ILCommand* command = nullptr;
        if (all) {
            command = new CommandSetPlayAllListOnClipPreviewer(keeper->GetObservable(), *structure, &player);
        } else {
            command = new CommandSetPlayListOnClipPreviewer(keeper->GetObservable(), *structure, &player);
        }
        // The result is read straight after Run, so the command must have reported by the time Run
        // returns.
        runners->GetActionRunner().Run(command);
        return OnlyResult();
    }
    // A selected folder of `count` cuts of 10, 20, 30 ... seconds.
    ILStructCutList& folderOf(unsigned count) {
        // Relies on a new folder becoming the selected one: the next line dereferences the
        // selection without a check.
        keeper->MakeMovieFolder();
        ILStructCutList& folder = *keeper->GetSelectedMovieFolder();
        for (unsigned i = 0; i < count; ++i) {
            // Each cut gets its own length, so an out point tells which cut a source came from: i
            // = 0 gives 10000 ms, i = 3 gives 40000 ms.
            AddPalCut(folder, "m" + std::to_string(i) + ".dv", 10000LL * (i + 1));
        }
        return folder;
    }
    // Reduces a list to its tags in playing order, so one comparison checks the number of sources,
    // their order and their cuts.
    static std::vector<unsigned> tags(const std::vector<Played>& list) {
        std::vector<unsigned> all;
        for (const Played& p : list) {
            all.push_back(p.tag);
        }
        return all;
    }

    // The commands get its address, so it has to outlive each run. Every test has its own fixture
    // object and starts with no lists and no clears.
    RecordingPlayer player;
};

TEST_F(PlayListTest, SelectedCutsCarryTheirIndexInTheFolderTheirItemsAndTheirSpans) {
    ILStructCutList& folder = folderOf(4);
    // Selecting 1 and 3 leaves gaps, so the index in the folder (1, 3) differs from the position
    // in the play list (0, 1).
    folder.GetStructCut(1)->SetSelected();
    folder.GetStructCut(3)->SetSelected();

    const LClipKeeperCommandResult result = run(false);
    EXPECT_EQ(result.GetCommandId(), CLIPKEEPER_SET_PLAY_LIST);
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_COMPLETED);
    ASSERT_EQ(player.lists.size(), 1u);
    const std::vector<Played>& played = player.lists[0];
    // Asserted rather than expected, because the loop below uses the tags as indices into the
    // folder.
    ASSERT_EQ(tags(played), (std::vector<unsigned>{1, 3}));
    for (const Played& p : played) {
        // The tag leads back to the cut; these cuts were never combined, so unit 0 holds their
        // material.
        ILStructMediaUnit* unit = folder.GetStructCut(p.tag)->GetMediaUnit(0);
        EXPECT_EQ(p.video, unit->GetMediaItem().get());
        EXPECT_EQ(p.audio, unit->GetAudioItem().get());
        EXPECT_EQ(p.inMs, 0);
        // Tag 1 must end at 20000 ms and tag 3 at 40000 ms, the lengths folderOf gave those cuts.
        EXPECT_EQ(p.outMs, 10000LL * (p.tag + 1));
    }
    // With something selected the player only receives a list; the command does not clear it as
    // well.
    EXPECT_EQ(player.clears, 0);

    // Play all: every cut in order, whatever is selected.
    EXPECT_EQ(run(true).GetCommandId(), CLIPKEEPER_SET_PLAY_ALL_LIST);
    ASSERT_EQ(player.lists.size(), 2u);
    // Cuts 1 and 3 are still selected from above, yet 0 and 2 are in the list too.
    EXPECT_EQ(tags(player.lists[1]), (std::vector<unsigned>{0, 1, 2, 3}));
}

TEST_F(PlayListTest, ACutOfTwoMediaUnitsGivesTwoSourcesWithTheSameIndex) {
    ILStructCutList& folder = folderOf(3);
    // Moves the material of cut 1 behind that of cut 0. Three cuts become two: index 0 with two
    // media units, and the former third cut at index 1.
    folder.CombineStructCut(1, 0);
    ASSERT_EQ(folder.GetStructCut(0)->GetMediaUnitCount(), 2u);
    // Selected in reverse on purpose: the list must follow the order of the folder, not the order
    // of selection.
    folder.GetStructCut(1)->SetSelected();
    folder.GetStructCut(0)->SetSelected();

    run(false);
    run(true);
    ASSERT_EQ(player.lists.size(), 2u);
    // Cut 0 gives one source for each of its two units, both tagged 0, then cut 1 gives one. All
    // cuts are selected, so both commands must agree.
    EXPECT_EQ(tags(player.lists[0]), (std::vector<unsigned>{0, 0, 1}));
    EXPECT_EQ(tags(player.lists[1]), (std::vector<unsigned>{0, 0, 1}));
    // The second unit is the material of the former second cut.
    EXPECT_EQ(player.lists[1][1].outMs, 20000);
    EXPECT_EQ(player.lists[1][1].video, folder.GetStructCut(0)->GetMediaUnit(1)->GetMediaItem().get());
}

// One row sets up the folders and picks the command; the last three fields say what the command
// must report and what the player must see.
struct NothingToPlayCase {
    // Also the source of the test's name, so each row needs a different text.
    const char* what;
    int folders;          // folders made; the last is selected
    bool dropSelected;    // the selected folder is deleted, leaving the others unselected
    unsigned cuts;        // cuts in the selected folder, none selected
    bool all;
    ERROR_CODE error;     // 0: succeeded
    // Expected calls of ClearPlaySourceList; a command can fail and still clear the player, as the
    // first row does.
    int clears;
    size_t lists;
};

// GoogleTest finds this by its name and prints the row's text instead of the bytes of the struct.
void PrintTo(const NothingToPlayCase& c, std::ostream* out) { *out << c.what; }

// Playing the selected cuts clears the player when there is no folder at all (and fails) or when
// the selected folder has no selected cut (and succeeds); with folders but none selected it fails
// and leaves the player alone. Playing all never clears: it succeeds only when the selected folder
// has cuts, and fails otherwise.
const NothingToPlayCase kNothingToPlay[] = {
    {"no folder, selected cuts", 0, false, 0, false, CLIPKEEPER_ERROR_BAD_REQUEST, 1, 0},
    {"no folder, all cuts", 0, false, 0, true, CLIPKEEPER_ERROR_BAD_REQUEST, 0, 0},
    {"no folder selected, selected cuts", 2, true, 0, false, CLIPKEEPER_ERROR_BAD_REQUEST, 0, 0},
    {"no folder selected, all cuts", 2, true, 0, true, CLIPKEEPER_ERROR_BAD_REQUEST, 0, 0},
    {"empty folder, selected cuts", 1, false, 0, false, ERROR_CODE{}, 1, 0},
    {"empty folder, all cuts", 1, false, 0, true, CLIPKEEPER_ERROR_BAD_REQUEST, 0, 0},
    {"no cut selected, selected cuts", 1, false, 2, false, ERROR_CODE{}, 1, 0},
    {"no cut selected, all cuts", 1, false, 2, true, ERROR_CODE{}, 0, 1},
};

// Adds the row as a parameter to the play-list fixture, so run and the recording player serve here
// too.
class NothingToPlayTest : public PlayListTest, public ::testing::WithParamInterface<NothingToPlayCase> {};

TEST_P(NothingToPlayTest, ClearsOrFailsAsTheCommandSays) {
    const NothingToPlayCase& c = GetParam();
    // Each new folder takes over the selection, so with two folders the second is selected
    // afterwards.
    for (int i = 0; i < c.folders; ++i) {
        keeper->MakeMovieFolder();
    }
    // Without a folder there is no selected list to dereference.
    if (c.folders > 0) {
        ILStructCutList& folder = *structure->GetSelectedCutList();
        for (unsigned i = 0; i < c.cuts; ++i) {
            AddPalCut(folder, "m" + std::to_string(i) + ".dv");
        }
    }
    if (c.dropSelected) {
        // Two folders are made for these rows, so one remains after the deletion. That keeps "none
        // selected" apart from "no folder", which differ in whether the player is cleared.
        structure->DeleteCutList(structure->GetSelectedCutListIndex());
        ASSERT_EQ(structure->GetSelectedCutList(), nullptr);
    }
    const LClipKeeperCommandResult result = run(c.all);
    // The expected result follows from the error: zero means completed, anything else failed.
    EXPECT_EQ(result.GetResult(), c.error == ERROR_CODE{} ? COMMAND_RESULT_COMPLETED : COMMAND_RESULT_FAILED);
    EXPECT_EQ(result.GetError(), c.error);
    EXPECT_EQ(player.clears, c.clears);
    EXPECT_EQ(player.lists.size(), c.lists);
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingToPlayTest, ::testing::ValuesIn(kNothingToPlay),
                         [](const ::testing::TestParamInfo<NothingToPlayCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, while the rows' texts contain spaces and commas.
                             return CaseName(info.param.what);
                         });

TEST_F(PlayListTest, TheManagerKeepsOneMoviePlayerUntilItIsReleased) {
    ILClipPreviewerManager* first = keeper->GetClipPreviewerManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(keeper->GetClipPreviewerManager(), first);
    // The second call finds no player any more and must do no harm.
    keeper->ReleaseClipPreviewerManager();
    keeper->ReleaseClipPreviewerManager();

    // The play-list operations make the player when there is none and hand it their list; without
    // an output window the player drops the list at once.
    ILStructCutList& folder = folderOf(2);
    folder.GetStructCut(0)->SetSelected();
    recorder.results.clear();
    // Called on the keeper itself, not through run, so the list goes to the keeper's own player
    // and not to the recording one.
    keeper->SetPlayListOnClipPreviewer();
    EXPECT_EQ(OnlyResult().GetCommandId(), CLIPKEEPER_SET_PLAY_LIST);
    EXPECT_EQ(OnlyResult().GetResult(), COMMAND_RESULT_COMPLETED);
    ILClipPreviewerManager* made = keeper->GetClipPreviewerManager();
    ASSERT_NE(made, nullptr);
    // The selected cut lasts 10000 ms; a duration of 0 shows that its list was not kept.
    EXPECT_EQ(made->GetPlayListDuration(), 0);
    recorder.results.clear();
    keeper->SetPlayAllListOnClipPreviewer();
    EXPECT_EQ(OnlyResult().GetCommandId(), CLIPKEEPER_SET_PLAY_ALL_LIST);
    EXPECT_EQ(OnlyResult().GetResult(), COMMAND_RESULT_COMPLETED);
    // The second operation used the player that was there instead of making another.
    EXPECT_EQ(keeper->GetClipPreviewerManager(), made);
    // The manager's end releases the player it holds.
}

} // namespace
} // namespace Velmora::Testing
