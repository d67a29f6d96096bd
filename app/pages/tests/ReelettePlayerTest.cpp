// The effect preview player on its playback thread over the session's clock: a non-looping and a
// looping effect, frames skipped when rendering is slow, pause and resume, the frame painted in the
// middle, a window destroyed while it plays; and the shared mouse hook of the UI thread.
#include "ReelcraftPages/MouseHookRegistry.h"
#include "ReelcraftPages/ReelettePlayer.h"

#include "PagesTesting.h"

#include "Mfc/AfxGdi.h"
#include "Mfc/AfxWin.h"
#include "TBaseU/TImage.h"
#include "TransitionInterface/ITransition.h"
#include "UiRuntime/Hooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace Velmora {
namespace {

// Play passes this number to the player and NotifyWindow tests for it, so both must use the same
// constant.
constexpr UINT kNotifyMessage = WM_USER + 0x321;

// What the effect objects of one test did, and the gate that lets their frames through.
struct EffectLog {
    // Guards the fields below: effects write them on the playback thread while a test reads them
    // on its own.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> frames;
    std::vector<CSize> sizes;
    // A total since the start of the test, not a remainder: with 5, the sixth render waits until
    // the total is raised.
    int allowed = -1; // frames let through; -1: every frame
    int clones = 0;
    int releases = 0;
    int waiting = 0; // renders held at the gate now

    size_t Rendered() {
        std::lock_guard lock(mutex);
        return frames.size();
    }
    // Raises the total and wakes a held render. A test sets `allowed` to a real total first: from
    // -1, Allow(1) would give 0 and hold every frame.
    void Allow(int more) {
        std::lock_guard lock(mutex);
        allowed += more;
        changed.notify_all();
    }
    // Returns a copy, so a test can compare it without holding the lock while rendering goes on.
    std::vector<int> Frames() {
        std::lock_guard lock(mutex);
        return frames;
    }
};

// An effect of `length` frames whose rendering takes `renderMs` of the session's clock.
class FakeEffect : public ITransition {
public:
    // Keeps references only, so the log and the session must outlive the effect and its clones.
    FakeEffect(EffectLog& log, UiTestSession& session, int length, uint32_t renderMs)
        : m_log(log), m_session(session), m_length(length), m_renderMs(renderMs) {}

    // The only way to end an effect, as the destructor is private. The object is gone when this
    // returns; the count stays in the log.
    void Release() override {
        {
            std::lock_guard lock(m_log.mutex);
            ++m_log.releases;
        }
        delete this;
    }
    // The clone writes to the same log and the same clock, so a test sees its frames as if the
    // first effect had rendered them. Whoever gets it must release it.
    ITransition* Clone() override {
        std::lock_guard lock(m_log.mutex);
        ++m_log.clones;
        return new FakeEffect(m_log, m_session, m_length, m_renderMs);
    }
    const GUID* GetKind() override { return nullptr; }
    void SetFrameRate(int, int) override {}
    TImage* RenderFrameMode0(int, int, int) override { return nullptr; }
    // The one render mode that logs and returns a picture; the others return null. It passes the
    // gate, logs the frame, moves the clock on, then draws.
    TImage* RenderFrameMode1(int frame, int width, int height) override {
        {
            std::unique_lock lock(m_log.mutex);
            // Counts frames already logged: with `allowed` at 5 and five logged, 5 < 5 fails and
            // the next render waits.
            const auto open = [&] {
                return m_log.allowed < 0 || static_cast<int>(m_log.frames.size()) < m_log.allowed;
            };
            if (!open()) {
                ++m_log.waiting;
                // The lock is given up while waiting, so Allow can get in. After ten seconds the
                // frame goes through even with the gate shut, so a failed test can't hang the
                // playback thread for good.
                m_log.changed.wait_for(lock, std::chrono::seconds(10), open);
                --m_log.waiting;
            }
            // Logged only past the gate, so a held frame shows in `waiting` and not yet in
            // `frames`.
            m_log.frames.push_back(frame);
            m_log.sizes.emplace_back(width, height);
            m_log.changed.notify_all();
        }
        // Rendering costs time only on the session's clock, and the log is already unlocked here.
        m_session.Advance(m_renderMs);
        // The picture stays a member of the effect: the returned pointer holds until the next
        // render or the release.
        m_picture.Create(width, height, 24);
        for (int row = 0; row < height; ++row) {
            uint8_t* line = m_picture.GetLine(row);
            for (int x = 0; x < width; ++x) {
                line[3 * x] = 0x30;     // blue
                line[3 * x + 1] = 0xA0; // green
                line[3 * x + 2] = 0xE0; // red
            }
        }
        return &m_picture;
    }
    TImage* RenderFrameMode2(int, int, int) override { return nullptr; }
    int GetLength() override { return m_length; }

private:
    ~FakeEffect() override = default;

    EffectLog& m_log;
    UiTestSession& m_session;
    int m_length;
    uint32_t m_renderMs;
    TImage m_picture;
};

// Takes the player's notices, noting for each its wParam and how many frames had been rendered by
// then, which shows whether it came after the last frame.
class NotifyWindow : public CWnd {
public:
    std::vector<WPARAM> notices;
    std::vector<size_t> framesAtNotice;
    EffectLog* log = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kNotifyMessage) {
            notices.push_back(wParam);
            framesAtNotice.push_back(log ? log->Rendered() : 0);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ReelettePlayerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Preview", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, HWND(),
                                      HMENU()));
        // A client area of 200 x 150, on which the sizes and pixel rows expected below rest.
        ASSERT_TRUE(m_player.Create(CRect(20, 20, 220, 170), &m_parent, 1500));
        m_notify.log = &m_log;
        ASSERT_TRUE(m_notify.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
    }
    void TearDown() override {
        // The player goes first: its thread renders into the log and notifies m_notify, so both
        // must still be there.
        m_player.DestroyWindow();
        m_notify.DestroyWindow();
        m_parent.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // Plays a clone of an effect of `length` frames from frame 1.
    void Play(int length, uint32_t renderMs, bool loop) {
        FakeEffect* effect = new FakeEffect(m_log, m_session, length, renderMs);
        m_player.SetSource(effect, loop, m_notify.m_hWnd, kNotifyMessage);
        // The player works on its own clone, so the test's effect can go before playing starts.
        effect->Release();
        m_player.PostCommand(1);
    }

    UiTestSession m_session;
    CWnd m_parent;
    ReelettePlayer m_player;
    NotifyWindow m_notify;
    // Members are destroyed in reverse order, so the log goes before the player; TearDown must
    // have ended the playback by then.
    EffectLog m_log;
};

// Both ends are included: Range(1, 3) is 1, 2, 3.
std::vector<int> Range(int first, int last) {
    std::vector<int> frames;
    for (int frame = first; frame <= last; ++frame) {
        frames.push_back(frame);
    }
    return frames;
}

TEST_F(ReelettePlayerTest, WithoutLoopTheEndIsToldOnceAndPlayingStops) {
    EXPECT_EQ(CString(u"Reelette Player"), [&] {
        CString title;
        m_player.GetWindowText(title);
        return title;
    }());
    // Rendering takes exactly one period, so no frame is late and none is skipped.
    Play(30, ReelettePlayer::kFramePeriodMs, false);
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !m_notify.notices.empty(); }));
    // Waited for separately, as the notice alone doesn't prove that playing has stopped.
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !m_player.IsPlaying(); }));
    EXPECT_EQ(m_log.Frames(), Range(1, 30));
    EXPECT_EQ(m_notify.notices, std::vector<WPARAM>{reinterpret_cast<WPARAM>(&m_player)});
    EXPECT_EQ(m_notify.framesAtNotice, std::vector<size_t>{30});
    // The position is the next frame to play, so it stands one past the last frame, 30.
    EXPECT_EQ(m_player.GetPosition(), 31);
    // 4:3 frames fill the 200 x 150 client area.
    EXPECT_EQ(m_log.sizes.front(), CSize(200, 150));

    // A start that is no resume plays again from frame 1.
    m_player.PostCommand(1);
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return m_notify.notices.size() == 2; }));
    const std::vector<int> frames = m_log.Frames();
    EXPECT_EQ(std::vector<int>(frames.begin() + 30, frames.end()), Range(1, 30));
}

TEST_F(ReelettePlayerTest, WithLoopEveryPassIsToldAndPlaysAgainFromFrameOne) {
    Play(30, ReelettePlayer::kFramePeriodMs, true);
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return m_notify.notices.size() >= 2; }));
    m_player.ResetCommand();
    // A third pass may have begun before the reset, so only the first 60 frames are compared.
    const std::vector<int> frames = m_log.Frames();
    ASSERT_GE(frames.size(), 60u);
    EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 60), [] {
        std::vector<int> twice = Range(1, 30);
        const std::vector<int> again = Range(1, 30);
        twice.insert(twice.end(), again.begin(), again.end());
        return twice;
    }());
}

TEST_F(ReelettePlayerTest, SlowRenderingSkipsUpToTwoFramesAndShowsTheLast) {
    // 100 ms a frame at a 33 ms period: 3 frames a step after the first, cut to end on frame 30.
    Play(30, 100, false);
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !m_notify.notices.empty(); }));
    // From 2 on the steps are 3 wide; 29 + 3 = 32 would pass the end, so the last step is cut to
    // 30.
    EXPECT_EQ(m_log.Frames(), (std::vector<int>{1, 2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 30}));
    EXPECT_EQ(m_notify.notices.size(), 1u);
}

TEST_F(ReelettePlayerTest, StartingAgainWhilePausedResumesWherePlayingStopped) {
    // Set without the lock, as no effect exists yet to read it.
    m_log.allowed = 5;
    Play(100, ReelettePlayer::kFramePeriodMs, false);
    // Frames 1 to 5 go through; the sixth waits at the gate while the player is paused.
    ASSERT_TRUE(PagesTesting::PumpUntil([&] {
        std::lock_guard lock(m_log.mutex);
        return m_log.waiting == 1;
    }));
    EXPECT_EQ(m_log.Frames(), Range(1, 5));
    // Frame 6 is already being rendered, so the pause takes hold after it: the position becomes 7
    // and no seventh frame is asked for.
    m_player.Pause();
    EXPECT_TRUE(m_player.IsPaused());
    m_log.Allow(1);
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return m_player.GetPosition() == 7; }));
    EXPECT_FALSE(m_player.IsPlaying());
    EXPECT_EQ(m_log.Frames(), Range(1, 6));

    // Resumed: frame 7 next (paused stays set until a reset).
    m_player.PostCommand(1);
    m_log.Allow(1);
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return m_log.Rendered() == 7; }));
    EXPECT_EQ(m_log.Frames().back(), 7);
    EXPECT_TRUE(m_player.IsPaused());

    // Reset: rewound, and no longer paused.
    m_player.ResetCommand();
    EXPECT_FALSE(m_player.IsPaused());
    EXPECT_EQ(m_player.GetPosition(), 1);
    // Frees a render still held at the gate, so that TearDown needn't sit out its time limit.
    m_log.Allow(1000);
}

TEST_F(ReelettePlayerTest, TheFrameIsPaintedUnscaledInTheMiddleBlackAround) {
    m_player.SetWide(true);
    EXPECT_EQ(m_player.GetAspectWidth(), 160);
    // At 16:9 a width of 200 takes 112.5 rows, rounded up to 113.
    EXPECT_EQ(ReelettePlayer::FrameSize(160, CRect(0, 0, 200, 150)), CSize(200, 113));
    Play(1, ReelettePlayer::kFramePeriodMs, false);
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return !m_notify.notices.empty(); }));
    PagesTesting::PaintNow(m_player.m_hWnd);
    EXPECT_EQ(PagesTesting::PixelAt(m_player.m_hWnd, 100, 75), RGB(0xE0, 0xA0, 0x30));
    // Of 150 rows, 37 are left over, 18 of them above: the picture covers rows 18 to 130, and rows
    // 17 and 131 are black.
    EXPECT_EQ(PagesTesting::PixelAt(m_player.m_hWnd, 0, 18), RGB(0xE0, 0xA0, 0x30));
    EXPECT_EQ(PagesTesting::PixelAt(m_player.m_hWnd, 100, 17), RGB(0, 0, 0));
    EXPECT_EQ(PagesTesting::PixelAt(m_player.m_hWnd, 100, 131), RGB(0, 0, 0));
    EXPECT_EQ(PagesTesting::PixelAt(m_player.m_hWnd, 100, 130), RGB(0xE0, 0xA0, 0x30));
    PagesTesting::WriteSnapshot(m_session, m_parent.m_hWnd, "ReelettePlayer");
}

TEST_F(ReelettePlayerTest, DestroyingThePlayerWhilePlayingEndsItsThreadAndReleasesTheEffects) {
    // No render time: after each frame the thread waits out the period on a clock that stands still.
    Play(100, 0, true);
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return m_log.Rendered() >= 1; }));
    // Measured on the real clock, since the session's stands still: the player must break off its
    // wait for the next period, not sit it out.
    const auto before = std::chrono::steady_clock::now();
    m_player.DestroyWindow();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    std::lock_guard lock(m_log.mutex);
    EXPECT_EQ(m_log.clones, 1);
    EXPECT_EQ(m_log.releases, 2); // the test's effect and the player's clone
}

// A window that counts the button presses that reach it.
class PressedWindow : public CWnd {
public:
    int presses = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LBUTTONDOWN) {
            ++presses;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A hook client that answers button presses with `answer` and lets other messages pass with 0. Its
// own address is the key under which it is added and removed.
struct HookClient {
    LRESULT answer = 0;
    int calls = 0;
    static LRESULT Callback(void* client, WPARAM message, LPARAM) {
        auto* self = static_cast<HookClient*>(client);
        if (message == WM_LBUTTONDOWN) {
            ++self->calls;
        }
        return message == WM_LBUTTONDOWN ? self->answer : 0;
    }
};

TEST(MouseHookRegistryTest, ClientsShareOneHookAndTheFirstNonZeroAnswerSwallows) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    PressedWindow window;
    ASSERT_TRUE(
        window.CreateEx(0, nullptr, u"target", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, HWND(), HMENU()));
    HookClient watcher;
    HookClient swallower;
    swallower.answer = 1;
    HookClient late;
    EXPECT_FALSE(IsMouseHookInstalled());
    ASSERT_TRUE(AddMouseHookClient(&watcher, &HookClient::Callback));
    // Adding the same client again succeeds but doesn't list it twice, so one removal is enough.
    ASSERT_TRUE(AddMouseHookClient(&watcher, &HookClient::Callback));
    EXPECT_EQ(MouseHookClientCount(), 1u);
    EXPECT_TRUE(IsMouseHookInstalled());

    UiScript(session).Advance(1000).Click(window.m_hWnd, 20, 20).Run();
    EXPECT_EQ(watcher.calls, 1);
    EXPECT_EQ(window.presses, 1);

    ASSERT_TRUE(AddMouseHookClient(&swallower, &HookClient::Callback));
    ASSERT_TRUE(AddMouseHookClient(&late, &HookClient::Callback));
    UiScript(session).Advance(1000).Click(window.m_hWnd, 20, 20).Run();
    // Clients are asked in the order they were added: the watcher still sees the press, the
    // swallower's 1 ends the round, and neither `late` nor the window gets it.
    EXPECT_EQ(watcher.calls, 2);
    EXPECT_EQ(swallower.calls, 1);
    EXPECT_EQ(late.calls, 0);
    EXPECT_EQ(window.presses, 1);

    RemoveMouseHookClient(&swallower);
    UiScript(session).Advance(1000).Click(window.m_hWnd, 20, 20).Run();
    EXPECT_EQ(watcher.calls, 3);
    EXPECT_EQ(late.calls, 1);
    EXPECT_EQ(window.presses, 2);
    RemoveMouseHookClient(&watcher);
    // The hook stays while one client is left and goes with the last.
    EXPECT_TRUE(IsMouseHookInstalled());
    RemoveMouseHookClient(&late);
    EXPECT_FALSE(IsMouseHookInstalled());
    EXPECT_EQ(MouseHookClientCount(), 0u);
    UiScript(session).Advance(1000).Click(window.m_hWnd, 20, 20).Run();
    EXPECT_EQ(watcher.calls, 3);
    EXPECT_EQ(late.calls, 1);
    EXPECT_EQ(window.presses, 3);
    window.DestroyWindow();
    CWnd::DeleteTempMap();
}

} // namespace
} // namespace Velmora
