// Page two of pkr_controls_tour: a scrolling view (600 x 450 of content in 200 x 200) with its two
// drawn bars beside it, a list box wearing the picker's skinned bar and the picker's combo box, laid
// out on a 440 x 250 area of a parent window. pkr_tests compares it with the committed picture.
#pragma once

#include "controls/CScrollWnd.h"
#include "controls/ScrollBarPainter.h"
#include "controls/UIComboBox.h"

#include "CommonControls/Controls.h"
#include "Mfc/AfxWin.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <string>

namespace Velmora {

class PkrScrollPage {
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 250;

    PkrScrollPage() = default;
    ~PkrScrollPage() { Destroy(); }
    PkrScrollPage(const PkrScrollPage&) = delete;
    PkrScrollPage& operator=(const PkrScrollPage&) = delete;

    // Makes the page's windows as children of `parent`, the page's top-left corner at `origin`.
    bool Create(CWnd* parent, POINT origin) {
        InitCommonControls();
        const auto at = [origin](int left, int top, int width, int height) {
            return RECT{origin.x + left, origin.y + top, origin.x + left + width, origin.y + top + height};
        };
        if (!view.Create(WS_VISIBLE | WS_TABSTOP, at(10, 10, 200, 200), parent, 1)) {
            return false;
        }
        view.SetScrollSizes(MM_TEXT, SIZE{600, 450});
        view.ScrollToPosition(POINT{60, 40});
        HWND box = CreateWindowExW(
            0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | WS_TABSTOP, origin.x + 250,
            origin.y + 10, 180, 150, parent->GetSafeHwnd(), HMENU(2), nullptr, nullptr);
        if (!box || !list.Attach(box)) {
            return false;
        }
        for (int i = 1; i <= 40; ++i) {
            const std::u16string text = u"Recording " + Os::Utf8ToUtf16(std::to_string(i));
            SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        SendMessageW(box, LB_SETTOPINDEX, 6, 0);
        listPainter.Attach(&list);
        if (!combo.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP, at(250, 180, 180, 200),
                          parent, 3)) {
            return false;
        }
        for (int i = 0; i < 20; ++i) {
            const std::u16string text = u"Drive " + std::u16string(1, static_cast<char16_t>(u'C' + i)) + u":";
            combo.AddString(text.c_str());
        }
        combo.SetCurSel(2);
        RedrawWindow(parent->GetSafeHwnd(), nullptr, HRGN(), RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
        return true;
    }

    void Destroy() {
        listPainter.Attach(nullptr);
        if (HWND box = list.GetSafeHwnd()) {
            list.Detach();
            DestroyWindow(box);
        }
        if (combo.GetSafeHwnd()) {
            combo.DestroyWindow();
        }
        if (view.GetSafeHwnd()) {
            view.DestroyWindow();
        }
    }

    CScrollWnd view;
    CWnd list;
    ScrollBarPainter listPainter;
    UIComboBox combo;
};

} // namespace Velmora
