// Message queues: the pump's Win32 order with a send from another thread, send time-outs, sends
// both ways, posts and quitting, owned payloads, timers on the test clock, queue states and waits,
// registered names across processes.
#include "WindowTestSupport.h"

#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Velmora;
using UiTest::Log;

namespace {

// Tests the message queues with real threads that post and send to each other, while timers run on
// the fixture's `m_clock`, which moves only when a test moves it. Most tests create a window,
// clear what its creation logged, cause traffic and then check the order taken, the log and the
// last error. Window and timer procedures are plain functions, so they report through globals. The
// long wait is a limit for a run that has gone wrong; normally the awaited event ends it much
// sooner.
constexpr DWORD kLongWaitMs = 10000;

class MessageQueueTest : public UiTest::WindowTest {
protected:
    // The first paint is taken and the log cleared here, so a test's expectations cover its own
    // messages alone.
    HWND MakeShown() {
        HWND window = CreateWindowExW(0, UiTest::LoggingClass(), u"", WS_POPUP | WS_VISIBLE, 0, 0, 120, 90,
                                      HWND(), HMENU(), nullptr, nullptr);
        UiTest::PumpAll(); // its first paint
        Log().Clear();
        return window;
    }
};

// Raised by the test just around PeekMessageW and copied by the window procedure when the send
// arrives, which tells a send run by the peek from one run elsewhere.
std::atomic<bool> g_insidePeek{false};
std::atomic<bool> g_sendSeenInsidePeek{false};
WNDPROC g_logging = nullptr;

// Notes whether the send runs inside a PeekMessageW call, then lets the logging class have it.
LRESULT PeekWatchingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) {
        g_sendSeenInsidePeek = g_insidePeek.load();
    }
    return CallWindowProcW(g_logging, window, message, wParam, lParam);
}

TEST_F(MessageQueueTest, PumpRunsASendThenPostsThenOnePaintThenOneTimer) {
    HWND window = MakeShown();
    UiTest::g_userAnswer = 42;
    // Puts the watching procedure in front and keeps the old one to call on. This is done before
    // the sender thread starts, so `g_logging` is set by the time the send arrives.
    g_logging = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PeekWatchingProcedure)));

    std::atomic<LRESULT> answer{0};
    DWORD uiThread = GetCurrentThreadId();
    // The sender blocks until this thread has handled the message, so `answer` is written after
    // that. The thread can be joined only once the loop below has run.
    std::thread sender([&] { answer = SendMessageW(window, WM_USER + 1, 7, 8); });
    // With no handles in the list, WAIT_OBJECT_0 itself means that input arrived. The wait doesn't
    // run the send; it makes sure the send is pending before anything is posted.
    ASSERT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, kLongWaitMs, QS_SENDMESSAGE, 0), WAIT_OBJECT_0);
    // The high word tells which kinds of message are in the queue now, the low word which are new
    // since the last look.
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_SENDMESSAGE)), QS_SENDMESSAGE);
    PostMessageW(window, WM_USER + 2, 0, 0);
    PostMessageW(window, WM_USER + 3, 0, 0);
    RECT part{10, 10, 20, 20};
    // No paint message is queued by this. The queue makes one up when nothing posted is left,
    // which is why it comes after both posts.
    InvalidateRect(window, &part, FALSE);
    ASSERT_EQ(SetTimer(window, 5, 10, nullptr), 5u);
    // The timer was due at 10 ms and several periods have gone by, yet one WM_TIMER is expected:
    // missed periods don't pile up.
    m_clock.Advance(60); // 50 ms late

    std::vector<UINT> taken;
    MSG message;
    for (;;) {
        g_insidePeek = true;
        BOOL got = PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE);
        g_insidePeek = false;
        if (!got) {
            break;
        }
        taken.push_back(message.message);
        // The dispatch validates the window. Without it PeekMessageW would return WM_PAINT again
        // and again and the loop would not end.
        DispatchMessageW(&message);
    }
    sender.join();
    // The send is missing from this list on purpose: PeekMessageW runs it directly and never
    // returns it.
    EXPECT_EQ(taken, (std::vector<UINT>{WM_USER + 2, WM_USER + 3, WM_PAINT, WM_TIMER}));
    EXPECT_EQ(answer.load(), 42);
    EXPECT_TRUE(g_sendSeenInsidePeek.load());
    std::vector<UiTest::Logged> entries = Log().Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().message, static_cast<UINT>(WM_USER + 1));
    EXPECT_TRUE(entries.front().inSend);
    EXPECT_EQ(entries.front().thread, uiThread);
    EXPECT_EQ(entries.front().wParam, 7u);
    KillTimer(window, 5);
    DestroyWindow(window);
}

// The target's thread sits in a plain wait, so the send can't be handled within its 50 ms.
// Afterwards that thread does pump, which shows whether the message was still pending.
TEST_F(MessageQueueTest, ASendToAThreadThatNeverPumpsTimesOut) {
    HWND target{};
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> seenAfter{-1};
    std::thread busy([&] {
        // A window belongs to the thread that creates it, so this has to happen inside `busy` for
        // the send to depend on that thread.
        target = CreateWindowExW(0, UiTest::LoggingClass(), u"", 0, 0, 0, 0, 0, HWND_MESSAGE, HMENU(),
                                 nullptr, nullptr);
        SetEvent(ready);
        WaitForSingleObject(release, kLongWaitMs); // never pumps meanwhile
        // Drops the messages of the window's creation, so that the pump which follows is what the
        // count describes.
        Log().Clear();
        UiTest::PumpAll();
        seenAfter = static_cast<int>(Log().Messages(target, {WM_USER + 9}).size());
        DestroyWindow(target);
    });
    // Waiting for the event also makes it certain that `target` has been written before this
    // thread reads it.
    ASSERT_EQ(WaitForSingleObject(ready, kLongWaitMs), WAIT_OBJECT_0);
    // Starts with a value other than 0, so the check below proves that the time-out wrote the
    // result.
    DWORD_PTR result = 123;
    SetLastError(0);
    EXPECT_EQ(SendMessageTimeoutW(target, WM_USER + 9, 0, 0, SMTO_NORMAL, 50, &result), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(result, 0u);
    SetEvent(release);
    busy.join();
    EXPECT_EQ(seenAfter.load(), 0) << "a message that timed out before it started is withdrawn";
    CloseHandle(ready);
    CloseHandle(release);
}

// Two threads sending to each other: each handles the other's send while it waits.
TEST_F(MessageQueueTest, SendsBothWaysDoNotDeadlock) {
    HWND mine = CreateWindowExW(0, UiTest::LoggingClass(), u"", 0, 0, 0, 0, 0, HWND_MESSAGE, HMENU(), nullptr,
                                nullptr);
    // The window procedure below is a lambda without captures, as a WNDPROC needs, so it can reach
    // the handle only through a static.
    static HWND s_mine;
    s_mine = mine;
    std::atomic<HWND> theirs{HWND()};
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_USER + 20) {
                // The first thread is itself waiting in SendMessageW at this moment and must
                // handle this message while it waits. It answers 10, and the added 1 makes the 11
                // that the first send returns.
                return SendMessageW(s_mine, WM_USER + 1, 0, 0) + 1; // back to the first thread
            }
            return DefWindowProcW(w, m, wp, lp);
        };
        windowClass.lpszClassName = u"EchoWindow";
        RegisterClassExW(&windowClass);
        theirs =
            CreateWindowExW(0, u"EchoWindow", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, HMENU(), nullptr, nullptr);
        MSG message;
        // There is one handle, so WAIT_OBJECT_0 means `done` was set and WAIT_OBJECT_0 + 1 means
        // input. The loop goes on for input and ends for the event or a time-out.
        while (MsgWaitForMultipleObjects(1, &done, FALSE, kLongWaitMs, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
            // Empties the queue before the next wait, because the wait wakes for new input and not
            // for what an earlier look has already seen.
            while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
                DispatchMessageW(&message);
            }
        }
        DestroyWindow(theirs);
    });
    // The other thread stores the handle after it has created its window, so a non-null value
    // means the window can take the send.
    while (!theirs.load()) {
        std::this_thread::yield();
    }
    UiTest::g_userAnswer = 10;
    EXPECT_EQ(SendMessageW(theirs.load(), WM_USER + 20, 0, 0), 11);
    ASSERT_EQ(Log().Messages(mine, {WM_USER + 1}).size(), 1u);
    SetEvent(done);
    other.join();
    DestroyWindow(mine);
    CloseHandle(done);
}

TEST_F(MessageQueueTest, PostsFromOtherThreadsWakeTheLoopAndQuitComesLast) {
    HWND window = MakeShown();
    std::thread poster([&] {
        PostMessageW(window, WM_USER + 1, 1, 0);
        PostMessageW(window, WM_USER + 1, 2, 0);
        PostThreadMessageW(0, WM_USER, 0, 0); // no such thread
    });
    // Joined before the quit is posted, so 1 and 2 are in the queue first and their order is
    // fixed.
    poster.join();
    PostQuitMessage(3);
    PostMessageW(window, WM_USER + 1, 4, 0); // posted after the quit, taken before it
    MSG message;
    std::vector<WPARAM> seen;
    // GetMessageW answers 0 for WM_QUIT and still fills in the message, so the exit code 3 can be
    // read from it after the loop.
    while (GetMessageW(&message, HWND(), 0, 0)) {
        seen.push_back(message.wParam);
    }
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2, 4}));
    EXPECT_FALSE(PostThreadMessageW(0xFFFFFFF0u, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    MSG bad;
    // A bad window handle gives -1, which differs from the 0 of a quit and would count as true in
    // a plain loop condition.
    EXPECT_EQ(GetMessageW(&bad, HWND(0xDEADBEEFu), 0, 0), -1);

    // A blocked GetMessageW wakes for a post from another thread.
    std::thread later([&] { PostMessageW(window, WM_USER + 7, 0, 0); });
    ASSERT_EQ(GetMessageW(&message, window, WM_USER + 7, WM_USER + 7), TRUE);
    later.join();
    EXPECT_EQ(message.hwnd, window);
    DestroyWindow(window);
}

// `live` counts the objects that exist, so a test can tell when a payload is freed without
// touching it. It is atomic because a payload may be freed on another thread.
struct Counted : UiPayload {
    explicit Counted(int v) : value(v) { ++live; }
    ~Counted() override { --live; }
    int value;
    static std::atomic<int> live;
};
std::atomic<int> Counted::live{0};
// Never posted; it is the wrong type to ask for.
struct Other : UiPayload {};

std::atomic<int> g_adopted{0};
std::atomic<bool> g_wrongTypeRefused{false};

LRESULT AdoptingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) {
        // The wrong type is asked for first, and the refusal must leave the payload where it is,
        // or the adoption below would find nothing. A wParam of 1 adopts the payload, and 0 leaves
        // it to the queue.
        g_wrongTypeRefused = AdoptMessagePayload<Other>(lParam) == nullptr;
        if (wParam == 1) {
            std::unique_ptr<Counted> payload = AdoptMessagePayload<Counted>(lParam);
            // The unique_ptr frees the payload at the end of this block, so `live` is back at 0
            // once the dispatch is over.
            g_adopted = payload ? payload->value : -1;
            EXPECT_EQ(AdoptMessagePayload<Counted>(lParam), nullptr) << "taken once";
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(MessageQueueTest, OwnedPayloadsAreAdoptedOnceOrFreed) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = AdoptingProcedure;
    windowClass.lpszClassName = u"AdoptingWindow";
    RegisterClassExW(&windowClass);
    HWND window =
        CreateWindowExW(0, u"AdoptingWindow", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, HMENU(), nullptr, nullptr);

    // Adopted by its handler as the right type; asked for as another type it is refused.
    ASSERT_TRUE(PostMessageOwned(window, WM_USER + 1, 1, std::make_unique<Counted>(17)));
    // Between the post and the dispatch the payload belongs to the queue.
    EXPECT_EQ(Counted::live.load(), 1);
    UiTest::PumpAll();
    EXPECT_EQ(g_adopted.load(), 17);
    EXPECT_TRUE(g_wrongTypeRefused.load());
    EXPECT_EQ(Counted::live.load(), 0);

    // Not adopted: freed when its dispatch ends.
    PostMessageOwned(window, WM_USER + 1, 0, std::make_unique<Counted>(1));
    UiTest::PumpAll();
    EXPECT_EQ(Counted::live.load(), 0);

    // Taken from the queue but never dispatched: freed when the queue moves on.
    PostMessageOwned(window, WM_USER + 1, 0, std::make_unique<Counted>(2));
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE));
    EXPECT_EQ(Counted::live.load(), 1);
    // Nothing is left to take, but the call still ends the queue's hold on the message taken
    // before it.
    PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE);
    EXPECT_EQ(Counted::live.load(), 0);

    // Dropped with its window, or with a thread that ends; refused posts free theirs at once.
    PostMessageOwned(window, WM_USER + 1, 0, std::make_unique<Counted>(3));
    DestroyWindow(window);
    EXPECT_EQ(Counted::live.load(), 0);
    // The window is gone, so the post fails. The payload was moved into the call and is freed
    // there, which leaves the caller nothing to clean up.
    EXPECT_FALSE(PostMessageOwned(window, WM_USER + 1, 0, std::make_unique<Counted>(4)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(Counted::live.load(), 0);
    std::thread ending([] {
        HWND own = CreateWindowExW(0, u"AdoptingWindow", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, HMENU(), nullptr,
                                   nullptr);
        // The thread ends without pumping, so the payload is still in its queue at that point.
        PostMessageOwned(own, WM_USER + 1, 0, std::make_unique<Counted>(5));
    });
    ending.join();
    EXPECT_EQ(Counted::live.load(), 0);
    // A number that stands for no payload gives null and is not used as an address.
    EXPECT_FALSE(AdoptMessagePayload<Counted>(12345));
}

std::vector<std::pair<HWND, UINT_PTR>> g_procedureCalls;

// A timer without a window arrives here with a null window, so the pair of window and id tells the
// two kinds apart.
void TimerProcedure(HWND window, UINT message, UINT_PTR id, DWORD) {
    EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
    g_procedureCalls.emplace_back(window, id);
}

TEST_F(MessageQueueTest, TimersFireOnTheTestClock) {
    HWND window = MakeShown();
    // Takes WM_TIMER alone and leaves other messages in the queue. It doesn't wait, so the count
    // depends on the test clock and not on real time.
    auto timersTaken = [&] {
        int count = 0;
        MSG message;
        while (PeekMessageW(&message, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE)) {
            DispatchMessageW(&message);
            ++count;
        }
        return count;
    };
    struct Case {
        UINT elapse;
        uint64_t silentAt;
        uint64_t firesAt;
    };
    // The second case shows the shortest period: a timer set to 1 ms is silent at 9 ms and fires
    // at 10.
    for (const Case& test : {Case{100, 99, 100}, Case{1, 9, 10}}) {
        ASSERT_TRUE(SetTimer(window, 1, test.elapse, nullptr));
        uint64_t start = m_clock.now;
        m_clock.now = start + test.silentAt;
        EXPECT_EQ(timersTaken(), 0) << test.elapse;
        m_clock.now = start + test.firesAt;
        EXPECT_EQ(timersTaken(), 1) << test.elapse;
        EXPECT_EQ(timersTaken(), 0) << "the next one is an elapse later";
        KillTimer(window, 1);
    }
    // One WM_TIMER for each of the two cases; these timers had no procedure, so the window got the
    // messages.
    EXPECT_EQ(Log().Messages(window, {WM_TIMER}).size(), 2u);

    // A procedure is called in place of the window; thread timers get new ids.
    Log().Clear();
    ASSERT_EQ(SetTimer(window, 2, 50, TimerProcedure), 2u);
    // Without a window the id passed in is ignored and the return value is the new id, which
    // KillTimer needs later.
    UINT_PTR threadTimer = SetTimer(HWND(), 0, 50, TimerProcedure);
    ASSERT_NE(threadTimer, 0u);
    m_clock.Advance(50);
    EXPECT_EQ(timersTaken(), 2);
    // Both timers fall due at the same moment, and they are expected in the order they were set.
    EXPECT_EQ(g_procedureCalls, (std::vector<std::pair<HWND, UINT_PTR>>{{window, 2}, {HWND(), threadTimer}}));
    EXPECT_TRUE(Log().Messages(window, {WM_TIMER}).empty());
    EXPECT_TRUE(KillTimer(HWND(), threadTimer));
    EXPECT_FALSE(KillTimer(HWND(), threadTimer));
    KillTimer(window, 2);

    // A message claiming a procedure that no timer has is not called.
    MSG forged{window, WM_TIMER, 9, reinterpret_cast<LPARAM>(TimerProcedure), 0, {}};
    g_procedureCalls.clear();
    DispatchMessageW(&forged);
    EXPECT_TRUE(g_procedureCalls.empty());

    // A timer due wakes a waiting loop; its state is reported new once.
    SetTimer(window, 3, 30, nullptr);
    m_clock.Advance(30);
    EXPECT_EQ(GetQueueStatus(QS_TIMER), static_cast<DWORD>(MAKELONG(QS_TIMER, QS_TIMER)));
    // The first look took away the mark for new, so the low word is now 0 while the high word
    // still shows the timer as due.
    EXPECT_EQ(GetQueueStatus(QS_TIMER), static_cast<DWORD>(MAKELONG(0, QS_TIMER)));
    // The timer has been looked at and is no longer new. MWMO_INPUTAVAILABLE makes the wait count
    // input that is merely present; without it this would last the full time.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, kLongWaitMs, QS_TIMER, MWMO_INPUTAVAILABLE),
              WAIT_OBJECT_0);
    DestroyWindow(window);
}

TEST_F(MessageQueueTest, WaitsSeeHandlesAndInput) {
    // An auto-reset event: the wait that succeeds takes the signal, so the later waits on the same
    // handle report messages or a time-out.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 10, QS_ALLINPUT, 0), WAIT_TIMEOUT);
    std::thread setter([&] { SetEvent(event); });
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, kLongWaitMs, QS_ALLINPUT, 0), WAIT_OBJECT_0);
    setter.join();
    DWORD self = GetCurrentThreadId();
    std::thread toUs([&] { PostThreadMessageW(self, WM_USER, 0, 0); });
    // The event is handle 0, so the index after the last handle, 1, stands for a message.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, kLongWaitMs, QS_POSTMESSAGE, 0), WAIT_OBJECT_0 + 1);
    toUs.join();
    GetQueueStatus(QS_POSTMESSAGE); // looked at: no longer new
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 0, QS_POSTMESSAGE, 0), WAIT_TIMEOUT);
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 0, QS_POSTMESSAGE, MWMO_INPUTAVAILABLE),
              WAIT_OBJECT_0 + 1);
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 0, QS_ALLINPUT, MWMO_WAITALL), WAIT_FAILED);
    // Takes the thread message that is still queued, so it can't turn up in a later test on this
    // thread.
    UiTest::PumpAll();
    CloseHandle(event);
}

TEST_F(MessageQueueTest, RegisteredNamesShareOneNumberInEveryProcess) {
    UINT message = RegisterWindowMessageW(u"WM_VELMORA_SEND_VIDEO_CAPSULE");
    // Registered names get numbers from 0xC000 up, apart from the fixed messages and the WM_USER
    // and WM_APP ranges.
    ASSERT_GE(message, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(u"wm_velmora_send_video_capsule"), message);
    EXPECT_EQ(RegisterClipboardFormatW(u"WM_VELMORA_SEND_VIDEO_CAPSULE"), message) << "one table for both";
    UINT format = RegisterClipboardFormatW(u"ContentsSelectedOK");
    EXPECT_NE(format, message);
    char16_t name[64];
    // The answer is the length without the terminator: 8 + 8 + 2 letters make 18.
    ASSERT_EQ(GetClipboardFormatNameW(format, name, 64), 18);
    EXPECT_EQ(std::u16string(name), u"ContentsSelectedOK");
    EXPECT_EQ(RegisterWindowMessageW(u""), 0u);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The child registers one name the parent already has and one it has not, so the numbers can
    // agree only if the table is shared between processes and not just copied by the fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UINT numbers[2] = {RegisterWindowMessageW(u"ContentsSelectedOK"),
                           RegisterWindowMessageW(u"QueryCancelAutoPlay")};
        // _exit leaves without running the exit handlers and buffered output that the child
        // inherited from the test program.
        _exit(write(pipeFds[1], numbers, sizeof numbers) == sizeof numbers ? 0 : 1);
    }
    UINT numbers[2] = {};
    // Blocks until the child has written, so the child's registration comes before the parent asks
    // for the same name.
    ASSERT_EQ(read(pipeFds[0], numbers, sizeof numbers), static_cast<ssize_t>(sizeof numbers));
    waitpid(child, nullptr, 0);
    close(pipeFds[0]);
    close(pipeFds[1]);
    EXPECT_EQ(numbers[0], format);
    EXPECT_EQ(RegisterWindowMessageW(u"QueryCancelAutoPlay"), numbers[1])
        << "a name the other process registered";
}

} // namespace
