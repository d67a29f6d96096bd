// The preview player over the engine's player: the button table and its codes, track switches, Idle
// failures, the state watcher, window-thread calls racing StopPlayer, and the real engine's player
// polled while it plays.
#include "DvdPreviewPlayer.h"

#include "AsBridge/LAsBasicFunction.h"
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProject.h"
#include "AsBridge/LAsTrack.h"
#include "AuthoringEngineDoubles/AsEngineTest.h"
#include "QelThread/QelObserver.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/Utf16Bytes.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Hooks = Velmora::AsEngineTest;
using Velmora::DvdPreviewPlayer;
using Velmora::ILAsProjectSession;
using Velmora::LPreviewPlayerCommandResult;
using Velmora::LString;

namespace {

// The session the preview manager hands over, here over a project the test built.
class ProjectSession : public ILAsProjectSession {
public:
    // Exercises DvdPreviewPlayer and PlayerStatePoller on the model engine with recorded calls and
    // injected errors, then on the real back end. A ProjectSession gives the player the test's
    // project; StartPreview makes the engine player from it, the first Play loads it, and later
    // operations push buttons. Results go to a Recorder, while the watcher thread only updates the
    // stored state block, which travels with the next result sent. The back end is chosen before
    // the engine is initialised, and the player goes before its project is closed.
    explicit ProjectSession(LAsProject* project) : m_project(project) {}
    LAsError CreatePreview(LAsPreview*& preview) override { return m_project->CreatePreview(preview); }
    // Quit and CloseProject leave the project alone because the test closes it itself. The racing
    // test relies on this: its 30 sessions, one after the other, share one project.
    void Quit() override {}
    LAsProject* GetProject() override { return m_project; }
    LAsError CloseProject(bool) override { return LAsError(); }
    LAsError SetProgressCallback(ProgressFunction, void*) override { return LAsError(); }
    LAsError ResetProgressCallback() override { return LAsError(); }

private:
    // Borrowed, not owned: the project has to outlive each session made over it.
    LAsProject* m_project;
};

// Keeps a copy of each result in order of arrival. The mutex is needed because update runs on
// whichever thread sends, such as a window thread whose Idle fails, while the test thread calls
// Take.
class Recorder : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        // The cast holds only for an observable that sends LPreviewPlayerCommandResult, so attach
        // this recorder to nothing but a preview player.
        m_results.push_back(*static_cast<LPreviewPlayerCommandResult*>(record));
    }
    std::vector<LPreviewPlayerCommandResult> Take() {
        std::lock_guard<std::mutex> hold(m_mutex);
        // Takes the list and leaves an empty one under a single lock, so a result arriving
        // meanwhile is neither lost nor handed out twice.
        return std::exchange(m_results, {});
    }

private:
    std::mutex m_mutex;
    std::vector<LPreviewPlayerCommandResult> m_results;
};

// A project whose first play is a 3 s movie with chapters at 0, 1 and 2 s, one audio track and three
// subpicture tracks.
class PlayerTest : public testing::Test {
protected:
    void SetUp() override {
        // Chosen before Init so that the whole project is built on the model engine; TearDown
        // restores the default after Quit.
        Hooks::SetBackendName("model");
        const LString work(Velmora::Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("work")));
        ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
        ASSERT_FALSE(
            LAsBasicFunction::CreateProject(work, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &project)
                .IsError());
        LAsMovie* movie = nullptr;
        ASSERT_FALSE(project->CreateMovie(movie).IsError());
        LAsTrack* track = nullptr;
        ASSERT_FALSE(movie->GetTrack(LAsTrack::TRACK_VIDEO, 0, track).IsError());
        ASSERT_FALSE(track->SetDuration(3.0).IsError());
        // The caller frees the track, movie and chapter objects it is given. What they stand for
        // stays in the project: the tests still find the three chapters and three subpicture
        // tracks after these deletes.
        delete track;
        // One audio and three subpicture tracks: the audio test needs a movie with nothing to
        // switch to, and the subtitle test's sequence is written for exactly three.
        for (LAsTrack::Type type : {LAsTrack::TRACK_AUDIO, LAsTrack::TRACK_SUBTITLE, LAsTrack::TRACK_SUBTITLE,
                                    LAsTrack::TRACK_SUBTITLE}) {
            ASSERT_FALSE(movie->CreateTrack(type, track).IsError());
            delete track;
        }
        for (double at : {0.0, 1.0, 2.0}) {
            LAsChapter* chapter = nullptr;
            ASSERT_FALSE(movie->AddChapter(at, chapter).IsError());
            delete chapter;
        }
        unsigned long count = 0;
        // Makes sure that CreateMovie added no audio track of its own. With a count of 2,
        // SwitchAudio would have a track to change to and the single-track test would lose its
        // meaning.
        ASSERT_FALSE(movie->GetTrackCount(LAsTrack::TRACK_AUDIO, count).IsError());
        ASSERT_EQ(count, 1u);
        ASSERT_FALSE(project->SetFirstPlay(*movie).IsError());
        delete movie;
        player = std::make_unique<DvdPreviewPlayer>();
        player->AddObserver(&recorder);
        player->SetProjectSession(std::make_shared<ProjectSession>(project));
        // Recording starts only after the project is built, so the call counts in the tests cover
        // the player's own engine calls.
        Hooks::SetCallRecording(true);
        Hooks::ClearRecordedCalls();
        Hooks::ClearLastArguments();
    }
    void TearDown() override {
        Hooks::ClearInjectedErrors();
        // Destroyed before the project closes, because its watcher thread may still be polling an
        // engine player made from that project.
        player.reset();
        project->Close(false);
        LAsBasicFunction::Quit();
        Hooks::SetCallRecording(false);
        Hooks::SetBackendName(nullptr);
    }

    // The first Play loads the disc instead of pushing a button and sends no result: after this,
    // AS_Preview_Load stands at 1 and AS_Preview_Button at 0.
    void StartAndLoad() {
        player->StartPreview();
        player->Play();
        ASSERT_TRUE(recorder.Take().empty());
    }
    size_t Calls(const std::string& name) {
        size_t count = 0;
        for (const std::string& call : Hooks::GetRecordedCalls()) {
            count += call == name;
        }
        return count;
    }
    // The engine error is 340000 whichever error was injected, and also when the player refuses an
    // operation without calling the engine. The code argument is therefore what tells the causes
    // apart.
    static void ExpectFailure(const LPreviewPlayerCommandResult& result, int32_t command, int32_t code) {
        EXPECT_EQ(result.GetCommandId(), command);
        EXPECT_EQ(result.GetResult(), Velmora::COMMAND_RESULT_FAILED);
        EXPECT_EQ(result.GetError(), code);
        EXPECT_EQ(result.GetEngineError(), 340000);
    }

    LAsProject* project = nullptr;
    Recorder recorder;
    std::unique_ptr<DvdPreviewPlayer> player;
};

} // namespace

TEST(PreviewPlayerResult, StartsAsCommand7000WithAnEmptyStateBlock) {
    const LPreviewPlayerCommandResult result;
    EXPECT_EQ(result.GetCommandId(), 7000);
    EXPECT_EQ(result.GetResult(), Velmora::COMMAND_RESULT_STARTED);
    EXPECT_EQ(result.GetState(), Velmora::LPreviewPlayerState{});
    // Minus one means not read. A chapter reading that fails leaves the same value in the poll
    // test below, whereas 0 is a real track index.
    EXPECT_EQ(result.GetState().chapter, -1);
    EXPECT_EQ(result.GetState().subpictureTrackCount, -1);
    EXPECT_EQ(result.GetEngineError(), 0);
}

// A button gets 320006 both without an engine player and with one that is not loaded yet. Stop is
// the exception: with nothing loaded there is nothing to stop, so it returns without a result.
TEST_F(PlayerTest, ButtonsBeforeTheFirstPlayAreRefusedAndStopSendsNothing) {
    player->Pause();
    std::vector<LPreviewPlayerCommandResult> sent = recorder.Take();
    ASSERT_EQ(sent.size(), 1u);
    ExpectFailure(sent[0], 7004, 320006); // no engine player yet

    player->StartPreview();
    player->Stop();
    EXPECT_TRUE(recorder.Take().empty());
    player->Enter();
    sent = recorder.Take();
    ASSERT_EQ(sent.size(), 1u);
    ExpectFailure(sent[0], 7004, 320006); // not loaded
    // Both refusals are decided by the player itself; no button reached the engine.
    EXPECT_EQ(Calls("AS_Preview_Button"), 0u);
}

TEST_F(PlayerTest, EachOperationPushesItsEngineButton) {
    StartAndLoad();
    EXPECT_EQ(Calls("AS_Preview_Load"), 1u);
    EXPECT_EQ(Calls("AS_Preview_Button"), 0u);
    // The expected numbers are doubles because the hooks record engine arguments as doubles. Pause
    // stands twice in the table: both presses push 8, so the player does not turn the second one
    // into a Play.
    const std::vector<std::pair<void (DvdPreviewPlayer::*)(), double>> table{
        {&DvdPreviewPlayer::Play, 9},     {&DvdPreviewPlayer::Pause, 8}, {&DvdPreviewPlayer::Pause, 8},
        {&DvdPreviewPlayer::TopMenu, 15}, {&DvdPreviewPlayer::Menu, 6},  {&DvdPreviewPlayer::Up, 16},
        {&DvdPreviewPlayer::Down, 2},     {&DvdPreviewPlayer::Left, 5},  {&DvdPreviewPlayer::Right, 12},
        {&DvdPreviewPlayer::Enter, 4},    {&DvdPreviewPlayer::Next, 7},  {&DvdPreviewPlayer::Previous, 10},
        {&DvdPreviewPlayer::Stop, 13},
    };
    for (const auto& [operation, engineButton] : table) {
        // Without this, an operation that pushes nothing could pass on the previous row's value,
        // which the second Pause row would not notice.
        Hooks::ClearLastArguments();
        (player.get()->*operation)();
        EXPECT_EQ(Hooks::GetLastArguments("AS_Preview_Button"), std::vector<double>{engineButton});
        const std::vector<LPreviewPlayerCommandResult> sent = recorder.Take();
        ASSERT_EQ(sent.size(), 1u) << engineButton;
        EXPECT_EQ(sent[0].GetCommandId(), 7004);
        EXPECT_EQ(sent[0].GetResult(), Velmora::COMMAND_RESULT_COMPLETED) << engineButton;
    }
    // Still the one load from StartAndLoad: Play on a loaded disc pushes button 9 and does not
    // load again.
    EXPECT_EQ(Calls("AS_Preview_Load"), 1u);
}

TEST_F(PlayerTest, ARefusedButtonFailsWith320005) {
    StartAndLoad();
    // Only the next push fails. The second Next completes without a new Play, so a refused button
    // leaves the disc loaded.
    Hooks::InjectError("AS_Preview_Button", AS_ERR_NOT_SUPPORTED, 1);
    player->Next();
    std::vector<LPreviewPlayerCommandResult> sent = recorder.Take();
    ASSERT_EQ(sent.size(), 1u);
    ExpectFailure(sent[0], 7004, 320005);
    player->Next();
    sent = recorder.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetResult(), Velmora::COMMAND_RESULT_COMPLETED);
}

TEST_F(PlayerTest, SwitchSubtitleShowsEachTrackThenHides) {
    StartAndLoad();
    const Velmora::EnginePlayer engine = player->CurrentEnginePlayer();
    ASSERT_TRUE(engine);
    // Asks the engine directly, since the state block in a result may be as old as the last poll.
    // The starting values true and 9 match no expected step, so a getter that wrote nothing would
    // show up.
    const auto now = [&] {
        bool shown = true;
        unsigned char track = 9;
        EXPECT_FALSE(engine->GetSubpictureEnable(shown).IsError());
        EXPECT_FALSE(engine->GetSubpictureTrack(track).IsError());
        return std::make_pair(shown, static_cast<int>(track));
    };
    ASSERT_FALSE(now().first);
    // From hidden, each press goes one track further: 0, 1, 2. The press after the last track
    // hides the subpicture and puts the track back to 0, so the fifth press shows track 0 again.
    const std::vector<std::pair<bool, int>> expected{{true, 0}, {true, 1}, {true, 2}, {false, 0}, {true, 0}};
    for (const auto& step : expected) {
        player->SwitchSubtitle();
        EXPECT_EQ(now(), step);
        const std::vector<LPreviewPlayerCommandResult> sent = recorder.Take();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].GetCommandId(), 7004);
        EXPECT_EQ(sent[0].GetResult(), Velmora::COMMAND_RESULT_COMPLETED);
    }
}

TEST_F(PlayerTest, SwitchAudioWithOneTrackChangesNothingAndCompletes) {
    StartAndLoad();
    player->SwitchAudio();
    // The engine is not asked to set the track it already plays, yet the press is answered with a
    // completed result like any other.
    EXPECT_EQ(Calls("AS_Preview_SetAudioTrack"), 0u);
    const std::vector<LPreviewPlayerCommandResult> sent = recorder.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetResult(), Velmora::COMMAND_RESULT_COMPLETED);
}

TEST_F(PlayerTest, AFailingIdleIsReportedOnceUntilItSucceeds) {
    StartAndLoad();
    // Without a count the error stays until it is cleared, so all three Idle calls fail and only
    // the first one sends.
    Hooks::InjectError("AS_Preview_Idle", AS_ERR_NOT_SUPPORTED);
    for (int i = 0; i < 3; ++i) {
        player->Idle();
    }
    std::vector<LPreviewPlayerCommandResult> sent = recorder.Take();
    ASSERT_EQ(sent.size(), 1u);
    ExpectFailure(sent[0], 7005, 320004);
    Hooks::ClearInjectedErrors();
    // A successful Idle sends nothing but arms the report again, which is why the two failures
    // that follow give one more result.
    player->Idle();
    EXPECT_TRUE(recorder.Take().empty());
    Hooks::InjectError("AS_Preview_Idle", AS_ERR_NOT_SUPPORTED);
    player->Idle();
    player->Idle();
    EXPECT_EQ(recorder.Take().size(), 1u);
}

TEST_F(PlayerTest, TheWatchersStateReachesTheNextSentResult) {
    StartAndLoad();
    // One step into the movie, then its clock stands (only Idle moves it): the movie still plays
    // whenever the watcher's poll comes, however the threads are scheduled.
    player->Idle();
    recorder.Take();
    Velmora::LPreviewPlayerState polled;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The watcher replaces the state block as a whole, so once the chapter count reads 3 the other
    // fields come from a full poll too. The 60 s limit only ends the loop when no such poll
    // arrives.
    while (polled.chapterCount != 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the watcher polls every 50 ms
        player->Menu(); // a button that changes nothing where a title plays; its result carries the block
        const std::vector<LPreviewPlayerCommandResult> sent = recorder.Take();
        ASSERT_EQ(sent.size(), 1u);
        polled = sent[0].GetState();
    }
    EXPECT_EQ(polled.playerState, 2);
    EXPECT_EQ(polled.programKind, 1);
    EXPECT_EQ(polled.chapterCount, 3);
    // Only a lower bound, because the chapter depends on how far the single Idle moved the clock.
    // The audio track is exact, as the movie has just track 0.
    EXPECT_GE(polled.chapter, 1);
    EXPECT_EQ(polled.audioTrackCount, 1);
    EXPECT_EQ(polled.audioTrack, 0);
    EXPECT_EQ(polled.audioFormat, 3); // the project's default PCM
    EXPECT_EQ(polled.subpictureTrackCount, 3);
    EXPECT_FALSE(polled.subpictureShown);
    EXPECT_GT(polled.position, 0.0);
}

TEST_F(PlayerTest, StopPlayerEmptiesThePlayerAndReportsWhetherASessionWasHeld) {
    // SetUp already handed over a session, and holding one is enough to be not idle even before a
    // preview starts.
    EXPECT_FALSE(player->IsIdle());
    StartAndLoad();
    EXPECT_TRUE(player->StopPlayer());
    EXPECT_TRUE(player->IsIdle());
    EXPECT_FALSE(player->CurrentEnginePlayer());
    // The engine player is deleted by its last holder. StopPlayer waits for the watcher to end, so
    // the watcher's share is gone too when it returns, and the count is exactly 1.
    EXPECT_EQ(Calls("AS_Preview_Delete"), 1u);
    EXPECT_FALSE(player->StopPlayer());
    // Idle and MouseMove come from the window whether or not a preview runs, so without an engine
    // player they do nothing, unlike a button, which reports 320006.
    player->Idle();
    player->MouseMove(10, 10);
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(PlayerTest, WindowThreadCallsNeverUseAnEnginePlayerThatStopPlayerDeleted) {
    std::atomic<bool> done{false};
    // Calls the window operations without pause while the main thread creates and drops engine
    // players. A call that has taken its share of the engine player keeps it alive until it
    // returns, even when StopPlayer lets go in between.
    std::thread window([&] {
        while (!done) {
            player->Idle();
            player->MouseMove(100, 100);
            player->MouseClick(100, 100);
            player->RefreshWindow();
        }
    });
    for (int round = 0; round < 30; ++round) {
        // StopPlayer gave up the previous session, so each round needs a new one; it is also what
        // makes StopPlayer return true below.
        player->SetProjectSession(std::make_shared<ProjectSession>(project));
        player->StartPreview();
        player->Play();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(player->StopPlayer());
    }
    // Join before counting: a window call may hold the last share and delete the engine player
    // after StopPlayer has returned. Once the thread has ended, creations and deletions must
    // match, 30 of each.
    done = true;
    window.join();
    EXPECT_EQ(Calls("AS_Project_CreatePreview"), Calls("AS_Preview_Delete"));
}

TEST_F(PlayerTest, APollRecordsReadingErrorsButNotAMissingPosition) {
    LAsPreview* raw = nullptr;
    ASSERT_FALSE(project->CreatePreview(raw).IsError());
    // Frees in two steps as the player's own shared pointer does: Delete ends the engine's object,
    // then the wrapper itself is deleted.
    const Velmora::EnginePlayer engine(raw, [](LAsPreview* preview) {
        preview->Delete();
        delete preview;
    });
    ASSERT_FALSE(engine->Load().IsError());
    Velmora::PreviewPlayerObservable observable;
    // Polled by hand without a watcher, so each injected error hits exactly the poll it is meant
    // for.
    Velmora::PlayerStatePoller poller(observable, engine);

    // This code from GetPosition counts as no position to read, not as a failure. The poll stores
    // the player state, skips the rest and records no error, so the command id stays 7000.
    Hooks::InjectError("AS_Preview_GetPosition", -4804, 1);
    poller.Poll();
    LPreviewPlayerCommandResult last = observable.ReadLast();
    EXPECT_EQ(last.GetCommandId(), 7000);
    EXPECT_EQ(last.GetError(), 0);
    EXPECT_EQ(last.GetState().playerState, 2);
    EXPECT_EQ(last.GetState().programKind, 0); // nothing else read in that poll

    // A failed chapter reading costs only that field. It is recorded as 7003 with 320003 while the
    // poll goes on to the program kind and the subpicture tracks.
    Hooks::InjectError("AS_Preview_GetChapter", AS_ERR_NOT_SUPPORTED, 1);
    poller.Poll();
    last = observable.ReadLast();
    ExpectFailure(last, 7003, 320003);
    EXPECT_EQ(last.GetState().programKind, 1); // the rest of the poll went on
    EXPECT_EQ(last.GetState().chapter, -1);
    EXPECT_EQ(last.GetState().subpictureTrackCount, 3);

    // Without the player state nothing else is read, and the block goes back to empty instead of
    // keeping the values of the poll before.
    Hooks::InjectError("AS_Preview_GetState", AS_ERR_NOT_SUPPORTED, 1);
    poller.Poll();
    last = observable.ReadLast();
    ExpectFailure(last, 7003, 320002);
    EXPECT_EQ(last.GetState(), Velmora::LPreviewPlayerState{});
}

TEST_F(PlayerTest, APollOfTheSameProgramAfterAResultWithAnOlderBlockStillGivesTheWholeBlock) {
    LAsPreview* raw = nullptr;
    ASSERT_FALSE(project->CreatePreview(raw).IsError());
    const Velmora::EnginePlayer engine(raw, [](LAsPreview* preview) {
        preview->Delete();
        delete preview;
    });
    ASSERT_FALSE(engine->Load().IsError());
    Velmora::PreviewPlayerObservable observable;
    Velmora::PlayerStatePoller poller(observable, engine);
    // A button's result built before the poll is stored after it, as a window thread's would be.
    const LPreviewPlayerCommandResult before = observable.ReadLast();
    poller.Poll();
    ASSERT_EQ(observable.ReadLast().GetState().chapterCount, 3);
    // Puts the empty block back over the polled one, so the last result no longer holds the 3
    // chapters read a moment ago.
    observable.Store(before);
    // The program is unchanged, so the poller reuses what it read of it before. Those values have
    // to come from its own copy: taken from the last result, the subpicture count would now be -1
    // instead of 3.
    poller.Poll();
    const Velmora::LPreviewPlayerState block = observable.ReadLast().GetState();
    EXPECT_EQ(block.programKind, 1);
    EXPECT_EQ(block.chapterCount, 3);
    EXPECT_EQ(block.audioTrackCount, 1);
    EXPECT_EQ(block.subpictureTrackCount, 3);
}

// With the real back end (set up by the caller) a project whose first play is half a second of a
// copy of the DVD fixture, written to `clip`.
void MakeRealProjectOfOneTitle(const std::string& folder, const std::string& clip, LAsProject*& project) {
    // Works on a copy so that a test can overwrite the clip without touching the fixture that
    // other tests read.
    TestSupport::WriteFileBytes(clip, TestSupport::ReadFileBytes(MediaFixtures::FixturePath("dvd.vob")));
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    ASSERT_FALSE(LAsBasicFunction::CreateProject(LString(Velmora::Os::Utf8ToUtf16(folder)),
                                                 LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &project)
                     .IsError());
    LAsSession* session = nullptr;
    ASSERT_FALSE(project->ImportMedia(LString(Velmora::Os::Utf8ToUtf16(clip)), session).IsError());
    LAsStream* stream = nullptr;
    ASSERT_FALSE(session->GetStream(0, stream).IsError());
    LAsMovie* movie = nullptr;
    ASSERT_FALSE(project->CreateMovie(movie).IsError());
    LAsTrack* track = nullptr;
    ASSERT_FALSE(movie->GetTrack(LAsTrack::TRACK_VIDEO, 0, track).IsError());
    // The segment starts at 0.0 and lasts 0.5 s, short enough for a test to play the title to its
    // end.
    ASSERT_FALSE(track->AppendSegment(*stream, 0.0, 0.5).IsError());
    ASSERT_FALSE(project->SetFirstPlay(*movie).IsError());
    delete track;
    delete movie;
    delete stream;
    delete session;
}

// The player, watched by `recorder`, plays the first play of `project`.
void PlayFirstPlay(DvdPreviewPlayer& player, Recorder& recorder, LAsProject* project) {
    // The observer comes first so that a failure of StartPreview is recorded as well. The session
    // has to be set before StartPreview, which makes the engine player from it, and Play then
    // loads the disc.
    player.AddObserver(&recorder);
    player.SetProjectSession(std::make_shared<ProjectSession>(project));
    player.StartPreview();
    player.Play();
}

// With the real back end the engine plays the disc it builds: a title whose file turned unreadable
// after it was imported makes the idle fail, which the player reports once.
TEST(RealPlayerTest, AnUnreadableTitleReportsTheIdlesFailure) {
    Hooks::SetBackendName("real");
    const std::string folder = TestSupport::MakeScratchFolder("real");
    const std::string clip = folder + "/title.vob";
    LAsProject* project = nullptr;
    // An assertion inside the helper returns only from the helper, so this check stops the test
    // before it uses a project that was not fully built.
    ASSERT_NO_FATAL_FAILURE(MakeRealProjectOfOneTitle(folder, clip, project));
    std::string noise = TestSupport::ReadFileBytes(clip);
    for (size_t i = 0; i < noise.size(); ++i) {
        // A fixed pattern, so each run sees the same bytes: index 1 gives 7919 >> 3 = 989, stored
        // as its low byte 221. The file keeps its size and only its content becomes unreadable.
        noise[i] = static_cast<char>((i * 7919u) >> 3);
    }
    // Must come after the import, which needs a readable clip, and before the player loads and
    // plays the title.
    TestSupport::WriteFileBytes(clip, noise);
    Recorder recorder;
    {
        // Lives in an inner block so that it is gone before the project closes, while the recorder
        // outside the block outlives it.
        DvdPreviewPlayer player;
        PlayFirstPlay(player, recorder, project);
        std::vector<LPreviewPlayerCommandResult> sent;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (sent.empty() && std::chrono::steady_clock::now() < deadline) {
            player.Idle();
            for (const LPreviewPlayerCommandResult& result : recorder.Take()) {
                // Keeps only Idle's own command, so a result of another kind can neither end the
                // loop nor upset the count below.
                if (result.GetCommandId() == 7005) {
                    sent.push_back(result);
                }
            }
            std::this_thread::yield();
        }
        // Zero here would mean that the 60 s ran out without a failure.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].GetResult(), Velmora::COMMAND_RESULT_FAILED);
        EXPECT_EQ(sent[0].GetError(), 320004);
        player.Idle(); // reported once
        for (const LPreviewPlayerCommandResult& result : recorder.Take()) {
            EXPECT_NE(result.GetCommandId(), 7005);
        }
        player.RemoveObserver(&recorder);
        player.StopPlayer();
    }
    project->Close(false);
    LAsBasicFunction::Quit();
    Hooks::SetBackendName(nullptr);
}

// The real engine's player is polled by the watcher while the window thread idles it and the caller
// presses its buttons, until it has played and stops.
TEST(RealPlayerTest, TheWatcherPollsWhileTheWindowThreadPlaysAndTheButtonsArePressed) {
    Hooks::SetBackendName("real");
    const std::string folder = TestSupport::MakeScratchFolder("realplay");
    LAsProject* project = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeRealProjectOfOneTitle(folder, folder + "/title.vob", project));
    Recorder recorder;
    {
        DvdPreviewPlayer player;
        PlayFirstPlay(player, recorder, project);
        std::atomic<bool> done{false};
        // Plays the part of the window thread: the title moves forward only through these Idle
        // calls, so the thread has to run until the end has been seen.
        std::thread window([&] {
            while (!done) {
                player.Idle();
                player.MouseMove(10, 10);
                std::this_thread::yield();
            }
        });
        bool played = false;
        bool ended = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            // Called for the result it sends, which carries the watcher's latest state block to
            // the recorder.
            player.RefreshWindow();
            for (const LPreviewPlayerCommandResult& result : recorder.Take()) {
                played = played || result.GetState().playerState == 2;
                // State 4 counts as the end only after state 2 was seen. With the states 2, 2, 4
                // played turns true at the first and ended at the third; a 4 before the title
                // plays is ignored.
                ended = played && result.GetState().playerState == 4;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the watcher polls every 50 ms
        }
        EXPECT_TRUE(ended) << "the title played to its end";
        // These presses run against the window thread's Idle calls. Their results are not checked,
        // as the point is that the calls can overlap.
        player.Pause();
        player.SwitchAudio();
        player.Play();
        player.Stop();
        // The window thread uses the player by reference, so it must have ended before the
        // observer is removed and the player is stopped and destroyed.
        done = true;
        window.join();
        player.RemoveObserver(&recorder);
        player.StopPlayer();
        EXPECT_TRUE(player.IsIdle());
    }
    project->Close(false);
    LAsBasicFunction::Quit();
    Hooks::SetBackendName(nullptr);
}
