// Page ten of pkr_controls_tour: the shell-folder tree on the system tree view, the desktop opened and
// the computer's drives listed, in the look the user's Explorer settings choose, on a 260 x 220 area
// of a parent window. Its icons come from the tree's own worker. pkr_tests compares the page, over a
// test drive table, with the committed picture.
#pragma once

#include "controls/PKRShellFolderTree.h"

#include "Mfc/AfxWin.h"
#include "Shell/Shell.h"

#include <memory>

namespace Velmora {

class PkrFolderPage {
public:
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 220;

    PkrFolderPage() = default;
    ~PkrFolderPage() { Destroy(); }
    PkrFolderPage(const PkrFolderPage&) = delete;
    PkrFolderPage& operator=(const PkrFolderPage&) = delete;

    bool Create(CWnd* parent, POINT origin) {
        // The tree hears its own notifications through a window of the framework's around it.
        if (!parent ||
            !m_frame.CreateEx(0, AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, origin.x, origin.y,
                              kWidth, kHeight, parent->GetSafeHwnd(), HMENU(), nullptr)) {
            return false;
        }
        m_tree = std::make_unique<PKRShellFolderTree>(false);
        if (!m_tree->CreateTree(0, WS_VISIBLE | WS_BORDER, RECT{5, 5, kWidth - 5, kHeight - 5}, &m_frame,
                                80)) {
            m_tree.reset();
            return false;
        }
        m_tree->ResetToDesktop();
        if (const HTREEITEM computer = m_tree->FindSpecialFolder(CSIDL_DRIVES)) {
            m_tree->Expand(computer, TVE_EXPAND);
        }
        return true;
    }

    void Destroy() {
        if (m_tree && m_tree->GetSafeHwnd()) {
            m_tree->DestroyWindow();
        }
        m_tree.reset();
        if (m_frame.GetSafeHwnd()) {
            m_frame.DestroyWindow();
        }
    }

    PKRShellFolderTree* GetTree() const { return m_tree.get(); }

private:
    CWnd m_frame;
    std::unique_ptr<PKRShellFolderTree> m_tree;
};

} // namespace Velmora
