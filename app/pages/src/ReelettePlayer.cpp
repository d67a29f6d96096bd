// The effect preview player and its playback thread.
#include "ReelcraftPages/ReelettePlayer.h"

#include "Mfc/AfxGdi.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TRect.h"
#include "TransitionInterface/ITransition.h"
#include "UiRuntime/Gdi.h"
#include "os/Clock.h"
#include "os/MultimediaTimer.h"

#include <algorithm>
#include <cstring>

namespace Velmora {
namespace {
// Posted by the playback thread to the player: a new frame is there to be painted.
constexpr UINT WM_REELETTE_FRAME = WM_USER + 0x155;

// Waits `milliseconds` of the clock from `since`; false when the stop event ended the wait. The
// clock may be a test's, which moves only when told: it is looked at again every few milliseconds.
bool WaitOnClock(Os::Event& stop, uint32_t since, uint32_t milliseconds) {
    for (;;) {
        const uint32_t passed = timeGetTime() - since;
        if (passed >= milliseconds) {
            return true;
        }
        const uint32_t left = milliseconds - passed;
        if (stop.Wait(Os::IsClockSourceInstalled() ? std::min<uint32_t>(left, 2) : left) ==
            Os::WaitStatus::Signalled) {
            return false;
        }
    }
}
} // namespace

IMPLEMENT_DYNAMIC(ReelettePlayer, CWnd)

BEGIN_MESSAGE_MAP(ReelettePlayer, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_REELETTE_FRAME, &ReelettePlayer::OnFrameReady)
END_MESSAGE_MAP()

ReelettePlayer::ReelettePlayer() = default;

ReelettePlayer::~ReelettePlayer() {
    if (m_thread.joinable()) {
        // The window went without WM_DESTROY reaching the player (its object outlived the handle).
        m_stop.Set();
        m_thread.join();
    }
    ReleaseEffects();
}

BOOL ReelettePlayer::Create(const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(nullptr, kWindowName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect,
                        parent, id);
}

CSize ReelettePlayer::FrameSize(int aspectWidth, const CRect& client) {
    int width = 0;
    int height = 0;
    TRect::GetFitRect(aspectWidth, 90, client.Width(), client.Height(), &width, &height);
    return CSize(width, height);
}

void ReelettePlayer::SetSource(ITransition* effect, bool loop, HWND notifyWindow, UINT notifyMessage) {
    ITransition* clone = effect ? effect->Clone() : nullptr;
    std::lock_guard lock(m_sourceLock);
    m_position.store(1);
    if (m_pending) {
        m_pending->Release();
    }
    m_pending = clone;
    m_loop = loop;
    m_notifyWindow = notifyWindow;
    m_notifyMessage = notifyMessage;
    m_lastTick.store(0);
}

void ReelettePlayer::PostCommand(int frame) {
    if (frame == 1 && m_paused.load()) {
        m_lastTick.store(0);
    } else {
        m_position.store(frame);
    }
    m_run.Set();
}

void ReelettePlayer::ResetCommand() {
    m_run.Reset();
    m_position.store(1);
    m_lastTick.store(0);
    m_paused.store(false);
}

void ReelettePlayer::Pause() {
    if (m_thread.joinable()) {
        m_paused.store(true);
        m_run.Reset();
    }
}

int ReelettePlayer::OnCreate(CREATESTRUCTW* create) {
    if (CWnd::OnCreate(create) == -1) {
        return -1;
    }
    m_self.store(m_hWnd);
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { Play(); });
    }
    return 0;
}

void ReelettePlayer::OnDestroy() {
    CWnd::OnDestroy();
    if (m_thread.joinable()) {
        // The thread looks at the stop event between its steps and in every wait: it ends by
        // itself, and the window waits for it.
        m_stop.Set();
        m_thread.join();
    }
    m_self.store(HWND());
}

void ReelettePlayer::Play() {
    Os::Event* events[] = {&m_stop, &m_run};
    for (;;) {
        size_t index = 0;
        if (Os::WaitForAnyEvent(events, 2, Os::kWaitForever, index) != Os::WaitStatus::Signalled ||
            index == 0) {
            break;
        }
        if (!Step()) {
            break;
        }
    }
    ReleaseEffects();
}

bool ReelettePlayer::Step() {
    uint32_t t1 = 0;
    uint32_t d = 0;
    int step = 1;
    {
        // The source lock is not held through the wait for the next frame: SetSource may come meanwhile.
        std::lock_guard source(m_sourceLock);
        if (m_pending) {
            if (m_current) {
                m_current->Release();
            }
            m_current = m_pending;
            m_pending = nullptr;
        }
        if (!m_current) {
            // Started without an effect: nothing to play until one is given.
            m_run.Reset();
            return true;
        }
        const HWND self = m_self.load();
        RECT client{};
        if (self) {
            ::Velmora::GetClientRect(self, &client);
        }
        const CSize size = FrameSize(m_aspectWidth.load(), CRect(client));
        const int position = m_position.load();
        const uint32_t t0 = timeGetTime();
        TImage* rendered = m_current->RenderFrameMode1(position, size.cx, size.cy);
        {
            std::lock_guard paint(m_paintLock);
            if (rendered != nullptr && rendered->IsValid()) {
                if (!m_frame || !m_frame->IsValid() || m_frame->GetWidth() != rendered->GetWidth() ||
                    m_frame->GetHeight() != rendered->GetHeight() ||
                    m_frame->GetPixelFormat() != rendered->GetPixelFormat()) {
                    m_frame = std::make_unique<TImage>();
                    m_frame->Create(rendered->GetWidth(), rendered->GetHeight(), rendered->GetPixelFormat());
                }
                if (m_frame->IsValid() && m_frame->GetSize() == rendered->GetSize()) {
                    std::memcpy(m_frame->GetBits(), rendered->GetBits(), rendered->GetSize());
                }
            }
        }
        t1 = timeGetTime();
        d = t1 - t0;
        const int length = m_current->GetLength();
        if (m_lastTick.load() != 0) {
            step = std::clamp(static_cast<int>(d / kFramePeriodMs), 1, 3);
        }
        if (position + step > length) {
            step = std::max(length - position, 1);
        }
        m_position.store(position + step);
        if (position + step > length) {
            if (m_loop) {
                m_position.store(1);
            } else {
                m_run.Reset();
            }
            if (m_notifyWindow) {
                PostMessageW(m_notifyWindow, m_notifyMessage, reinterpret_cast<WPARAM>(this), 0);
            }
        }
        if (self) {
            PostMessageW(self, WM_REELETTE_FRAME, 0, 0);
        }
    }
    if (step == 1 && d < kFramePeriodMs && !WaitOnClock(m_stop, t1, kFramePeriodMs - d)) {
        return false;
    }
    // 0 stands for "timing starts anew": a clock at 0 counts as 1.
    m_lastTick.store(t1 == 0 ? 1 : t1);
    return true;
}

void ReelettePlayer::ReleaseEffects() {
    std::lock_guard lock(m_sourceLock);
    if (m_current) {
        m_current->Release();
        m_current = nullptr;
    }
    if (m_pending) {
        m_pending->Release();
        m_pending = nullptr;
    }
}

LRESULT ReelettePlayer::OnFrameReady(WPARAM, LPARAM) {
    Invalidate(TRUE);
    return 0;
}

void ReelettePlayer::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    {
        std::lock_guard paint(m_paintLock);
        if (m_frame && m_frame->IsValid()) {
            const int x = (client.Width() - m_frame->GetWidth()) / 2;
            const int y = (client.Height() - m_frame->GetHeight()) / 2;
            m_frame->Blt(dc.m_hDC, x, y, SRCCOPY);
            ExcludeClipRect(dc.m_hDC, x, y, x + m_frame->GetWidth(), y + m_frame->GetHeight());
        }
    }
    dc.FillSolidRect(&client, RGB(0, 0, 0));
}

BOOL ReelettePlayer::OnEraseBkgnd(CDC*) {
    return TRUE;
}

} // namespace Velmora
