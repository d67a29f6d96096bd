// The disc preview window.
#include "ReelcraftPages/DVDPreviewWnd.h"

#include "DataPictures.h"

#include "ReelcraftShell/WindowUtilities.h"

#include "DiscRehearsal/ILDvdPreviewPlayer.h"
#include "Mfc/AfxGdi.h"
#include "TBaseU/TImage.h"

namespace Velmora {
namespace {

// Hosts a disc preview player in a child window: the player is given the window's handle on
// creation and has it taken away on destruction. In between, mouse input, idle ticks and the
// navigation commands are passed on to it, and all of these do nothing when there is no player.
// OnPaint draws the background and texts from m_message and m_preparing, so the methods that
// change those two end with Invalidate. The progress bar is a child window that OnSize places and
// that ShowPreparation and HidePreparation show and hide.
constexpr UINT kPreviewWindowId = 0xFFFF;
constexpr COLORREF kTextColour = RGB(0x5F, 0x63, 0x66);
constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS;
// The progress bar's smooth style (PBS_SMOOTH); the painted bar draws smooth either way.
constexpr DWORD kSmoothStyle = 0x01;

// The bar's place for a client area of width x height: left W x 29 / 640, right W x 425 / 640,
// bottom H x 351 / 480, 10 high.
CRect BarRect(int width, int height) {
    // Multiplying before dividing keeps the integer arithmetic meaningful, since 29 / 640 alone
    // would be 0. A client area of 640 x 480 gives left 29, top 341, right 425 and bottom 351.
    const int bottom = height * 351 / 480;
    return CRect(width * 29 / 640, bottom - 10, width * 425 / 640, bottom);
}

} // namespace

BEGIN_MESSAGE_MAP(DVDPreviewWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

DVDPreviewWnd::DVDPreviewWnd(ILDvdPreviewPlayer* player) : m_player(player) {}

DVDPreviewWnd::~DVDPreviewWnd() {
    // After a normal OnDestroy the bar has no window any more and this is skipped; it matters when
    // the object goes while the bar's window still exists.
    if (m_progress && m_progress->m_hWnd) {
        m_progress->DestroyWindow();
    }
    m_progress.reset();
    m_background.reset();
}

BOOL DVDPreviewWnd::Create(DWORD style, const RECT& rect, CWnd* parent) {
    // WS_CLIPCHILDREN keeps the background that OnPaint stretches over the whole client area from
    // being drawn across the progress bar.
    return CWnd::Create(nullptr, u"DVDPreviewWnd", style | WS_CLIPCHILDREN, rect, parent, kPreviewWindowId);
}

int DVDPreviewWnd::OnCreate(CREATESTRUCTW*) {
    // Returning -1 from WM_CREATE makes the window creation fail, so nothing else is set up in
    // that case.
    if (Default() == -1) {
        return -1;
    }
    if (m_player) {
        m_player->SetWindowHandle(m_hWnd);
    }
    m_background = LoadCameraBackground();
    m_progress = std::make_unique<TolvaneProgressCtrl>();
    // Without WS_VISIBLE and with an empty rectangle the bar starts unseen; OnSize gives it its
    // place and ShowPreparation shows it.
    m_progress->Create(WS_CHILD | kSmoothStyle, CRect(), this, kPreviewWindowId);
    m_progress->SetRange32(0, 100);
    m_progress->SetPos(0);
    return 0;
}

void DVDPreviewWnd::OnDestroy() {
    Default();
    if (m_player) {
        // The player must let go of the handle here, because it stops being valid once the
        // destruction is over.
        m_player->SetWindowHandle(HWND());
    }
    if (m_progress && m_progress->m_hWnd) {
        m_progress->DestroyWindow();
    }
    KillTimer(kIdleTimer);
}

void DVDPreviewWnd::OnTimer(UINT_PTR id) {
    if (id == kIdleTimer && m_player) {
        m_player->Idle();
    }
    Default();
}

void DVDPreviewWnd::OnLButtonDown(UINT, CPoint point) {
    if (m_player) {
        m_player->MouseClick(static_cast<uint32_t>(point.x), static_cast<uint32_t>(point.y));
    }
    Default();
}

void DVDPreviewWnd::OnMouseMove(UINT, CPoint point) {
    if (m_player) {
        m_player->MouseMove(static_cast<uint32_t>(point.x), static_cast<uint32_t>(point.y));
    }
    Default();
}

void DVDPreviewWnd::OnSize(UINT kind, int, int) {
    Default();
    // A size message can arrive while there is no bar window, and then there is nothing to place.
    if (!m_progress || !m_progress->m_hWnd || !m_progress->IsWindowEnabled()) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (kind == SIZE_MINIMIZED || client.Width() == 0 || client.Height() == 0) {
        return;
    }
    const CRect bar = BarRect(client.Width(), client.Height());
    m_progress->MoveWindow(bar.left, bar.top, bar.Width(), bar.Height(), TRUE);
    if (m_player) {
        // Reached only for a client area with a real width and height, after the bar has moved.
        m_player->RefreshWindow();
    }
}

void DVDPreviewWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int width = client.Width(), height = client.Height();
    if (m_background) {
        m_background->Stretch(dc.m_hDC, 0, 0, width, height, SRCCOPY);
    }
    CFont* oldFont = dc.SelectObject(ATDefaultFont::GetInstance()->GetNormalFont());
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(kTextColour);
    // The message area is laid out on a 320 x 240 grid: a 640 x 480 client gives left 28, top 66,
    // right 612 and bottom 282.
    CRect messageRect(width * 14 / 320, height * 33 / 240, width * 306 / 320, height * 141 / 240);
    if (!m_message.IsEmpty()) {
        dc.DrawText(m_message.GetString(), m_message.GetLength(), &messageRect, kTextFormat);
    }
    if (m_preparing) {
        CString waiting;
        waiting.LoadString(51025);
        dc.DrawText(waiting.GetString(), waiting.GetLength(), &messageRect, kTextFormat);
        CString preparing;
        preparing.LoadString(51000);
        const CRect bar = BarRect(width, height);
        // A strip 16 pixels high that ends where the bar begins, the bar being 10 high: with a bar
        // bottom of 351 it runs from 325 to 341.
        CRect above(bar.left, bar.bottom - 10 - 16, bar.right, bar.bottom - 10);
        dc.DrawText(preparing.GetString(), preparing.GetLength(), &above, kTextFormat);
    }
    // The device context gets back what it had before dc is destroyed at the end of the method, so
    // the shared font is no longer selected in it.
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}

void DVDPreviewWnd::OnWindowPosChanging(WINDOWPOS* position) {
    Default();
    // Nobody moves the window to (0, 0): the preview keeps its place.
    if (position && position->x == 0 && position->y == 0) {
        position->flags |= SWP_NOMOVE;
    }
}

void DVDPreviewWnd::SetMessage(const CString& text) {
    m_message = text;
    Invalidate();
}

void DVDPreviewWnd::ClearMessage() {
    m_message.Empty();
    Invalidate();
}

// The percentage belongs to the range 0 to 100 set in OnCreate. It may be called again for each
// step, as the bar is shown only if it is not visible yet.
void DVDPreviewWnd::ShowPreparation(int percent) {
    if (m_progress && m_progress->m_hWnd && !m_progress->IsWindowVisible()) {
        m_progress->ShowWindow(SW_SHOW);
    }
    if (m_progress && m_progress->m_hWnd) {
        m_progress->SetPos(percent);
    }
    m_preparing = 1;
    Invalidate();
}

void DVDPreviewWnd::HidePreparation() {
    if (m_progress && m_progress->m_hWnd) {
        m_progress->ShowWindow(SW_HIDE);
    }
    m_preparing = 0;
    Invalidate();
}

void DVDPreviewWnd::StartIdleTimer() {
    // Ten ticks a second, each handed to the player's Idle by OnTimer.
    SetTimer(kIdleTimer, 100, nullptr);
}

void DVDPreviewWnd::StopIdleTimer() {
    KillTimer(kIdleTimer);
}

void DVDPreviewWnd::Play() {
    if (m_player) {
        m_player->Play();
    }
}
void DVDPreviewWnd::Stop() {
    if (m_player) {
        m_player->Stop();
    }
}
void DVDPreviewWnd::Pause() {
    if (m_player) {
        m_player->Pause();
    }
}
void DVDPreviewWnd::TopMenu() {
    if (m_player) {
        m_player->TopMenu();
    }
}
void DVDPreviewWnd::Menu() {
    if (m_player) {
        m_player->Menu();
    }
}
// Switches the subtitle; it does not jump to a title.
void DVDPreviewWnd::Title() {
    if (m_player) {
        m_player->SwitchSubtitle();
    }
}
void DVDPreviewWnd::Audio() {
    if (m_player) {
        m_player->SwitchAudio();
    }
}
void DVDPreviewWnd::Up() {
    if (m_player) {
        m_player->Up();
    }
}
void DVDPreviewWnd::Down() {
    if (m_player) {
        m_player->Down();
    }
}
void DVDPreviewWnd::Left() {
    if (m_player) {
        m_player->Left();
    }
}
void DVDPreviewWnd::Right() {
    if (m_player) {
        m_player->Right();
    }
}
void DVDPreviewWnd::Enter() {
    if (m_player) {
        m_player->Enter();
    }
}
void DVDPreviewWnd::Next() {
    if (m_player) {
        m_player->Next();
    }
}
void DVDPreviewWnd::Previous() {
    if (m_player) {
        m_player->Previous();
    }
}

} // namespace Velmora
