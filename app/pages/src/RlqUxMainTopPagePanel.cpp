// The top page's panel: its scene and its entry.
#include "ReelcraftPages/RlqUxMainTopPagePanel.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/ShellNames.h"

#include <atomic>

namespace Velmora {
namespace {
std::atomic<bool> g_topPageDestroyed{false};
} // namespace

RlqUxMainTopPagePanel::RlqUxMainTopPagePanel() {
    g_topPageDestroyed = false;
}

RlqUxMainTopPagePanel::~RlqUxMainTopPagePanel() {
    g_topPageDestroyed = true;
}

bool RlqUxMainTopPagePanel::IsTopPageDestroyed() {
    return g_topPageDestroyed.load();
}

bool RlqUxMainTopPagePanel::EnterPage() {
    const bool created = EnterPanel();
    if (created) {
        if (CItem* icon = SearchChildCItem(u"TopPage_Info1_Icon", u"CUxItemPlain")) {
            icon->UpdateItem();
        }
        if (CWnd* window = GetPanelWindow()) {
            window->PostMessage(Reelcraft::WM_PAGE_ENTERED, 0, 0);
        }
    }
    return created;
}

bool RlqUxMainTopPagePanel::LeavePage() {
    if (!HasPanelWindow()) {
        return false;
    }
    return DestroyPanelWindow();
}

CWnd* RlqUxMainTopPagePanel::GetMenuBarWindow() {
    auto* bar = dynamic_cast<RlqUxMenuBar*>(SearchChildCItem(u"TopPage_Menu", u"RlqUxMenuBar", TRUE));
    return bar ? bar->GetMenuWindow() : nullptr;
}

void RlqUxMainTopPagePanel::OnCommand(const CUxCommand&) {}

void RlqUxMainTopPagePanel::GetClassNames(std::vector<CString>& names) {
    RlqUxMainPanel::GetClassNames(names);
    names.emplace_back(u"RlqUxMainTopPagePanel");
}

BOOL RlqUxMainTopPagePanel::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxMainTopPagePanel") ||
           RlqUxMainPanel::ExistClassName(className);
}

LRESULT RlqUxMainTopPagePanel::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (message == Reelcraft::WM_PAGE_ENTERED) {
        // The page's set-up on entry (inputs, card list, theme choice, information area) runs here.
        ++m_pageEntered;
        handled = true;
        return 0;
    }
    return RlqUxMainPanel::OnPanelMessage(message, wParam, lParam, handled);
}

} // namespace Velmora
