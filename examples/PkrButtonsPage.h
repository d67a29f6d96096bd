// Page nine of pkr_controls_tour: the picker's image buttons on the Tolvane face (a plain one, a checked
// one, a disabled one), the back button with its history drop-down and the forward and up buttons, the
// category tab strip of the three sources, and a split pane of two framed panes with its bar — on a
// 440 x 160 area of a parent window. pkr_tests compares the page with the committed picture.
#pragma once

#include "controls/PKRColorScheme.h"
#include "controls/PKRFlatButton.h"
#include "controls/PKRUIFonts.h"
#include "controls/UICategoryList.h"
#include "sources/PKRNavHistory.h"

#include "Mfc/AfxWin.h"
#include "UiRuntime/Window.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora {

class PkrButtonsPage {
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 160;

    PkrButtonsPage() = default;
    ~PkrButtonsPage() { Destroy(); }
    PkrButtonsPage(const PkrButtonsPage&) = delete;
    PkrButtonsPage& operator=(const PkrButtonsPage&) = delete;

    bool Create(CWnd* parent, POINT origin) {
        for (int i = 1; i <= 4; ++i) {
            const std::u16string letter(1, static_cast<char16_t>(u'A' + i));
            m_history.Add((u"file:///C:/" + letter + u"/").c_str(), (u"Folder " + letter).c_str());
        }
        const HFONT font = PKRUIFonts::GetInstance()->GetNormalFont();
        const int x = origin.x;
        const int y = origin.y;
        // The navigation buttons: back with its drop-down, forward greyed, up.
        m_back = std::make_unique<PKRNavButton>(PKRNavButton::kBack);
        m_forward = std::make_unique<PKRNavButton>(PKRNavButton::kForward);
        m_up = std::make_unique<PKRNavButton>(PKRNavButton::kUp);
        if (!m_back->Create(RECT{x + 5, y + 5, x + 55, y + 27}, parent, 90) ||
            !m_forward->Create(RECT{x + 58, y + 5, x + 108, y + 27}, parent, 91) ||
            !m_up->Create(RECT{x + 111, y + 5, x + 141, y + 27}, parent, 92)) {
            return false;
        }
        m_back->SetHistorySource(&m_history);
        m_forward->SetHistorySource(&m_history);
        m_forward->EnableButton(false);
        // Three captioned buttons: plain, checked, greyed.
        const UINT captions[3] = {10003, 10004, 10005};
        for (int i = 0; i < 3; ++i) {
            m_buttons[i] = std::make_unique<PKRFlatButton>();
            const RECT rect{x + 160 + i * 90, y + 5, x + 240 + i * 90, y + 27};
            if (!m_buttons[i]->Create(rect, parent, static_cast<UINT>(93 + i))) {
                return false;
            }
            m_buttons[i]->SetCaption(font, captions[i], RECT{0, 0, 80, 22});
        }
        m_buttons[1]->SetChecked(true);
        m_buttons[2]->EnableButton(false);
        // The tabs of the three sources, the middle one chosen.
        m_tabs = std::make_unique<UICategoryList>();
        if (!m_tabs->Create(RECT{x + 5, y + 34, x + kWidth - 5, y + 58}, 24, parent, 96)) {
            return false;
        }
        m_tabs->AddCategory(10017, u"EXPLORER", 154);
        m_tabs->AddCategory(10020, u"SERVER", 156);
        m_tabs->AddCategory(10025, u"VIDEO", 157);
        m_tabs->SelectByName(u"SERVER");
        for (int tick = 0; tick < 40; ++tick) {
            m_tabs->OnTick();
        }
        // The split pane: a framed record in each pane and the bar between them.
        static constexpr int32_t kMetrics[13] = {52, 1, 60, 60, 0, 0, 0, 0, 6, 0, 0, 0, 1};
        m_split = std::make_unique<UISplitPane>();
        if (!m_split->Create(RECT{x + 5, y + 62, x + kWidth - 5, y + kHeight - 5}, parent, 97) ||
            !m_split->SetMetrics(kMetrics, 160)) {
            return false;
        }
        const UINT stretch = UISplitPane::kStretchRight | UISplitPane::kStretchDown;
        m_split->AddPane(nullptr, stretch, 0, 4, 4, 4, 4, true, SchemeColour(u"CR_FRAME_BK"));
        m_split->AddPane(nullptr, stretch, 1, 4, 4, 4, 4, true, SchemeColour(u"CR_TAB_SELECT_EDGE_COLOR"));
        m_split->Relayout();
        return true;
    }

    void Destroy() {
        for (PKRFlatButton* button :
             {static_cast<PKRFlatButton*>(m_back.get()), static_cast<PKRFlatButton*>(m_forward.get()),
              static_cast<PKRFlatButton*>(m_up.get()), m_buttons[0].get(), m_buttons[1].get(),
              m_buttons[2].get()}) {
            if (button && button->GetSafeHwnd()) {
                button->DestroyWindow();
            }
        }
        if (m_tabs && m_tabs->GetSafeHwnd()) {
            m_tabs->DestroyWindow();
        }
        if (m_split && m_split->GetSafeHwnd()) {
            m_split->DestroyWindow();
        }
    }

private:
    static COLORREF SchemeColour(const char16_t* name) {
        return PKRColorScheme::GetInstance()->GetColor(name);
    }

    PKRNavHistory m_history;
    std::unique_ptr<PKRNavButton> m_back;
    std::unique_ptr<PKRNavButton> m_forward;
    std::unique_ptr<PKRNavButton> m_up;
    std::unique_ptr<PKRFlatButton> m_buttons[3];
    std::unique_ptr<UICategoryList> m_tabs;
    std::unique_ptr<UISplitPane> m_split;
};

} // namespace Velmora
