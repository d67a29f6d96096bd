// The list view's input: selection by clicks with Shift and Ctrl, the rubber band, keys, double
// clicks, dragging the selection out through the source, the pane's context menu and the edit
// commands (copy and cut place the selected existing files on the clipboard).
#include "controls/PKRColorScheme.h"
#include "controls/PKRControlSupport.h"
#include "controls/UIListViewCtrl.h"
#include "controls/UIRubberBandWnd.h"

#include "browser/PKRViewItem.h"
#include "sources/PKRPath.h"

#include "Mfc/AfxOle.h"
#include "Shell/Shell.h"
#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/GlobalMemory.h"
#include "os/Win32Types.h"

#include <algorithm>

namespace Velmora {

namespace {

bool ListInputHas(UINT keys, UINT flag) {
    return (keys & flag) != 0;
}

} // namespace

// Cells are hit-tested in content coordinates, so client points go through here first: scrolled
// down by 100, a click at y 30 becomes y 130. A point kept this way stays on the same content
// while the view scrolls.
POINT UIListViewWnd::ContentPoint(POINT client) const {
    const CPoint scroll = GetScrollPosition();
    return POINT{client.x + scroll.x, client.y + scroll.y};
}

HWND UIListViewWnd::SelectionWindow() const {
    CWnd* outer = GetParent();
    CWnd* selection = outer ? outer->GetParent() : nullptr;
    return selection ? selection->GetSafeHwnd() : HWND();
}

// The press only settles part of a click. It leaves m_pressed, m_anchor, m_clickedOnSelected and
// m_band behind, and OnMouseMove and OnButtonUp finish the work from them.
void UIListViewWnd::OnButtonDown(UINT keys, POINT point, bool right) {
    if (right && m_viewMode == kTitleRows) {
        return;
    }
    m_downPoint = ContentPoint(point);
    UIListCell* clicked = nullptr;
    // The first cell hit in m_cells order wins. A press on an active part returns before the
    // capture is taken and before any selection state changes.
    for (UIListCell* cell : m_cells) {
        // An active part (a check box) handles the press itself.
        if (cell->HitTest(m_downPoint, UIListCell::kHitActivePart, keys)) {
            return;
        }
        if (cell->HitTest(m_downPoint, UIListCell::kHitCell, keys)) {
            clicked = cell;
            break;
        }
    }
    // With the capture, moves and the release still arrive when the pointer leaves the window.
    // OnMouseMove ignores moves once the capture is lost.
    SetCapture();
    const bool shift = ListInputHas(keys, MK_SHIFT);
    const bool control = ListInputHas(keys, MK_CONTROL);
    if (clicked) {
        m_pressed = clicked;
        // A Shift range runs from the anchor to the clicked cell, both included, and deselects
        // everything outside it. The anchor stays where it is, so with the anchor at index 2 a
        // Shift click on 5 selects 2 to 5, and a following one on 0 selects 0 to 2.
        if (!m_single && shift) {
            if (!m_anchor) {
                m_anchor = m_cells.front();
            }
            const auto anchorAt = std::find(m_cells.begin(), m_cells.end(), m_anchor);
            const auto clickedAt = std::find(m_cells.begin(), m_cells.end(), clicked);
            const auto from = std::min(anchorAt, clickedAt);
            const auto to = std::max(anchorAt, clickedAt);
            for (auto cell = m_cells.begin(); cell != m_cells.end(); ++cell) {
                (*cell)->SetSelected(cell >= from && cell <= to);
            }
            MarkImageDirty();
            return;
        }
        m_anchor = clicked;
        // In single selection the others are cleared first and the clicked cell is then toggled,
        // so a click on the selected cell leaves nothing selected.
        if (m_single) {
            for (UIListCell* cell : m_cells) {
                if (cell != clicked) {
                    cell->SetSelected(false);
                }
            }
            clicked->Toggle();
        } else if (clicked->m_selected) {
            // A press on a selected cell must not change the selection yet, or several cells could
            // not be dragged together. OnButtonUp reduces the selection to this cell if no drag
            // came in between.
            m_clickedOnSelected = true;
        } else if (!control) {
            // An unselected cell pressed without Ctrl becomes the only selection at once. With
            // Ctrl nothing changes here, because OnButtonUp does the toggling.
            for (UIListCell* cell : m_cells) {
                if (cell != clicked) {
                    cell->SetSelected(false);
                }
            }
            clicked->Toggle();
        }
        MarkImageDirty();
    } else if (!m_single) {
        // A press on empty space clears m_pressed, which keeps OnMouseMove from starting a drag
        // and OnButtonUp from toggling an earlier cell.
        m_pressed = nullptr;
        m_bandCells.clear();
        EndRubberBand();
        m_band = new UIRubberBandWnd;
        // The band window starts at the press point with no size. m_band stays set even if the
        // window cannot be created, and OnMouseMove needs only that pointer to select by band.
        if (m_band->Create(
                PKRColorScheme::GetInstance()->GetColor(u"CR_UIRubberBandSelectionTransParentColor"), this)) {
            POINT screen = point;
            ClientToScreen(&screen);
            m_band->SetWindowPos(nullptr, screen.x, screen.y, 0, 0,
                                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
        // With Shift or Ctrl held the earlier selection is kept and the band adds to it.
        if (!shift && !control) {
            for (UIListCell* cell : m_cells) {
                cell->SetSelected(false);
            }
            MarkImageDirty();
        }
    }
    m_mouseDown = 1;
}

// Called both before a new band and on every release, with or without a band. The window is
// destroyed before its object is deleted. Clearing m_bandCells deselects nothing, so what the band
// caught stays selected.
void UIListViewWnd::EndRubberBand() {
    if (m_band) {
        if (m_band->GetSafeHwnd()) {
            m_band->ShowWindow(SW_HIDE);
            m_band->DestroyWindow();
        }
        delete m_band;
        m_band = nullptr;
    }
    m_bandCells.clear();
    m_autoScroller.Stop();
    m_autoScroller.SetTarget(GetSafeHwnd());
}

void UIListViewWnd::OnButtonUp(UINT keys, POINT point, bool right) {
    if (GetCapture() == GetSafeHwnd()) {
        ReleaseCapture();
    }
    const POINT content = ContentPoint(point);
    const bool control = ListInputHas(keys, MK_CONTROL);
    // A right release without Ctrl changes no selection: right-clicking one of five selected cells
    // keeps all five for the context menu.
    const bool plain = !right && !control;
    // Every cell is deselected first, the pressed one included, so that the toggle always ends
    // with that cell selected.
    if (plain && m_clickedOnSelected && m_pressed) {
        for (UIListCell* cell : m_cells) {
            cell->SetSelected(false);
        }
        m_pressed->Toggle();
    } else if (!m_single && control && m_pressed) {
        // In title rows the Ctrl toggle counts only when the button is released over the pressed
        // cell; the other modes take a release anywhere.
        if (m_viewMode != kTitleRows || m_pressed->HitTest(content, UIListCell::kHitCell, keys)) {
            m_pressed->Toggle();
        }
    }
    m_clickedOnSelected = false;
    EndRubberBand();
    // Counted after the changes above, so the parent is told the final number. It is told on every
    // release, even when the selection is the same as before.
    int selected = 0;
    bool underPoint = false;
    for (UIListCell* cell : m_cells) {
        if (cell->m_selected) {
            ++selected;
            underPoint = underPoint || cell->HitTest(content, UIListCell::kHitCell, keys);
        }
    }
    if (underPoint) {
        MarkImageDirty();
    }
    NotifySelection(selected);
    MarkImageDirty();
    // The qualified call matters: this class's own Invalidate only sets m_imageDirty and asks for
    // no WM_PAINT.
    CWnd::Invalidate(FALSE);
    m_mouseDown = 0;
}

void UIListViewWnd::OnMouseMove(UINT keys, POINT point) {
    const POINT content = ContentPoint(point);
    // Each cell is told whether the pointer is over it, so the cell the pointer has just left
    // hears of it too.
    if (m_viewMode == kTitleRows) {
        for (UIListCell* cell : m_cells) {
            cell->Hover(content, cell->HitTest(content, UIListCell::kHitCell, keys) != 0, keys);
        }
    }
    if (!m_mouseDown || GetCapture() != GetSafeHwnd()) {
        return;
    }
    if (m_band) {
        // The corners are sorted because the pointer may be left of or above the press: a press at
        // (200, 150) with the pointer at (50, 300) gives {50, 150, 200, 300}.
        const RECT band{std::min(m_downPoint.x, content.x), std::min(m_downPoint.y, content.y),
                        std::max(m_downPoint.x, content.x), std::max(m_downPoint.y, content.y)};
        for (UIListCell* cell : m_cells) {
            const RECT inside = cell->GetContentRect();
            RECT met{};
            const bool meets = IntersectRect(&met, &inside, &band);
            const auto listed = std::find(m_bandCells.begin(), m_bandCells.end(), cell);
            // m_bandCells lists the cells the band touches now. Only a cell whose state differs
            // from that list is changed, so a cell is selected when the band reaches it and
            // deselected when the band draws back.
            if (meets == (listed != m_bandCells.end())) {
                continue;
            }
            if (meets) {
                m_bandCells.push_back(cell);
                cell->SetSelected(true);
            } else {
                m_bandCells.erase(listed);
                cell->SetSelected(false);
            }
            MarkImageDirty();
            CWnd::Invalidate(FALSE);
            NotifySelection(static_cast<int>(m_bandCells.size()));
        }
        // The scroller is given the client point, not the content point used for the cells.
        m_autoScroller.Update(point);
        MarkImageDirty();
        CWnd::Invalidate(FALSE);
        return;
    }
    const int dx = content.x - m_downPoint.x;
    const int dy = content.y - m_downPoint.y;
    // The distance must be exceeded on one axis: 5 pixels still count as a click, 6 start a drag.
    if ((dx > kDragDistance || dx < -kDragDistance || dy > kDragDistance || dy < -kDragDistance) &&
        m_pressed) {
        // Cleared before the drag begins, so that moves arriving while it runs return early and
        // cannot start a second one.
        m_mouseDown = 0;
        ReleaseCapture();
        BeginDrag();
    }
}

void UIListViewWnd::OnDoubleClick(UINT keys, POINT point) {
    // In title rows the second click of a quick pair counts as an ordinary press, so fast clicking
    // keeps changing the selection.
    if (m_viewMode == kTitleRows) {
        OnButtonDown(keys, point, false);
        return;
    }
    const POINT content = ContentPoint(point);
    for (UIListCell* cell : m_cells) {
        if (cell->HitTest(content, UIListCell::kHitCell, keys)) {
            if (cell->m_content) {
                PostMessageW(SelectionWindow(), kOpenMessage, reinterpret_cast<WPARAM>(cell->m_content), 0);
            }
            return;
        }
    }
}

// Ctrl+A selects all and Ctrl+Shift+A deselects all, neither in single selection. The answer is
// false even for keys acted on here.
bool UIListViewWnd::OnKey(UINT key) {
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (key == 'A' && control && !m_single) {
        if (shift) {
            DeselectAll();
        } else {
            SelectAll();
        }
    } else if (key == VK_BACK) {
        PostMessageW(SelectionWindow(), kParentFolderMessage, static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
    } else if (key == VK_F5) {
        PostMessageW(SelectionWindow(), kRefreshMessage, static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
    }
    return false;
}

BOOL UIListViewWnd::PreTranslateMessage(MSG* message) {
    // Enter is caught before dispatch because a dialog could otherwise take it for its default
    // button. Only keys aimed at this very window are caught, not those of a child.
    if (message->message == WM_KEYDOWN && message->hwnd == GetSafeHwnd() && message->wParam == VK_RETURN) {
        // Enter opens the selection and never goes further.
        if (GetSelectedCount() > 0) {
            PostMessageW(SelectionWindow(), kOpenMessage, 0, 0);
        }
        return TRUE;
    }
    return UIItemViewWnd::PreTranslateMessage(message);
}

UINT UIListViewWnd::RegisterDragCredit() {
    m_dragFormat = PKRRegisterDragCredit(GetSafeHwnd());
    return m_dragFormat;
}

DROPEFFECT UIListViewWnd::BeginDrag() {
    m_dragging = true;
    // Without this, the release that ends the drag would reduce the selection to the pressed cell.
    m_clickedOnSelected = false;
    if (!m_drag || !m_source) {
        m_dragging = false;
        return 0;
    }
    PKRViewItemArray selected;
    GetSelected(selected);
    if (selected.GetCount() == 0) {
        m_dragging = false;
        return 0;
    }
    PKRViewItemArray all;
    GetAll(all);
    auto* data = new COleDataSource;
    // The credit is two zeroed bytes under the registered format. The data source owns the memory
    // once it is cached, so it is not freed here.
    if (m_pressed && m_dragFormat != 0) {
        HGLOBAL credit = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2);
        data->CacheGlobalData(static_cast<CLIPFORMAT>(m_dragFormat), credit);
    }
    const DROPEFFECT effect = m_source->RunDrag(&selected, &all, data, m_dragFormat);
    // The data source is reference counted: this gives up only the creator's reference, and it
    // must not be deleted directly while a drop target may hold another.
    data->InternalRelease();
    m_dragging = false;
    return effect;
}

void UIListViewWnd::ShowContextMenu(POINT client) {
    if (!m_handler) {
        return;
    }
    PKRViewItemArray selected;
    GetSelected(selected);
    POINT screen = client;
    ClientToScreen(&screen);
    // The view's state must reach the handler before the menu is built. Handlers of another type
    // go without it.
    if (auto* pane = dynamic_cast<UIPaneCallback*>(m_handler.get())) {
        pane->SetViewType(m_viewMode);
        pane->SetSortColumn(static_cast<uint32_t>(m_sortProperty));
        pane->SetSortDirection(m_descending ? 1 : 0);
    }
    CWnd* outer = GetParent();
    UINT command = 0;
    if (!m_handler->ShowContextMenu(outer ? outer->GetSafeHwnd() : GetSafeHwnd(), screen, m_source, &selected,
                                    &command) ||
        command == 0) {
        return;
    }
    // Copy, cut and paste come back to this window, and any other command goes to the selection
    // window. Both are posted, so they run after this method has returned.
    if (command == kCopyCommand || command == kCutCommand || command == kPasteCommand) {
        PostMessageW(GetSafeHwnd(), WM_COMMAND, command, 0);
    } else {
        PostMessageW(SelectionWindow(), WM_COMMAND, command, 0);
    }
}

void UIListViewWnd::OnEditCommand(UINT command) {
    if (command == kCopyCommand) {
        CopyToClipboard(false);
    } else if (command == kCutCommand) {
        if (m_source && m_source->CheckCut() == 0) {
            CopyToClipboard(true);
        }
    } else if (command == kPasteCommand) {
        if (m_source && m_source->CanPaste()) {
            m_source->Paste();
        }
    }
}

void UIListViewWnd::CopyToClipboard(bool) {
    std::vector<std::u16string> paths;
    for (UIListCell* cell : m_cells) {
        if (!cell->m_selected || !cell->m_content) {
            continue;
        }
        const std::u16string path = CellPath(cell);
        if (!path.empty() && PKRPathExists(path.c_str())) {
            paths.push_back(path);
        }
    }
    // Nothing to place leaves the clipboard as it was.
    if (paths.empty()) {
        return;
    }
    HGLOBAL drop = CreateDropFiles(paths);
    if (!drop) {
        return;
    }
    // There is no InternalRelease here, unlike in BeginDrag, since SetClipboard itself gives up
    // the creator's reference.
    auto* data = new COleDataSource;
    data->CacheGlobalData(CF_HDROP, drop);
    data->SetClipboard();
}

BOOL UIListViewWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    if (id == kPasteCommand && code == static_cast<int>(CN_UPDATE_COMMAND_UI) && extra) {
        // With handlerInfo set the framework only asks whether a handler exists, so the menu entry
        // is left alone and the answer is still TRUE.
        if (!handlerInfo) {
            static_cast<CCmdUI*>(extra)->Enable(m_source && m_source->CanPaste());
        }
        return TRUE;
    }
    return UIItemViewWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

} // namespace Velmora
