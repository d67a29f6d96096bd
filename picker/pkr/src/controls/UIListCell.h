// What the picker's list view asks of the cells it shows: one cell per view item, made by a cell
// factory the selection window hands the view. The view reaches a content only through its cell and
// the source; every operation has a plain body here (a 114 x 114 rectangle drawn with the item's name),
// which the picker's rows (PKRViewRow, drawn by the view's renderers) replace.
#pragma once

#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include "UiRuntime/Handles.h"

#include <string>

class TImage;

namespace Velmora {

class PKRItemRenderer;
class PKRRectStepper;
class PKRViewItem;

class UIListCell {
public:
    // The modes of HitTest: the cell, an active part of it (a check box), the drop position.
    static constexpr int kHitCell = 0;
    static constexpr int kHitActivePart = 16;
    static constexpr int kHitDropPosition = -1;
    // Bits of a drop-position answer.
    static constexpr int kDropUpperHalf = 0x4;
    static constexpr int kDropLeftHalf = 0x2;
    static constexpr int kNaturalSize = 114;

    UIListCell() = default;
    UIListCell(const UIListCell&) = delete;
    UIListCell& operator=(const UIListCell&) = delete;
    virtual ~UIListCell();

    virtual void Attach(HWND view);
    // Takes a reference on `item` (the earlier content's goes) and marks the cell dirty.
    virtual void SetContent(PKRViewItem* item);
    // True when the state changed, which marks the cell dirty.
    virtual bool SetSelected(bool selected);
    virtual void Hover(POINT point, bool hovered, UINT keys);
    // Non-zero when `point` (content coordinates) hits what `mode` asks for; a drop position answers
    // 1 with kDropUpperHalf and kDropLeftHalf as they apply.
    virtual int HitTest(POINT point, int mode, UINT keys = 0);
    virtual RECT GetCellRect();
    // The picture part, which a rubber band must meet.
    virtual RECT GetContentRect();
    // Places the cell at once (its target too).
    virtual void Place(const RECT& rect);
    // Draws the cell into `image` with its cell rectangle moved by `offset`; 1 when drawn.
    virtual int PaintToImage(TImage* image, POINT offset, const RECT& clip, POINT cursor, bool pressed);
    virtual int Paint(HDC dc, POINT offset, const RECT& clip);
    virtual SIZE GetNaturalSize();
    // The cell's own clicks, in title-row mode.
    virtual void OnMouseDown(UINT keys, int x, int y);
    virtual void OnMouseUp(UINT keys, int x, int y);
    // Where the cell glides to.
    virtual void SetTargetRect(const RECT& rect);
    // One step of the glide; true when the cell moved.
    virtual bool Animate(PKRRectStepper* stepper, int parameter);
    // The text under `point` for a tool tip, and where it is drawn; false for none.
    virtual bool GetTextAt(POINT point, std::u16string* text, RECT* textRect);
    // The content's picture arrived: the cell is drawn again.
    virtual void OnPictureReady() { MarkDirty(); }

    void Toggle() { SetSelected(!m_selected); }
    void SetRenderer(PKRItemRenderer* renderer) { m_renderer = renderer; }
    PKRItemRenderer* GetRenderer() const { return m_renderer; }
    void SetBackColor(COLORREF colour) { m_backColour = colour; }
    void MarkDirty() { m_dirty = true; }
    RECT GetTargetRect() const { return m_target; }
    HWND GetView() const { return m_view; }

    // What the view reads.
    bool m_selected = false;
    bool m_hover = false;
    PKRViewItem* m_content = nullptr;
    std::u16string m_url;
    bool m_dirty = true;

protected:
    RECT m_rect{};
    RECT m_target{};
    HWND m_view{};
    PKRItemRenderer* m_renderer = nullptr;
    COLORREF m_backColour = 0xFFFFFF;
};

class UIListCellFactory {
public:
    virtual ~UIListCellFactory() = default;
    // A new cell for `item`, or null (the item is not shown).
    virtual UIListCell* CreateCell(PKRViewItem* item) = 0;
};

} // namespace Velmora
