// The two bases between the scrolling window and the picker's big views: UIDropScrollWnd takes the
// drop relay's notifications (answering none by default), and UIItemViewWnd holds what every item view
// needs: the cells in display order, margins, the background, the pressed and anchor cells, a tool tip
// over the client area and the enable message passed on to the children.
#pragma once

#include "controls/CScrollWnd.h"
#include "controls/UIHeaderWnd.h"

#include "Mfc/AfxCtrls.h"

#include <vector>

namespace Velmora {

class UIListCell;

class UIDropScrollWnd : public CScrollWnd, public IUIDropSink {
public:
    DROPEFFECT OnDragEnter(COleDataObject*, DWORD, CPoint) override { return 0; }
    DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint) override { return 0; }
    BOOL OnDrop(COleDataObject*, DROPEFFECT, CPoint) override { return FALSE; }
    DROPEFFECT OnDropEx(COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) override { return 0; }
    void OnDragLeave() override {}
    DROPEFFECT OnDragScroll(DWORD, CPoint) override { return 0; }
};

class UIItemViewWnd : public UIDropScrollWnd {
public:
    static constexpr const char16_t* kWindowName = u"Image Render Window";
    // wParam the flag; sent on to every child.
    static constexpr UINT kEnableMessage = 2052;
    static constexpr UINT kThumbnailFailedMessage = 3027;
    static constexpr UINT_PTR kToolId = 1;
    static constexpr int kTipInitialDelay = 100;

    UIItemViewWnd(COLORREF background, SIZE cellSize, int leftMargin, int topMargin, int rightMargin);
    ~UIItemViewWnd() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);

    // Keeps only the cells whose path is an existing folder.
    virtual void Refresh(bool reload);
    virtual void SetCellSize(int width, int height);
    virtual void OnCellClicked(UIListCell* cell, UINT flags);
    virtual void Layout();
    // The tip's text for the pointer at `point` (client coordinates) and where it is drawn (client
    // coordinates); empty here.
    virtual void OnTipText(POINT point, std::u16string* text, RECT* textRect);
    virtual void OnTipShow();
    virtual void OnTipPop();

    BOOL PreTranslateMessage(MSG* message) override;

    // A cell's URL taken as a path: a file URL's path, any other URL as it is.
    static std::u16string CellPath(const UIListCell* cell);

    bool IsViewEnabled() const { return m_enabled != 0; }
    void SetToolTips(bool on, bool placement) {
        m_toolTips = on;
        m_tipPlacement = placement;
    }
    CToolTipCtrl* GetToolTip() { return m_tip.GetSafeHwnd() ? &m_tip : nullptr; }
    bool IsTipShown() const { return m_tipShown; }
    size_t GetCellCount() const { return m_cells.size(); }
    UIListCell* GetCell(size_t index) const { return index < m_cells.size() ? m_cells[index] : nullptr; }
    const std::vector<UIListCell*>& GetCells() const { return m_cells; }
    COLORREF GetBackColor() const { return m_background; }
    int GetLeftMargin() const { return m_leftMargin; }
    int GetTopMargin() const { return m_topMargin; }
    int GetRightMargin() const { return m_rightMargin; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void UpdateToolRect();

    int m_mouseDown = 0;
    int m_flow = 1;
    int m_disabled = 0;
    COLORREF m_background;
    SIZE m_cellSize;
    int m_leftMargin;
    int m_topMargin;
    int m_rightMargin;
    UIListCell* m_pressed = nullptr;
    UIListCell* m_anchor = nullptr;
    std::vector<UIListCell*> m_cells;
    int m_enabled = 1;
    bool m_toolTips = false;
    bool m_tipPlacement = false;
    CToolTipCtrl m_tip;
    bool m_tipShown = false;
    RECT m_tipText{};
    RECT m_tipScreenText{};
    std::u16string m_tipBuffer;
};

} // namespace Velmora
