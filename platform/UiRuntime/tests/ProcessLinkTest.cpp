// Between processes: a second process (this test program run again) finds the first's window by its
// class and its property, restores it and brings it forward, hands a path over with 1544 through a
// mapping, is refused WM_SETTEXT and closes the window with WM_CLOSE.
#include "WindowTestSupport.h"

#include "UiRuntime/Input.h"
#include "os/ChildProgram.h"
#include "os/NamedEvent.h"
#include "os/NamedMapping.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace Velmora;

namespace {

// Both processes run this same program, so these constants are their whole agreement on names and
// message numbers.
constexpr UINT kHandOver = 1544;
constexpr const char16_t* kFirstClass = u"VelmoraLinkFirst";
constexpr const char16_t* kInstanceProperty = u"Global\\069F9F06-939F-4768-BE7F-265E64393E60";
constexpr const char16_t* kMappingName = u"RlqProjectFileName";
constexpr const char16_t* kProjectPath = u"/home/user/Projects/Holiday.rlq";
constexpr const char16_t* kSlowMessage = u"VelmoraLinkTestSlow";
constexpr const char16_t* kReleaseEvent = u"VelmoraLinkTestRelease";

// What the first process's window was sent, checked once the second has ended. iconicAtHandOver
// starts true so that a hand-over that never arrives fails the check.
struct FirstSaw {
    std::u16string path;
    size_t mappingSize = 0;
    bool iconicAtHandOver = true;
    bool setText = false;
    bool closed = false;
    bool slowAnswered = false;
};
FirstSaw g_saw;

// Runs in the first process, and only while its test loop dispatches; a send from the second
// process waits until then.
LRESULT FirstProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kHandOver) {
        Os::NamedMapping mapping;
        // The mapping is opened by name because wParam holds an address that means something only
        // in the sender's process.
        if (mapping.Open(kMappingName)) {
            g_saw.mappingSize = mapping.Size();
            const auto* units = static_cast<const char16_t*>(mapping.Data());
            // Reads up to the terminator and copies the text, since the mapped view does not
            // outlast this block.
            g_saw.path.assign(units, std::char_traits<char16_t>::length(units));
        }
        g_saw.iconicAtHandOver = IsIconic(window) != FALSE;
        return 0;
    }
    // A registered message gets its number at run time, so it is compared here and could not be a
    // case label.
    if (message == RegisterWindowMessageW(kSlowMessage)) {
        // Answers only once the second process, whose send gave up, says so.
        Os::NamedEvent release;
        bool existed = false;
        // Blocks this window's thread for up to 10 seconds, far beyond the sender's 100 ms
        // time-out.
        g_saw.slowAnswered = release.Create(kReleaseEvent, Os::EventReset::Manual, false, existed) &&
                             release.Wait(10000) == Os::WaitStatus::Signalled;
        return 7;
    }
    if (message == WM_SETTEXT) {
        g_saw.setText = true;
    }
    if (message == WM_CLOSE) {
        g_saw.closed = true;
    }
    // WM_CLOSE is only noted above; the default handling is what destroys the window and so ends
    // the first process's loop.
    return DefWindowProcW(window, message, wParam, lParam);
}

// The same test run again as the second process: it shares the first's per-user folder (the test
// main gives each process its own) from before its runtime starts.
const char* SecondProcessFolder() {
    return std::getenv("VELMORA_LINK_TEST_RUNTIME");
}

class ProcessLinkTest : public UiTest::WindowTest {
protected:
    void SetUp() override {
        if (SecondProcessFolder()) {
            setenv("XDG_RUNTIME_DIR", SecondProcessFolder(), 1);
        }
        UiTest::WindowTest::SetUp();
    }
    // Returns void because the ASSERT macros leave the function they stand in with a plain return.
    static void PlayTheSecondProcess();
};

TEST_F(ProcessLinkTest, ASecondProcessFindsTheWindowHandsItsProjectOverAndClosesIt) {
    if (SecondProcessFolder()) {
        PlayTheSecondProcess();
        // Without this return the second process would go on to start a third.
        return;
    }
    static bool registered = UiTest::RegisterTestClass(kFirstClass, FirstProcedure, HBRUSH());
    ASSERT_TRUE(registered);
    g_saw = FirstSaw{};
    HWND first = CreateWindowExW(0, kFirstClass, u"First", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                                 HWND(), HMENU(), nullptr, nullptr);
    ASSERT_TRUE(first);
    // GetPropW returns null for a missing property, so the stored value has to be nonzero.
    ASSERT_TRUE(SetPropW(first, kInstanceProperty, reinterpret_cast<HANDLE>(1)));
    ShowWindow(first, SW_MINIMIZE);
    UiTest::PumpAll();

    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(runtime, nullptr);
    // Set just before the start so the child inherits it, and removed before the start is checked,
    // so a failure does not leave this process looking like the second one.
    setenv("VELMORA_LINK_TEST_RUNTIME", runtime, 1);
    Os::ChildProgram second;
    Os::ChildProgramSetup setup;
    setup.program = Os::Utf8ToUtf16(std::filesystem::read_symlink("/proc/self/exe").string());
    // The filter repeats this test's full name; rename the test and this must follow, or the
    // second process runs nothing.
    setup.arguments = {
        u"--gtest_filter=ProcessLinkTest.ASecondProcessFindsTheWindowHandsItsProjectOverAndClosesIt"};
    setup.standardOutput.kind = Os::ChildStream::Kind::Capture;
    setup.standardError.kind = Os::ChildStream::Kind::SameAsOutput;
    int started = second.Start(setup);
    unsetenv("VELMORA_LINK_TEST_RUNTIME");
    ASSERT_EQ(started, 0);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The second process's sends are answered only while this thread dispatches, so waiting for
    // its exit first would stall both. Each pass waits at most 20 ms.
    while (IsWindow(first) && std::chrono::steady_clock::now() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        UiTest::PumpAll();
    }
    ASSERT_TRUE(second.Wait(20000));
    EXPECT_TRUE(second.Succeeded()) << second.CapturedOutput();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(g_saw.path, kProjectPath);
    // Two bytes for each UTF-16 unit and two for the terminator: 31 units make 64 bytes.
    EXPECT_EQ(g_saw.mappingSize, 2 * std::char_traits<char16_t>::length(kProjectPath) + 2);
    EXPECT_FALSE(g_saw.iconicAtHandOver) << "restored before the hand-over";
    EXPECT_FALSE(g_saw.setText) << "WM_SETTEXT does not travel";
    EXPECT_TRUE(g_saw.closed);
    EXPECT_TRUE(g_saw.slowAnswered);
}

void ProcessLinkTest::PlayTheSecondProcess() {
    HWND byClass = FindWindowW(kFirstClass, nullptr);
    ASSERT_TRUE(byClass);
    EXPECT_TRUE(IsWindow(byClass));
    // As a second start walks the top-level windows for the one that carries the property.
    HWND first;
    // Top-level windows are the desktop's children. The class is not looked at here, so the match
    // with byClass shows that both searches reach the same window.
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window;
         window = GetWindow(window, GW_HWNDNEXT)) {
        if (GetPropW(window, kInstanceProperty)) {
            first = window;
            break;
        }
    }
    ASSERT_EQ(first, byClass);
    EXPECT_EQ(GetPropW(first, u"NoSuchProperty"), nullptr);
    EXPECT_TRUE(IsIconic(first));
    ShowWindow(first, SW_RESTORE);
    EXPECT_FALSE(IsIconic(first));
    DWORD process = 0;
    DWORD thread = GetWindowThreadProcessId(first, &process);
    EXPECT_NE(thread, 0u);
    // The first process started this one directly, so it is the parent process.
    EXPECT_EQ(process, static_cast<DWORD>(getppid()));
    EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), thread, TRUE));
    EXPECT_TRUE(SetForegroundWindow(first));
    HWND popup = GetLastActivePopup(first);
    // With no owned popup open, the window itself is returned, and the hand-over goes to it.
    EXPECT_EQ(popup, first);

    std::u16string path = kProjectPath;
    Os::NamedMapping mapping;
    bool existed = true;
    ASSERT_TRUE(mapping.Create(kMappingName, 2 * path.size() + 2, existed));
    EXPECT_FALSE(existed);
    // Zeroing supplies the terminator, since the copy below takes only the path's own units.
    std::memset(mapping.Data(), 0, mapping.Size());
    std::memcpy(mapping.Data(), path.data(), 2 * path.size());
    // SendMessageW returns only after the first process has read the mapping. A posted message
    // would let Close run first and take the name away.
    SendMessageW(popup, kHandOver, reinterpret_cast<WPARAM>(mapping.Data()), 0);
    mapping.Close();
    AttachThreadInput(GetCurrentThreadId(), thread, FALSE);

    // Cleared so that the error read next can only come from this send.
    SetLastError(0);
    EXPECT_EQ(SendMessageW(first, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Taken over")), 0);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(PostMessageW(first, WM_SETTEXT, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // A registered message travels; the send's time-out holds across processes.
    Os::NamedEvent release;
    bool created = false;
    ASSERT_TRUE(release.Create(kReleaseEvent, Os::EventReset::Manual, false, created));
    DWORD_PTR answer = 0;
    EXPECT_EQ(
        SendMessageTimeoutW(first, RegisterWindowMessageW(kSlowMessage), 0, 0, SMTO_NORMAL, 100, &answer), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    // Must come before WM_CLOSE: the first window's thread is still waiting on this event and can
    // take no other message until it is set.
    release.Set();

    SendMessageW(first, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(first));
}

} // namespace
