// The splash window.
#include "ReelcraftShell/SplashWnd.h"

#include "ReelcraftShell/ShellNames.h"

#include "CoreKit/LFileVersionInfo.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "Resources/ResourceModule.h"
#include "UiRuntime/Text.h"

#include <cstring>

namespace Velmora {
namespace {
bool g_splashEnabled = false;
CSplashWnd* g_splash = nullptr;

void SplashFont(CFont& font, int height, uint8_t quality) {
    LOGFONTW logFont{};
    logFont.lfHeight = height;
    logFont.lfWeight = 400;
    logFont.lfCharSet = 0; // ANSI_CHARSET
    logFont.lfQuality = quality;
    std::memcpy(logFont.lfFaceName, u"Arial", sizeof(u"Arial"));
    font.CreateFontIndirect(&logFont);
}

void DrawSplashLine(CDC& dc, int x, int y, const CString& text) {
    ExtTextOutW(dc.m_hDC, x, y, 0, nullptr, text.GetString(), static_cast<uint32_t>(text.GetLength()),
                nullptr);
}
} // namespace

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_MESSAGE(Reelcraft::WM_CLOSE_SPLASH, &CSplashWnd::OnCloseSplash)
ON_WM_ERASEBKGND()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSplashWnd::CSplashWnd() = default;

CSplashWnd::~CSplashWnd() {
    if (g_splash == this) {
        g_splash = nullptr;
    }
}

void CSplashWnd::EnableSplashScreen(BOOL enable) {
    g_splashEnabled = enable != FALSE;
}

CSplashWnd* CSplashWnd::GetCurrent() {
    return g_splash;
}

void CSplashWnd::ShowSplashScreen(CWnd*) {
    if (!g_splashEnabled || g_splash) {
        return;
    }
    auto* splash = new CSplashWnd();
    if (!splash->CreateSplash()) {
        delete splash;
        return;
    }
    g_splash = splash;
    splash->UpdateWindow();
}

BOOL CSplashWnd::CreateSplash() {
    if (!AfxFindResourceHandle(MAKEINTRESOURCEW(Reelcraft::IDB_SPLASH), RT_BITMAP) ||
        !m_bitmap.LoadBitmap(Reelcraft::IDB_SPLASH)) {
        return FALSE;
    }
    BITMAP picture{};
    m_bitmap.GetBitmap(&picture);
    WNDCLASSEXW existing{};
    if (!GetClassInfoExW(AfxGetInstanceHandle(), Reelcraft::kSplashClassName, &existing)) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = AfxWndProc;
        windowClass.hInstance = AfxGetInstanceHandle();
        windowClass.lpszClassName = Reelcraft::kSplashClassName;
        if (!RegisterClassW(&windowClass)) {
            return FALSE;
        }
    }
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, Reelcraft::kSplashClassName, u"", WS_POPUP | WS_VISIBLE,
                    0, 0, picture.bmWidth, picture.bmHeight, HWND(), HMENU());
}

void CSplashWnd::PostNcDestroy() {
    delete this;
}

int CSplashWnd::OnCreate(CREATESTRUCTW* create) {
    if (CWnd::OnCreate(create) == -1) {
        return -1;
    }
    SetWindowText(u"");
    CenterWindow(CWnd::FromHandle(::Velmora::GetDesktopWindow()));
    m_copyrightText = LFileVersionInfo::GetLegalCopyright(LString(u"")).GetUnicodeString();
    m_fileVersionText = LFileVersionInfo::GetFileVersion(LString(u"")).GetUnicodeString();
    LRegistry product{LString(Reelcraft::kProductKey)};
    LString version(u"2.4");
    product.Load(LString(u"Version"), version);
    CString format;
    format.LoadString(Reelcraft::IDS_SPLASH_VERSION);
    m_versionText.Format(format, version.SubString(0, 3).GetUnicodeString());
    return 0;
}

void CSplashWnd::OnPaint() {
    CPaintDC dc(this);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    BITMAP picture{};
    m_bitmap.GetBitmap(&picture);
    CBitmap* oldBitmap = memory.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, picture.bmWidth, picture.bmHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldBitmap);

    const COLORREF oldColour = dc.SetTextColor(RGB(255, 255, 255));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CFont versionFont;
    SplashFont(versionFont, -14, 5); // CLEARTYPE_QUALITY
    CFont* oldFont = dc.SelectObject(&versionFont);
    DrawSplashLine(dc, 17, 188, m_versionText);
    CFont copyrightFont;
    SplashFont(copyrightFont, -12, 0); // DEFAULT_QUALITY
    dc.SelectObject(&copyrightFont);
    DrawSplashLine(dc, 16, 291, m_copyrightText);
    dc.SelectObject(oldFont);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
}

BOOL CSplashWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

LRESULT CSplashWnd::OnCloseSplash(WPARAM, LPARAM) {
    HideSplashScreen();
    return 0;
}

void CSplashWnd::OnLButtonUp(UINT, CPoint) {
    HideSplashScreen();
}

void CSplashWnd::HideSplashScreen() {
    DestroyWindow(); // deletes this
    if (CWnd* main = AfxGetMainWnd()) {
        main->UpdateWindow();
    }
}

} // namespace Velmora
