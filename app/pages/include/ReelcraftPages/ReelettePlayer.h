// The small preview player of the settings dialogs: it clones an effect and renders its frames on a
// playback thread of its own, one every 33 ms of the clock (skipping up to two frames when rendering
// is slow), and paints the latest frame unscaled in the centre of its client area, black around it.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Mfc/AfxWin.h"
#include "os/Event.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class TImage;

namespace Velmora {

class ITransition;

class RLQPAGES_API ReelettePlayer : public CWnd {
    DECLARE_DYNAMIC(ReelettePlayer)
public:
    static constexpr const char16_t* kWindowName = u"Reelette Player";
    static constexpr uint32_t kFramePeriodMs = 33;

    ReelettePlayer();
    ~ReelettePlayer() override;

    // A visible child window of the default class (clip siblings and children); its creation starts
    // the playback thread, idle.
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    // Plays a clone of `effect` from frame 1 at the thread's next step (nothing plays until
    // PostCommand). After the last frame it plays again from frame 1 with `loop`, else stops; either
    // way `notifyMessage` (wParam the player) is posted to `notifyWindow` when one is given.
    void SetSource(ITransition* effect, bool loop, HWND notifyWindow = HWND(), UINT notifyMessage = 0);
    // Starts playing at `frame`; 1 while paused resumes where the player paused.
    void PostCommand(int frame);
    // Stops and rewinds to frame 1; clears paused.
    void ResetCommand();
    void Pause();
    int GetPosition() const { return m_position.load(); }
    bool IsPaused() const { return m_paused.load(); }
    bool IsPlaying() const { return m_run.IsValid() && m_run.Wait(0) == Os::WaitStatus::Signalled; }
    // 16:9 (160 : 90) when set, else 4:3 (120 : 90).
    void SetWide(bool wide) { m_aspectWidth.store(wide ? 160 : 120); }
    int GetAspectWidth() const { return m_aspectWidth.load(); }
    // The size frames are rendered at in a client area: the largest of the aspect inside it.
    static CSize FrameSize(int aspectWidth, const CRect& client);

protected:
    int OnCreate(CREATESTRUCTW* create);
    void OnDestroy();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnFrameReady(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void Play();
    // One step; false when the stop event ended a wait inside it.
    bool Step();
    void ReleaseEffects();

    std::mutex m_sourceLock;
    std::mutex m_paintLock;
    ITransition* m_current = nullptr;
    ITransition* m_pending = nullptr;
    std::unique_ptr<TImage> m_frame;
    std::atomic<int> m_position{1};
    std::atomic<uint32_t> m_lastTick{0};
    std::atomic<bool> m_paused{false};
    std::atomic<int> m_aspectWidth{120};
    bool m_loop = true;
    HWND m_notifyWindow;
    UINT m_notifyMessage = 0;
    mutable Os::Event m_stop{Os::EventReset::Manual, false};
    mutable Os::Event m_run{Os::EventReset::Manual, false};
    std::thread m_thread;
    std::atomic<HWND> m_self;
};

} // namespace Velmora
