// DvdPreviewPlayer: the preview player, its observable and its state watcher.
#pragma once

#include "DiscRehearsal/ILDvdPreviewPlayer.h"
#include "DiscRehearsal/LPreviewPlayerCommandResult.h"

#include "AsBridge/LAsError.h"
#include "AsBridge/LAsPreview.h"
#include "AsBridge/LAsProgram.h"
#include "AsLayoutBuilder/ILAsProjectSession.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelRWLock.h"
#include "QelThread/QelSyncObject.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Velmora {

// The last result and the sends of the player. Every operation takes the observable's lock.
class PreviewPlayerObservable : public QelObservable {
public:
    LPreviewPlayerCommandResult ReadLast() const;
    void Store(const LPreviewPlayerCommandResult& result);
    // Replaces only the state block of the last result (the watcher's polls).
    void StoreState(const LPreviewPlayerState& state);
    // Command id 7003, result 4, `code` and the engine error into the last result; nothing is sent.
    void RecordError(int32_t code, const LAsError& error);
    void Send();

private:
    mutable QelRWLock m_lock;
    LPreviewPlayerCommandResult m_last;
};

// The engine player, shared by the player, its watcher and the window-thread operations; the last
// holder deletes it from the engine (AS_Preview_Delete) and frees it.
using EnginePlayer = std::shared_ptr<LAsPreview>;

// One poll of the engine player's state into the observable's last result. Holds the program of the
// last poll, to reuse what does not change while the same program plays.
class PlayerStatePoller {
public:
    PlayerStatePoller(PreviewPlayerObservable& observable, EnginePlayer player);
    void Poll();

private:
    void Gather(LPreviewPlayerState& block);

    PreviewPlayerObservable& m_observable;
    EnginePlayer m_player;
    std::unique_ptr<LAsProgram> m_held;
    // What the poll that took `m_held` read of it. Kept here, not taken from the last result: a
    // result sent meanwhile may have put back an older block.
    LPreviewPlayerState m_heldBlock;
};

// The stop request and stopped signals shared by the watcher and its (self-deleting) thread.
struct WatcherSignals {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = true;
    bool stopRequest = true;
};

// Polls the engine player every 50 ms on a thread of its own, from Start to Stop.
class PlayerStateWatcher {
public:
    PlayerStateWatcher(PreviewPlayerObservable& observable, EnginePlayer player);
    ~PlayerStateWatcher();
    PlayerStateWatcher(const PlayerStateWatcher&) = delete;
    PlayerStateWatcher& operator=(const PlayerStateWatcher&) = delete;

    // OutOfMemoryException "PlayerStateWatcher::Start" when no thread can be had.
    void Start();
    // Waits until the thread has ended; nothing when none runs.
    void Stop();

private:
    std::shared_ptr<WatcherSignals> m_signals;
    PreviewPlayerObservable& m_observable;
    EnginePlayer m_player;
};

class DvdPreviewPlayer : public ILDvdPreviewPlayer, public virtual QelSyncObject {
public:
    DvdPreviewPlayer();
    ~DvdPreviewPlayer() override;

    void Release() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    void SetWindowHandle(HWND window) override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void TopMenu() override;
    void Menu() override;
    void Up() override;
    void Down() override;
    void Left() override;
    void Right() override;
    void Enter() override;
    void Next() override;
    void Previous() override;
    void SwitchSubtitle() override;
    void SwitchAudio() override;
    void MouseMove(uint32_t x, uint32_t y) override;
    void MouseClick(uint32_t x, uint32_t y) override;
    void RefreshWindow() override;
    void Idle() override;

    // The engine session of the preview project from now on.
    void SetProjectSession(std::shared_ptr<ILAsProjectSession> session);
    // Makes the engine player for the window and starts the watcher; a failure is recorded and sent.
    // IllegalStateException of the session when it has no project.
    void StartPreview();
    // Back to empty. True when a session was held (the owner then reports the preview aborted).
    bool StopPlayer();
    // Neither an engine session nor a watcher held.
    bool IsIdle() const;
    // The engine player of the started preview, or none.
    EnginePlayer CurrentEnginePlayer() const;

private:
    enum class Track { Subpicture, Audio };
    void PushButton(LAsPreview::Button button);
    void SwitchTrack(Track track);
    void Unload();

    std::atomic<bool> m_idleErrorReported{false};
    PreviewPlayerObservable m_observable;
    std::atomic<uint32_t> m_window{0};
    std::atomic<bool> m_loaded{false};
    std::shared_ptr<ILAsProjectSession> m_session;
    mutable std::mutex m_enginePlayerMutex; // guards m_enginePlayer (held only to copy or swap it)
    EnginePlayer m_enginePlayer;
    std::unique_ptr<PlayerStateWatcher> m_watcher;
};

} // namespace Velmora
