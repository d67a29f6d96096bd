// LMpegConversionState, LVideoIndexInfo, LVideoSource and the source and capsule id lists.
#include "Utility/LMpegConversionState.h"
#include "Utility/LMpegRepairSetting.h"
#include "Utility/LVideoCapsuleIdList.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"

#include "VideoSystemFixture.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using namespace Velmora;
using Velmora::Testing::ExpectThrowWithMessage;
using State = LMpegConversionState;

// A project file stores the state as a small decimal number. Numbers outside 0 to 4, such as 7, -1
// or the largest 32-bit int, still parse and give CONVERSION_NONE, so an unknown state does not
// stop a read.
TEST(LMpegConversionState, ReadsItsProjectFileText) {
    const struct {
        const char16_t* text;
        State::CONVERSION_STATE state;
    } cases[] = {{u"0", State::CONVERSION_NONE},        {u"1", State::CONVERSION_QUICK_NEEDED},
                 {u"2", State::CONVERSION_QUICK_DONE},  {u"3", State::CONVERSION_STRONG_NEEDED},
                 {u"4", State::CONVERSION_STRONG_DONE}, {u"7", State::CONVERSION_NONE},
                 {u"-1", State::CONVERSION_NONE},       {u"2147483647", State::CONVERSION_NONE}};
    for (const auto& c : cases) {
        EXPECT_TRUE(State(LString(c.text)) == c.state);
    }
    // Text that is not a plainly written number is refused rather than read as CONVERSION_NONE.
    // The match is strict: "3 " fails for its trailing space and "03" for its leading zero, though
    // a lenient parser would take both as 3.
    for (const char16_t* refused : {u"", u"x", u"3 ", u"03"}) {
        EXPECT_THROW(State{LString(refused)}, IllegalArgumentException);
    }
    // Writing gives back the digit that the reading cases above accept, so a state survives a
    // round trip; a default-made state writes "0".
    EXPECT_EQ(State(State::CONVERSION_STRONG_DONE).GetIntegerString(), LString(u"4"));
    EXPECT_EQ(State().GetIntegerString(), LString(u"0"));
}

// The steps build on each other through the stored settings, so their order matters: the first
// check needs a store in which neither option has been written.
TEST(LMpegConversionState, DefaultForNewMaterialFollowsTheRepairSetting) {
    EXPECT_EQ(State::GetDefaultMpegState().GetState(), State::CONVERSION_NONE); // nothing stored
    LMpegRepairSetting::SetForceRepairOption(true);
    LMpegRepairSetting::SetStrongRepairMode(false);
    EXPECT_EQ(State::GetDefaultMpegState().GetState(), State::CONVERSION_QUICK_NEEDED);
    LMpegRepairSetting::SetStrongRepairMode(true);
    EXPECT_EQ(State::GetDefaultMpegState().GetState(), State::CONVERSION_STRONG_NEEDED);
    // Strong mode is still on here, yet the default falls back to CONVERSION_NONE: the strong mode
    // only picks the kind of repair once the force option is on.
    LMpegRepairSetting::SetForceRepairOption(false);
    EXPECT_EQ(State::GetDefaultMpegState().GetState(), State::CONVERSION_NONE);
}

TEST(LMpegConversionState, OnlyMovesForward) {
    State state(State::CONVERSION_QUICK_DONE);
    // A refused change returns false and leaves the state as it was. Moving to the state already
    // held counts as refused too, as the second call shows.
    EXPECT_FALSE(state.ChangeStateIfPossible(State::CONVERSION_QUICK_NEEDED));
    EXPECT_TRUE(state == State::CONVERSION_QUICK_DONE);
    EXPECT_FALSE(state.ChangeStateIfPossible(State(State::CONVERSION_QUICK_DONE)));
    EXPECT_FALSE(state.IsNeedAnyConversionOperation());
    // A finished quick conversion can still be raised to a strong one, which makes work pending
    // again; converting then turns STRONG_NEEDED into STRONG_DONE.
    EXPECT_TRUE(state.ChangeStateIfPossible(State::CONVERSION_STRONG_NEEDED));
    EXPECT_TRUE(state.IsNeedAnyConversionOperation());
    state.ToConvertedStateIfPossible();
    EXPECT_TRUE(state == State(State::CONVERSION_STRONG_DONE));

    State quick(State::CONVERSION_QUICK_NEEDED);
    quick.ToConvertedStateIfPossible();
    EXPECT_TRUE(quick == State::CONVERSION_QUICK_DONE);
    // With no conversion pending there is nothing to complete, so the call leaves CONVERSION_NONE
    // alone instead of marking it done.
    State none;
    none.ToConvertedStateIfPossible();
    EXPECT_TRUE(none == State::CONVERSION_NONE);
}

class MovieRecords : public Velmora::Testing::NtscTest {
protected:
    // A file in the test's scratch temporary folder, created empty.
    static LFile MakeFile(const char* name) {
        // TMPDIR must be set before this runs, because a std::string cannot be built from the null
        // pointer getenv returns for a missing variable.
        const std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
        LString text;
        text.SetMBCSString(path.c_str());
        return LFile(text, 0);
    }
    // Passes false for the super chapter flag, so these differ from a default-made chapter point,
    // which is a super chapter.
    static LVideoIndexInfo Chapter(long long ms, LAudioFormat::AUDIO_MODE mode = LAudioFormat::AM_STEREO) {
        return LVideoIndexInfo(LVideoTime(ms), LString(u"Chapter"), false, mode);
    }
};

TEST_F(MovieRecords, ChapterPointDefaultsAndBilingualModes) {
    const LVideoIndexInfo chapter;
    EXPECT_TRUE(chapter.IsSuperChapter());
    EXPECT_EQ(chapter.GetAudioMode(), LAudioFormat::AM_STEREO);
    EXPECT_EQ(chapter.GetInPoint().GetFrameIndex(), 0);
    EXPECT_FALSE(chapter.IsBilingual());
    EXPECT_TRUE(Chapter(0, LAudioFormat::AM_DUAL).IsBilingual());
    EXPECT_TRUE(Chapter(0, LAudioFormat::AM_DUAL_CHANNEL).IsBilingual());
    EXPECT_FALSE(Chapter(0, LAudioFormat::AM_MONO).IsBilingual());
    EXPECT_FALSE(Chapter(1000).IsSuperChapter());
    // NTSC runs at about 29.97 frames a second, so 1000 ms falls at 29.97 and the index is cut
    // down to 29, not rounded to 30.
    EXPECT_EQ(Chapter(1000).GetInPoint().GetFrameIndex(), 29);
}

// Uses plain TEST rather than the fixture, so no video system is set up for it; both constructors
// must throw in that state.
TEST(MovieRecordsWithoutSystem, RefuseToBeMadeBeforeAVideoSystemIsChosen) {
    EXPECT_THROW(LVideoIndexInfo(), IllegalStateException);
    EXPECT_THROW(LVideoSource(), IllegalStateException);
}

TEST_F(MovieRecords, CopiesHoldTheirOwnChapterPoints) {
    const LFile file = MakeFile("movie.mpg");
    LVideoSource source(LString(u"Holiday"), file, LDateTime(2007, 5, 1, 12, 0, 0), true);
    for (long long ms : {0, 1000, 2000}) {
        source.SetInPointInfo(Chapter(ms));
    }
    source.SetConversionState(State(State::CONVERSION_QUICK_NEEDED));
    source.SetDurationMilliSec(90000);
    source.SetVideoTime(LVideoTime(5000));

    LVideoSource copy(source);
    copy.SetInPointInfo(Chapter(3000));
    EXPECT_EQ(source.GetInPointCount(), 3u);
    EXPECT_EQ(copy.GetInPointCount(), 4u);
    // Three chapter points have indices 0 to 2, so 3 is the first one refused. The exception here
    // is std::out_of_range, not the ArrayIndexOutOfBoundsException of the list classes.
    EXPECT_THROW(source.GetInPointInfo(3), std::out_of_range);
    // Index 2 holds the 2000 ms chapter: 2 times 29.97 is 59.94, cut down to frame 59.
    EXPECT_EQ(source.GetInPointInfo(2).GetInPoint().GetFrameIndex(), 59);

    LVideoSource assigned;
    assigned = copy;
    // Added after the assignment, so copy now has five points while assigned must stay at four.
    copy.SetInPointInfo(Chapter(4000));
    EXPECT_EQ(assigned.GetInPointCount(), 4u);
    EXPECT_EQ(assigned.GetName(), LString(u"Holiday"));
    EXPECT_TRUE(assigned.IsBilingual());
    EXPECT_TRUE(assigned.IsTranscodable());
    EXPECT_FALSE(assigned.IsCreateNewFolder());
    EXPECT_TRUE(assigned.GetConversionState() == State::CONVERSION_QUICK_NEEDED);
    EXPECT_EQ(assigned.GetDurationMilliSec(), 90000);
    // The time given to SetVideoTime is read back through GetThumbnailTime, in the same
    // milliseconds.
    EXPECT_EQ(assigned.GetThumbnailTime().GetUnadjustedMilliSec(), 5000);
    EXPECT_EQ(assigned.GetRecordingDate().GetYear(), 2007);
    EXPECT_TRUE(assigned.GetSourceFile() == file);
    // No separate audio file was given, so the audio source is the video file itself.
    EXPECT_TRUE(assigned.GetAudioSourceFile() == file);
}

TEST_F(MovieRecords, SeparateAudioFile) {
    const LFile video = MakeFile("video.m2v");
    const LFile audio = MakeFile("audio.mp2");
    LVideoSource source(video, audio, LDateTime::m_nullDateTime, false);
    EXPECT_TRUE(source.GetSourceFile() == video);
    EXPECT_TRUE(source.GetAudioSourceFile() == audio);
    // Setting the source file also resets the audio file to it, so a separate audio file has to be
    // set afterwards or it is lost.
    source.SetSourceFile(video);
    EXPECT_TRUE(source.GetAudioSourceFile() == video);
    source.SetAudioSourceFile(audio);
    EXPECT_TRUE(source.GetAudioSourceFile() == audio);
    EXPECT_FALSE(LVideoSource(video, false).GetRecordingDate().IsValid());
}

TEST_F(MovieRecords, SourceListKeepsCopiesPopsAndChecksIndices) {
    LVideoSourceList empty;
    EXPECT_EQ(empty.GetCount(), 0u);
    ExpectThrowWithMessage<ArrayIndexOutOfBoundsException>([&] { empty.GetVideoSource(0); },
                                                           "LVideoSourceList::GetVideoSource");
    ExpectThrowWithMessage<NoSuchElementException>([&] { empty.PopFront(); }, "LVideoSourceList::PopFront");

    LVideoSource source;
    source.SetName(LString(u"first"));
    LVideoSourceList list(source);
    source.SetName(LString(u"second"));
    list.AddVideoSource(source);
    // Renaming the source after it was added must not reach the list, which holds its own copy
    // under the name "second".
    source.SetName(LString(u"changed"));
    EXPECT_EQ(list.GetVideoSource(1).GetName(), LString(u"second"));

    list.SetConversionState(State(State::CONVERSION_STRONG_NEEDED));
    LVideoSourceList copy;
    copy.AddVideoSource(source);
    // Assignment replaces the one source already in copy, so its count below is 2 and not 3.
    // Popping from list afterwards leaves copy whole.
    copy = list;
    EXPECT_EQ(list.PopFront().GetName(), LString(u"first"));
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(copy.GetCount(), 2u);
    EXPECT_TRUE(copy.GetVideoSource(0).GetConversionState() == State::CONVERSION_STRONG_NEEDED);
    const LVideoSourceList second(copy);
    copy.Clear();
    EXPECT_EQ(second.GetVideoSource(1).GetName(), LString(u"second"));
}

TEST_F(MovieRecords, DisposeDeletesEachVideoFileOnceItsLastHolderGoes) {
    LFile shared = MakeFile("shared.mpg");
    const LFile audio = MakeFile("sound.wav");
    const std::filesystem::path sharedPath(std::string(std::getenv("TMPDIR")) + "/shared.mpg");
    const std::filesystem::path audioPath(std::string(std::getenv("TMPDIR")) + "/sound.wav");
    {
        LVideoSourceList list;
        // Two sources share one video file, so the file has several holders besides the test's own
        // variable.
        list.AddVideoSource(LVideoSource(shared, audio, LDateTime::m_nullDateTime, false));
        list.AddVideoSource(LVideoSource(shared, false));
        // Dispose empties the list, but a video file is removed from disk only when its last LFile
        // holder lets go. The block's end also destroys the list, leaving the variable shared as
        // that holder.
        list.Dispose();
        EXPECT_EQ(list.GetCount(), 0u);
    }
    // This test still holds the file, so it stays until that last holder goes.
    EXPECT_TRUE(std::filesystem::exists(sharedPath));
    // Letting go of the last holder is what deletes the file, so the check before this line and
    // the one after it must stay in this order.
    shared.SetNull();
    EXPECT_FALSE(std::filesystem::exists(sharedPath));
    EXPECT_TRUE(std::filesystem::exists(audioPath));
}

TEST(LVideoCapsuleIdList, KeepsIdsInOrderAndChecksIndices) {
    LVideoCapsuleIdList ids;
    ExpectThrowWithMessage<ArrayIndexOutOfBoundsException>([&] { ids.GetVideoCapsuleId(0); },
                                                           "LVideoCapsuleIdList::GetVideoCapsuleId");
    ids.AddVideoCapsuleId(7);
    // The largest 32-bit value is kept as an ordinary id, not treated as a marker for none.
    ids.AddVideoCapsuleId(0xFFFFFFFFu);
    const LVideoCapsuleIdList copy(ids);
    ids.Clear();
    EXPECT_EQ(ids.GetCount(), 0u);
    // ASSERT stops the test on a wrong count, before the reads below use indices that would not
    // exist.
    ASSERT_EQ(copy.GetCount(), 2u);
    EXPECT_EQ(copy.GetVideoCapsuleId(0), 7u);
    EXPECT_EQ(copy.GetVideoCapsuleId(1), 0xFFFFFFFFu);
}

} // namespace
