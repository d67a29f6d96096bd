/*
 * Carries one picker run from window creation to its end. OnInitDialog builds the hosted window
 * through the virtual MakeSelectionWnd, so a derived dialog changes the contents without repeating
 * the set-up. WindowProc then keeps that child filling the client area and takes it down in
 * WM_DESTROY, before the base class sees the message. OnOK, OnCancel and WM_CLOSE meet in End,
 * which branches on m_modeless. Title and rectangle are applied only in OnInitDialog, so they have
 * to be set before the window is created.
 */
#include "browser/UIContentsSelectionDialog.h"

#include "browser/ContentsSelectionWnd.h"
#include "browser/PKRNames.h"
#include "controls/PKRMonitors.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"

namespace Velmora {

UIContentsSelectionDialog::UIContentsSelectionDialog(CWnd* owner)
    : UICaptionDialog(kTemplateId, owner), m_owner(owner) {}

// Defined here because the header only forward declares ContentsSelectionWnd, and unique_ptr needs
// the complete type to delete it.
UIContentsSelectionDialog::~UIContentsSelectionDialog() = default;

BOOL UIContentsSelectionDialog::CreateModeless(CWnd* parent) {
    // Set before Create, which runs OnInitDialog before it returns: an End reached from there must
    // already take the modeless path.
    m_modeless = 1;
    return Create(kTemplateId, parent);
}

std::unique_ptr<ContentsSelectionWnd> UIContentsSelectionDialog::MakeSelectionWnd() {
    return std::make_unique<ContentsSelectionWnd>();
}

BOOL UIContentsSelectionDialog::OnInitDialog() {
    UICaptionDialog::OnInitDialog();
    if (m_icon) {
        SendMessage(WM_SETICON, 1, static_cast<LPARAM>(m_icon.Value()));
        SendMessage(WM_SETICON, 0, static_cast<LPARAM>(m_icon.Value()));
    }
    SetWindowText(m_title.c_str());
    // An empty rectangle, such as the zeroed default, keeps the template's placement; {100, 50,
    // 900, 650} opens 800 by 600 at (100, 50). WM_DESTROY stores the last rectangle in the same
    // field, so a dialog created again from this object reopens there.
    if (m_windowRect.right > m_windowRect.left && m_windowRect.bottom > m_windowRect.top) {
        SetWindowPos(nullptr, m_windowRect.left, m_windowRect.top, m_windowRect.right - m_windowRect.left,
                     m_windowRect.bottom - m_windowRect.top, SWP_NOZORDER);
    }
    if (!m_selectionWnd) {
        m_selectionWnd = MakeSelectionWnd();
    }
    m_selectionWnd->SetOwnerWindow(m_owner);
    // Measured after the move above, so the child starts at the final client size.
    RECT client{};
    GetClientRect(&client);
    m_selectionWnd->CreateInParent(client, this);
    return TRUE;
}

void UIContentsSelectionDialog::End(int result, const char* message) {
    if (!m_modeless) {
        EndDialog(result);
        return;
    }
    // Fetched before the window goes. The send comes last, when WM_DESTROY has already stored the
    // rectangle and freed the hosted window.
    const HWND owner = m_owner ? m_owner->GetSafeHwnd() : HWND();
    DestroyWindow();
    const PKRRegisteredNames& names = PKRGetRegisteredNames();
    const UINT registered = std::string(message) == "ContentsSelectedOK"
                                ? names.contentsSelectedOK
                                : names.contentsSelectedWindowDestroy;
    if (owner && IsWindow(owner) && registered) {
        SendMessageW(owner, registered, 0, 0);
    }
}

// The base class is not called, here or in OnCancel: MFC's version calls EndDialog, which hides a
// modeless window without destroying it.
void UIContentsSelectionDialog::OnOK() {
    End(IDOK, "ContentsSelectedOK");
}

void UIContentsSelectionDialog::OnCancel() {
    End(IDCANCEL, "ContentsSelectedWindowDestroy");
}

BOOL UIContentsSelectionDialog::PreTranslateMessage(MSG* message) {
    // Enter never ends the picker.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
        return TRUE;
    }
    return UICaptionDialog::PreTranslateMessage(message);
}

LRESULT UIContentsSelectionDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        // A minimised window draws its own icon, centred: a 36 pixel client and a 32 pixel icon
        // give an offset of (36 - 32 + 1) / 2 = 2.
        if (IsIconic() && m_icon) {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(m_hWnd, &paint);
            RECT client{};
            GetClientRect(&client);
            DrawIcon(dc, (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2,
                     (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2, m_icon);
            EndPaint(m_hWnd, &paint);
            return 0;
        }
        break;
    case WM_QUERYDRAGICON:
        return static_cast<LRESULT>(m_icon.Value());
    case WM_DESTROY: {
        RECT rect{};
        ::Velmora::GetWindowRect(m_hWnd, &rect);
        m_windowRect = rect;
        // The child's window is destroyed while its object still exists, so its own WM_DESTROY
        // handling can run; only then is the object freed.
        if (m_selectionWnd && m_selectionWnd->GetSafeHwnd()) {
            m_selectionWnd->DestroyWindow();
        }
        m_selectionWnd.reset();
        const LRESULT result = UICaptionDialog::WindowProc(message, wParam, lParam);
        m_title.clear();
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = UICaptionDialog::WindowProc(message, wParam, lParam);
        // WM_SIZE can arrive during creation, before there is a child window to resize.
        if (m_selectionWnd && m_selectionWnd->GetSafeHwnd()) {
            RECT client{};
            GetClientRect(&client);
            m_selectionWnd->SetWindowPos(nullptr, 0, 0, client.right, client.bottom,
                                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        ::Velmora::InvalidateRect(m_hWnd, nullptr, FALSE);
        return result;
    }
    case WM_GETMINMAXINFO: {
        SIZE largest{};
        if (PKRGetLargestMonitorSize(&largest) && largest.cx > 0 && lParam) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMaxTrackSize = POINT{largest.cx, largest.cy};
        }
        break;
    }
    case WM_DISPLAYCHANGE:
        PKRInvalidateMonitorTable();
        return 1;
    case kRegisterStateMessage:
        return RegisterStateWindow(wParam, lParam);
    case WM_CLOSE:
        OnCancel();
        return 0;
    default:
        break;
    }
    return UICaptionDialog::WindowProc(message, wParam, lParam);
}

std::unique_ptr<ContentsSelectionWnd> UIVOBSelectionDialog::MakeSelectionWnd() {
    return std::make_unique<VOBSelectionWnd>();
}

BOOL UIVOBSelectionDialog::OnInitDialog() {
    m_autoPlayMessage = RegisterWindowMessageW(u"QueryCancelAutoPlay");
    return UIContentsSelectionDialog::OnInitDialog();
}

LRESULT UIVOBSelectionDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The zero test keeps WM_NULL, which is message 0, from matching when the registration failed
    // or has not happened yet.
    if (m_autoPlayMessage != 0 && message == m_autoPlayMessage) {
        return 1;
    }
    // Windows broadcasts device changes to top-level windows only, so the dialog has to hand them
    // to its child. The cast gives null while no window is hosted.
    if (message == WM_DEVICECHANGE) {
        if (auto* window = dynamic_cast<VOBSelectionWnd*>(m_selectionWnd.get())) {
            window->OnDeviceChange(wParam, lParam);
        }
    }
    return UIContentsSelectionDialog::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
