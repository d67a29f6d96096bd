// DvdPreviewPlayer: remote-control buttons, track switches, window operations and the state watcher.
#include "DvdPreviewPlayer.h"

#include "CoreKit/Exceptions.h"
#include "QelThread/QelMonitor.h"
#include "QelThread/QelObserver.h"
#include "QelThread/QelThread.h"
#include "QelThread/QelTransaction.h"
#include "UiRuntime/Window.h"

#include <chrono>
#include <new>

namespace Velmora {

// Runs the engine player for a finished project session and reports to observers. StartPreview
// makes the engine player from the session, ties it to the window and starts a watcher thread; the
// first Play then loads it, and buttons and track switches act from there on. The watcher polls
// about every 50 ms and only stores what it reads, which observers get with the next report. A
// monitor orders the player's operations, while the engine player is held by shared reference so
// that the window-thread calls can do without that lock.
ILDvdPreviewPlayer::~ILDvdPreviewPlayer() = default;

namespace {

// The one GetPosition error number that Gather does not record as a failure: it skips the rest of
// the reading and tries again at the next poll.
constexpr AS_Error kNoPosition = -4804;

LCommandId Command(int32_t id) { return static_cast<LCommandId>(id); }

// Leaves the command id alone, so callers set it themselves. A default LAsError is passed where
// the engine was not asked at all.
void Fail(LPreviewPlayerCommandResult& result, int32_t code, const LAsError& error) {
    result.SetResult(COMMAND_RESULT_FAILED);
    result.SetError(static_cast<ERROR_CODE>(code));
    result.SetEngineError(static_cast<ERROR_CODE>(error.GetVelmoraError()));
}

// The engine's 4-byte program record seen as a movie or slide show, for their counts.
template <class Program> std::unique_ptr<Program> AsKind(const LAsProgram& program) {
    // The caller must have checked the program's type first. Gather does so through GetType before
    // it picks the class.
    auto typed = std::make_unique<Program>();
    typed->SetImpl(program.GetCImpl(), sizeof(AS_Program));
    return typed;
}

// Gives the record's own numbers, not the engine's: AUDIO_AC3 becomes 1, and a format without a
// case becomes 0.
int32_t AudioFormatKind(LAsBase::Audio format) {
    switch (format) {
    case LAsBase::AUDIO_PCM: return 3;
    case LAsBase::AUDIO_AC3: return 1;
    case LAsBase::AUDIO_MPEG: return 2;
    default: return 0;
    }
}

Velmora::RECT ClientArea(HWND window) {
    Velmora::RECT area{};
    // No window, or a failed query, gives the empty rectangle 0, 0, 0, 0 rather than a half-filled
    // one.
    if (window && !GetClientRect(window, &area)) {
        area = Velmora::RECT{};
    }
    return area;
}

} // namespace

// ---- the observable ----

LPreviewPlayerCommandResult PreviewPlayerObservable::ReadLast() const {
    QelTransaction hold(&m_lock, QelLockExclusive);
    return m_last;
}

void PreviewPlayerObservable::Store(const LPreviewPlayerCommandResult& result) {
    QelTransaction hold(&m_lock, QelLockExclusive);
    m_last = result;
}

// Replaces the state block alone; the command id, result and errors of the last report stay.
// Nothing is sent, so the block travels with the next Send.
void PreviewPlayerObservable::StoreState(const LPreviewPlayerState& state) {
    QelTransaction hold(&m_lock, QelLockExclusive);
    m_last.SetState(state);
}

// Stores without sending. StartPreview follows it with Send, whereas the watcher leaves the error
// in the record for the next report.
void PreviewPlayerObservable::RecordError(int32_t code, const LAsError& error) {
    QelTransaction hold(&m_lock, QelLockExclusive);
    m_last.SetCommandId(Command(PREVIEW_PLAYER_COMMAND_ERROR));
    Fail(m_last, code, error);
}

void PreviewPlayerObservable::Send() {
    // The lock is held while the observers run, as they get a pointer to the shared record itself.
    // Reports and polls on other threads wait meanwhile, so an observer should be quick and copy
    // what it wants to keep.
    QelTransaction hold(&m_lock, QelLockExclusive);
    setChanged();
    notifyObservers(&m_last);
}

// ---- the state watcher ----

PlayerStatePoller::PlayerStatePoller(PreviewPlayerObservable& observable, EnginePlayer player)
    : m_observable(observable), m_player(std::move(player)) {}

void PlayerStatePoller::Poll() {
    // Starts from the defaults, so a value that cannot be read in this poll shows as -1 or 0 and
    // not as an old reading.
    LPreviewPlayerState block;
    LAsPreview::State state = LAsPreview::STATE_NONE;
    const LAsError stateError = m_player->GetState(state);
    if (stateError.IsError()) {
        m_observable.RecordError(PREVIEW_PLAYER_ERROR_STATE, stateError);
    } else {
        // Shifted by one so that 0 stays free for "not read": engine value 1 is stored as 2,
        // playing.
        block.playerState = static_cast<int32_t>(state) + 1;
    }
    // Only a playing or paused player is asked for details. In other states the held program is
    // dropped, so its counts are read afresh when playing resumes.
    if (block.playerState == 2 || block.playerState == 3) {
        Gather(block);
    } else {
        m_held.reset();
    }
    // Stored in one step after the gathering, so no reader sees a half-filled block.
    m_observable.StoreState(block);
}

void PlayerStatePoller::Gather(LPreviewPlayerState& block) {
    // Records the error and tells the caller about it; whether to give up or go on is decided at
    // the place of the call.
    const auto failed = [&](const LAsError& error) {
        if (!error.IsError()) {
            return false;
        }
        m_observable.RecordError(PREVIEW_PLAYER_ERROR_READING, error);
        return true;
    };
    LAsProgram* raw = nullptr;
    LAsError error = m_player->GetProgram(raw);
    // Takes ownership before the error is looked at, so a program handed out together with an
    // error is freed too.
    std::unique_ptr<LAsProgram> current(raw);
    // A null program counts as a failure even when the engine reports no error.
    if (error.IsError() || !current) {
        m_observable.RecordError(PREVIEW_PLAYER_ERROR_READING, error);
        return;
    }
    // Stays false when no program is held, which makes the first poll read everything.
    bool same = false;
    if (m_held && failed(m_held->Compare(*current, same))) {
        return;
    }
    double position = 0.0;
    error = m_player->GetPosition(position);
    const bool positioned = error.GetErrorNum() != kNoPosition;
    if (positioned) {
        // Another error is recorded but does not end the reading; the position is then whatever
        // the call left, 0.0 if it was not touched.
        failed(error);
        block.position = position;
        // Counts, kind and menu language are taken over from the first reading of the same
        // program, which saves asking the engine at every poll. Chapter, tracks and format can
        // change within a program and are read each time below.
        if (same) {
            block.programKind = m_heldBlock.programKind;
            block.chapterCount = m_heldBlock.chapterCount;
            block.audioTrackCount = m_heldBlock.audioTrackCount;
            block.subpictureTrackCount = m_heldBlock.subpictureTrackCount;
            block.menuLanguage = m_heldBlock.menuLanguage;
        } else {
            // A lambda called on the spot, so that a return leaves this part only. If the audio
            // count reads 2 and the subpicture count fails, the kind stays 0 and the subpicture
            // count -1; the audio track is still read below, chapter and subpicture are not.
            [&] {
                unsigned long count = 0;
                if (failed(current->GetTrackCount(LAsTrack::TRACK_AUDIO, count))) {
                    return;
                }
                block.audioTrackCount = static_cast<int32_t>(count);
                if (failed(current->GetTrackCount(LAsTrack::TRACK_SUBTITLE, count))) {
                    return;
                }
                block.subpictureTrackCount = static_cast<int32_t>(count);
                LAsProgram::Type type = LAsProgram::PROGRAM_OTHER;
                if (failed(current->GetType(type))) {
                    return;
                }
                if (type == LAsProgram::PROGRAM_MENU || type == LAsProgram::PROGRAM_STYLEMENU) {
                    // A menu has no chapter count here, so chapterCount and chapter keep -1.
                    block.programKind = 3;
                    unsigned short language = 0;
                    if (!failed(m_player->GetMenuLanguage(language))) {
                        block.menuLanguage = language;
                    }
                } else if (type == LAsProgram::PROGRAM_MOVIE || type == LAsProgram::PROGRAM_CHAPTER) {
                    // A single chapter is treated like its movie, and below a single slide like
                    // its slide show; chapterCount then holds chapters or slides according to the
                    // kind.
                    block.programKind = 1;
                    if (!failed(AsKind<LAsMovie>(*current)->GetChapterCount(count))) {
                        block.chapterCount = static_cast<int32_t>(count);
                    }
                } else if (type == LAsProgram::PROGRAM_SLIDESHOW || type == LAsProgram::PROGRAM_SLIDE) {
                    block.programKind = 2;
                    if (!failed(AsKind<LAsSlideshow>(*current)->GetSlideCount(count))) {
                        block.chapterCount = static_cast<int32_t>(count);
                    }
                }
            }();
        }
        // Menus and other programs are not asked for a chapter, which would only record errors.
        if (block.programKind == 1 || block.programKind == 2) {
            unsigned long chapter = 0;
            if (!failed(m_player->GetChapter(chapter))) {
                block.chapter = static_cast<int32_t>(chapter);
            }
        }
        // Greater than 0 also rules out the -1 of a count that could not be read.
        if (block.audioTrackCount > 0) {
            unsigned char track = 0;
            if (!failed(m_player->GetAudioTrack(track))) {
                block.audioTrack = track;
            }
            LAsBase::Audio format = LAsBase::AUDIO_NONE;
            if (!failed(m_player->GetAudioFormat(format))) {
                block.audioFormat = AudioFormatKind(format);
            }
        }
        if (block.subpictureTrackCount > 0) {
            unsigned char track = 0;
            if (!failed(m_player->GetSubpictureTrack(track))) {
                block.subpictureTrack = track;
            }
            bool shown = false;
            if (!failed(m_player->GetSubpictureEnable(shown))) {
                block.subpictureShown = shown;
            }
        }
    }
    if (!positioned) {
        // Nothing of this program was read: the next poll reads it afresh.
        m_held.reset();
    } else if (!same) {
        // The program is given away only here, since AsKind needs it above. m_heldBlock has a
        // meaning only while m_held is set.
        m_held = std::move(current);
        m_heldBlock = block;
    }
}

namespace {

class PlayerStateWatcherThread : public QelThread {
public:
    PlayerStateWatcherThread(PreviewPlayerObservable& observable, EnginePlayer player,
                             std::shared_ptr<WatcherSignals> signals)
        : QelThread("PlayerStateWatcher"), m_stopped{std::move(signals)}, m_poller(observable, std::move(player)) {}

    void run() override {
        for (;;) {
            {
                // The wait is both the pause between polls and the way to stop early: a request
                // wakes it at once instead of after 50 ms. The mutex is released before Poll, so a
                // request can be made during a slow poll.
                std::unique_lock<std::mutex> hold(m_signals->mutex);
                if (m_signals->changed.wait_for(hold, std::chrono::milliseconds(50),
                                                [&] { return m_signals->stopRequest; })) {
                    return;
                }
            }
            m_poller.Poll();
        }
    }

private:
    // Signals stopped when the thread object goes, after the poller has let go of the engine player
    // and of its program.
    struct StoppedOnDestruction {
        std::shared_ptr<WatcherSignals> signals;
        ~StoppedOnDestruction() {
            // The flag is set under the mutex, so a waiter cannot miss it between its check and
            // its sleep. The shared reference keeps mutex and condition alive even if the waiter
            // goes away right after waking.
            std::lock_guard<std::mutex> hold(signals->mutex);
            signals->stopped = true;
            signals->changed.notify_all();
        }
    };
    // Must stay declared before m_poller: members are destroyed in reverse order, and stopped may
    // be signalled only after the poller has gone.
    StoppedOnDestruction m_stopped;
    std::shared_ptr<WatcherSignals>& m_signals = m_stopped.signals;
    PlayerStatePoller m_poller;
};

// Waits without an overall limit; the 5000 ms slices only repeat. It must not be called on the
// watcher thread, which would wait for its own end.
void RequestStopAndWait(WatcherSignals& signals) {
    std::unique_lock<std::mutex> hold(signals.mutex);
    signals.stopRequest = true;
    signals.changed.notify_all();
    while (!signals.changed.wait_for(hold, std::chrono::milliseconds(5000), [&] { return signals.stopped; })) {
    }
}

} // namespace

PlayerStateWatcher::PlayerStateWatcher(PreviewPlayerObservable& observable, EnginePlayer player)
    : m_signals(std::make_shared<WatcherSignals>()), m_observable(observable), m_player(std::move(player)) {}

// The thread refers to the observable, so it has to be gone before the watcher's owner lets that
// go.
PlayerStateWatcher::~PlayerStateWatcher() { Stop(); }

void PlayerStateWatcher::Start() {
    // Ends an earlier thread first, so two pollers never share one set of signals.
    RequestStopAndWait(*m_signals);
    PlayerStateWatcherThread* thread = new (std::nothrow) PlayerStateWatcherThread(m_observable, m_player, m_signals);
    if (thread == nullptr) {
        throw OutOfMemoryException("PlayerStateWatcher::Start");
    }
    {
        std::lock_guard<std::mutex> hold(m_signals->mutex);
        // Cleared before the thread starts, otherwise it would find the old stop request and leave
        // at once. They are cleared after the allocation, so when that throws the watcher still
        // counts as stopped.
        m_signals->stopped = false;
        m_signals->stopRequest = false;
    }
    thread->setJoinable(false);
    if (!thread->start()) {
        // Deleted before the mutex is taken, because the destructor locks the same non-recursive
        // mutex.
        delete thread; // signals stopped
        std::lock_guard<std::mutex> hold(m_signals->mutex);
        m_signals->stopRequest = true;
        throw OutOfMemoryException("PlayerStateWatcher::Start");
    }
}

void PlayerStateWatcher::Stop() { RequestStopAndWait(*m_signals); }

// ---- the player ----

DvdPreviewPlayer::DvdPreviewPlayer() = default;

DvdPreviewPlayer::~DvdPreviewPlayer() {
    QelMonitor monitor(this);
    // The engine player and its watcher go before the session from which the engine player was
    // made.
    Unload();
    m_session.reset();
}

void DvdPreviewPlayer::Release() {}

void DvdPreviewPlayer::AddObserver(QelObserver* observer) { m_observable.addObserver(observer); }

void DvdPreviewPlayer::RemoveObserver(QelObserver* observer) { m_observable.removeObserver(observer); }

void DvdPreviewPlayer::SetWindowHandle(HWND window) {
    QelMonitor monitor(this);
    // Only kept here: the engine learns of the window at the next RefreshWindow or StartPreview.
    m_window = window.Value();
}

// Hands out a counted reference under a mutex of its own. The monitor would not do for the window
// thread, as it can be held for long, for instance while Unload waits for the watcher.
EnginePlayer DvdPreviewPlayer::CurrentEnginePlayer() const {
    std::lock_guard<std::mutex> hold(m_enginePlayerMutex);
    return m_enginePlayer;
}

void DvdPreviewPlayer::Play() {
    QelMonitor monitor(this);
    const EnginePlayer player = CurrentEnginePlayer();
    if (!player) {
        return;
    }
    // A load reports nothing, whether it works or not; after a failure m_loaded stays false, so
    // the next Play tries again. Once loaded, Play goes through PushButton and its result is sent.
    // The monitor is taken again there, so it has to be re-entrant.
    if (m_loaded) {
        PushButton(static_cast<LAsPreview::Button>(8));
    } else if (!player->Load().IsError()) {
        m_loaded = true;
    }
}

void DvdPreviewPlayer::Stop() {
    QelMonitor monitor(this);
    // Before the load this is a silent no-op, unlike the other buttons, which report 320006.
    if (m_loaded) {
        PushButton(static_cast<LAsPreview::Button>(12));
    }
}

void DvdPreviewPlayer::PushButton(LAsPreview::Button button) {
    QelMonitor monitor(this);
    // Begins with the last record, so the report carries the state block the watcher stored most
    // recently.
    LPreviewPlayerCommandResult result = m_observable.ReadLast();
    result.SetCommandId(Command(PREVIEW_PLAYER_COMMAND_BUTTON));
    const EnginePlayer player = CurrentEnginePlayer();
    if (!player || !m_loaded) {
        Fail(result, PREVIEW_PLAYER_ERROR_NOT_LOADED, LAsError());
    } else if (const LAsError error = player->PushButton(button); error.IsError()) {
        Fail(result, PREVIEW_PLAYER_ERROR_BUTTON, error);
    } else {
        result.SetResult(COMMAND_RESULT_COMPLETED);
    }
    m_observable.Store(result);
    m_observable.Send();
}

// These buttons leave the check for a loaded preview to PushButton, so a press that comes too
// early is answered with a failed result.
void DvdPreviewPlayer::Pause() { PushButton(static_cast<LAsPreview::Button>(7)); }
void DvdPreviewPlayer::TopMenu() { PushButton(static_cast<LAsPreview::Button>(14)); }
void DvdPreviewPlayer::Menu() { PushButton(static_cast<LAsPreview::Button>(5)); }
void DvdPreviewPlayer::Up() { PushButton(static_cast<LAsPreview::Button>(15)); }
void DvdPreviewPlayer::Down() { PushButton(static_cast<LAsPreview::Button>(1)); }
void DvdPreviewPlayer::Left() { PushButton(static_cast<LAsPreview::Button>(4)); }
void DvdPreviewPlayer::Right() { PushButton(static_cast<LAsPreview::Button>(11)); }
void DvdPreviewPlayer::Enter() { PushButton(static_cast<LAsPreview::Button>(3)); }
void DvdPreviewPlayer::Next() { PushButton(static_cast<LAsPreview::Button>(6)); }
void DvdPreviewPlayer::Previous() { PushButton(static_cast<LAsPreview::Button>(9)); }

void DvdPreviewPlayer::SwitchSubtitle() { SwitchTrack(Track::Subpicture); }
void DvdPreviewPlayer::SwitchAudio() { SwitchTrack(Track::Audio); }

void DvdPreviewPlayer::SwitchTrack(Track track) {
    QelMonitor monitor(this);
    LPreviewPlayerCommandResult result = m_observable.ReadLast();
    result.SetCommandId(Command(PREVIEW_PLAYER_COMMAND_BUTTON));
    const EnginePlayer player = CurrentEnginePlayer();
    LAsProgram* raw = nullptr;
    LAsError error;
    if (!player || !m_loaded) {
        Fail(result, PREVIEW_PLAYER_ERROR_NOT_LOADED, LAsError());
    } else if (error = player->GetProgram(raw); error.IsError() || raw == nullptr) {
        Fail(result, PREVIEW_PLAYER_ERROR_BUTTON, error);
    } else {
        // The engine hands the program over to the caller, so it is freed at the end of this
        // branch.
        const std::unique_ptr<LAsProgram> program(raw);
        unsigned long count = 0;
        if (track == Track::Subpicture) {
            if (!program->GetTrackCount(LAsTrack::TRACK_SUBTITLE, count).IsError() && count > 0) {
                unsigned char current = 0;
                bool shown = false;
                // Errors of these two reads are not looked at; the starting values then stand,
                // track 0 and hidden.
                player->GetSubpictureTrack(current);
                player->GetSubpictureEnable(shown);
                // With two tracks the presses go: hidden, track 0, track 1, hidden again. Hiding
                // also puts the track back to 0.
                if (!shown) {
                    player->SetSubpictureTrack(0);
                    player->SetSubpictureEnable(true);
                } else if (current + 1u < count) {
                    player->SetSubpictureTrack(static_cast<unsigned char>(current + 1));
                } else {
                    player->SetSubpictureEnable(false);
                    player->SetSubpictureTrack(0);
                }
            }
        } else {
            LAsPreview::State state = LAsPreview::STATE_NONE;
            // A state that cannot be read counts as not stopped, so the switch is still tried.
            const bool stopped = !player->GetState(state).IsError() && state == LAsPreview::STATE_3;
            if (!stopped && !program->GetTrackCount(LAsTrack::TRACK_AUDIO, count).IsError() && count > 1) {
                unsigned char current = 0;
                player->GetAudioTrack(current);
                // With three tracks 0 goes to 1, 1 to 2 and 2 back to 0. The sum is made in
                // unsigned int, so track 255 gives 256 and does not wrap to 0 before the
                // comparison.
                player->SetAudioTrack(current + 1u < count ? static_cast<unsigned char>(current + 1) : 0);
            }
        }
        // Also reported when there was nothing to switch, as with a single audio track.
        result.SetResult(COMMAND_RESULT_COMPLETED);
    }
    m_observable.Store(result);
    m_observable.Send();
}

// The window-thread operations take no player lock: they hold their own reference to the engine
// player, so a StopPlayer on another thread cannot free it under them.
void DvdPreviewPlayer::MouseMove(uint32_t x, uint32_t y) {
    const EnginePlayer player = CurrentEnginePlayer();
    if (player && m_loaded) {
        // Sends no report, since moves come in large numbers; an engine error is dropped.
        player->MouseMove(x, y);
    }
}

void DvdPreviewPlayer::MouseClick(uint32_t x, uint32_t y) {
    LPreviewPlayerCommandResult result = m_observable.ReadLast();
    result.SetCommandId(Command(PREVIEW_PLAYER_COMMAND_MOUSE_CLICK));
    const EnginePlayer player = CurrentEnginePlayer();
    if (player && m_loaded) {
        if (const LAsError error = player->MouseClick(x, y); error.IsError()) {
            Fail(result, PREVIEW_PLAYER_ERROR_MOUSE_CLICK, error);
        } else {
            result.SetResult(COMMAND_RESULT_COMPLETED);
        }
    }
    m_observable.Store(result);
    m_observable.Send();
}

void DvdPreviewPlayer::RefreshWindow() {
    LPreviewPlayerCommandResult result = m_observable.ReadLast();
    result.SetCommandId(Command(PREVIEW_PLAYER_COMMAND_REFRESH));
    const EnginePlayer player = CurrentEnginePlayer();
    // Needs no loaded preview, so the window can be resized between StartPreview and the first
    // Play.
    if (player) {
        const HWND window(m_window.load());
        if (const LAsError error = player->SetWindow(window, ClientArea(window)); error.IsError()) {
            Fail(result, PREVIEW_PLAYER_ERROR_WINDOW, error);
        } else {
            result.SetResult(COMMAND_RESULT_COMPLETED);
        }
    }
    m_observable.Store(result);
    m_observable.Send();
}

void DvdPreviewPlayer::Idle() {
    const EnginePlayer player = CurrentEnginePlayer();
    if (!player || !m_loaded) {
        return;
    }
    const LAsError error = player->Idle();
    if (!error.IsError()) {
        m_idleErrorReported = false;
    } else if (!m_idleErrorReported.exchange(true)) {
        LPreviewPlayerCommandResult result = m_observable.ReadLast();
        result.SetCommandId(Command(PREVIEW_PLAYER_COMMAND_IDLE));
        Fail(result, PREVIEW_PLAYER_ERROR_IDLE, error);
        m_observable.Store(result);
        m_observable.Send();
    }
}

void DvdPreviewPlayer::SetProjectSession(std::shared_ptr<ILAsProjectSession> session) {
    QelMonitor monitor(this);
    // Only keeps the session; StartPreview makes the engine player from it, so this has to come
    // first. While it is held, IsIdle is false.
    m_session = std::move(session);
}

void DvdPreviewPlayer::StartPreview() {
    QelMonitor monitor(this);
    // Reset before the old engine player goes, so that the next Play loads the new preview instead
    // of pressing a button.
    m_loaded = false;
    Unload();
    LAsPreview* raw = nullptr;
    // A missing session is turned into an engine error and takes the same path as a failed
    // creation.
    LAsError error = m_session ? m_session->CreatePreview(raw) : LAsError(AS_ERR_INVALID_HANDLE);
    if (error.IsError() || raw == nullptr) {
        delete raw;
        m_observable.RecordError(PREVIEW_PLAYER_ERROR_NO_ENGINE_PLAYER, error);
        m_observable.Send();
        return;
    }
    // The deleter first takes the preview out of the engine and then frees the object. It runs on
    // whichever thread drops the last reference, which may be the window's thread.
    const EnginePlayer player(raw, [](LAsPreview* preview) {
        preview->Delete();
        delete preview;
    });
    {
        std::lock_guard<std::mutex> hold(m_enginePlayerMutex);
        m_enginePlayer = player;
    }
    const HWND window(m_window.load());
    error = player->SetWindow(window, ClientArea(window));
    if (error.IsError()) {
        m_observable.RecordError(PREVIEW_PLAYER_ERROR_WINDOW, error);
        m_observable.Send();
        return;
    }
    auto watcher = std::unique_ptr<PlayerStateWatcher>(new (std::nothrow) PlayerStateWatcher(m_observable, player));
    if (!watcher) {
        throw OutOfMemoryException("DvdPreviewPlayer::StartPreview");
    }
    watcher->Start();
    // Kept only once its thread runs. If Start throws, the local pointer destroys the watcher and
    // the exception goes on to the creation thread, which reports a failure.
    m_watcher = std::move(watcher);
}

void DvdPreviewPlayer::Unload() {
    QelMonitor monitor(this);
    EnginePlayer player;
    {
        std::lock_guard<std::mutex> hold(m_enginePlayerMutex);
        // Emptied in a short locked step, so later calls find no engine player while those already
        // running keep their reference. The mutex is free again before the wait below.
        player.swap(m_enginePlayer);
    }
    if (player) {
        std::unique_ptr<PlayerStateWatcher> watcher = std::move(m_watcher);
        // Waits for the watcher thread while the monitor is held. This works because the poller
        // uses the observable and the engine player only; taking the player's monitor there would
        // lock both up.
        watcher.reset(); // stops the thread
    }
    // The engine player is deleted from the engine when the last window-thread call holding it ends.
}

bool DvdPreviewPlayer::StopPlayer() {
    QelMonitor monitor(this);
    m_loaded = false;
    Unload();
    // Tells the manager whether there was something to stop. A second call finds no session and
    // returns false, so Aborted is not sent again for it.
    const bool held = m_session != nullptr;
    m_session.reset();
    return held;
}

bool DvdPreviewPlayer::IsIdle() const {
    // Waits for an operation in progress, so a StartPreview halfway through is not mistaken for an
    // idle player.
    QelMonitor monitor(this);
    return !m_session && !m_watcher;
}

} // namespace Velmora
