#include "ReelcraftShell/UIInPlaceWnd.h"

#include "ReelcraftShell/UIMouseHookRegistry.h"

#include "UiRuntime/Cursors.h"
#include "UiRuntime/Hooks.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"

#include <algorithm>

namespace Velmora {

BEGIN_MESSAGE_MAP(UIInPlaceWnd, UIEditBox)
ON_CONTROL_REFLECT(EN_UPDATE, &UIInPlaceWnd::OnUpdateReflect)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KILLFOCUS()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {
constexpr UINT kScrollCaret = 0x00B7; // EM_SCROLLCARET

bool ShiftHeld() {
    return GetKeyState(VK_SHIFT) < 0;
}
} // namespace

UIInPlaceWnd::UIInPlaceWnd() = default;

UIInPlaceWnd::~UIInPlaceWnd() {
    // Going away ends an edit without a word to the owner.
    m_editing = false;
    m_callback = nullptr;
    if (m_watching) {
        if (const UIMouseHookRegistry* registry = UIGetMouseHookRegistry()) {
            registry->removeClient(this);
        }
    }
    if (m_frame.m_hWnd) {
        m_frame.DestroyWindow(); // the edit goes with it
    }
    delete m_hint;
    m_imeHook.HookWindow(HWND{});
}

int UIInPlaceWnd::BorderX() {
    static const int border = GetSystemMetrics(SM_CXDLGFRAME);
    return border;
}

int UIInPlaceWnd::BorderY() {
    static const int border = GetSystemMetrics(SM_CYDLGFRAME);
    return border;
}

BOOL UIInPlaceWnd::Create(CWnd* parent, BOOL multiLine) {
    m_multiLine = multiLine ? 1 : 0;
    if (!m_frame.m_hWnd && !m_frame.Create(parent)) {
        return FALSE;
    }
    DWORD style = WS_CHILD | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;
    if (m_multiLine) {
        style |= ES_MULTILINE;
    }
    if (!CreateEx(0, WC_EDITW, u"", style, CRect(0, 0, 0, 0), &m_frame, 0)) {
        return FALSE;
    }
    SetLimitText(kTextLimit);
    return TRUE;
}

BOOL UIInPlaceWnd::CreateEditor(CWnd* parent) {
    if (!Create(parent, m_multiLine)) {
        return FALSE;
    }
    m_imeHook.HookWindow(this);
    return TRUE;
}

CSize UIInPlaceWnd::MeasureText(const char16_t* text) {
    CClientDC dc(this);
    const HFONT font = GetFont();
    const HGDIOBJ old = font ? dc.SelectObject(HGDIOBJ(font)) : HGDIOBJ();
    const CSize spaces = dc.GetTextExtent(u"  ", 2);
    const std::u16string_view all = text != nullptr ? std::u16string_view(text) : std::u16string_view();
    int width = 0;
    int lines = 0;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(u'\n', start);
        if (end == std::u16string_view::npos) {
            end = all.size();
        }
        std::u16string_view line = all.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.remove_suffix(1);
        }
        width = std::max(width,
                         static_cast<int>(dc.GetTextExtent(line.data(), static_cast<int>(line.size())).cx));
        ++lines;
        start = end + 1;
    }
    if (old) {
        dc.SelectObject(old);
    }
    const int height = lines * spaces.cy;
    return CSize(std::max(width, static_cast<int>(spaces.cx) - 2) + 2,
                 std::max(height, static_cast<int>(spaces.cy)) + 1);
}

CRect UIInPlaceWnd::Place(CPoint at, CSize measured) {
    CRect area;
    if (CWnd* parent = m_frame.GetParent()) {
        parent->GetClientRect(&area);
    }
    const int width =
        std::min(static_cast<int>(measured.cx) + 2 * BorderX(), area.Width() * kMostPercent / 100);
    const int height =
        std::min(static_cast<int>(measured.cy) + 2 * BorderY(), area.Height() * kMostPercent / 100);
    int x = std::max(static_cast<int>(at.x), 0);
    int y = std::max(static_cast<int>(at.y), 0);
    if (x + width > area.right) {
        x -= x + width - area.right;
    }
    if (y + height > area.bottom) {
        y -= y + height - area.bottom;
    }
    return CRect(x, y, x + width, y + height);
}

void UIInPlaceWnd::BeginEdit(const RECT& rect, const char16_t* text, Callback callback, void* data) {
    m_callback = callback;
    m_data = data;
    const CRect requested(rect);
    const CRect placed = Place(requested.TopLeft(), MeasureText(text));
    const int width = std::max(requested.Width(), placed.Width());
    const int height = std::max(requested.Height(), placed.Height());
    m_editing = false; // the text set below reports no change
    SetWindowText(text != nullptr ? text : u"");
    SetSel(0, -1);
    SendMessage(kScrollCaret);
    m_editing = true;
    m_frame.SetWindowPos(nullptr, placed.left, placed.top, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
    SetWindowPos(nullptr, 0, 0, width - 2 * BorderX(), height - 2 * BorderY(), SWP_NOZORDER | SWP_SHOWWINDOW);
    if (m_multiLine) {
        CWnd* parent = m_frame.GetParent();
        if (m_hint == nullptr) {
            CString hint;
            hint.LoadString(kHintStringId);
            m_hint = new UIPopupWnd;
            if (!m_hint->Create(parent, hint)) {
                delete m_hint;
                m_hint = nullptr;
            }
        }
        if (m_hint != nullptr) {
            CPoint corner(placed.left, placed.top - kHintAbove);
            if (parent != nullptr) {
                parent->ClientToScreen(&corner);
            }
            m_hint->SetWindowPos(nullptr, corner.x, corner.y, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            m_hint->ShowWindow(SW_SHOWNOACTIVATE);
        }
    }
    SetFocus();
    if (!m_watching) {
        if (const UIMouseHookRegistry* registry = UIGetMouseHookRegistry()) {
            m_watching = registry->addClient(this, &UIInPlaceWnd::WatchMouse);
        }
    }
}

void UIInPlaceWnd::Finish(int code) {
    if (!m_editing) {
        return;
    }
    m_editing = false; // a focus change below finds the edit ended
    if (m_hint != nullptr && m_hint->m_hWnd) {
        m_hint->ShowWindow(SW_HIDE);
    }
    if (m_callback != nullptr) {
        m_callback(m_data, m_hWnd, code);
    }
    m_frame.ShowWindow(SW_HIDE);
    ShowWindow(SW_HIDE);
    m_callback = nullptr;
    m_data = nullptr;
    if (m_watching) {
        m_watching = false;
        if (const UIMouseHookRegistry* registry = UIGetMouseHookRegistry()) {
            registry->removeClient(this);
        }
    }
}

void UIInPlaceWnd::EndEdit() {
    Finish(kCommitted);
}

void UIInPlaceWnd::CancelEdit() {
    Finish(kCancelled);
}

void UIInPlaceWnd::FocusParent() {
    if (CWnd* parent = m_frame.GetParent()) {
        parent->SetFocus();
    }
}

void UIInPlaceWnd::OnUpdateReflect() {
    if (!m_editing) {
        return;
    }
    CString text;
    GetWindowText(text);
    CRect frame;
    m_frame.GetWindowRect(&frame);
    if (CWnd* parent = m_frame.GetParent()) {
        parent->ScreenToClient(&frame);
    }
    const CRect placed = Place(frame.TopLeft(), MeasureText(text));
    if (frame.Width() < placed.Width() || frame.Height() < placed.Height()) {
        const int width = std::max(frame.Width(), placed.Width());
        const int height = std::max(frame.Height(), placed.Height());
        m_frame.SetWindowPos(nullptr, placed.left, placed.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(nullptr, 0, 0, width - 2 * BorderX(), height - 2 * BorderY(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_callback != nullptr) {
        m_callback(m_data, m_hWnd, kChanged);
    }
}

void UIInPlaceWnd::OnKeyDown(UINT key, UINT, UINT) {
    if (key == VK_ESCAPE) {
        CancelEdit();
        FocusParent();
        if (m_multiLine) {
            Default();
        }
        return;
    }
    if (key == VK_RETURN) {
        if (!ShiftHeld()) {
            EndEdit();
            FocusParent();
        } else if (m_multiLine) {
            Default();
        }
        return;
    }
    Default();
}

void UIInPlaceWnd::OnChar(UINT character, UINT repeat, UINT flags) {
    if (character == u'\r' || character == u'\n') {
        // Only Shift+Enter of a multi-line edit breaks the line; Enter itself has ended the edit.
        if (m_multiLine && m_editing && ShiftHeld()) {
            Default();
        }
        return;
    }
    if (character == 0x1B) {
        return;
    }
    UIEditBox::OnChar(character, repeat, flags);
}

void UIInPlaceWnd::OnKillFocus(CWnd*) {
    Default();
    EndEdit();
}

BOOL UIInPlaceWnd::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(LoadCursorW(HINSTANCE{}, IDC_IBEAM));
    return TRUE;
}

LRESULT UIInPlaceWnd::WatchMouse(void* client, WPARAM message, LPARAM hook) {
    auto* self = static_cast<UIInPlaceWnd*>(client);
    const auto* record = reinterpret_cast<const MOUSEHOOKSTRUCT*>(hook);
    if (self == nullptr || record == nullptr || !self->m_editing) {
        return 0;
    }
    const HWND target = record->hwnd;
    // The edit itself and what lies in it (there is no input-method window of its own here).
    if (target == self->m_hWnd || ::Velmora::IsChild(self->m_hWnd, target)) {
        return 0;
    }
    switch (static_cast<UINT>(message)) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        PostMessageW(target, WM_SETCURSOR, static_cast<WPARAM>(target.Value()),
                     MAKELPARAM(record->wHitTestCode, static_cast<UINT>(message)));
        return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        self->EndEdit();
        return 1;
    default:
        return 0;
    }
}

} // namespace Velmora
