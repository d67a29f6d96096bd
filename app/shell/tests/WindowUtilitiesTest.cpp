// The window utilities: the default fonts, hooks shared by one window and their removal, the edit
// hook's length rules, the message window, and the colour swatches' picture.
#include "ReelcraftShell/ScenePanel.h"
#include "ReelcraftShell/WindowUtilities.h"

#include "ShellControlsTesting.h"

#include <string>
#include <vector>

namespace Velmora {
namespace {

using ShellTesting::ControlsPanel;
using ShellTesting::ControlsTest;

constexpr UINT kProbe = WM_USER + 77;

std::vector<std::string>* g_hookLog = nullptr;
WNDPROC g_ownProcSeen = nullptr;

// The window's own procedure: writes down the probe and what its procedure is at WM_NCDESTROY.
LRESULT HookTestOwnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kProbe && g_hookLog) {
        g_hookLog->push_back("own");
        return 1;
    }
    if (message == WM_NCDESTROY) {
        g_ownProcSeen = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
        if (g_hookLog) {
            g_hookLog->push_back("own ncdestroy");
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class NamedHook : public CSubclassWnd {
public:
    explicit NamedHook(std::string name) : m_name(std::move(name)) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kProbe || message == WM_NCDESTROY) {
            g_hookLog->push_back(m_name + (message == WM_NCDESTROY ? " ncdestroy" : ""));
        }
        // The newer hook passes on through Default, the older through the base.
        return m_name == "newer" ? Default() : CSubclassWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::string m_name;
};

class WindowUtilitiesTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        WNDCLASSW type{};
        type.lpfnWndProc = &HookTestOwnProc;
        type.lpszClassName = u"HookTestWindow";
        RegisterClassW(&type);
        g_hookLog = &m_log;
    }
    void TearDown() override {
        g_hookLog = nullptr;
        ControlsTest::TearDown();
    }
    HWND MakeWindow() {
        return CreateWindowExW(0, u"HookTestWindow", u"", WS_POPUP, 0, 0, 100, 100, HWND{}, HMENU{}, nullptr,
                               nullptr);
    }
    std::vector<std::string> Probe(HWND window) {
        m_log.clear();
        EXPECT_EQ(SendMessageW(window, kProbe, 0, 0), 1);
        return m_log;
    }
    std::vector<std::string> m_log;
};

using Log = std::vector<std::string>;

TEST_F(WindowUtilitiesTest, DefaultFontsAreTahomaAtTheirSizesAndWeights) {
    ATDefaultFont* fonts = ATDefaultFont::GetInstance();
    ASSERT_EQ(fonts, ATDefaultFont::GetInstance());
    EXPECT_EQ(fonts->GetFaceName(), CString(u"Tahoma"));
    struct Case {
        CFont* font;
        int height, weight, underline, quality;
    };
    const Case cases[] = {
        {fonts->GetNormalFont(), -12, 400, 0, 0},
        {fonts->GetSemiboldFont(), -12, 600, 0, 0},
        {fonts->GetUnderlineFont(), -12, 400, 1, 0},
        {fonts->GetSmallFont(), -11, 400, 0, 4}, // antialiased
    };
    for (const Case& each : cases) {
        LOGFONTW record{};
        ASSERT_TRUE(each.font->GetLogFont(&record));
        EXPECT_EQ(record.lfHeight, each.height);
        EXPECT_EQ(record.lfWeight, each.weight);
        EXPECT_EQ(record.lfUnderline, each.underline);
        EXPECT_EQ(record.lfQuality, each.quality);
        EXPECT_EQ(record.lfItalic, 0);
        EXPECT_EQ(record.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(record.lfClipPrecision, 0x10); // CLIP_LH_ANGLES
        EXPECT_EQ(std::u16string(record.lfFaceName), u"Tahoma");
    }
}

TEST_F(WindowUtilitiesTest, HooksOnOneWindowPassMessagesNewestFirstAndComeOffInAnyOrder) {
    const HWND window = MakeWindow();
    ASSERT_TRUE(IsWindow(window));
    const auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    NamedHook older("older"), newer("newer");
    ASSERT_TRUE(older.HookWindow(window));
    ASSERT_TRUE(newer.HookWindow(window));
    EXPECT_EQ(Probe(window), (Log{"newer", "older", "own"}));
    // Removing the older keeps the newer; removing both gives the window its procedure back.
    older.HookWindow(HWND{});
    EXPECT_FALSE(older.IsHooked());
    EXPECT_EQ(Probe(window), (Log{"newer", "own"}));
    newer.HookWindow(HWND{});
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)), own);
    EXPECT_EQ(Probe(window), (Log{"own"}));
    // The newest removed first hands the window to the one before it.
    older.HookWindow(window);
    newer.HookWindow(window);
    newer.HookWindow(HWND{});
    EXPECT_EQ(Probe(window), (Log{"older", "own"}));
    older.HookWindow(HWND{});
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)), own);

    // The hooked window's corner in screen coordinates is (0, 0) for the hook.
    older.HookWindow(window);
    SetWindowPos(window, HWND{}, 30, 50, 100, 100, SWP_NOZORDER);
    POINT point{35, 60};
    EXPECT_TRUE(older.ScreenToWindowPoint(&point));
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 10);
    RECT rect{30, 50, 40, 70};
    EXPECT_TRUE(older.ScreenToWindowRect(&rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 20);

    // Destroying the window takes every hook off before its own procedure sees WM_NCDESTROY.
    newer.HookWindow(window);
    m_log.clear();
    g_ownProcSeen = nullptr;
    DestroyWindow(window);
    EXPECT_EQ(m_log, (Log{"own ncdestroy"}));
    EXPECT_EQ(g_ownProcSeen, own);
    EXPECT_FALSE(older.IsHooked());
    EXPECT_FALSE(newer.IsHooked());
    EXPECT_FALSE(older.ScreenToWindowPoint(&point));
}

TEST_F(WindowUtilitiesTest, TheEditHookKeepsTheTextWithinTenThousandCharacters) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(200, 100));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
                            CRect(10, 10, 190, 90), &panel, 1001));
    edit.SendMessage(EM_LIMITTEXT, 30000);
    EditIMEHook hook;
    ASSERT_TRUE(hook.HookWindow(&edit));
    EXPECT_TRUE(hook.IsKindOf(RUNTIME_CLASS(CSubclassWnd)));
    EXPECT_STREQ(hook.GetRuntimeClass()->m_lpszClassName, "EditIMEHook");
    auto type = [&edit](char16_t unit) { edit.SendMessage(WM_CHAR, unit, 1); };
    auto fill = [&edit](int length) {
        edit.SetWindowText(std::u16string(static_cast<size_t>(length), u'x').c_str());
        edit.SendMessage(EM_SETSEL, static_cast<WPARAM>(length), length);
    };

    fill(9998);
    type(u'\r'); // room for the line break
    EXPECT_EQ(edit.GetWindowTextLength(), 10000);

    fill(9999);
    type(u'\r');
    type(0xD83D); // a character of two units, refused as a whole
    type(0xDE00);
    EXPECT_EQ(edit.GetWindowTextLength(), 9999);
    type(u'a');
    EXPECT_EQ(edit.GetWindowTextLength(), 10000);
    type(u'b');
    type(u'\r');
    EXPECT_EQ(edit.GetWindowTextLength(), 10000);
    type(8); // backspace
    EXPECT_EQ(edit.GetWindowTextLength(), 9999);

    fill(20);
    type(0xD83D);
    type(0xDE00);
    EXPECT_EQ(edit.GetWindowTextLength(), 22);
    // Without an input method, activation passes through to the edit.
    edit.SendMessage(EditIMEHook::kImeSetContext, 0, 0);
    edit.SendMessage(EditIMEHook::kImeSetContext, 1, 0);
    edit.SendMessage(EditIMEHook::kImeStartComposition, 0, 0);
    type(u'z');
    EXPECT_EQ(edit.GetWindowTextLength(), 23);
    panel.DestroyWindow();
    EXPECT_FALSE(hook.IsHooked());
}

TEST_F(WindowUtilitiesTest, APagesMessageWindowIsMessageOnly) {
    MsgWnd window;
    ASSERT_TRUE(window.CreateMessageWindow());
    CString name;
    window.GetWindowText(name);
    EXPECT_EQ(name, CString(u"MsgWnd"));
    EXPECT_EQ(window.GetDlgCtrlID(), 0xFFFF);
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, HWND{}, nullptr, u"MsgWnd"), window.m_hWnd);
    EXPECT_EQ(FindWindowExW(HWND{}, HWND{}, nullptr, u"MsgWnd"), HWND{}); // no top-level window
    window.DestroyWindow();
}

TEST_F(WindowUtilitiesTest, SwatchesShowTheirColourOrAWhiteFieldCrossedInRed) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(240, 120));
    ColorBtnPainter coloured, empty, small;
    coloured.m_color = RGB(40, 120, 200);
    coloured.m_hasColor = true;
    small.m_color = RGB(230, 160, 20);
    small.m_hasColor = true;
    TolvaneButton first, second, third;
    ASSERT_TRUE(first.Create(u"ignored", WS_CHILD | WS_VISIBLE, CRect(20, 20, 80, 60), &panel, 1001));
    ASSERT_TRUE(second.Create(u"", WS_CHILD | WS_VISIBLE, CRect(100, 20, 160, 60), &panel, 1002));
    ASSERT_TRUE(
        third.Create(u"", WS_CHILD | WS_VISIBLE | WS_DISABLED, CRect(180, 20, 204, 44), &panel, 1003));
    first.SetPainter(&coloured);
    second.SetPainter(&empty);
    third.SetPainter(&small);
    second.SetFocus(); // draws no focus mark
    ATDefaultFont* fonts = ATDefaultFont::GetInstance();
    Compare(panel.m_hWnd, "color_swatches");
    // The colour 2 pixels inside the edge; without one, white with the red line from the top right.
    EXPECT_EQ(ShellTesting::PixelOf(first.m_hWnd, 2, 2), RGB(40, 120, 200));
    EXPECT_EQ(ShellTesting::PixelOf(first.m_hWnd, 57, 37), RGB(40, 120, 200));
    EXPECT_EQ(ShellTesting::PixelOf(second.m_hWnd, 58, 1), RGB(255, 0, 0));
    EXPECT_EQ(ShellTesting::PixelOf(second.m_hWnd, 50, 30), RGB(255, 255, 255));
    EXPECT_EQ(ShellTesting::PixelOf(second.m_hWnd, 10, 10), RGB(255, 255, 255));
    EXPECT_EQ(ShellTesting::PixelOf(third.m_hWnd, 12, 12), RGB(230, 160, 20)); // disabled: the same swatch
    // The fonts' lines under the swatches.
    CStatic normal, semibold, underline, smallText;
    const struct {
        CStatic* control;
        CFont* font;
        const char16_t* text;
        int top;
    } lines[] = {{&normal, fonts->GetNormalFont(), u"Normal 9 pt", 66},
                 {&semibold, fonts->GetSemiboldFont(), u"Semibold 9 pt", 80},
                 {&underline, fonts->GetUnderlineFont(), u"Underlined 9 pt", 94},
                 {&smallText, fonts->GetSmallFont(), u"Small 8 pt", 66}};
    for (const auto& line : lines) {
        const int left = line.control == &smallText ? 130 : 20;
        ASSERT_TRUE(line.control->Create(line.text, WS_CHILD | WS_VISIBLE,
                                         CRect(left, line.top, left + 110, line.top + 14), &panel, 0xFFFF));
        line.control->SetFont(*line.font, FALSE);
    }
    Compare(panel.m_hWnd, "default_fonts");
    panel.DestroyWindow();
}

} // namespace
} // namespace Velmora
