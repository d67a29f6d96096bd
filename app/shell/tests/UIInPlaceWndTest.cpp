// The in-place text editor over a canvas window: its windows and styles, the frame's size and place,
// growing while typing, the codes the owner hears, the hint of a multi-line edit, Shift+Enter, and
// the mouse watch through a registry of the test's own (the pages' stands in the program).
#include "ReelcraftShell/UIInPlaceWnd.h"
#include "ReelcraftShell/UIMouseHookRegistry.h"

#include "ShellControlsTesting.h"

#include "UiRuntime/Hooks.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {
namespace {

using ShellTesting::ControlsPanel;

// The registry as the pages keep it: one WH_MOUSE hook of the thread, the clients in order.
struct TestMouseRegistry {
    // Static because the hook and the registry's functions are plain function pointers with no
    // object behind them. The list therefore outlives a single test, and every client has to be
    // removed again by whoever added it.
    static inline std::vector<std::pair<void*, UIMouseHookRegistry::Callback>> clients;
    static inline HHOOK hook{};
    // Offers the mouse message to the clients in the order they were added. The first non-zero
    // answer ends the round, and returning 1 from a WH_MOUSE hook keeps the message from its
    // window.
    static LRESULT Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION) {
            // Walks a copy, because a callback may end its edit and so call Remove, which erases
            // from the list and would invalidate the iterators of a loop over the list itself.
            for (const auto& [client, callback] : std::vector(clients)) {
                if (callback(client, wParam, lParam) != 0) {
                    return 1;
                }
            }
        }
        return CallNextHookEx(hook, code, wParam, lParam);
    }
    // The first client installs the hook and later ones share it. Adding a client again keeps its
    // first callback, so one click is not reported to it twice. The result tells whether the hook
    // is in place.
    static bool Add(void* client, UIMouseHookRegistry::Callback callback) {
        if (!hook) {
            // Limited to the current thread, with a procedure in the program itself, so no module
            // handle is needed.
            hook = SetWindowsHookExW(WH_MOUSE, &Hook, HINSTANCE{}, GetCurrentThreadId());
        }
        if (std::none_of(clients.begin(), clients.end(),
                         [&](const auto& entry) { return entry.first == client; })) {
            clients.emplace_back(client, callback);
        }
        return static_cast<bool>(hook);
    }
    // The hook goes with the last client, and clearing the handle lets the next Add install a new
    // one. Removing an unknown client leaves the list as it is.
    static void Remove(void* client) {
        std::erase_if(clients, [&](const auto& entry) { return entry.first == client; });
        if (clients.empty() && hook) {
            UnhookWindowsHookEx(hook);
            hook = HHOOK{};
        }
    }
};

// What the owner hears: each code, with the text read from the edit window then.
struct Heard {
    // Runs in step with texts: entry i of both belongs to the same call. The tests below hear 0
    // for a changed text, 1 for a commit and 2 for a cancel.
    std::vector<int> codes;
    std::vector<std::u16string> texts;
    static void Callback(void* data, HWND edit, int code) {
        // The data pointer is the Heard that the test passed to BeginEdit, so it must live as long
        // as the edit can report.
        auto* self = static_cast<Heard*>(data);
        self->codes.push_back(code);
        // Room for 255 characters and the terminator; GetWindowTextW cuts a longer text.
        char16_t text[256] = {};
        GetWindowTextW(edit, text, 256);
        self->texts.emplace_back(text);
    }
};

// A canvas that counts the clicks it gets.
class Canvas : public CWnd {
public:
    int clicks = 0;
    BOOL Make(CWnd* parent, const CRect& place) {
        // The class is registered without a background brush, so the erasing is left to WindowProc
        // below.
        return Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, place, parent, 0x200);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LBUTTONDOWN) {
            // Counted and then passed on, so the canvas still treats the click in the usual way.
            ++clicks;
        }
        if (message == WM_ERASEBKGND) {
            CRect client;
            GetClientRect(&client);
            // For WM_ERASEBKGND the wParam carries the device context to paint into.
            CDC::FromHandle(HDC(static_cast<uint32_t>(wParam)))->FillSolidRect(&client, RGB(245, 245, 240));
            // Non-zero says that the background is done.
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Nests a canvas of 400 x 200 in a panel; the tests create their editors on the canvas, so 400 is
// the width behind the expected positions and limits. The registry is set before any editor can
// begin an edit.
class InPlaceTest : public ShellTesting::ReelcraftResControlsTest {
protected:
    void SetUp() override {
        ReelcraftResControlsTest::SetUp();
        // The resource handle is shared by the whole program, so the old one is kept for TearDown
        // to put back.
        m_previous = AfxGetResourceHandle();
        AfxSetResourceHandle(m_module);
        const UIMouseHookRegistry registry{&TestMouseRegistry::Add, &TestMouseRegistry::Remove};
        UISetMouseHookRegistry(&registry);
        ASSERT_TRUE(m_panel.Open(440, 260));
        ASSERT_TRUE(m_canvas.Make(&m_panel, CRect(20, 20, 420, 220))); // 400 x 200
    }
    void TearDown() override {
        // Undoes SetUp backwards: the windows go while the mouse registry and the resources are
        // still set.
        m_panel.DestroyWindow();
        UISetMouseHookRegistry(nullptr);
        AfxSetResourceHandle(m_previous);
        ReelcraftResControlsTest::TearDown();
    }
    // The frame's rectangle in the canvas.
    CRect FrameRect(UIInPlaceWnd& editor) {
        CRect rect;
        // Turned from screen into canvas coordinates, the ones in which the tests give BeginEdit
        // its rectangle.
        editor.GetFrame().GetWindowRect(&rect);
        m_canvas.ScreenToClient(&rect);
        return rect;
    }
    // The frame's size for a text by the edit's font, as a person measures it.
    CSize Expected(UIInPlaceWnd& editor, const std::u16string& text) {
        CClientDC dc(&editor);
        // A new device context starts with the system font, so the edit's own font must be
        // selected before measuring, and the old one put back before the context goes.
        const HGDIOBJ old = dc.SelectObject(HGDIOBJ(editor.GetFont()));
        const CSize line = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
        const CSize spaces = dc.GetTextExtent(u"  ", 2);
        dc.SelectObject(old);
        // A text 70 wide and 16 high with a dialog frame of 3 gives 70 + 2 + 6 = 78 by 16 + 1 + 6
        // = 23. An empty text measures nothing, so the two spaces decide and the frame is as wide
        // as they are, plus its borders.
        return CSize(std::max(line.cx, spaces.cx - 2) + 2 + 2 * GetSystemMetrics(SM_CXDLGFRAME),
                     std::max(line.cy, spaces.cy) + 1 + 2 * GetSystemMetrics(SM_CYDLGFRAME));
    }

    HINSTANCE m_previous{};
    ControlsPanel m_panel;
    Canvas m_canvas;
};

TEST_F(InPlaceTest, TheFrameHoldsTheEditWithTheirStylesAndTheLimit) {
    for (const BOOL multiLine : {FALSE, TRUE}) {
        UIInPlaceWnd editor;
        ASSERT_TRUE(editor.Create(&m_canvas, multiLine));
        CString title;
        editor.GetFrame().GetWindowText(title);
        EXPECT_EQ(std::u16string(title), u"UIInPlaceFrame");
        EXPECT_EQ(editor.GetFrame().GetParent(), &m_canvas);
        EXPECT_EQ(editor.GetParent(), &editor.GetFrame());
        // WS_VISIBLE is in the mask but not in the expected value: the frame is created hidden and
        // waits for BeginEdit.
        EXPECT_EQ(editor.GetFrame().GetStyle() & (WS_CHILD | WS_CLIPCHILDREN | WS_DLGFRAME | WS_VISIBLE),
                  WS_CHILD | WS_CLIPCHILDREN | WS_DLGFRAME);
        const DWORD editStyles = ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;
        EXPECT_EQ(editor.GetStyle() & (editStyles | ES_MULTILINE),
                  editStyles | (multiLine ? ES_MULTILINE : 0));
        EXPECT_EQ(editor.GetLimitText(), 10000u);
        EXPECT_FALSE(editor.IsEditing());
        // Holds for the multi-line editor too, whose hint is not made until an edit begins.
        EXPECT_EQ(editor.GetHint(), nullptr);
    }
    // The 10001st character is refused.
    UIInPlaceWnd editor;
    ASSERT_TRUE(editor.Create(&m_canvas, FALSE));
    // Fills the edit exactly to its limit; the callback may be null when nobody wants to listen.
    editor.BeginEdit(CRect(0, 0, 10, 10), std::u16string(10000, u'a').c_str(), nullptr, nullptr);
    // BeginEdit selects the whole text, and a typed character would replace it. With the caret at
    // the end the character has to be added, which the limit forbids.
    editor.SetSel(10000, 10000);
    editor.SendMessage(WM_CHAR, u'b');
    EXPECT_EQ(editor.GetWindowTextLength(), 10000);
}

TEST_F(InPlaceTest, TheFrameFitsTheTextStaysInsideAndGrowsWhileTyping) {
    UIInPlaceWnd editor;
    ASSERT_TRUE(editor.Create(&m_canvas, FALSE));
    Heard heard;
    // The 10 x 10 rectangle is too small for the text, so the frame keeps its top left corner and
    // takes the size the text needs.
    editor.BeginEdit(CRect(30, 40, 40, 50), u"Summer trip", &Heard::Callback, &heard);
    const CSize size = Expected(editor, u"Summer trip");
    EXPECT_EQ(FrameRect(editor), CRect(CPoint(30, 40), size));
    EXPECT_TRUE(editor.GetFrame().IsWindowVisible());
    CRect edit;
    editor.GetWindowRect(&edit);
    // The edit fills the inside of the frame: the frame's size less its border on both sides.
    EXPECT_EQ(edit.Size(), CSize(size.cx - 2 * GetSystemMetrics(SM_CXDLGFRAME),
                                 size.cy - 2 * GetSystemMetrics(SM_CYDLGFRAME)));
    int start = -1;
    int end = -1;
    editor.GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 11));
    EXPECT_EQ(CWnd::GetFocus(), &editor);
    EXPECT_TRUE(heard.codes.empty()) << "setting the text reports no change";

    // A rectangle larger than the text keeps its size; near the right edge the frame moves left.
    editor.BeginEdit(CRect(-5, 10, 195, 60), u"Summer trip", &Heard::Callback, &heard);
    // The asked rectangle is 200 x 50. Its left edge moves from -5 to 0 and the width stays, so
    // the right edge goes from 195 to 200.
    EXPECT_EQ(FrameRect(editor), CRect(0, 10, 200, 60));
    editor.BeginEdit(CRect(390, 150, 400, 160), u"Summer trip", &Heard::Callback, &heard);
    // The right edge stops at the canvas's 400: a frame 80 wide would start at 320 instead of 390.
    // The top stays where it was asked for.
    EXPECT_EQ(FrameRect(editor), CRect(CPoint(400 - size.cx, 150), size));
    // At most 85 % of the canvas wide.
    const std::u16string wide(200, u'W');
    editor.BeginEdit(CRect(0, 0, 10, 10), wide.c_str(), &Heard::Callback, &heard);
    // 85 % of the canvas's 400 pixels is 340.
    EXPECT_EQ(FrameRect(editor).Width(), 340);

    // Typing widens the frame and reports each change; deleting does not shrink it.
    editor.BeginEdit(CRect(30, 40, 40, 50), u"Summer trip", &Heard::Callback, &heard);
    // Drops the selection of the whole text, so that typing appends.
    editor.SetSel(11, 11);
    UiScript script(m_session);
    script.Text(u" to the sea")
        .Call([&] {
            // " to the sea" has 11 characters and each reports one 0. No other code is in the
            // list, so the repeated BeginEdit calls above reported nothing either, although an
            // edit was running.
            EXPECT_EQ(heard.codes, std::vector<int>(11, 0));
            EXPECT_EQ(heard.texts.back(), u"Summer trip to the sea");
            EXPECT_EQ(FrameRect(editor), CRect(CPoint(30, 40), Expected(editor, u"Summer trip to the sea")));
        })
        .Key(VK_BACK)
        .Key(VK_BACK)
        .Key(VK_BACK)
        .Run();
    // Three times Backspace removes "sea" and leaves the space before it.
    EXPECT_EQ(heard.texts.back(), u"Summer trip to the ");
    EXPECT_EQ(FrameRect(editor), CRect(CPoint(30, 40), Expected(editor, u"Summer trip to the sea")));
}

TEST_F(InPlaceTest, EnterCommitsEscapeCancelsAndTheFocusGoesBack) {
    UIInPlaceWnd editor;
    ASSERT_TRUE(editor.Create(&m_canvas, FALSE));
    Heard heard;
    UiScript script(m_session);
    // The edit begins inside the script, so the keys that follow go to the edit that has just
    // taken the focus.
    script.Call([&] { editor.BeginEdit(CRect(30, 40, 40, 50), u"Summer", &Heard::Callback, &heard); })
        .Key(VK_END)
        .Text(u"!")
        .Key(VK_RETURN)
        .Call([&] {
            // One 0 for the "!" and a single 1 for Enter. The focus then moves to the canvas, and
            // losing the focus commits as well, so this also shows that one edit is not committed
            // twice.
            EXPECT_EQ(heard.codes, (std::vector<int>{0, 1}));
            EXPECT_EQ(heard.texts.back(), u"Summer!");
            EXPECT_FALSE(editor.IsEditing());
            EXPECT_FALSE(editor.GetFrame().IsWindowVisible());
            EXPECT_EQ(CWnd::GetFocus(), &m_canvas);
            // Emptied so that the second edit's codes stand alone.
            heard.codes.clear();
            editor.BeginEdit(CRect(30, 40, 40, 50), u"Summer", &Heard::Callback, &heard);
        })
        // Shift+Enter changes nothing in a single-line edit.
        .KeyDown(VK_SHIFT)
        .Key(VK_RETURN)
        .KeyUp(VK_SHIFT)
        .Call([&] {
            EXPECT_TRUE(heard.codes.empty());
            EXPECT_TRUE(editor.IsEditing());
        })
        .Key(VK_ESCAPE)
        .Run();
    // The cancel is the only report: the focus leaving the edit afterwards adds no commit.
    EXPECT_EQ(heard.codes, (std::vector<int>{2}));
    EXPECT_EQ(heard.texts.back(), u"Summer");
    EXPECT_EQ(CWnd::GetFocus(), &m_canvas);
    EXPECT_FALSE(editor.GetFrame().IsWindowVisible());
    // Outside an edit, commit and cancel do nothing.
    editor.EndEdit();
    editor.CancelEdit();
    EXPECT_EQ(heard.codes.size(), 1u);
    // Losing the focus commits.
    editor.BeginEdit(CRect(30, 40, 40, 50), u"Summer", &Heard::Callback, &heard);
    m_canvas.SetFocus();
    // Nothing was typed, and still the commit is reported.
    EXPECT_EQ(heard.codes, (std::vector<int>{2, 1}));
}

TEST_F(InPlaceTest, AClickElsewhereCommitsAndDoesNothingElse) {
    UIInPlaceWnd editor;
    ASSERT_TRUE(editor.Create(&m_canvas, FALSE));
    Heard heard;
    UiScript script(m_session);
    script.Call([&] { editor.BeginEdit(CRect(30, 40, 40, 50), u"Summer", &Heard::Callback, &heard); })
        .Click(editor.m_hWnd, 3, 3) // inside the edit: the edit's own
        .Call([&] {
            EXPECT_TRUE(editor.IsEditing());
            // The editor registers for the mouse once an edit has begun.
            EXPECT_EQ(TestMouseRegistry::clients.size(), 1u);
        })
        .Click(m_canvas.m_hWnd, 300, 150)
        .Run();
    // No 0 comes first, because the text was not changed.
    EXPECT_EQ(heard.codes, (std::vector<int>{1}));
    EXPECT_EQ(m_canvas.clicks, 0) << "the click is swallowed";
    EXPECT_FALSE(editor.IsEditing());
    EXPECT_TRUE(TestMouseRegistry::clients.empty()) << "the watch ends with the edit";
    // Without an edit the canvas gets its clicks again.
    script.Click(m_canvas.m_hWnd, 300, 150).Run();
    EXPECT_EQ(m_canvas.clicks, 1);
}

TEST_F(InPlaceTest, AMultiLineEditShowsItsHintAboveAndBreaksLinesWithShiftEnter) {
    UIInPlaceWnd editor;
    // Must come before CreateEditor, because an edit control cannot take on ES_MULTILINE once it
    // exists.
    editor.SetMultiLine(TRUE);
    ASSERT_TRUE(editor.CreateEditor(&m_canvas));
    EXPECT_TRUE(editor.GetStyle() & ES_MULTILINE);
    Font(editor);
    Heard heard;
    UiScript script(m_session);
    script.Call([&] { editor.BeginEdit(CRect(60, 90, 70, 100), u"Summer trip", &Heard::Callback, &heard); })
        .Call([&] {
            UIPopupWnd* hint = editor.GetHint();
            ASSERT_NE(hint, nullptr);
            EXPECT_TRUE(hint->IsWindowVisible());
            CString text;
            hint->GetWindowText(text);
            EXPECT_EQ(std::u16string(text), u"Shift+Enter starts a new line");
            CRect frame;
            editor.GetFrame().GetWindowRect(&frame);
            CRect place;
            hint->GetWindowRect(&place);
            // Both places are in screen coordinates: a frame whose top is at 110 has its hint at
            // 96, with the left edges in line.
            EXPECT_EQ(place.TopLeft(), CPoint(frame.left, frame.top - 14));
            // Not a child window, so the canvas does not clip it. It must not take the focus
            // either, since losing the focus would commit the edit.
            EXPECT_EQ(hint->GetStyle() & WS_CHILD, 0u);
            EXPECT_EQ(CWnd::GetFocus(), &editor);
            // The hint's edge and inside in the tooltip's colours.
            EXPECT_EQ(ShellTesting::PixelOf(hint->m_hWnd, 0, 0), hint->GetTextColour());
            EXPECT_EQ(ShellTesting::PixelOf(hint->m_hWnd, 1, 1), hint->GetBackColour());
            // The hint is a window of its own above the canvas: the screen shows both.
            RedrawWindow(m_panel.m_hWnd, nullptr, HRGN{},
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            // The hint is not a child of the panel, so redrawing the panel and its children does
            // not reach it.
            hint->UpdateWindow();
            m_session.CompareSnapshot(HWND{}, VELMORA_SHELL_SNAPSHOTS, "in_place_editor_hint");
        })
        .Key(VK_END)
        .KeyDown(VK_SHIFT)
        .Key(VK_RETURN)
        .KeyUp(VK_SHIFT)
        .Text(u"by the sea")
        .Call([&] {
            EXPECT_TRUE(editor.IsEditing());
            EXPECT_EQ(editor.SendMessage(EM_GETLINECOUNT), 2);
            CRect frame = FrameRect(editor);
            // Expected measures a single line, so the frame has to be higher than that.
            EXPECT_GT(frame.Height(), Expected(editor, u"Summer trip").cy) << "a second line makes it higher";
        })
        .Key(VK_RETURN)
        .Run();
    // Guards the back() calls below, which need at least one entry.
    ASSERT_FALSE(heard.codes.empty());
    // Just the last code is checked, as each change of the text before it added a 0.
    EXPECT_EQ(heard.codes.back(), 1);
    EXPECT_EQ(heard.texts.back(), u"Summer trip\r\nby the sea");
    // The hint still exists after the commit and is merely hidden.
    EXPECT_FALSE(editor.GetHint()->IsWindowVisible()) << "the hint goes with the frame";
}

} // namespace
} // namespace Velmora
