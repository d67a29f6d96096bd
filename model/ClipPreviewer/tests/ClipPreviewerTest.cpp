// The clip previewer over fixture clips: the timeline it lays, the remote-control operations and
// their states, playing through the engine's headless sink, failures and engine errors.
#include "ClipPreviewer/ClipPreviewerCommandId.h"
#include "ClipPreviewer/ILClipPreviewerManager.h"
#include "ClipPreviewer/ILMoviePlayController.h"
#include "ClipPreviewer/LClipPreviewerPlayState.h"
#include "ClipPreviewer/LPlaySourceList.h"
#include "ClipPreviewerManager.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "CoreKit/LWindow.h"
#include "MediaEngine/QivPreview.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaFixtures/FixturePath.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "QelThread/QelObserver.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"
#include "Utility/LVideoSystemSetting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace Velmora;
using Velmora::Testing::FakeAssetItem;

// An audio asset that has little more than a path. The second base lets it be passed as the cut
// audio of a play source.
class PreviewAudioItem : public FakeAssetItem, public ILAssetItemAudio {
public:
    explicit PreviewAudioItem(const char16_t* path) : FakeAssetItem(path, 0, 0) {}
};

// What the observers saw: code, error, list position, failed files.
struct Seen {
    int32_t code;
    int32_t error;
    long long position;
    std::vector<std::u16string> failed;
    std::vector<int> failedCodes;
};

// Copies what it needs out of each record at once, because PublishError notifies with a local
// state that is gone after the call. Updates arrive on the publishing thread, which may be the
// preview's, so the mutex guards the collected states against the test's thread.
class Recorder : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto& state = *static_cast<const LClipPreviewerPlayState*>(record);
        Seen seen{state.GetPlayState(),
                  static_cast<int32_t>(state.GetError()),
                  state.GetPlayInfo().position.GetFrameIndex(),
                  {},
                  {}};
        for (unsigned i = 0; i < state.GetErrorFileList().GetCount(); ++i) {
            seen.failed.push_back(state.GetErrorFileList().GetFilePath(i).Text());
            seen.failedCodes.push_back(state.GetErrorFileList().GetErrorCode(i));
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back(seen);
    }
    // Empties the record as it reads it, so each call returns only the states published since the
    // one before. Tests use it to drop states they do not want to check.
    std::vector<Seen> Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_seen, {});
    }
    // Leaves the states in place, so a polling loop can look at the last one and the test can
    // still take the full sequence afterwards.
    std::vector<Seen> Peek() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::vector<Seen> m_seen;
};

// Polls every 2 ms and gives up after about 20 seconds, so a hung preview fails the test instead
// of blocking it. `done` runs at least once and often many times, so it must bear being repeated.
bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Gives each test a headless window, the NTSC system and a new manager watched by the recorder. No
// list and no output window are set yet; SetList does both.
class ClipPreviewer : public testing::Test {
protected:
    void SetUp() override {
        // Has to be in the environment before the runtime is started on the next line.
        setenv("VELMORA_UI_BACKEND", "headless", 1);
        ASSERT_TRUE(StartUiRuntime(UiRuntimeOptions{}));
        m_window = CreateTopLevelWindow(u"edit", 0, 0, 160, 120);
        ASSERT_TRUE(m_window);
        // NTSC is in force before the manager exists; the PAL test switches over itself before it
        // builds its list.
        UseSystem(true);
        m_manager = CreateClipPreviewerManager();
        ASSERT_NE(m_manager, nullptr);
        m_manager->AddObserver(&m_recorder);
        m_controller = m_manager->GetPlayController();
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed, and the manager may then still be
        // null.
        if (m_manager != nullptr) {
            m_manager->RemoveObserver(&m_recorder);
            m_manager->Release();
        }
        DestroyWindow(m_window);
        StopUiRuntime();
        // The video system is static and would otherwise carry over into the next test.
        LVideoTime::SetVideoSystem(VS_UNKNOWN);
    }
    static void UseSystem(bool ntsc) {
        if (ntsc) {
            LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        } else {
            LVideoSystemSetting::SetVideoSystemToNtscTemporary(false);
        }
    }
    // A movie item of `path` whose span is the frames in..out (out exclusive).
    static std::shared_ptr<FakeAssetItem> Movie(const std::u16string& path, long long in, long long out) {
        auto item = std::make_shared<FakeAssetItem>(path.c_str(), 0, 0);
        LVideoTime a;
        a.SetFrameIndex(in);
        LVideoTime b;
        b.SetFrameIndex(out);
        item->SetSpan(LVideoTimeSpan(a, b));
        return item;
    }
    // The controller's length, position, preview and notifier are not on the public interface, so
    // the tests reach through to the concrete manager.
    SkeldaClipPreviewer& Controller() {
        return static_cast<ClipPreviewerManager*>(m_manager)->GetController();
    }
    // Needs a list that was built, since the sink belongs to the current preview. A new list
    // brings a new preview, so fetch the sink again after each SetList.
    QivPreviewHeadlessSink& Sink() {
        QivPreview* preview = Controller().GetPreview();
        EXPECT_NE(preview, nullptr);
        return *preview->GetHeadlessSink();
    }
    // Sets a list of the clips and the window; the states seen meanwhile are dropped.
    void SetList(LPlaySourceList* list) {
        // The window comes first: a list set without one is deleted at once. The recorder keeps
        // the states published here until the test takes them.
        m_manager->SetOutputWindow(LWindow(m_window));
        m_manager->SetPlaySourceList(list);
    }
    static std::vector<int32_t> Codes(const std::vector<Seen>& seen) {
        std::vector<int32_t> codes;
        for (const Seen& s : seen) {
            codes.push_back(s.code);
        }
        return codes;
    }

    HWND m_window;
    ILClipPreviewerManager* m_manager = nullptr;
    ILMoviePlayController* m_controller = nullptr;
    Recorder m_recorder;
};

// Without a preview the answers differ by kind: playing, pausing and stopping return false, while
// steps, skips and seeks return true though nothing moves. None of them publishes a state.
TEST_F(ClipPreviewer, ANewManagerHasNoListAndTheOperationsNeedAPreview) {
    ClipPlayInfo info;
    EXPECT_EQ(m_manager->GetPlayInfo(info).clipIndex, 0u);
    EXPECT_EQ(m_manager->GetPlayListDuration(), 0);
    EXPECT_EQ(static_cast<ClipPreviewerManager*>(m_manager)->GetKeeper().GetPlayState().GetPlayState(),
              PLAY_STATE_NO_PLAY_LIST);
    EXPECT_FALSE(m_manager->SetOutputRect(RECT{0, 0, 10, 10}));
    EXPECT_FALSE(m_controller->Play());
    EXPECT_FALSE(m_controller->FastRewind());
    EXPECT_FALSE(m_controller->Pause());
    EXPECT_FALSE(m_controller->Stop());
    EXPECT_TRUE(m_controller->StepForward());
    EXPECT_TRUE(m_controller->SkipBackward());
    EXPECT_TRUE(m_controller->Seek(LVideoTime(1000)));
    EXPECT_TRUE(m_recorder.Take().empty());
}

// The manager owns every list handed to it; each is freed once, when it can no longer be played.
TEST_F(ClipPreviewer, EveryListHandedOverIsTheManagersAndIsFreedOnce) {
    // A list of one clip, and a watch on the clip's item, which only the list holds.
    auto makeList = [](std::weak_ptr<FakeAssetItem>& watch) {
        // The local pointer goes when the lambda returns, so the list's reference is the last one
        // and `watch` expires exactly when the list is deleted.
        auto item = Movie(MediaFixtures::FixturePath16("dv_ntsc.avi"), 0, 30);
        watch = item;
        auto* list = new LPlaySourceList();
        list->CreatePlaySource(item, nullptr, 1, LString(u"a"), nullptr);
        return list;
    };

    // Without a window the list cannot be played: it goes at once and nothing is built.
    std::weak_ptr<FakeAssetItem> unplayable;
    m_manager->SetPlaySourceList(makeList(unplayable));
    EXPECT_TRUE(unplayable.expired());
    EXPECT_EQ(m_manager->GetPlayListDuration(), 0);
    EXPECT_EQ(Controller().GetPreview(), nullptr);
    EXPECT_TRUE(m_recorder.Take().empty());

    // With a window it is kept until a later list replaces it ...
    std::weak_ptr<FakeAssetItem> first;
    SetList(makeList(first));
    EXPECT_FALSE(first.expired());
    EXPECT_GT(m_manager->GetPlayListDuration(), 0);
    std::weak_ptr<FakeAssetItem> second;
    // The window set earlier stays with the manager, so this list is built too and replaces the
    // first one in the keeper.
    m_manager->SetPlaySourceList(makeList(second));
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(second.expired());
    // ... or the list is cleared.
    m_manager->ClearPlaySourceList();
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(m_manager->GetPlayListDuration(), 0);
}

// Takes two clips of 100 and 50 frames from the list to the timeline, then checks the engine
// settings, a seek into the second clip and the clearing of the list.
TEST_F(ClipPreviewer, TwoClipsMakeOneTimelineAndTheStateFollowsThePosition) {
    auto* list = new LPlaySourceList();
    list->CreatePlaySource(Movie(MediaFixtures::FixturePath16("dv_ntsc.avi"), 0, 100), nullptr, 11,
                           LString(u"a"), nullptr);
    list->CreatePlaySource(Movie(MediaFixtures::FixturePath16("dvd.vob"), 5, 55), nullptr, 22, LString(u"b"),
                           nullptr);
    SetList(list);
    // The first code comes from the keeper when it takes the list, the second from the Stop that
    // ends a good build.
    EXPECT_EQ(Codes(m_recorder.Take()), (std::vector<int32_t>{PLAY_STATE_NEW_PLAY_LIST, PLAY_STATE_STOPPED}));
    EXPECT_EQ(Controller().GetLength(), 150);
    // 150 NTSC frames last 150 * 1001 / 30000 seconds, or 5005 ms; the bound leaves room for
    // rounding.
    EXPECT_GT(m_manager->GetPlayListDuration(), 4900);

    // The timeline: video frames 0..99 and 5..54 end to end; the preview keeps the engine settings.
    const auto& groups = Controller().GetTimeline().GetGroups();
    ASSERT_EQ(groups.size(), 2u);
    const auto& clips = groups[0]->GetTracks()[0]->GetClips();
    ASSERT_EQ(clips.size(), 2u);
    // The second clip starts where the first one's 100 frames end, and its end is inclusive: 100 +
    // (54 - 5) = 149.
    EXPECT_EQ(clips[1]->GetTimelineStart(), 100);
    EXPECT_EQ(clips[1]->GetTimelineEnd(), 149);
    EXPECT_EQ(clips[1]->GetMediaIn(), 5);
    EXPECT_EQ(clips[1]->GetMediaOut(), 54);
    const auto& sounds = groups[1]->GetTracks()[0]->GetClips();
    ASSERT_EQ(sounds.size(), 2u);
    // The sound follows the video's frames because the source has no cut audio. In samples that is
    // 8008 to 86486.
    EXPECT_EQ(sounds[1]->GetMediaIn(), 5LL * 48000 * 1001 / 30000);
    EXPECT_EQ(sounds[1]->GetMediaOut(), 54LL * 48000 * 1001 / 30000);
    QivPreview* preview = Controller().GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetSetting(), 400);
    EXPECT_EQ(preview->GetSettingRecord().first, 1);
    EXPECT_EQ(preview->GetSettingRecord().second, 5);
    EXPECT_EQ(preview->GetSettingRecord().third, 1);
    QivPreviewClipOptions options;
    // Options are looked up by the clip's address. The VOB is opened as MPEG and gets the option
    // pair; the DV clip does not, and the reused `options` must be overwritten to show it.
    ASSERT_TRUE(preview->GetClipOptions(clips[1].get(), options));
    EXPECT_TRUE(options.mpeg);
    EXPECT_EQ(options.mpegFirst, 0);
    EXPECT_EQ(options.mpegSecond, 1);
    ASSERT_TRUE(preview->GetClipOptions(clips[0].get(), options));
    EXPECT_FALSE(options.mpeg);

    LVideoTime at120;
    at120.SetFrameIndex(120);
    ASSERT_TRUE(m_controller->Seek(at120));
    ClipPlayInfo info;
    m_manager->GetPlayInfo(info);
    EXPECT_EQ(info.position.GetFrameIndex(), 120);
    EXPECT_EQ(info.clipIndex, 1u);
    // Counted from the start of the clip on the timeline, 120 - 100, and not from the start of the
    // media file, where it would be frame 25.
    EXPECT_EQ(info.clipPosition.GetFrameIndex(), 20);
    EXPECT_EQ(info.tag, 22u);
    EXPECT_EQ(Codes(m_recorder.Take()), (std::vector<int32_t>{PLAY_STATE_SEEKED}));
    EXPECT_TRUE(m_manager->SetOutputRect(RECT{10, 10, 90, 70}));

    m_manager->ClearPlaySourceList();
    EXPECT_EQ(Controller().GetPreview(), nullptr);
    EXPECT_EQ(m_manager->GetPlayListDuration(), 0);
    // The last Take came before SetOutputRect, so this shows that neither placing the preview nor
    // clearing the list publishes anything.
    EXPECT_TRUE(m_recorder.Take().empty());
}

// Walks through the single steps and both ends of a 40-frame list first, then through the pause
// toggle and the five rates.
TEST_F(ClipPreviewer, StepsPausesAndRates) {
    auto* list = new LPlaySourceList();
    list->CreatePlaySource(Movie(MediaFixtures::FixturePath16("dv_ntsc.avi"), 0, 40), nullptr, 1,
                           LString(u"a"), nullptr);
    SetList(list);
    m_recorder.Take();

    // At frame 0 a step back stays and still publishes.
    EXPECT_TRUE(m_controller->StepBackward());
    EXPECT_EQ(Controller().GetPosition(), 0);
    EXPECT_TRUE(m_controller->StepForward());
    EXPECT_EQ(Controller().GetPosition(), 1);
    // A minute is far beyond 40 frames, so the seek is clamped to the last frame, 39.
    EXPECT_TRUE(m_controller->Seek(LVideoTime(60000)));
    EXPECT_EQ(Controller().GetPosition(), 39);
    EXPECT_TRUE(m_controller->StepForward());
    EXPECT_EQ(Controller().GetPosition(), 39) << "the last frame holds";
    // Four commands give four codes, although the first and the last did not move the position.
    EXPECT_EQ(Codes(m_recorder.Take()),
              (std::vector<int32_t>{PLAY_STATE_STEPPED_BACKWARD, PLAY_STATE_STEPPED_FORWARD,
                                    PLAY_STATE_SEEKED, PLAY_STATE_STEPPED_FORWARD}));

    // Fast forward, pause, pause again: fast forward resumes. The slow rates and rewinds publish theirs.
    m_controller->Seek(LVideoTime(0));
    EXPECT_TRUE(m_controller->FastForward());
    EXPECT_TRUE(m_controller->Pause());
    EXPECT_TRUE(m_controller->Pause());
    // The rate was kept through the pause, so the second Pause went back to fast forward and not
    // to normal play.
    EXPECT_EQ(Controller().GetPreview()->GetRate(), 2.0);
    // From here each command changes the rate of a preview that was left running, which makes
    // PlayAtRate pause it before setting the new rate.
    EXPECT_TRUE(m_controller->SlowForward());
    EXPECT_TRUE(m_controller->SlowRewind());
    EXPECT_TRUE(m_controller->FastRewind());
    EXPECT_TRUE(m_controller->Play());
    EXPECT_EQ(Controller().GetPreview()->GetRate(), 1.0);
    EXPECT_TRUE(m_controller->Stop());
    EXPECT_EQ(Controller().GetPosition(), 0);
    // How many position reports fall between two commands is not fixed, so runs of equal codes are
    // folded into one before comparing.
    std::vector<int32_t> codes;
    for (const Seen& s : m_recorder.Take()) {
        // Position reports of the engine carry the running state; only the changes count here.
        if (codes.empty() || codes.back() != s.code) {
            codes.push_back(s.code);
        }
    }
    EXPECT_EQ(codes,
              (std::vector<int32_t>{PLAY_STATE_SEEKED, PLAY_STATE_FAST_FORWARD, PLAY_STATE_PAUSED,
                                    PLAY_STATE_FAST_FORWARD, PLAY_STATE_SLOW_FORWARD, PLAY_STATE_SLOW_REWIND,
                                    PLAY_STATE_FAST_REWIND, PLAY_STATE_PLAYING, PLAY_STATE_STOPPED}));
}

TEST_F(ClipPreviewer, SkipsGoFifteenSecondsOnTheTimeCode) {
    // Set before the list is built, since frame counts and sample positions both depend on the
    // video system.
    UseSystem(false);
    auto* list = new LPlaySourceList();
    list->CreatePlaySource(Movie(MediaFixtures::FixturePath16("dv_pal.dv"), 0, 1000), nullptr, 1,
                           LString(u"a"), nullptr);
    SetList(list);
    ASSERT_EQ(Controller().GetLength(), 1000);
    // At 25 frames a second a skip is 375 frames. So 100 goes to 475 and 487 back to 112, while
    // 900 + 375 stops at the last frame, 999, and 100 - 375 stops at 0. From 999 nothing moves.
    const struct {
        long long from;
        bool forward;
        long long to;
    } cases[] = {{100, true, 475}, {900, true, 999}, {100, false, 0}, {487, false, 112}, {999, true, 999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        LVideoTime from;
        from.SetFrameIndex(c.from);
        m_controller->Seek(from);
        // Drops the seek's own state, so that the check below sees just the one code of the skip,
        // also where the position stays put.
        m_recorder.Take();
        EXPECT_TRUE(c.forward ? m_controller->SkipForward() : m_controller->SkipBackward());
        EXPECT_EQ(Controller().GetPosition(), c.to);
        EXPECT_EQ(Codes(m_recorder.Take()), (std::vector<int32_t>{c.forward ? PLAY_STATE_SKIPPED_FORWARD
                                                                            : PLAY_STATE_SKIPPED_BACKWARD}));
    }
}

// Plays 15 frames of one clip and 12 of the next, and checks the observers' states and the frames
// the sink showed, including the join between the clips.
TEST_F(ClipPreviewer, PlayingShowsEveryFrameWithOnePositionEachThenStops) {
    auto* list = new LPlaySourceList();
    list->CreatePlaySource(Movie(MediaFixtures::FixturePath16("dv_ntsc.avi"), 3, 18), nullptr, 1,
                           LString(u"a"), nullptr);
    list->CreatePlaySource(Movie(MediaFixtures::FixturePath16("dvd.vob"), 0, 12), nullptr, 2, LString(u"b"),
                           nullptr);
    SetList(list);
    ASSERT_EQ(Controller().GetLength(), 27);
    Sink().SetUnthrottled(true);
    // Waiting for the held frame before clearing keeps it from turning up among the frames counted
    // later.
    ASSERT_TRUE(WaitFor([&] { return Sink().GetShownCount() >= 1; })); // the first frame, shown when stopped
    Sink().ClearShownFrames();
    m_recorder.Take();

    ASSERT_TRUE(m_controller->Play());
    ASSERT_TRUE(WaitFor([&] {
        const auto seen = m_recorder.Peek();
        return !seen.empty() && seen.back().code == PLAY_STATE_STOPPED;
    }));
    const std::vector<Seen> seen = m_recorder.Take();
    // One state comes from Play, one from each of the 27 frames, and one from the end. The end
    // moves the position and sets the code but notifies once.
    ASSERT_EQ(seen.size(), 1u + 27u + 1u);
    EXPECT_EQ(seen.front().code, PLAY_STATE_PLAYING);
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(seen[1 + i].code, PLAY_STATE_PLAYING);
        EXPECT_EQ(seen[1 + i].position, i);
    }
    EXPECT_EQ(seen.back().code, PLAY_STATE_STOPPED);
    EXPECT_EQ(seen.back().position, 0);
    // Frames shown while held (the stop's frame 0) came first, before playing began.
    auto shown = Sink().GetShownFrames();
    // Frame 0 may have been shown again before playing began, so the count is a lower bound and
    // only the last 27 frames are compared.
    ASSERT_GE(shown.size(), 27u);
    shown.erase(shown.begin(), shown.end() - 27);
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(shown[i].timelineFrame, i);
        // Timeline frames 0 to 14 are media frames 3 to 17 of the first clip; frame 15 is media
        // frame 0 of the second.
        EXPECT_EQ(shown[i].mediaFrame, i < 15 ? 3 + i : i - 15);
    }
}

// The caller's thread reads the play information while the preview's thread moves it on.
TEST_F(ClipPreviewer, ThePlayInformationIsReadWhileThePreviewPlays) {
    auto* list = new LPlaySourceList();
    list->CreatePlaySource(Movie(MediaFixtures::FixturePath16("dv_ntsc.avi"), 0, 20), nullptr, 1,
                           LString(u"a"), nullptr);
    SetList(list);
    Sink().SetUnthrottled(true);
    ASSERT_TRUE(WaitFor([&] { return Sink().GetShownCount() >= 1; }));
    m_recorder.Take();

    ASSERT_TRUE(m_controller->Play());
    long long highest = 0;
    // The reading is done inside the predicate, so it repeats alongside the preview's updates
    // until the stopped state has been recorded.
    ASSERT_TRUE(WaitFor([&] {
        ClipPlayInfo info;
        m_manager->GetPlayInfo(info);
        ClipPlayInfo again;
        // A second, separate snapshot: the preview may have moved on since the first, so the two
        // are not compared with each other.
        m_controller->GetPlayInfo(again);
        EXPECT_GE(info.position.GetFrameIndex(), 0);
        EXPECT_LT(info.position.GetFrameIndex(), 20);
        // A position outside the list would give tag 0, so this also shows that each snapshot's
        // position and clip belong together.
        EXPECT_EQ(info.tag, 1u);
        highest = std::max(highest, again.position.GetFrameIndex());
        const auto seen = m_recorder.Peek();
        return !seen.empty() && seen.back().code == PLAY_STATE_STOPPED;
    }));
    EXPECT_LT(highest, 20);
    // Position 0 is stored before the stopped state is published, so once the loop has seen that
    // state the position must already be back.
    ClipPlayInfo last;
    EXPECT_EQ(m_manager->GetPlayInfo(last).position.GetFrameIndex(), 0) << "the end goes back to the start";
}

// One bad source is enough to lose the whole list: no shorter timeline is played in its place.
TEST_F(ClipPreviewer, AClipWhoseCutAudioCannotBeOpenedFailsTheList) {
    auto* list = new LPlaySourceList();
    list->CreatePlaySource(Movie(MediaFixtures::FixturePath16("dv_ntsc.avi"), 0, 30), nullptr, 1,
                           LString(u"a"), nullptr);
    // The video of this source opens like the first one's; only the path of its cut audio leads
    // nowhere. The failure therefore comes after its video clip is already on the track.
    list->CreatePlaySource(Movie(MediaFixtures::FixturePath16("dv_ntsc.avi"), 0, 30),
                           std::make_shared<PreviewAudioItem>(u"/no/such/sound.wav"), 2, LString(u"b"),
                           nullptr);
    SetList(list);
    const std::vector<Seen> seen = m_recorder.Take();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, PLAY_STATE_NEW_PLAY_LIST);
    // This state is published by BuildTimeline after it has dropped the preview. The Stop that
    // follows finds none and adds no further state.
    EXPECT_EQ(seen[1].code, PLAY_STATE_NO_PLAY_LIST);
    EXPECT_EQ(seen[1].failed, (std::vector<std::u16string>{u"/no/such/sound.wav"}));
    EXPECT_EQ(seen[1].failedCodes, (std::vector<int>{1}));
    EXPECT_EQ(Controller().GetPreview(), nullptr);
    // The first clip had already been added with 30 frames, so a length of 0 shows that the
    // timeline was replaced and not just cut short.
    EXPECT_EQ(Controller().GetLength(), 0);
    EXPECT_FALSE(m_controller->Play());
}

// Calls the notifier directly on the test's thread, so the order of the reports is fixed without
// playing anything.
TEST_F(ClipPreviewer, EngineErrorsReachTheObserversAndTheEndStops) {
    auto* list = new LPlaySourceList();
    list->CreatePlaySource(Movie(MediaFixtures::FixturePath16("dv_ntsc.avi"), 0, 30), nullptr, 1,
                           LString(u"a"), nullptr);
    SetList(list);
    LVideoTime at10;
    at10.SetFrameIndex(10);
    m_controller->Seek(at10);
    m_recorder.Take();
    // What the preview's thread calls.
    IQivPreviewNotify& notifier = Controller().GetNotifier();
    notifier.OnError(QIV_PREVIEW_ERROR_SOURCE);
    // The low half carries 12 and the high half 0, which makes frame 12.
    notifier.OnEvent(QIV_PREVIEW_EVENT_POSITION, 12, 0);
    // An event type the notifier does not handle changes nothing and publishes nothing, which is
    // why four calls leave three states.
    notifier.OnEvent(7, 0, 0);
    notifier.OnEvent(QIV_PREVIEW_EVENT_END, 0, 0);
    const std::vector<Seen> seen = m_recorder.Take();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].error, CLIPPREVIEWER_ENGINE_ERROR_BASE + QIV_PREVIEW_ERROR_SOURCE);
    // The error travels on a copy of the current state, so the code of the earlier seek is still
    // there.
    EXPECT_EQ(seen[0].code, PLAY_STATE_SEEKED);
    // The stored state never took the error, so the next report is free of it.
    EXPECT_EQ(seen[1].error, 0);
    EXPECT_EQ(seen[1].position, 12);
    EXPECT_EQ(seen[2].code, PLAY_STATE_STOPPED);
    EXPECT_EQ(seen[2].position, 0);
    // The controller's own position went back as well, and not only the one in the published
    // state.
    EXPECT_EQ(Controller().GetPosition(), 0);
}

TEST_F(ClipPreviewer, TheStillIsDrawnOverTheWindow) {
    TImage still;
    ASSERT_TRUE(still.Create(8, 6, TPixelFormatRGB24));
    // Every byte gets the same value, so neither the channel order nor row padding can affect the
    // colour that is read back.
    std::memset(still.GetBits(), 0x40, still.GetSize());
    auto* list = new LPlaySourceList();
    list->CreatePlaySource(Movie(MediaFixtures::FixturePath16("dv_ntsc.avi"), 0, 30), nullptr, 1,
                           LString(u"a"), &still);
    SetList(list);
    // The still belongs to clip 0, which the play information names after the list is set.
    EXPECT_TRUE(Controller().DrawStill());
    HDC dc = GetDC(m_window);
    // This point is near the lower right corner of the 160 by 120 window, far outside 8 by 6
    // pixels, so it has the still's colour only if the image was stretched.
    EXPECT_EQ(GetPixel(dc, 150, 110), RGB(0x40, 0x40, 0x40));
    ReleaseDC(m_window, dc);
}

} // namespace
