// The report view's column header: the column titles in the scheme's colours with hot and pushed
// looks, a small triangle on the sort column, a right edge to drag for the width and titles to click
// for the sort. The columns live in a model the list view owns and shares with the header; the list
// view hears 2225 (a width changed), 2226 (an edge double-clicked) and 2227 (a title clicked).
#pragma once

#include "Mfc/AfxWin.h"
#include "UiRuntime/Handles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

struct UIHeaderColumn {
    enum State : uint32_t { kNormal = 0, kHot = 1, kPushed = 2 };

    UIHeaderColumn(uint32_t columnId, int columnWidth, std::u16string columnTitle, uint32_t columnFormat)
        : id(columnId), width(columnWidth), title(std::move(columnTitle)), format(columnFormat) {}

    // The property the column shows (the name column is -3).
    uint32_t id;
    int width;
    std::u16string title;
    // The low four bits align the title: 2 right, 3 centred, anything else left.
    uint32_t format;
    uint32_t state = kNormal;
};

class UIColumnModel {
public:
    void AddColumn(const UIHeaderColumn& column) { m_columns.push_back(column); }
    void Clear();
    size_t GetColumnCount() const { return m_columns.size(); }
    UIHeaderColumn& GetColumn(size_t index) { return m_columns[index]; }
    const UIHeaderColumn& GetColumn(size_t index) const { return m_columns[index]; }
    // 0 past the last column.
    int GetColumnWidth(int index) const;
    void SetColumnWidth(int index, int width);
    int GetTotalWidth() const;
    int GetSortColumn() const { return m_sortColumn; }
    void SetSortColumn(int index) { m_sortColumn = index; }
    uint32_t GetDirection() const { return m_direction; }
    void SetDirection(uint32_t direction) { m_direction = direction; }

    // The windows that hear Broadcast (each once).
    void AddWindow(HWND window);
    void RemoveWindow(HWND window);
    void Broadcast(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    std::vector<UIHeaderColumn> m_columns;
    int m_sortColumn = 0;
    uint32_t m_direction = 0;
    std::vector<HWND> m_windows;
};

class UIColumnHeader : public CWnd {
    DECLARE_DYNAMIC(UIColumnHeader)
public:
    static constexpr UINT kWidthChangedMessage = 2225;
    static constexpr UINT kDividerDoubleClickMessage = 2226;
    static constexpr UINT kTitleClickedMessage = 2227;
    // From the list view: the low word of wParam is its horizontal scroll offset.
    static constexpr UINT kScrollMessage = 4032;
    static constexpr UINT_PTR kClickTimer = 100;
    static constexpr int kMinimumWidth = 10;

    explicit UIColumnHeader(UIColumnModel* model);
    ~UIColumnHeader() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);

    int HitTestColumn(POINT point) const;
    int HitTestDivider(POINT point) const;
    // Sets `index` to `state` and every other column normal (-1: all normal); redraws what changed.
    void SetColumnState(int index, uint32_t state);
    bool IsResizing() const { return m_resizing != 0; }
    int GetScrollOffset() const { return m_scroll; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    RECT ColumnRect(size_t index) const;
    void Paint(HDC dc);
    void DrawColumn(HDC dc, const RECT& rect, size_t index);
    void OnButtonDown(POINT point);
    void OnMove(WPARAM keys, POINT point);
    void OnButtonUp(POINT point);
    void OnDoubleClick(POINT point);
    void OnClickTimer();
    void StartResize();
    void StopClickTimer();
    // The resized column's width for the cursor at `x`; answers whether it changed.
    bool ResizeTo(int x);
    HWND ParentWindow() const;

    UIColumnModel* m_model;
    uint32_t m_resizing = 0;
    POINT m_dragStart{};
    POINT m_pressPoint{};
    int m_resizeColumn = -1;
    UINT_PTR m_clickTimer = 0;
    uint32_t m_timerElapsed = 0;
    uint32_t m_titlePressed = 0;
    int m_pressedColumn = -1;
    int m_scroll = 0;
    COLORREF m_faceColours[3]{};
    COLORREF m_innerColours[3]{};
    COLORREF m_outerColours[3]{};
};

} // namespace Velmora
