// A tour of the shell's owner-drawn controls in one window of the Tolvane look: a white header band
// with navigation buttons (the current page's marked), colour swatches and a group box with only its
// top line, the bullet and the striped list boxes in their edges, a list control with check boxes,
// an edit held to 10000 characters, and the segmented progress bar with its shade, band and marks.
// Holding "Hold to step" moves the bar on, faster the further above the button the pointer goes.
//
//   shell_controls_tour                  shows the window on SDL2 (with a display) until it closes
//   shell_controls_tour --snapshot FILE  draws it headless and writes FILE (PNG)
//
// scripts/ui-screenshot.sh runs it under Xvfb and keeps the last frame.
#include "ReelcraftShell/NaviButtonPainter.h"
#include "ReelcraftShell/TolvaneLists.h"
#include "ReelcraftShell/TolvanePainters.h"
#include "ReelcraftShell/WindowUtilities.h"

#include "Kvq/Kvq.h"
#include "Mfc/AfxWin.h"
#include "TBaseU/TResource.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include "UiTourStart.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace Velmora;

namespace {

// Builds one top-level window whose child controls and painters are all members of the window
// object, then either runs a message loop on it or paints it once and saves the picture. main
// starts the UI runtime, loads the resource module and puts it in force, and only then has Make
// create the window and its controls. From there WindowProc draws the background, keeps the
// progress bar moving and ends the program. Teardown runs in the opposite order: window,
// resources, application object, runtime.
constexpr int kTourWidth = 560;
constexpr int kTourHeight = 420;
constexpr UINT kCloseId = 2001;
constexpr UINT kStepId = 2002;
constexpr UINT_PTR kAnimationTimer = 1;

class TourApp : public CWinApp {
public:
    TourApp() : CWinApp(u"Shell controls tour") {}
};

// The tour's window: the banded background, the controls, and what their messages do.
class TourWindow : public CWnd {
public:
    // Framed is the interactive form; the snapshot uses a bare popup, so the picture has no
    // caption or sizing border.
    bool Make(bool framed) {
        const DWORD style = framed ? WS_OVERLAPPEDWINDOW | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
        RECT frame{0, 0, kTourWidth, kTourHeight};
        // Grows the rectangle so that the client area, not the outer window, is 560 by 420. The
        // left and top edges can turn negative here, which is why the size passed on is a
        // difference of edges.
        AdjustWindowRectEx(&frame, style, FALSE, 0);
        if (!CreateEx(0, AfxRegisterWndClass(0), u"Reelcraft shell controls", style, 60, 40,
                      frame.right - frame.left, frame.bottom - frame.top, HWND(), HMENU())) {
            return false;
        }
        m_bands.SetStyle(40);
        const HFONT font = HFONT(*ATDefaultFont::GetInstance()->GetNormalFont());
        // The font and painter are set on an existing control, so creation comes first. The
        // painter is passed by pointer and may serve several buttons.
        auto button = [&](TolvaneButton& control, const char16_t* text, const CRect& place, UINT id,
                          TolvaneButtonPainter* painter, DWORD extra = 0) {
            control.Create(text, WS_CHILD | WS_VISIBLE | extra, place, this, id);
            control.SetFont(font, FALSE);
            control.SetPainter(painter);
        };
        // The mark belongs to the painter, not to the button, so the current page needs a painter
        // of its own while the other three share m_navi.
        m_current.SetActiveIndex(1);
        const char16_t* pages[] = {u"Chapters", u"Audio", u"Subtitles", u"Menus"};
        for (int i = 0; i < 4; ++i) {
            // Each button is 120 wide with a gap of 4: i = 1 spans 144 to 264 and gets id 1002.
            // The last page is disabled to show that state.
            button(m_pages[i], pages[i], CRect(20 + i * 124, 8, 140 + i * 124, 36),
                   1001 + static_cast<UINT>(i), i == 0 ? &m_current : &m_navi,
                   i == 3 ? DWORD{WS_DISABLED} : DWORD{0});
        }

        // Controls inside the group box are made before it, which paints its whole face.
        const COLORREF swatches[] = {RGB(200, 60, 50), RGB(60, 160, 220), RGB(250, 200, 40)};
        for (int i = 0; i < 3; ++i) {
            m_colours[i].m_color = swatches[i];
            m_colours[i].m_hasColor = true;
            button(m_swatches[i], u"", CRect(36 + i * 44, 78, 72 + i * 44, 102), 1010 + static_cast<UINT>(i),
                   &m_colours[i]);
        }
        // Continues the row by hand: 36 + 3 * 44 = 168, and id 1013 follows 1012. Its painter is
        // never given a colour.
        button(m_swatches[3], u"", CRect(168, 78, 204, 102), 1013, &m_noColour);
        // WS_CLIPSIBLINGS keeps the box's painting off the siblings above it in the z-order, here
        // the swatches; without it the face would cover them.
        m_group.Create(u"Colours", WS_CHILD | WS_VISIBLE | BS_GROUPBOX | WS_CLIPSIBLINGS,
                       CRect(20, 52, 270, 118), this, 1020);
        m_group.SetFont(font, FALSE);
        m_group.SetPainter(&m_groupPainter);

        // LBS_HASSTRINGS makes an owner-drawn list box keep its own copies of the strings. Without
        // it AddString would store only the pointer, which for the track names below dangles once
        // the statement ends.
        const DWORD listStyle =
            WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY;
        m_bullets.Create(listStyle, CRect(20, 130, 270, 240), this, 1030);
        m_bullets.SetFont(font, FALSE);
        for (const char16_t* text :
             {u"Opening titles", u"The trip to the sea, with the long drive along the coast",
              u"Birthday party", u"Garden in spring"}) {
            m_bullets.AddString(text);
        }
        m_bullets.CreateBorder();
        m_bullets.SetCurSel(1);
        m_stripes.Create(listStyle, CRect(290, 52, 540, 150), this, 1031);
        m_stripes.SetFont(font, FALSE);
        for (int i = 1; i <= 9; ++i) {
            // Adding i to the character '0' works for one digit only, so the loop must stop at 9.
            m_stripes.AddString((u"Track " + std::u16string(1, static_cast<char16_t>(u'0' + i))).c_str());
        }
        m_stripes.CreateBorder();
        m_stripes.SetCurSel(2);

        m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(290, 160, 540, 300), this,
                      1032);
        m_list.SetFont(font, FALSE);
        m_list.Tolvane();
        // Check boxes are switched on before the rows go in, so that SetCheck has state images to
        // choose from.
        m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        m_list.InsertColumn(0, u"Title", 0, 160);
        m_list.InsertColumn(1, u"Length", 0, 70);
        const char16_t* titles[] = {u"Birthday", u"Holiday at the sea", u"School play", u"Garden"};
        const char16_t* lengths[] = {u"12:04", u"48:30", u"31:12", u"05:55"};
        for (int i = 0; i < 4; ++i) {
            // The row must exist before its second column can take text. Every row but the third,
            // "School play", is checked.
            m_list.InsertItem(i, titles[i]);
            m_list.SetItemText(i, 1, lengths[i]);
            m_list.SetCheck(i, i != 2);
        }

        m_edit.CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"A title of up to 10000 characters",
                        WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(20, 258, 270, 282), this, 1040);
        m_edit.SetFont(font, FALSE);
        m_edit.Tolvane();
        m_editHook.HookWindow(&m_edit);

        m_bar.Create(WS_CHILD | WS_VISIBLE, CRect(20, 320, 540, 338), this, 1050);
        m_bar.SetRange(0, 1000);
        m_bar.SetPos(380);
        m_bar.SetShadePos(620);
        m_bar.SetImagePos(150);
        // The count is set before the marks are filled in by index. They fall at 250, 500 and 750,
        // the quarter points of the range.
        m_bar.SetMarkCount(3);
        for (int i = 0; i < 3; ++i) {
            m_bar.SetMark(i, 250 * (i + 1));
        }
        button(m_step, u"Hold to step", CRect(20, 378, 140, 404), kStepId, &m_plain);
        button(m_close, u"Close", CRect(440, 378, 540, 404), kCloseId, &m_plain);
        // About 30 ticks a second; each one advances the bar's animation in WindowProc.
        SetTimer(kAnimationTimer, 33);
        return true;
    }

    // Cases that return have dealt with the message fully; those that break still pass it to CWnd.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_ERASEBKGND: {
            CRect client;
            GetClientRect(&client);
            m_bands.DrawClient(CDC::FromHandle(HDC(static_cast<uint32_t>(wParam))), client);
            // Non-zero reports the background as erased. The window class was registered without a
            // brush, so this drawing is the only background.
            return 1;
        }
        case WM_TIMER:
            if (wParam == kAnimationTimer) {
                m_bar.Animate();
                // FALSE skips the background erase, which would otherwise make the bar flicker on
                // every tick.
                m_bar.Invalidate(FALSE);
                return 0;
            }
            break;
        case Reelcraft::WM_BUTTON_REPEAT:
            // A non-zero lParam picks the larger step. The position wraps below the range's end:
            // 990 + 25 gives 15, and 1000 itself is never set.
            m_bar.SetPos((m_bar.GetPos() + (lParam ? 25 : 5)) % 1000);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kCloseId) {
                DestroyWindow();
                return 0;
            }
            break;
        case WM_DESTROY:
            // The zero posted here becomes the exit code of the interactive run, because main
            // returns the quit message's wParam.
            KillTimer(kAnimationTimer);
            PostQuitMessage(0);
            break;
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    // Members are destroyed in reverse order, so each painter is declared ahead of the controls
    // that hold a pointer to it and outlives them.
    TolvaneDialogPainter3 m_bands;
    NaviButtonPainter m_navi;
    NaviButtonPainter m_current;
    TolvaneButton m_pages[4];
    ColorBtnPainter m_colours[3];
    ColorBtnPainter m_noColour;
    TolvaneButton m_swatches[4];
    TolvaneGroupBoxPainterNoVLine m_groupPainter;
    TolvaneGroupBox m_group;
    TolvaneListBoxEx m_bullets;
    TolvaneListBoxHasString m_stripes;
    TolvaneListCtrlEx m_list;
    TolvaneEdit m_edit;
    // Declared after m_edit, so the hook goes before the edit it is attached to.
    EditIMEHook m_editHook;
    TolvaneProgressCtrlEx m_bar;
    TolvaneButtonPainter m_plain;
    TolvaneButtonEx m_step;
    TolvaneButton m_close;
};

} // namespace

// Returns 2 for wrong arguments, the start-up code if the runtime does not start, and otherwise
// the result of the run.
int main(int argc, char** argv) {
    const bool snapshot = argc == 3 && std::strcmp(argv[1], "--snapshot") == 0;
    if (argc != 1 && !snapshot) {
        std::fprintf(stderr, "usage: shell_controls_tour [--snapshot FILE]\n");
        return 2;
    }
    if (const int failed = StartUiTour("shell_controls_tour", snapshot); failed != 0) {
        return failed;
    }
    // Starts as failure, so the branches that only print a message need not set it. The block
    // below destroys the application object before the runtime stops.
    int result = 1;
    {
        TourApp app;
        InitCommonControls();
        const HINSTANCE module = AfxLoadLibrary(u"ReelcraftRes");
        if (!module) {
            std::fprintf(stderr, "shell_controls_tour: the resource module ReelcraftRes was not found\n");
        } else {
            TResource::PushResource(module);
            {
                // The inner block ends the window's life before its resources are popped and their
                // module is freed.
                auto window = std::make_unique<TourWindow>();
                if (!window->Make(!snapshot)) {
                    std::fprintf(stderr, "shell_controls_tour: the window could not be made\n");
                } else if (snapshot) {
                    // No message loop runs on this path, so RDW_UPDATENOW has the window and its
                    // children paint before the call returns and the picture is taken.
                    RedrawWindow(window->m_hWnd, nullptr, HRGN{},
                                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                    const std::u16string path = Os::Utf8ToUtf16(argv[2]);
                    result = SnapshotWindow(window->m_hWnd, path.c_str()) ? 0 : 1;
                    std::printf("%s %s\n", result == 0 ? "wrote" : "could not write", argv[2]);
                    // Destroyed while the object is still a whole TourWindow, so WM_DESTROY
                    // reaches its own WindowProc and the timer is killed.
                    window->DestroyWindow();
                } else {
                    MSG message;
                    // GetMessageW gives 0 for the quit message and -1 on an error; comparing with
                    // > 0 ends the loop on both.
                    while (GetMessageW(&message, HWND(), 0, 0) > 0) {
                        TranslateMessage(&message);
                        DispatchMessageW(&message);
                    }
                    result = static_cast<int>(message.wParam);
                }
            }
            TResource::PopResource();
            AfxFreeLibrary(module);
        }
    }
    StopUiRuntime();
    return result;
}
