// The authoring workflow's decisions against a fake client: the burn button's checks, the size
// check, the result codes' messages, and what the listener posts to the control's window.
#include "Workflow.h"

#include "FakeBuildHost.h"
#include "ProgramList.h"

#include "Mfc/AfxWin.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora {
namespace {

void Tick(CProgramList& list, int count) {
    for (int i = 0; i < count; ++i) {
        list.AddItem(u"/rec/" + std::u16string(1, static_cast<char16_t>(u'a' + i)), u"T", {}, {}, u"4", {},
                     1000000000 + i, 1000003600 + i, 1 << 20, 60);
    }
    list.Fill(true);
    for (int page = 0; page * CProgramList::kRows < count; ++page) {
        for (int row = 0; row < CProgramList::kRows; ++row) {
            list.TakeRowCheck(row, true);
        }
        list.PageDown();
    }
    uint64_t size = 0;
    int64_t duration = 0;
    ASSERT_EQ(list.CountSelection(size, duration), count);
}

TEST(WorkflowTest, BurnChecksPerDiscAndSelection) {
    struct Case {
        const char* what;
        int ticked, type, status;
        unsigned text;
        MessageKind kind;
        std::vector<unsigned> buttons;
        bool waitForDisc, checkSize;
    };
    const Case cases[] = {
        {"none ticked", 0, 1, 0, 80, MessageKind::Notice, {kOkText}, false, false},
        {"17 ticked", 17, 1, 0, 203, MessageKind::Notice, {kOkText}, false, false},
        {"16 ticked go on", 16, 1, 0, 0, MessageKind::Notice, {}, false, true},
        {"no disc", 1, 0, 4, 70, MessageKind::WaitingForDisc, {kCancelText}, true, false},
        {"not supported", 1, 9, 3, 71, MessageKind::WaitingForDisc, {kCancelText}, true, false},
        {"written, not rewritable", 1, 1, 2, 72, MessageKind::WaitingForDisc, {kCancelText}, true, false},
        {"appendable rewritable", 1, 3, 1, 73, MessageKind::OverwriteOrAdd, {kOverwriteText, kAddText, kCancelText},
         false, false},
        {"written rewritable", 1, 5, 2, 74, MessageKind::OverwriteConfirm, {kYesText, kNoText}, false, false},
        {"blank", 1, 1, 0, 0, MessageKind::Notice, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeBuildHost client;
        client.type = c.type;
        client.status = c.status;
        CProgramList list;
        Tick(list, c.ticked);
        const FlowStep step = BurnChecks(client, 2, list);
        EXPECT_EQ(client.selected, 2);
        EXPECT_EQ(step.message.text, c.text);
        EXPECT_EQ(step.message.kind, c.kind);
        EXPECT_EQ(step.message.buttons, c.buttons);
        EXPECT_EQ(step.waitForDisc, c.waitForDisc);
        EXPECT_EQ(step.checkSize, c.checkSize);
        if (c.text == 203) {
            EXPECT_TRUE(step.message.formatted);
            EXPECT_EQ(step.message.argument, 16);
        }
    }
}

TEST(WorkflowTest, SizeCheckAgainstTheFreeSpace) {
    struct Case {
        const char* what;
        int status;
        int64_t used, estimate;
        int fits;
        bool start;
        unsigned text;
    };
    const Case cases[] = {
        {"estimate equal to the free space", 1, 700000000, 4000000000, 0, true, 0},
        {"one byte more, cannot fit", 1, 700000000, 4000000001, 0, false, 77},
        {"one byte more, lower quality fits", 1, 700000000, 4000000001, 1, false, 75},
        {"a written disc to overwrite counts nothing used", 2, 4000000000, 4700000000, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeBuildHost client;
        client.type = 3;
        client.status = c.status;
        client.used = c.used;
        client.estimate = c.estimate;
        client.fits = c.fits;
        int written = 0;
        const FlowStep step = CheckSize(client, 0, u"/job/rlqdata.xml", [&] { ++written; });
        EXPECT_EQ(written, 1);
        EXPECT_EQ(step.startAuthoring, c.start);
        EXPECT_EQ(step.message.text, c.text);
    }
}

TEST(WorkflowTest, ResultCodesToMessages) {
    struct Case {
        int code;
        FailureContext context;
        bool onProgress;
        unsigned text;
        bool formatted;
        bool button;
    };
    const Case cases[] = {
        {263, FailureContext::Start, false, 79, false, false},   // the start's result: fatal
        {267, FailureContext::Writing, true, 0, false, false},   // ignored on the Progress screen
        {267, FailureContext::General, false, 200, true, true},
        {300, FailureContext::Writing, true, 201, true, true},
        {272, FailureContext::General, false, 204, false, true},
        {272, FailureContext::StartUp, false, 200, true, false},
        {512, FailureContext::General, false, 202, false, true},
        {0, FailureContext::General, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const FlowMessage message = FailureMessage(c.code, c.context, c.onProgress);
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.formatted, c.formatted);
        if (c.formatted) {
            EXPECT_EQ(message.argument, c.code);
        }
        if (c.text != 0) {
            EXPECT_EQ(message.buttons.size(), c.button ? 1u : 0u);
        }
    }
}

class FlowApp : public CWinApp {
public:
    FlowApp() : CWinApp(u"Reelcraftui Flow Test") {}
};

TEST(WorkflowTest, ListenerPostsToTheWindow) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    FlowApp app;
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), u"host", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
    const HWND window = host.m_hWnd;
    CBuildHostListener listener(window);
    auto next = [&](MSG& msg) { return PeekMessageW(&msg, window, 0, 0, PM_REMOVE) != FALSE; };
    MSG msg{};
    // Before ready a completion only marks readiness, once.
    listener.OnCompleted();
    EXPECT_FALSE(next(msg));
    EXPECT_TRUE(listener.TakeReadySignal());
    EXPECT_FALSE(listener.TakeReadySignal());
    listener.SetReady(true);
    listener.OnFailed(256);
    EXPECT_FALSE(next(msg)); // 256 never reaches the window
    listener.OnFailed(267);
    listener.OnWritingProgress(40, 12);
    listener.OnCompleted();
    listener.OnRecordingFinished();
    ASSERT_TRUE(next(msg));
    EXPECT_EQ(msg.message, AuthoringFailedMessage());
    EXPECT_EQ(msg.wParam, 267u);
    ASSERT_TRUE(next(msg));
    EXPECT_EQ(msg.message, WritingProgressMessage());
    EXPECT_EQ(msg.wParam, 40u);
    EXPECT_EQ(msg.lParam, 12);
    ASSERT_TRUE(next(msg));
    EXPECT_EQ(msg.message, AuthoringCompletedMessage());
    EXPECT_FALSE(next(msg));
    host.DestroyWindow();
}

} // namespace
} // namespace Velmora
