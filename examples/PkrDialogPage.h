// Page six of pkr_controls_tour: the picker's dialog look — a resizable dialog with its drawn caption,
// caption buttons, frame and grip, two push buttons and the dark status line with a selection
// summary. It is a window of its own beside the tour; pkr_tests compares it with the committed picture.
#pragma once

#include "controls/PKRColorScheme.h"
#include "controls/UIDialog.h"

#include "Mfc/AfxCtrls.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"

namespace Velmora {

class PkrDialogPage : public UICaptionDialog {
public:
    struct alignas(4) Template {
        DLGTEMPLATE header{WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                               WS_THICKFRAME,
                           0,
                           0,
                           0,
                           0,
                           220,
                           110};
        WORD menu = 0;
        WORD windowClass = 0;
        WORD title = 0;
    };

    PkrDialogPage() : UICaptionDialog(0, nullptr) {}
    // Makes the dialog with its top-left corner at `origin` (screen).
    bool Make(POINT origin) {
        static Template dialogTemplate;
        if (!CreateIndirect(&dialogTemplate, nullptr)) {
            return false;
        }
        SetWindowPos(nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }
    BOOL OnInitDialog() override {
        UICaptionDialog::OnInitDialog();
        SetWindowText(u"Choose the clips for the disc");
        RECT client{};
        GetClientRect(&client);
        m_pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, client.right, client.bottom}, this,
                      10);
        m_status.Create(RECT{0, client.bottom - 22, client.right, client.bottom}, &m_pane, 11);
        m_status.SetSelectionSummary(PKRSelectionSummary{3, 1572864});
        m_ok.Create(u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                    RECT{client.right - 180, client.bottom - 56, client.right - 100, client.bottom - 32},
                    &m_pane, IDOK);
        m_cancel.Create(u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                        RECT{client.right - 90, client.bottom - 56, client.right - 10, client.bottom - 32},
                        &m_pane, IDCANCEL);
        return FALSE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kRegisterStateMessage) {
            return RegisterStateWindow(wParam, lParam);
        }
        return UICaptionDialog::WindowProc(message, wParam, lParam);
    }

private:
    // The window the status line sits in, as in a selection dialog; its background is the dialog's.
    class Pane : public CWnd {
    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_ERASEBKGND) {
                return 1;
            }
            if (message == WM_PAINT) {
                PAINTSTRUCT paint{};
                HDC dc = BeginPaint(GetSafeHwnd(), &paint);
                RECT client{};
                GetClientRect(&client);
                HBRUSH brush = CreateSolidBrush(PKRColorScheme::GetInstance()->GetColor(u"CR_DIALOG_BASE"));
                FillRect(dc, &client, brush);
                DeleteObject(HGDIOBJ(brush));
                EndPaint(GetSafeHwnd(), &paint);
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    };
    Pane m_pane;
    UIStatusWnd m_status;
    UIDialogButton m_ok;
    UIDialogButton m_cancel;
};

} // namespace Velmora
