// Page seven of pkr_controls_tour: the picker's image check boxes — every frame of both strips (250,
// kind 0, and 251, kind 1) as the painter draws them, and two live boxes to click — on a 440 x 120
// area of a parent window. pkr_tests compares the page with the committed picture.
#pragma once

#include "controls/PKRCheckButton.h"
#include "controls/PKRUIFonts.h"

#include "CommonControls/Controls.h"
#include "Mfc/AfxWin.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"

#include <memory>

namespace Velmora {

class PkrCheckPage {
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 120;

    bool Create(CWnd* parent, POINT origin) {
        m_origin = origin;
        m_frames = std::make_unique<FramesWnd>();
        if (!m_frames->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                              RECT{origin.x, origin.y, origin.x + kWidth, origin.y + 76}, parent, 60)) {
            return false;
        }
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTO3STATE;
        if (!m_first.Create(u"Show this notice again", style,
                            RECT{origin.x + 8, origin.y + 82, origin.x + 210, origin.y + 104}, parent, 61) ||
            !m_second.Create(u"Copy the whole title", style | 0x20,
                             RECT{origin.x + 226, origin.y + 82, origin.x + 432, origin.y + 104}, parent,
                             62)) {
            return false;
        }
        m_second.SetCheck(BST_CHECKED);
        // In the picker's font, as the picker's dialogs give their boxes.
        for (PKRCheckButton* box : {&m_first, &m_second}) {
            box->SendMessage(WM_SETFONT,
                             static_cast<WPARAM>(HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()).Value()),
                             FALSE);
        }
        return true;
    }

    void Destroy() {
        for (CWnd* window : {static_cast<CWnd*>(m_frames.get()), static_cast<CWnd*>(&m_first),
                             static_cast<CWnd*>(&m_second)}) {
            if (window && window->GetSafeHwnd()) {
                window->DestroyWindow();
            }
        }
    }
    ~PkrCheckPage() { Destroy(); }

private:
    // The twelve frames of each kind in a row, on their kind's ground.
    class FramesWnd : public CWnd {
    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_ERASEBKGND) {
                return 1;
            }
            if (message == WM_PAINT) {
                PAINTSTRUCT paint{};
                HDC dc = BeginPaint(GetSafeHwnd(), &paint);
                for (int kind = 0; kind < 2; ++kind) {
                    PKRCheckPainter painter(kind);
                    const RECT band{0, kind * 38, kWidth, kind * 38 + 38};
                    painter.FillBackground(dc, band, 0);
                    for (int frame = 0; frame < PKRCheckPainter::kFrames; ++frame) {
                        const int left = 8 + frame * 35;
                        painter.DrawBox(dc,
                                        RECT{left, band.top + 11, left + PKRCheckButton::kBoxWidth,
                                             band.top + 11 + PKRCheckButton::kBoxHeight},
                                        frame);
                    }
                }
                EndPaint(GetSafeHwnd(), &paint);
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    };

    POINT m_origin{};
    std::unique_ptr<FramesWnd> m_frames;
    PKRCheckButton m_first;
    PKRCheckButton m_second;
};

} // namespace Velmora
