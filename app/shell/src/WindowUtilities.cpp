// The default fonts, the colour-swatch painter, window hooks and the edit hook.
#include "ReelcraftShell/WindowUtilities.h"

#include <cstring>
#include <memory>

namespace Velmora {
namespace {

// The records' values of the Win32 font constants the runtime keeps without using.
constexpr uint8_t kFontOutDefaultPrecis = 0;
constexpr uint8_t kFontClipLhAngles = 0x10;
constexpr uint8_t kFontDefaultQuality = 0;
constexpr uint8_t kFontAntialiasedQuality = 4;
constexpr uint8_t kFontDefaultPitch = 0;

// True for the first half of a UTF-16 surrogate pair: 0xD83D is one, 0xDE00 is a second half and
// is not.
bool IsLeadSurrogate(WPARAM unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

void EmptyMethod() {}

// ---- default fonts ----

ATDefaultFont* ATDefaultFont::GetInstance() {
    static const std::unique_ptr<ATDefaultFont> instance(new ATDefaultFont);
    return instance.get();
}

ATDefaultFont::ATDefaultFont() : m_faceName(u"Tahoma") {
    // The first three fonts share one record, and each MakeFont call overwrites it whole. The
    // underlined font comes last of them because it has the plain font's size and weight; once its
    // underline is cleared, the record describes the plain font. After the semibold one it would
    // keep weight 600.
    MakeFont(m_normal, m_logFont, 9, 400, false, kFontDefaultQuality);
    MakeFont(m_semibold, m_logFont, 9, 600, false, kFontDefaultQuality);
    MakeFont(m_underline, m_logFont, 9, 400, true, kFontDefaultQuality);
    m_logFont.lfUnderline = 0; // the record keeps the plain font's values
    MakeFont(m_small, m_smallLogFont, 8, 400, false, kFontAntialiasedQuality);
}

void ATDefaultFont::MakeFont(CFont& font, LOGFONTW& record, int points, int weight, bool underline,
                             uint8_t quality) {
    record = LOGFONTW{};
    // Points to pixels at 96 dpi, rounded to nearest: 9 points give 900 / 72 = 12, 8 points give
    // 804 / 72 = 11. The minus sign asks for character height instead of cell height.
    record.lfHeight = -((points * 96 + 36) / 72); // -MulDiv(points, 96, 72)
    record.lfWeight = weight;
    record.lfUnderline = underline ? 1 : 0;
    record.lfCharSet = DEFAULT_CHARSET;
    record.lfOutPrecision = kFontOutDefaultPrecis;
    record.lfClipPrecision = kFontClipLhAngles;
    record.lfQuality = quality;
    record.lfPitchAndFamily = kFontDefaultPitch;
    // At most 31 units are copied, so the zero that ends the name, left by clearing the record,
    // stays in place.
    const int units = std::min(m_faceName.GetLength(), LF_FACESIZE - 1);
    std::memcpy(record.lfFaceName, m_faceName.GetString(), sizeof(char16_t) * static_cast<size_t>(units));
    m_pointSize = points;
    font.CreateFontIndirect(&record);
}

// ---- colour swatch ----

void ColorBtnPainter::DrawNormal(CDC* dc, const CRect& client, const CString&) {
    // The caption is replaced by an empty one, so the swatch is never drawn over with text.
    TolvaneButtonPainter::DrawNormal(dc, client, CString());
    DrawSwatch(dc, client);
}

// Pressed, hot and disabled all take the normal look; the swatch gives no feedback of its own.
void ColorBtnPainter::DrawDown(CDC* dc, const CRect& client, const CString& caption) {
    DrawNormal(dc, client, caption);
}

void ColorBtnPainter::DrawHot(CDC* dc, const CRect& client, const CString& caption) {
    DrawNormal(dc, client, caption);
}

void ColorBtnPainter::DrawDisable(CDC* dc, const CRect& client, const CString& caption) {
    DrawNormal(dc, client, caption);
}

void ColorBtnPainter::DrawFocus(CDC*, const CRect&) {
    EmptyMethod();
}

void ColorBtnPainter::DrawSwatch(CDC* dc, const CRect& client) {
    CRect inner = client;
    // Two pixels on each side are left for the button's frame that was drawn before.
    inner.DeflateRect(2, 2);
    if (m_hasColor) {
        dc->FillSolidRect(&inner, m_color);
        return;
    }
    // No colour chosen: white with a red diagonal from top right to bottom left. In a 20 by 20
    // client area it runs from (18, 1) towards (1, 18).
    dc->FillSolidRect(&inner, RGB(255, 255, 255));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc->SelectObject(&red);
    dc->MoveTo(client.right - 2, client.top + 1);
    dc->LineTo(client.left + 1, client.bottom - 2);
    // The old pen goes back before `red` is destroyed at the end of the scope; a pen must not be
    // deleted while selected.
    dc->SelectObject(old);
}

// ---- hooks ----

CSubclassWndMap& CSubclassWndMap::Get() {
    static CSubclassWndMap map;
    return map;
}

// Gives the newest hook of a window, or null. Older hooks are not in the map; they are reached
// through m_next.
CSubclassWnd* CSubclassWndMap::Lookup(HWND window) const {
    void* hook = nullptr;
    return CMapPtrToPtr::Lookup(reinterpret_cast<void*>(static_cast<uintptr_t>(window.Value())), hook)
               ? static_cast<CSubclassWnd*>(hook)
               : nullptr;
}

void CSubclassWndMap::Set(HWND window, CSubclassWnd* hook) {
    SetAt(reinterpret_cast<void*>(static_cast<uintptr_t>(window.Value())), hook);
}

void CSubclassWndMap::Remove(HWND window) {
    RemoveKey(reinterpret_cast<void*>(static_cast<uintptr_t>(window.Value())));
}

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)

CSubclassWnd::~CSubclassWnd() {
    Unhook();
}

BOOL CSubclassWnd::HookWindow(CWnd* window) {
    return HookWindow(window ? window->m_hWnd : HWND{});
}

BOOL CSubclassWnd::HookWindow(HWND window) {
    // One object hooks one window at a time, so an earlier window is let go first. With a null or
    // dead window that is all that happens, and it counts as success.
    Unhook();
    if (window == HWND{} || !IsWindow(window)) {
        return TRUE;
    }
    CSubclassWndMap& map = CSubclassWndMap::Get();
    CSubclassWnd* newest = map.Lookup(window);
    m_next = newest;
    m_window = window;
    // Only the first hook of a window replaces its procedure. Later ones copy the original from
    // the hook before them, so any hook of the chain can restore it, whatever the order of
    // removal.
    if (newest) {
        m_oldProc = newest->m_oldProc;
    } else {
        m_oldProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookProc)));
    }
    map.Set(window, this);
    return TRUE;
}

void CSubclassWnd::Unhook() {
    if (m_window == HWND{}) {
        return;
    }
    CSubclassWndMap& map = CSubclassWndMap::Get();
    CSubclassWnd* newest = map.Lookup(m_window);
    if (newest == this) {
        // The next older hook becomes the newest; when there is none, the window gets its original
        // procedure back.
        if (m_next) {
            map.Set(m_window, m_next);
        } else {
            map.Remove(m_window);
            SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldProc));
        }
    } else {
        // An older hook is only unlinked, and the window's procedure stays. With A newest, then B,
        // then C, removing B makes A point to C.
        for (CSubclassWnd* hook = newest; hook; hook = hook->m_next) {
            if (hook->m_next == this) {
                hook->m_next = m_next;
                break;
            }
        }
    }
    m_window = HWND{};
    m_oldProc = nullptr;
    m_next = nullptr;
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages run from the newest hook to the oldest and from there to the original procedure.
    if (m_next) {
        return m_next->WindowProc(message, wParam, lParam);
    }
    return CallWindowProcW(m_oldProc, m_window, message, wParam, lParam);
}

LRESULT CSubclassWnd::Default() {
    const MSG& current = AfxGetThreadState()->m_lastSentMsg;
    // The qualified call bypasses the overriding WindowProc, which would otherwise run again
    // without end. It passes on the message as HookProc recorded it, not arguments the override
    // may have changed.
    return CSubclassWnd::WindowProc(current.message, current.wParam, current.lParam);
}

BOOL CSubclassWnd::ScreenToWindowRect(RECT* rect) const {
    RECT frame{};
    if (!IsWindow(m_window) || !GetWindowRect(m_window, &frame)) {
        return FALSE;
    }
    // The origin is the corner of the whole window, frame included, not the client area: with the
    // window at (100, 50), a screen left of 130 becomes 30.
    OffsetRect(rect, -frame.left, -frame.top);
    return TRUE;
}

BOOL CSubclassWnd::ScreenToWindowPoint(POINT* point) const {
    RECT frame{};
    if (!IsWindow(m_window) || !GetWindowRect(m_window, &frame)) {
        return FALSE;
    }
    point->x -= frame.left;
    point->y -= frame.top;
    return TRUE;
}

LRESULT CSubclassWnd::HookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG& current = AfxGetThreadState()->m_lastSentMsg;
    // Handling a message can send another one through here; putting the outer record back at the
    // end keeps Default right for the outer handler.
    const MSG saved = current;
    current.hwnd = window;
    current.message = message;
    current.wParam = wParam;
    current.lParam = lParam;
    LRESULT result = 0;
    CSubclassWnd* newest = CSubclassWndMap::Get().Lookup(window);
    if (message == WM_NCDESTROY || !newest) {
        // Taken before the loop, because Unhook clears m_oldProc. WM_NCDESTROY is a window's last
        // message, so all hooks are removed first and the original procedure gets it directly,
        // without passing through their WindowProc.
        const WNDPROC own =
            newest ? newest->m_oldProc : reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
        while (CSubclassWnd* hook = CSubclassWndMap::Get().Lookup(window)) {
            hook->Unhook();
        }
        // Calling HookProc from itself would recurse without end, so the system's default handling
        // steps in.
        result = own && own != &HookProc ? CallWindowProcW(own, window, message, wParam, lParam)
                                         : DefWindowProcW(window, message, wParam, lParam);
    } else {
        result = newest->WindowProc(message, wParam, lParam);
    }
    current = saved;
    return result;
}

// ---- edit hook ----

IMPLEMENT_DYNAMIC(EditIMEHook, CSubclassWnd)

LRESULT EditIMEHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND window = GetHookedWindow();
    switch (message) {
    case WM_CHAR: {
        const int length = GetWindowTextLengthW(window);
        // At the limit only backspace (8) gets through.
        if (length >= kLimit) {
            return wParam == 8 ? Default() : 0;
        }
        // One unit is left, but a surrogate pair and a line break need two. The pair's first half
        // is dropped and noted in m_leadUnit, so that the second half, which arrives as its own
        // WM_CHAR, is dropped as well.
        if (length == kLimit - 1) {
            if (m_leadUnit) {
                m_leadUnit = false;
                return 0;
            }
            if (wParam == 13) {
                return 0;
            }
            if (IsLeadSurrogate(wParam)) {
                m_leadUnit = true;
                return 0;
            }
        }
        return Default();
    }
    case kImeSetContext: {
        m_context = ImmGetContext(window);
        // Zero means the window is losing the input context: an open input method is noted and
        // closed. On the way back it is opened again only if it was open then.
        if (wParam == 0) {
            m_imeWasOpen = m_context != HIMC{} && ImmGetOpenStatus(m_context);
            if (m_imeWasOpen) {
                ImmSetOpenStatus(m_context, FALSE);
            }
        } else if (m_imeWasOpen && m_context != HIMC{}) {
            ImmSetOpenStatus(m_context, TRUE);
        }
        if (m_context != HIMC{}) {
            ImmReleaseContext(window, m_context);
        }
        m_context = HIMC{};
        return Default();
    }
    case kImeStartComposition:
        // The system has no input method: there is no composition window to widen.
        return Default();
    default:
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }
}

} // namespace Velmora
