// Page five of pkr_controls_tour: the picker's drawn tree twice, on a 560 x 220 area of a parent
// window: with lines and expand marks (a selected, a disabled and a cut row), and in the source trees'
// plain style, where a click opens a row. Rows can be dragged within each tree. pkr_tests compares
// the page with the committed picture.
#pragma once

#include "controls/PKRColorScheme.h"
#include "controls/UITreeCtrl.h"

#include "Mfc/AfxWin.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"

#include <memory>

namespace Velmora {

class PkrTreePage {
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 220;

    PkrTreePage() = default;
    ~PkrTreePage() { Destroy(); }
    PkrTreePage(const PkrTreePage&) = delete;
    PkrTreePage& operator=(const PkrTreePage&) = delete;

    bool Create(CWnd* parent, POINT origin) {
        PKRColorScheme* scheme = PKRColorScheme::GetInstance();
        const RECT row{0, 0, 100, 20};
        const DWORD styles[2] = {UITreeCtrl::kLines | UITreeCtrl::kTopLevelLines | UITreeCtrl::kExpandMarks,
                                 UITreeCtrl::kDefaultStyle};
        for (int i = 0; i < 2; ++i) {
            auto tree = std::make_unique<UITreeCtrl>(true, true);
            const int left = origin.x + 5 + i * (kWidth / 2);
            if (!tree->Create(RECT{left, origin.y + 5, left + kWidth / 2 - 10, origin.y + kHeight - 5},
                              parent, static_cast<UINT>(40 + i), styles[i])) {
                return false;
            }
            tree->SetBackColor(scheme->GetColor(u"CR_TREE_BACK"));
            tree->SetSelectedBackColor(scheme->GetColor(u"CR_TREE_SELECT_BK"));
            tree->SetInsertMarkColor(scheme->GetColor(u"CR_FRAME_BK"));
            const int folder = tree->AddStyleFromResources(160, 0, RECT{2, 2, 18, 18}, RECT{22, 0, 400, 20},
                                                           DT_LEFT, RGB(255, 0, 0));
            UITreeNode* videos =
                tree->InsertNode(u"Videos", u"", 0, nullptr, folder, row, PKR_TVI_ROOT, PKR_TVI_LAST, false);
            UITreeNode* holidays =
                tree->InsertNode(u"Holidays", u"", 0, nullptr, folder, row, videos, PKR_TVI_LAST, false);
            tree->InsertNode(u"Birthday party at the lake, the whole afternoon", u"", 0, nullptr, folder, row,
                             videos, PKR_TVI_LAST, false);
            UITreeNode* music =
                tree->InsertNode(u"Music", u"", 0, nullptr, folder, row, PKR_TVI_ROOT, PKR_TVI_LAST, false);
            tree->InsertNode(u"Albums", u"", 0, nullptr, folder, row, music, PKR_TVI_LAST, false);
            UITreeNode* off = tree->InsertNode(u"Disconnected card", u"", 0, nullptr, folder, row,
                                               PKR_TVI_ROOT, PKR_TVI_LAST, false);
            off->SetDisabled(true);
            tree->Expand(videos, 2);
            tree->Select(holidays, false);
            m_trees[i] = std::move(tree);
        }
        RedrawWindow(parent->GetSafeHwnd(), nullptr, HRGN(), RDW_INVALIDATE | RDW_ALLCHILDREN);
        return true;
    }

    void Destroy() {
        for (auto& tree : m_trees) {
            if (tree && tree->GetSafeHwnd()) {
                tree->DestroyWindow();
            }
            tree.reset();
        }
    }

private:
    std::unique_ptr<UITreeCtrl> m_trees[2];
};

} // namespace Velmora
