// The movie manager's own operations, and real DV and MPEG movies made into cuts.
#include "ClipKeeperDoubles.h"

#include "ClipKeeper/ClipKeeperCommandId.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "ClipKeeper/LClipKeeperCommandResult.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "CoreKit/Exceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"

#include <gtest/gtest.h>

namespace Velmora::Testing {
namespace {

using ManagerTest = ClipKeeperTest;

TEST_F(ManagerTest, SelectedFolderIsMadeOrChosenWhenNoneIsSelected) {
    EXPECT_EQ(keeper->GetMaxMovieFolderCount(), 16);
    ILStructCutList* made = keeper->GetSelectedMovieFolder();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(OnlyResult().GetCommandId(), CLIPKEEPER_MAKE_MOVIE_FOLDER);
    EXPECT_EQ(OnlyResult().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(keeper->GetMovieFolderCount(), 1);
    EXPECT_EQ(keeper->GetSelectedMovieFolderIndex(), 0);
    EXPECT_EQ(keeper->GetMovieFolder(0), made);

    keeper->MakeMovieFolder();
    keeper->MakeMovieFolder();
    EXPECT_EQ(keeper->GetMovieFolder(2)->GetCutListName(), u"Movie 3");
    structure->DeleteCutList(2);
    EXPECT_THROW(keeper->GetSelectedMovieFolderIndex(), NoSuchElementException);
    recorder.results.clear();
    EXPECT_EQ(keeper->GetSelectedMovieFolder(), keeper->GetMovieFolder(1));
    EXPECT_TRUE(recorder.results.empty());
    EXPECT_THROW(keeper->GetMovieFolder(5), ArrayIndexOutOfBoundsException);
    EXPECT_EQ(keeper->GetMovieTrash(), structure->GetTrashCutList());
}

// Receives thumbnails; the registry double has none to give.
class ThumbnailObserver : public QelObserver {
public:
    void update(QelObservable&, void*) override { ADD_FAILURE() << "no picture was extracted"; }
};

TEST_F(ManagerTest, ThumbnailRequestsNeedASelectedFolderAndAnExistingCut) {
    ThumbnailObserver observer;
    EXPECT_FALSE(keeper->GetIndexThumbnailAsync(0, &observer));
    keeper->MakeCuts(LVideoSourceList(AddPalMovie("a.dv", 30000)));
    const int before = registry.imageRequests;
    EXPECT_FALSE(keeper->GetIndexThumbnailAsync(1, &observer));
    EXPECT_FALSE(keeper->GetIndexThumbnailAsync(-1, &observer));
    EXPECT_EQ(registry.imageRequests, before);
    EXPECT_TRUE(keeper->GetIndexThumbnailAsync(0, &observer));
    EXPECT_EQ(registry.imageRequests, before + 1);
}

TEST_F(ManagerTest, CheckingAMovieThatCannotBeRegisteredTellsNobody) {
    EXPECT_FALSE(keeper->CheckVideoSource(LVideoSource(LFile(PathOf("none.dv"), 0), false)));
    EXPECT_TRUE(keeper->CheckVideoSource(AddPalMovie("a.dv", 30000)));
    EXPECT_TRUE(recorder.results.empty());
}

TEST_F(RealMediaTest, ADvMovieBecomesACutOfItsWholeLength) {
    keeper->MakeCuts(LVideoSourceList(Fixture("dv_ntsc.dv")));
    ASSERT_EQ(recorder.results.size(), 1u);
    const LClipKeeperCommandResult& result = recorder.results[0];
    ASSERT_EQ(result.GetResult(), COMMAND_RESULT_COMPLETED)
        << (result.GetErrorFileList().GetCount() ? result.GetErrorFileList().GetErrorCode(0) : -1);
    ILStructCutList* folder = keeper->GetMovieFolder(0);
    ASSERT_EQ(folder->GetCutCount(), 1u);
    EXPECT_EQ(folder->GetStructCut(0)->GetDuration().GetFrameIndex(), 45);
    EXPECT_TRUE(structure->GetStructDvd()->IsNtsc());
}

TEST_F(RealMediaTest, AnMpegPalMovieSwitchesTheEmptyDiscAndThenAnNtscMovieIsRefused) {
    LVideoSourceList movies(Fixture("mpeg1.mpg"));
    movies.AddVideoSource(Fixture("dv_ntsc.dv"));
    keeper->MakeCuts(movies);
    ASSERT_EQ(recorder.results.size(), 1u);
    const LClipKeeperCommandResult& result = recorder.results[0];
    EXPECT_EQ(result.GetError(), CLIPKEEPER_ERROR_SOME_MOVIES_FAILED);
    ASSERT_EQ(result.GetErrorFileList().GetCount(), 1u);
    EXPECT_EQ(result.GetErrorFileList().GetErrorCode(0), FAILED_FILE_VIDEO_SYSTEM);
    EXPECT_FALSE(structure->GetStructDvd()->IsNtsc());
    ASSERT_EQ(keeper->GetMovieFolder(0)->GetCutCount(), 1u);
    EXPECT_EQ(keeper->GetMovieFolder(0)->GetStructCut(0)->GetDuration().GetFrameIndex(), 38);
}

} // namespace
} // namespace Velmora::Testing
