// Cut making: chapter spans, division into pieces, bilingual movies, super chapters, folders.
#include "ClipKeeperDoubles.h"

#include "ClipKeeper/ClipKeeperCommandId.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "ClipKeeper/LClipKeeperCommandResult.h"

#include "CoreKit/LRegistry.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LSuperChapterTimeIntervalSetting.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Velmora::Testing {
namespace {

// Turns movies known just to the registry double into cuts and compares the cuts' lengths, menu
// flags, titles and folders with the expected ones. A test adds a movie, sets chapter points or a
// folder wish on its source, and hands it to one of the keeper's cut-making calls. The command has
// ended when the call returns, so recorder and structure can be read straight away. OnlyResult
// expects exactly one recorded result, so tests with several commands clear the recorder in
// between or read it directly. Times are in milliseconds.
constexpr long long kMinute = 60000;

LVideoIndexInfo Chapter(long long ms, const char16_t* title, bool onMenu = true,
                        LAudioFormat::AUDIO_MODE mode = LAudioFormat::AM_STEREO) {
    return LVideoIndexInfo(LVideoTime(ms), LString(title), onMenu, mode);
}

class CutMakingTest : public ClipKeeperTest {
protected:
    // The list is dereferenced unchecked, so the folder has to exist before this or the helpers
    // below are used.
    ILStructCutList& folderAt(unsigned index) { return *structure->GetCutList(index); }
    // Durations in milliseconds of the cuts of folder `index`.
    std::vector<long long> durations(unsigned index = 0) {
        std::vector<long long> all;
        ILStructCutList& list = folderAt(index);
        for (unsigned i = 0; i < list.GetCutCount(); ++i) {
            all.push_back(list.GetStructCut(i)->GetDuration().GetMilliSec());
        }
        return all;
    }
    std::vector<bool> onMenu(unsigned index = 0) {
        std::vector<bool> all;
        ILStructCutList& list = folderAt(index);
        for (unsigned i = 0; i < list.GetCutCount(); ++i) {
            all.push_back(list.GetStructCut(i)->GetDisplayOnMenu());
        }
        return all;
    }
    // A movie with a chapter point every five seconds, giving `cuts` cuts.
    LVideoSource chaptered(const std::string& name, unsigned cuts) {
        // For three cuts the movie lasts 15000 ms with points at 5000 and 10000. The first cut
        // needs no point, and the points themselves ask to stay off the menu.
        LVideoSource movie = AddPalMovie(name, cuts * 5000LL);
        for (unsigned i = 1; i < cuts; ++i) {
            movie.SetInPointInfo(Chapter(i * 5000LL, u"", false));
        }
        return movie;
    }
    void writeMachineHive(const std::string& text) {
        // VELMORA_REGISTRY_DIR must be set, because a null getenv result cannot become a string.
        // The text passed in is the whole body of the hive, so an empty one leaves no settings.
        TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                    "REGEDIT4\n\n" + text);
    }
};

TEST_F(CutMakingTest, AMovieWithoutChaptersIsOneUnnamedCutOnTheMenuReportedBeforeTheCallReturns) {
    const int number = keeper->MakeCuts(LVideoSourceList(AddPalMovie("a.dv", 90000)));
    EXPECT_GT(number, 0);
    const LClipKeeperCommandResult& result = OnlyResult();
    EXPECT_EQ(result.GetCommandId(), CLIPKEEPER_MAKE_CUTS);
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_COMPLETED);
    ASSERT_EQ(structure->GetCutListCount(), 1u);
    EXPECT_EQ(durations(), std::vector<long long>{90000});
    EXPECT_EQ(onMenu(), std::vector<bool>{true});
    EXPECT_TRUE(folderAt(0).GetStructCut(0)->GetCaptionTitle().IsEmpty());
    EXPECT_EQ(folderAt(0).GetCutListName(), u"Movie 1");
    // The next command gets the next number.
    keeper->MakeCuts(LVideoSourceList(AddPalMovie("b.dv", 30000)));
    // Two results are recorded by now, so OnlyResult would fail here. The earlier result reference
    // is not read again either, since adding a result may move the vector's storage.
    EXPECT_EQ(recorder.results.size(), 2u);
    // The second movie asked for no folder of its own, so its cut is appended to the first folder.
    EXPECT_EQ(durations(), (std::vector<long long>{90000, 30000}));
}

// Of the points at 500, 20000 and 59200 ms in a 60000 ms movie just the middle one splits, giving
// 20000 and 40000. The others would cut off pieces of 500 and 800 ms.
TEST_F(CutMakingTest, ChapterPointsNearTheEndsAreIgnoredButTheFirstStillNamesTheFirstCut) {
    LVideoSource movie = AddPalMovie("a.dv", 60000);
    movie.SetInPointInfo(Chapter(500, u"Arrival"));
    movie.SetInPointInfo(Chapter(20000, u"Beach", false));
    movie.SetInPointInfo(Chapter(59200, u"Too late"));
    keeper->MakeCuts(LVideoSourceList(movie));
    ASSERT_EQ(OnlyResult().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(durations(), (std::vector<long long>{20000, 40000}));
    EXPECT_EQ(onMenu(), (std::vector<bool>{true, false}));
    // The point at 500 ms makes no cut of its own, yet its title goes to the cut that starts at
    // zero. The title of the late point is dropped.
    EXPECT_EQ(folderAt(0).GetStructCut(0)->GetCaptionTitle(), u"Arrival");
    EXPECT_EQ(folderAt(0).GetStructCut(1)->GetCaptionTitle(), u"Beach");
}

// The pieces are listed in playing order and add up to the duration.
struct DivideCase {
    long long durationMs;
    std::vector<long long> pieces;
};

class DivideTest : public CutMakingTest, public ::testing::WithParamInterface<DivideCase> {};

// A rest under three minutes joins the piece before it. At 12:59 the rest is 2:59, so the movie
// stays whole; at 13:00 it is 3:00 and becomes a piece. 22 minutes give 10 + 12, and 23 give 10 +
// 10 + 3.
TEST_P(DivideTest, PiecesOfTenMinutesWithAShortRestJoiningTheLast) {
    keeper->MakeCutsAndDivide(LVideoSourceList(AddPalMovie("a.dv", GetParam().durationMs)));
    const LClipKeeperCommandResult& result = OnlyResult();
    EXPECT_EQ(result.GetCommandId(), CLIPKEEPER_MAKE_CUTS_AND_DIVIDE);
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(durations(), GetParam().pieces);
    // Without chapter points every piece is on the menu.
    EXPECT_EQ(onMenu(), std::vector<bool>(GetParam().pieces.size(), true));
}

INSTANTIATE_TEST_SUITE_P(Lengths, DivideTest,
                         ::testing::Values(DivideCase{12 * kMinute + 59000, {12 * kMinute + 59000}},
                                           DivideCase{13 * kMinute, {10 * kMinute, 3 * kMinute}},
                                           DivideCase{22 * kMinute, {10 * kMinute, 12 * kMinute}},
                                           DivideCase{23 * kMinute,
                                                      {10 * kMinute, 10 * kMinute, 3 * kMinute}}),
                         [](const ::testing::TestParamInfo<DivideCase>& info) {
                             // Googletest needs distinct parameter names, so no two cases may
                             // share a duration.
                             return "Ms" + std::to_string(info.param.durationMs);
                         });

TEST_F(CutMakingTest, DividingFollowsTheMachineIntervalAndShowsOnlyEachChaptersFirstPiece) {
    // The interval is in milliseconds: hexadecimal 493e0 is 300000, five minutes. It is written
    // before the keeper is asked to divide.
    writeMachineHive("[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General]\n"
                     "\"CutDivideInterval\"=dword:000493e0\n");
    LVideoSource movie = AddPalMovie("a.dv", 16 * kMinute);
    movie.SetInPointInfo(Chapter(9 * kMinute, u"Second"));
    keeper->MakeCutsAndDivide(LVideoSourceList(movie));
    ASSERT_EQ(OnlyResult().GetResult(), COMMAND_RESULT_COMPLETED);
    // Five-minute pieces: the 9 minutes of the first chapter are 5 + 4 (4 is under 5 + 3), the 7 of
    // the second one piece.
    EXPECT_EQ(durations(), (std::vector<long long>{5 * kMinute, 4 * kMinute, 7 * kMinute}));
    LVideoSource longer = AddPalMovie("b.dv", 20 * kMinute);
    longer.SetInPointInfo(Chapter(12 * kMinute, u"Later"));
    keeper->MakeCutsAndDivide(LVideoSourceList(longer));
    // The first three values are still the cuts of the first movie. In the second, the 12 minutes
    // before the chapter become 5 + 7, as 7 is under 5 + 3, and the 8 minutes after it become 5 +
    // 3.
    EXPECT_EQ(durations(), (std::vector<long long>{5 * kMinute, 4 * kMinute, 7 * kMinute, 5 * kMinute,
                                                   7 * kMinute, 5 * kMinute, 3 * kMinute}));
    // By chapter the flags read true false, true, true false, true false: a chapter's later pieces
    // stay off the menu.
    EXPECT_EQ(onMenu(), (std::vector<bool>{true, false, true, true, false, true, false}));
    // The hive is a file and outlives the fixture, so the five-minute interval is removed for the
    // tests that follow.
    writeMachineHive("");
}

// The movie lasts 100000 ms, so dualMs / 1000 is the dual-language share in percent. By default 20
// percent is enough and 19 is not; with a threshold of 25, 20 fails and 25 passes, so the
// threshold itself counts as bilingual.
TEST_F(CutMakingTest, BilingualFromTheThresholdShareOn) {
    struct Case {
        long long dualMs;
        unsigned long threshold; // 0: the default
        bool bilingual;
    };
    // The cases with the default come first, because a saved threshold stays in force for the
    // cases after it.
    const Case cases[] = {{20000, 0, true}, {19000, 0, false}, {20000, 25, false}, {25000, 25, true}};
    for (const Case& c : cases) {
        if (c.threshold != 0) {
            LRegistry(u"Kovo Corporation\\Reelcraft 2\\2.4\\VideoCapsule")
                .Save(u"\\BilingualThreshold", c.threshold);
        }
        // Before the first case there is no folder to ask, so the count starts at zero; later
        // cases add to the same folder.
        const unsigned before = structure->GetCutListCount() == 0 ? 0 : folderAt(0).GetCutCount();
        LVideoSource movie = AddPalMovie("a.dv", 100000);
        // A point's audio mode holds until the next point, so the movie is dual up to dualMs and
        // stereo from there.
        movie.SetInPointInfo(Chapter(0, u"", true, LAudioFormat::AM_DUAL));
        movie.SetInPointInfo(Chapter(c.dualMs, u"", true, LAudioFormat::AM_STEREO));
        keeper->MakeCuts(LVideoSourceList(movie));
        ASSERT_EQ(folderAt(0).GetCutCount(), before + 2);
        EXPECT_EQ(folderAt(0).GetStructCut(before)->IsBilingual(), c.bilingual)
            << c.dualMs << " " << c.threshold;
        // The share is judged for the movie as a whole: the second cut is purely stereo and still
        // gets the same flag as the first.
        EXPECT_EQ(folderAt(0).GetStructCut(before + 1)->IsBilingual(), c.bilingual);
    }
}

// With a 60-minute interval, 10:30 stays in the group begun at 10:00. 11:05 is 65 minutes after
// that start, though just 35 after the movie before it, and opens a new group. 9:00 lies before
// the current group and opens another; the movies are not sorted by date.
TEST_F(CutMakingTest, SuperChaptersStartWhereARecordingLeavesTheHourOfItsGroup) {
    LSuperChapterTimeIntervalSetting::SetValue(60);
    LVideoSourceList movies;
    for (auto [hour, minute] : {std::pair{10, 0}, {10, 30}, {11, 5}, {9, 0}}) {
        // Hour and minute make the file name, as in m1030.dv, so that the four movies have
        // separate registry entries. 14 minutes are enough for two pieces.
        LVideoSource movie = AddPalMovie("m" + std::to_string(hour * 100 + minute) + ".dv", 14 * kMinute);
        movie.SetRecordingDate(LDateTime(2024, 5, 1, hour, minute, 0));
        movies.AddVideoSource(movie);
    }
    keeper->MakeCutsWithSuperChapter(movies);
    const LClipKeeperCommandResult& result = OnlyResult();
    EXPECT_EQ(result.GetCommandId(), CLIPKEEPER_MAKE_CUTS_WITH_SUPER_CHAPTER);
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_COMPLETED);
    // Each movie is divided into 10 + 4 minutes; only a group's first piece is on the menu.
    EXPECT_EQ(onMenu(), (std::vector<bool>{true, false, false, false, true, false, true, false}));
}

TEST_F(CutMakingTest, TheNinetyNinthCutOpensAFolderNamedLikeTheMovie) {
    // A folder takes 98 cuts, so 99 is the smallest number that spills over into a second folder.
    LVideoSource movie = chaptered("long.dv", 99);
    movie.SetCreateNewFolder(true);
    movie.SetName(u"Holiday");
    keeper->MakeCuts(LVideoSourceList(movie));
    ASSERT_EQ(OnlyResult().GetResult(), COMMAND_RESULT_COMPLETED);
    ASSERT_EQ(structure->GetCutListCount(), 2u);
    // The empty folder made for the movie was reused and renamed.
    EXPECT_EQ(folderAt(0).GetCutListName(), u"Holiday");
    EXPECT_EQ(folderAt(0).GetCutCount(), 98u);
    EXPECT_EQ(folderAt(1).GetCutListName(), u"Holiday (2)");
    ASSERT_EQ(folderAt(1).GetCutCount(), 1u);
    // This cut's chapter point asked to stay off the menu, but as the first cut of its folder it
    // is shown all the same.
    EXPECT_TRUE(folderAt(1).GetStructCut(0)->GetDisplayOnMenu());
    // The full folder keeps a cut on the menu.
    EXPECT_TRUE(folderAt(0).GetStructCut(0)->GetDisplayOnMenu());
}

TEST_F(CutMakingTest, WhenAllSixteenFoldersExistNoFurtherFolderIsMade) {
    for (int i = 0; i < 16; ++i) {
        keeper->MakeMovieFolder();
    }
    ASSERT_EQ(structure->GetCutListCount(), 16u);
    EXPECT_EQ(folderAt(15).GetCutListName(), u"Movie 16");
    // Sixteen results are recorded by now; they are cleared so that OnlyResult sees the
    // seventeenth request alone.
    recorder.results.clear();
    keeper->MakeMovieFolder();
    EXPECT_EQ(OnlyResult().GetCommandId(), CLIPKEEPER_MAKE_MOVIE_FOLDER);
    EXPECT_EQ(OnlyResult().GetError(), CLIPKEEPER_ERROR_NO_MORE_FOLDERS);

    // The selected (last) folder fills up; the cut that does not fit is refused with 420002.
    recorder.results.clear();
    keeper->MakeCuts(LVideoSourceList(chaptered("full.dv", 99)));
    EXPECT_EQ(OnlyResult().GetResult(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(OnlyResult().GetError(), CLIPKEEPER_ERROR_FOLDER_FULL);
    // The command failed, yet the 98 cuts that did fit stay in the folder.
    EXPECT_EQ(folderAt(15).GetCutCount(), 98u);

    // A movie that asks for a folder of its own finds none.
    recorder.results.clear();
    LVideoSource own = AddPalMovie("own.dv", 30000);
    own.SetCreateNewFolder(true);
    keeper->MakeCuts(LVideoSourceList(own));
    EXPECT_EQ(OnlyResult().GetResult(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(OnlyResult().GetError(), CLIPKEEPER_ERROR_NO_MORE_FOLDERS);
    // The refused request leaves the folder count as it was.
    EXPECT_EQ(structure->GetCutListCount(), 16u);
}

// Refused movies stand both before and after the good one in the list, so a refusal must not end
// the work on the rest.
TEST_F(CutMakingTest, RefusedMoviesAreReportedAndTheGoodOneIsCut) {
    LVideoSourceList movies;
    for (const char* name : {"missing1.dv", "missing2.dv"}) {
        movies.AddVideoSource(LVideoSource(LFile(PathOf(name), 0), false));
    }
    movies.AddVideoSource(AddPalMovie("good.dv", 30000));
    movies.AddVideoSource(AddPalMovie("short.dv", 1000));
    keeper->MakeCuts(movies);
    const LClipKeeperCommandResult& result = OnlyResult();
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(result.GetError(), CLIPKEEPER_ERROR_SOME_MOVIES_FAILED);
    ASSERT_EQ(result.GetErrorFileList().GetCount(), 3u);
    // Failures are kept in list order: the two missing files are 0 and 1, and the one-second movie
    // is 2.
    EXPECT_EQ(result.GetErrorFileList().GetErrorCode(2), FAILED_FILE_TOO_SHORT);
    EXPECT_EQ(durations(), std::vector<long long>{30000});
}

TEST_F(CutMakingTest, AnEmptyListIsABadRequest) {
    keeper->MakeCuts(LVideoSourceList());
    EXPECT_EQ(OnlyResult().GetResult(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(OnlyResult().GetError(), CLIPKEEPER_ERROR_BAD_REQUEST);
    // The empty request is turned down before any folder is made for it.
    EXPECT_EQ(structure->GetCutListCount(), 0u);
}

// The three cuts start at 0, 5000 and 10000 ms. The thumbnail time of 7000 falls into the cut at
// index 1, where it is stored relative to the cut's start: 7000 - 5000 = 2000.
TEST_F(CutMakingTest, ANewFolderMovieShowsItsThumbnailCut) {
    LVideoSource movie = chaptered("thumb.dv", 3);
    movie.SetCreateNewFolder(true);
    movie.SetVideoTime(LVideoTime(7000));
    keeper->MakeCuts(LVideoSourceList(movie));
    ASSERT_EQ(OnlyResult().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(folderAt(0).GetThumbnailCutindex(), 1u);
    EXPECT_EQ(folderAt(0).GetStructCut(1)->GetThumbnailIndexTime().GetMilliSec(), 2000);
    // The chapter point of this cut asked to stay off the menu; being the thumbnail cut overrides
    // that.
    EXPECT_TRUE(folderAt(0).GetStructCut(1)->GetDisplayOnMenu());
}

} // namespace
} // namespace Velmora::Testing
