// Play lists, play sources and the keeper of the play state.
#include "ClipPreviewer/ClipPreviewerCommandId.h"
#include "ClipPreviewer/LPlaySource.h"
#include "ClipPreviewer/LPlaySourceList.h"
#include "ClipPreviewerObservable.h"
#include "PlayInfoKeeper.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "CoreKit/Exceptions.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "QelThread/QelObserver.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LAudioFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Velmora;
using Velmora::Testing::FakeAssetItem;

// One object serves both as a fake item with a span and as an ILAssetItemAudio, so a test can pass
// it as cut audio and then compare the source with the item's own span.
class FakeAudioItem : public FakeAssetItem, public ILAssetItemAudio {
public:
    FakeAudioItem(const char16_t* path, long long inMs, long long outMs) : FakeAssetItem(path, inMs, outMs) {}
};

// Builds a span from frame numbers instead of milliseconds. The out frame is exclusive: Frames(0,
// 100) covers frames 0 to 99, which is 4000 ms at 40 ms a frame.
LVideoTimeSpan Frames(long long in, long long out) {
    LVideoTime a;
    a.SetFrameIndex(in);
    LVideoTime b;
    b.SetFrameIndex(out);
    return LVideoTimeSpan(a, b);
}

// The item starts with an empty span, which is then replaced by one counted in frames, so that the
// position tests can compare whole frame numbers.
std::shared_ptr<FakeAssetItem> Movie(const char16_t* path, long long frames) {
    auto item = std::make_shared<FakeAssetItem>(path, 0, 0);
    item->SetSpan(Frames(0, frames));
    return item;
}

// Expected has to be named by the caller, while Action is deduced. A class derived from Expected
// also passes, but an exception of another type is not caught here and leaves the helper, so
// googletest reports it as a failure of the test.
template <class Expected, class Action> void ExpectThrowWithMessage(Action action, const char* message) {
    try {
        action();
        ADD_FAILURE() << "expected " << message;
    } catch (const Expected& error) {
        EXPECT_STREQ(error.what(), message);
    }
}

// Copies of what the observers received.
class StateRecorder : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        // The record arrives untyped, so this recorder may only be added to an observable that
        // sends play states; the cast checks nothing. Storing a copy keeps each state as it was
        // when it was sent.
        states.push_back(*static_cast<LClipPreviewerPlayState*>(record));
    }
    std::vector<LClipPreviewerPlayState> states;
};

class PlayState : public testing::Test {
protected:
    void SetUp() override { LVideoTime::SetVideoSystem(VS_PAL); } // 40 ms frames: whole milliseconds
    // The video system is a static setting shared by the whole process, so it is reset here to
    // keep PAL from leaking into other tests.
    void TearDown() override { LVideoTime::SetVideoSystem(VS_UNKNOWN); }
};

TEST_F(PlayState, ListsOfSourcesCountAndAddUp) {
    LPlaySourceList list;
    EXPECT_EQ(list.GetSourceCount(), 0u);
    EXPECT_EQ(list.GetPlayListDuration(), 0);
    auto first = std::make_shared<FakeAssetItem>(u"/clips/a.avi", 0, 2000);
    auto second = std::make_shared<FakeAssetItem>(u"/clips/b.avi", 1000, 4000);
    auto sound = std::make_shared<FakeAudioItem>(u"/clips/b.wav", 500, 3500);
    list.CreatePlaySource(first, nullptr, 7, LString(u"A"), nullptr);
    list.CreatePlaySource(second, sound, 9, LString(u"B"), nullptr);
    ASSERT_EQ(list.GetSourceCount(), 2u);
    // The video spans alone add up: 2000 - 0 plus 4000 - 1000 gives 5000. The 3000 ms of cut audio
    // run alongside the second clip and add nothing.
    EXPECT_EQ(list.GetPlayListDuration(), 5000);

    const LPlaySource& a = list.GetSource(0);
    EXPECT_EQ(a.GetFilePath(), u"/clips/a.avi");
    EXPECT_EQ(a.GetTag(), 7u);
    EXPECT_FALSE(a.HasCutAudio());
    EXPECT_EQ(a.GetAudioSpan().GetInMilliSec(), 0);
    EXPECT_EQ(a.GetAudioSpan().GetOutMilliSec(), 0);
    EXPECT_EQ(a.GetFrameShifter(), nullptr) << "no source record, no converter";
    // Without cut audio the span reads as 0 to 0, but asking for the path throws, so callers need
    // to check HasCutAudio first.
    ExpectThrowWithMessage<NullPointerException>([&] { a.GetCutAudioFilePath(); },
                                                 "LPlaySource::GetCutAudioFilePath");

    const LPlaySource& b = list.GetSource(1);
    EXPECT_TRUE(b.HasCutAudio());
    EXPECT_EQ(b.GetCutAudioFilePath(), u"/clips/b.wav");
    EXPECT_EQ(b.GetAudioSpan().GetInFrame(), sound->GetSpan().GetInFrame());
    EXPECT_EQ(b.GetFrameCount(), second->GetSpan().GetTotalFrameCount());

    // The spans were copied when the sources were made.
    second->SetSpan(LVideoTimeSpan(0, 100));
    // The item now starts at 0, yet the source still answers its old in-point of 1000.
    EXPECT_EQ(b.GetVideoSpan().GetInMilliSec(), 1000);

    ExpectThrowWithMessage<ArrayIndexOutOfBoundsException>([&] { list.GetSource(2); },
                                                           "LPlaySourceList::GetSource");
}

TEST_F(PlayState, AMovieWithAVideoFormatGetsAFrameConverterAtItsSize) {
    LVideoFormat video(LVideoFormat::VC_DV_AVI, 0);
    video.width = 720;
    video.height = 480;
    auto movie = std::make_shared<FakeAssetItem>(1, u"/clips/dv.avi", video);
    movie->SetSpan(Frames(0, 30));
    auto notVideo = std::make_shared<FakeAssetItem>(2, u"/clips/sound.wav", LAudioFormat());
    LPlaySourceList list;
    list.CreatePlaySource(movie, nullptr, 0, LString(u"dv"), nullptr);
    list.CreatePlaySource(notVideo, nullptr, 0, LString(u"wav"), nullptr);
    EXPECT_NE(list.GetSource(0).GetFrameShifter(), nullptr);
    // An item with an audio format gets no converter, so null is a normal answer that callers must
    // handle.
    EXPECT_EQ(list.GetSource(1).GetFrameShifter(), nullptr);
}

TEST_F(PlayState, TheKeeperStartsWithoutAListAndReportsPositionsInTheList) {
    ClipPreviewerObservable observable;
    StateRecorder recorder;
    // The recorder is added before the keeper exists, so the count of one below also shows that
    // constructing the keeper notifies nobody.
    observable.addObserver(&recorder);
    PlayInfoKeeper keeper(&observable);
    EXPECT_EQ(keeper.GetPlayState().GetPlayState(), PLAY_STATE_NO_PLAY_LIST);
    EXPECT_EQ(keeper.GetPlayState().GetCommandId(), CLIPPREVIEWER_PLAY_STATE);
    EXPECT_EQ(keeper.GetStillImage(), nullptr);
    ExpectThrowWithMessage<NullPointerException>([&] { keeper.GetPlaySourceList(); },
                                                 "PlayInfoKeeper::GetPlaySourceList");

    auto* list = new LPlaySourceList();
    list->CreatePlaySource(Movie(u"/a.avi", 100), nullptr, 11, LString(u"a"), nullptr);
    list->CreatePlaySource(Movie(u"/b.avi", 50), nullptr, 22, LString(u"b"), nullptr);
    keeper.SetPlaySourceList(list);
    // Setting the list notifies by itself, exactly once.
    ASSERT_EQ(recorder.states.size(), 1u);
    EXPECT_EQ(recorder.states[0].GetPlayState(), PLAY_STATE_NEW_PLAY_LIST);

    // The first clip covers frames 0 to 99 and the second 100 to 149, so 120 gives 120 - 100 = 20
    // in clip 1, and 160 gives 160 - 150 = 10. The positions jump back and forth because the
    // lookup must not depend on forward play. Keep 160 last: the check after NotifyCurrent expects
    // it.
    const struct {
        long long position;
        uint32_t clip;
        long long inClip;
        uint32_t tag;
    } cases[] = {{120, 1, 20, 22},
                 {30, 0, 30, 11},
                 {0, 0, 0, 11},
                 {99, 0, 99, 11},
                 {100, 1, 0, 22},
                 // Beyond the last clip: index and tag 0, the position less the whole length.
                 {160, 0, 10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        LVideoTime position;
        position.SetFrameIndex(c.position);
        keeper.UpdatePosition(position);
        const ClipPlayInfo info = keeper.GetPlayState().GetPlayInfo();
        EXPECT_EQ(info.position.GetFrameIndex(), c.position);
        EXPECT_EQ(info.clipIndex, c.clip);
        EXPECT_EQ(info.clipPosition.GetFrameIndex(), c.inClip);
        EXPECT_EQ(info.tag, c.tag);
        EXPECT_EQ(info.reserved, 0);
    }
    EXPECT_EQ(recorder.states.size(), 1u) << "positions are not notified until NotifyCurrent";
    keeper.NotifyCurrent();
    ASSERT_EQ(recorder.states.size(), 2u);
    EXPECT_EQ(recorder.states[1].GetPlayInfo().position.GetFrameIndex(), 160);
    // The recorder is destroyed before the observable, which was declared first, so it is removed
    // while both still exist.
    observable.removeObserver(&recorder);
}

TEST_F(PlayState, PublishedStatesAndErrors) {
    ClipPreviewerObservable observable;
    StateRecorder recorder;
    observable.addObserver(&recorder);
    PlayInfoKeeper keeper(&observable);

    LClipPreviewerPlayState failed(PLAY_STATE_NO_PLAY_LIST);
    failed.GetErrorFileList().AddErrorFile(LString(u"/gone.wav"), 1);
    keeper.PublishState(failed);
    keeper.PublishError(2);
    keeper.SetPlayState(PLAY_STATE_PAUSED);

    // Each of the three calls notifies once, so the indexes below follow the order of the calls.
    ASSERT_EQ(recorder.states.size(), 3u);
    EXPECT_EQ(recorder.states[0].GetPlayState(), PLAY_STATE_NO_PLAY_LIST);
    ASSERT_EQ(recorder.states[0].GetErrorFileList().GetCount(), 1u);
    EXPECT_EQ(recorder.states[0].GetErrorFileList().GetFilePath(0), u"/gone.wav");
    EXPECT_EQ(recorder.states[0].GetErrorFileList().GetErrorCode(0), 1);
    // The argument 2 reaches observers as 240002, so they must not compare against the bare
    // number.
    EXPECT_EQ(static_cast<int>(recorder.states[1].GetError()), 240002);
    EXPECT_EQ(static_cast<int>(recorder.states[2].GetError()), 0)
        << "the kept state keeps its own error code";
    EXPECT_EQ(recorder.states[2].GetPlayState(), PLAY_STATE_PAUSED);
    EXPECT_EQ(recorder.states[2].GetResult(), COMMAND_RESULT_STARTED);

    // Copies carry everything.
    LClipPreviewerPlayState copy(PLAY_STATE_PLAYING);
    // The target starts with another state and no error files, so both checks fail unless the
    // assignment replaces them. Copy construction was already used by the recorder.
    copy = recorder.states[0];
    EXPECT_EQ(copy.GetErrorFileList().GetCount(), 1u);
    EXPECT_EQ(copy.GetPlayState(), PLAY_STATE_NO_PLAY_LIST);
    observable.removeObserver(&recorder);
}

} // namespace
