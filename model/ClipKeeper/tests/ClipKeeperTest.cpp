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

#include "CoreKit/Log.h"
#include "TestSupport/ScratchFolder.h"
#include "os/ChildProgram.h"
#include "os/Path.h"
#include "os/Text.h"

#include <gtest/gtest.h>

namespace Velmora::Testing {
namespace {

using ManagerTest = ClipKeeperTest;

// Follows the selection from no folder at all, through three folders, to a deleted selection.
// Asking for the selected folder can therefore run a command, but does so just when there is no
// folder to choose.
TEST_F(ManagerTest, SelectedFolderIsMadeOrChosenWhenNoneIsSelected) {
    EXPECT_EQ(keeper->GetMaxMovieFolderCount(), 16);
    ILStructCutList* made = keeper->GetSelectedMovieFolder();
    ASSERT_NE(made, nullptr);
    // Asking for the folder ran a make-folder command, which the recorder saw like an explicit
    // one.
    EXPECT_EQ(OnlyResult().GetCommandId(), CLIPKEEPER_MAKE_MOVIE_FOLDER);
    EXPECT_EQ(OnlyResult().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(keeper->GetMovieFolderCount(), 1);
    EXPECT_EQ(keeper->GetSelectedMovieFolderIndex(), 0);
    EXPECT_EQ(keeper->GetMovieFolder(0), made);

    keeper->MakeMovieFolder();
    keeper->MakeMovieFolder();
    // Names count from one and indexes from zero, so the third folder, at index 2, is "Movie 3".
    EXPECT_EQ(keeper->GetMovieFolder(2)->GetCutListName(), u"Movie 3");
    // The newest folder was the selected one. Deleting it through the structure leaves two folders
    // and no selection, so the index query throws.
    structure->DeleteCutList(2);
    EXPECT_THROW(keeper->GetSelectedMovieFolderIndex(), NoSuchElementException);
    recorder.results.clear();
    // With folders 0 and 1 left, the last one is chosen instead of a new one being made, so no
    // result is recorded.
    EXPECT_EQ(keeper->GetSelectedMovieFolder(), keeper->GetMovieFolder(1));
    EXPECT_TRUE(recorder.results.empty());
    EXPECT_THROW(keeper->GetMovieFolder(5), ArrayIndexOutOfBoundsException);
    EXPECT_EQ(keeper->GetMovieTrash(), structure->GetTrashCutList());
}

// Receives thumbnails; the registry double has none to give.
class ThumbnailObserver : public QelObserver {
public:
    // The registry double reports a failed extraction at once to whoever asked. This fails the
    // test if the keeper passes that failure on to the caller's observer.
    void update(QelObservable&, void*) override { ADD_FAILURE() << "no picture was extracted"; }
};

TEST_F(ManagerTest, ThumbnailRequestsNeedASelectedFolderAndAnExistingCut) {
    ThumbnailObserver observer;
    // No folder exists yet, and this call does not make one.
    EXPECT_FALSE(keeper->GetIndexThumbnailAsync(0, &observer));
    keeper->MakeCuts(LVideoSourceList(AddPalMovie("a.dv", 30000)));
    // A baseline is taken after the cut is made, so requests from cut making itself would not
    // disturb the comparison.
    const int before = registry.imageRequests;
    // The folder holds one cut, so 1 is just past the end and -1 just before the start. Both are
    // turned down before any item is asked.
    EXPECT_FALSE(keeper->GetIndexThumbnailAsync(1, &observer));
    EXPECT_FALSE(keeper->GetIndexThumbnailAsync(-1, &observer));
    EXPECT_EQ(registry.imageRequests, before);
    // True means the request was passed on, not that a picture will arrive.
    EXPECT_TRUE(keeper->GetIndexThumbnailAsync(0, &observer));
    EXPECT_EQ(registry.imageRequests, before + 1);
}

TEST_F(ManagerTest, CheckingAMovieThatCannotBeRegisteredTellsNobody) {
    // This path was never added to the registry double, so registering it gives null. The answer
    // is the return value alone; no command result is sent.
    EXPECT_FALSE(keeper->CheckVideoSource(LVideoSource(LFile(PathOf("none.dv"), 0), false)));
    EXPECT_TRUE(keeper->CheckVideoSource(AddPalMovie("a.dv", 30000)));
    EXPECT_TRUE(recorder.results.empty());
}

TEST_F(RealMediaTest, ADvMovieBecomesACutOfItsWholeLength) {
    keeper->MakeCuts(LVideoSourceList(Fixture("dv_ntsc.dv")));
    ASSERT_EQ(recorder.results.size(), 1u);
    const LClipKeeperCommandResult& result = recorder.results[0];
    // On failure the first file's error code is printed, or -1 when the list of failed files is
    // empty.
    ASSERT_EQ(result.GetResult(), COMMAND_RESULT_COMPLETED)
        << (result.GetErrorFileList().GetCount() ? result.GetErrorFileList().GetErrorCode(0) : -1);
    ILStructCutList* folder = keeper->GetMovieFolder(0);
    ASSERT_EQ(folder->GetCutCount(), 1u);
    // 45 frames at 30000/1001 per second are about 1.5 seconds.
    EXPECT_EQ(folder->GetStructCut(0)->GetDuration().GetFrameIndex(), 45);
    EXPECT_TRUE(structure->GetStructDvd()->IsNtsc());
}

TEST_F(RealMediaTest, AnMpegPalMovieSwitchesTheEmptyDiscAndThenAnNtscMovieIsRefused) {
    LVideoSourceList movies(Fixture("mpeg1.mpg"));
    // The order matters: the PAL movie comes first and finds the disc empty, so the disc changes
    // to PAL. Its cut then fixes the system, and the NTSC movie is refused.
    movies.AddVideoSource(Fixture("dv_ntsc.dv"));
    keeper->MakeCuts(movies);
    ASSERT_EQ(recorder.results.size(), 1u);
    const LClipKeeperCommandResult& result = recorder.results[0];
    // One refused movie makes the whole command report an error, although the other was cut.
    EXPECT_EQ(result.GetError(), CLIPKEEPER_ERROR_SOME_MOVIES_FAILED);
    ASSERT_EQ(result.GetErrorFileList().GetCount(), 1u);
    EXPECT_EQ(result.GetErrorFileList().GetErrorCode(0), FAILED_FILE_VIDEO_SYSTEM);
    EXPECT_FALSE(structure->GetStructDvd()->IsNtsc());
    ASSERT_EQ(keeper->GetMovieFolder(0)->GetCutCount(), 1u);
    // 38 frames at PAL's 25 per second are 1.52 seconds.
    EXPECT_EQ(keeper->GetMovieFolder(0)->GetStructCut(0)->GetDuration().GetFrameIndex(), 38);
}

// Short MPEG-2 program streams as the FFmpeg program makes them (3.5 s, NTSC): told the disc's 4:3
// aspect the movie becomes a cut as any other; left with its square samples (shown at 3:2) it is no
// disc picture format and is refused for conversion, which the log tells.
TEST_F(RealMediaTest, AShortMpeg2ProgramStreamBecomesACutUnlessItsAspectIsNoDiscsOwn) {
    const struct {
        const char16_t* aspect; // none: the encoder's square samples
        bool cut;
    } cases[] = {{u"4:3", true}, {nullptr, false}};
    const std::string folder = TestSupport::MakeScratchFolder("clipkeeper-mpeg2");
    int made = 0;
    // Fetched once before the loop, since this may make the folder; the result of that command is
    // cleared before each import.
    ILStructCutList* movies = keeper->GetSelectedMovieFolder();
    ASSERT_NE(movies, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        // The counter gives each case its own file, short0.mpg and short1.mpg.
        const std::string path = folder + "/short" + std::to_string(made++) + ".mpg";
        Os::ChildProgramSetup setup;
        setup.program = u"ffmpeg";
        setup.arguments = {u"-v", u"error", u"-y", u"-f", u"lavfi", u"-i", u"testsrc2=size=720x480:rate=30000/1001",
                           u"-f", u"lavfi", u"-i", u"sine=frequency=440:sample_rate=48000", u"-t", u"3.5",
                           u"-c:v", u"mpeg2video", u"-b:v", u"6M", u"-c:a", u"mp2", u"-f", u"vob"};
        // FFmpeg applies options to the file named after them, so the aspect has to be added
        // before the output path.
        if (c.aspect != nullptr) {
            setup.arguments.insert(setup.arguments.end(), {u"-aspect", c.aspect});
        }
        setup.arguments.push_back(Os::FromNativePath(path));
        Os::ChildProgram ffmpeg;
        ASSERT_EQ(ffmpeg.Start(setup), 0);
        // The encoder gets at most 60 seconds, and the file is used just when it exited
        // successfully.
        ASSERT_TRUE(ffmpeg.Wait(60000) && ffmpeg.Succeeded());
        recorder.results.clear();
        const unsigned before = movies->GetCutCount();
        keeper->MakeCuts(LVideoSourceList(LVideoSource(LFile(LString(Os::FromNativePath(path)), 0), false)));
        ASSERT_EQ(recorder.results.size(), 1u);
        const LClipKeeperCommandResult& result = recorder.results[0];
        if (c.cut) {
            EXPECT_EQ(result.GetResult(), COMMAND_RESULT_COMPLETED);
            ASSERT_EQ(movies->GetCutCount(), before + 1);
            // 3.5 s x 30000/1001 is about 104.9, so the stream holds 105 frames.
            EXPECT_EQ(movies->GetStructCut(before)->GetDuration().GetFrameIndex(), 105);
        } else {
            EXPECT_EQ(result.GetError(), CLIPKEEPER_ERROR_SOME_MOVIES_FAILED);
            ASSERT_EQ(result.GetErrorFileList().GetCount(), 1u);
            EXPECT_EQ(result.GetErrorFileList().GetErrorCode(0), FAILED_FILE_TRANSCODE_REFUSED);
            EXPECT_EQ(movies->GetCutCount(), before);
            // Square samples at 720x480 give 720:480 = 3:2. The expected text stops there, so
            // whatever follows in the log line is not compared.
            const std::u16string line = u"MovieSourceRegistrar: " + Os::FromNativePath(path) +
                                        u" is no disc picture format (codec 5, 720x480, aspect 3:2";
            const std::string log = TestSupport::ReadFileBytes(Os::Utf16ToUtf8(GetLogFilePath().Text()));
            // The log is searched as raw bytes, so the UTF-16 text is viewed as bytes too, two for
            // each unit.
            const std::string wide(reinterpret_cast<const char*>(line.data()), line.size() * 2);
            EXPECT_NE(log.find(wide), std::string::npos);
        }
    }
}

} // namespace
} // namespace Velmora::Testing
