// The item classes of the scene library: a tree of drawn items (`CItem`) hosted by a window
// (`CItemsWnd`) that paints them into one picture, passes them the pointer, runs their timers and
// their fades and moves on the clock; a text item (`CItemTextBox`); hook modules that follow an
// item's events; and the idle update of items (`CCommandUIUpdate`).
#pragma once

#include "Items/ItemsExport.h"
#include "Items/XMLLoad.h"
#include "Mfc/AfxOle.h"
#include "Mfc/AfxWin.h"
#include "RSketch/RSketch.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Velmora {

class CItem;
class CItemsWnd;

// No colour: the item draws no fill, no border.
inline constexpr COLORREF ITEM_NOCOLOR = 0xFFFFFFFF;
// The full colour depth of an item; 0 is an item not seen at all.
inline constexpr int ITEM_COLORDEPTH_FULL = 128;

// The state GetItemState answers.
enum ITEMSTATE { ITEMSTATE_NORMAL = 0, ITEMSTATE_HOT = 1, ITEMSTATE_PRESSED = 2, ITEMSTATE_DISABLED = 3 };

// Anchoring of an item to its parent's edges ("anchor" in the scene file: left, top, right, bottom).
enum ITEMANCHOR : unsigned {
    ITEMANCHOR_LEFT = 1,
    ITEMANCHOR_TOP = 2,
    ITEMANCHOR_RIGHT = 4,
    ITEMANCHOR_BOTTOM = 8,
};

// Reads an attribute of the scene file's forms: "left,top,right,bottom" anchors (any of them, or
// "none") and "#RRGGBB" colours (or "none"). FALSE, reported, for a value of another form; FALSE
// without a report when the attribute is absent.
ITEMS_API BOOL ReadAnchorAttribute(const CNodeData& node, LPCTSTR name, unsigned& anchor);
ITEMS_API BOOL ReadColourAttribute(const CNodeData& node, LPCTSTR name, COLORREF& colour);

// A module an item carries by name; it hears the item's events ("LButtonDown", "LButtonUp",
// "LButtonDblClk", "RButtonDown", "RButtonUp", "MouseEnter", "MouseLeave").
class ITEMS_API CItemHookModule {
public:
    explicit CItemHookModule(LPCTSTR name) : m_name(name) {}
    virtual ~CItemHookModule();
    const CString& GetModuleName() const { return m_name; }
    virtual void OnItemEvent(CItem* item, LPCTSTR event, CPoint point);
    // The item's rectangle or visibility changed, or those of one of its parents.
    virtual void OnItemPlaceChanged(CItem* item);
    // An item timer fired (the hook's own timers are item timers it added).
    virtual void OnItemTimer(CItem* item, UINT id);
    // After the item drew itself, before its children: what the hook draws over it.
    virtual void OnItemDraw(CItem* item, CRDib* dib, const CRect& rect, const CRect& clip);
    // The item is being deleted (its children still there).
    virtual void OnItemDestroy(CItem* item);

private:
    CString m_name;
};

class ITEMS_API CItem : public CXMLLoad {
public:
    CItem();
    ~CItem() override;

    // Makes the item the last child of `parent` (which then owns it); a root item has no parent and
    // belongs to its items window.
    BOOL Create(CItem* parent);
    // Takes the item out of its parent and deletes it with its children.
    void Destroy();
    // Whether `pointer` is an item that exists now.
    static BOOL IsLiveItem(const void* pointer);

    // The tree.
    CItem* GetParent() const { return m_parent; }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CItem* GetChild(int index) const;
    CItemsWnd* GetItemsWnd() const;
    const CString& GetName() const { return m_name; }
    void SetName(LPCTSTR name) { m_name = name; }
    // The child of that name whose class names include `className` (any class for null or empty);
    // with `deep`, at any level below (depth first, in tree order). Null when none.
    CItem* SearchChildCItem(LPCTSTR name, LPCTSTR className, BOOL deep = TRUE) const;

    // The scene file's class names of the item, the base's first.
    virtual void GetClassNames(std::vector<CString>& names);
    // Whether `className` is one of GetClassNames (exactly).
    virtual BOOL ExistClassName(LPCTSTR className);

    // Geometry: the rectangle in the parent's coordinates; GetRectResult in the items window's.
    void SetRect(const CRect& rect);
    const CRect& GetRect() const { return m_rect; }
    CSize GetSize() const { return m_rect.Size(); }
    CRect GetRectResult() const;
    // The rectangle in the items window (there is no scaling: the same as GetRectResult), on the
    // screen, and in the item's own coordinates (its size at the origin).
    CRect GetRectResultBaseScale() const { return GetRectResult(); }
    CRect GetRectScreenScale() const;
    CRect GetRectMyScale() const { return CRect(CPoint(0, 0), GetSize()); }
    void SetAnchor(unsigned anchor) { m_anchor = anchor; }
    unsigned GetAnchor() const { return m_anchor; }

    // Visibility, input and state.
    void SetVisible(BOOL visible);
    BOOL IsVisible() const { return m_visible; }
    // Visible with every parent.
    BOOL IsVisibleResult() const;
    // Visible with every parent in an items window: it may be drawn.
    BOOL IsDrawable() const { return IsVisibleResult() && GetItemsWnd() != nullptr; }
    void SetEnable(BOOL enable);
    BOOL IsEnable() const { return m_enabled; }
    void SetAcceptMouseEvent(BOOL accept) { m_acceptMouse = accept; }
    BOOL IsAcceptMouseEvent() const { return m_acceptMouse; }
    // Items of a higher level are drawn above their siblings (and found first by the pointer).
    void SetZOrderLevel(int level);
    // With `front` the item also goes above its siblings of the same level.
    void SetZOrderLevel(int level, BOOL front);
    int GetZOrderLevel() const { return m_zOrder; }
    // 0 normal, 1 under the pointer, 2 pressed, 3 disabled.
    int GetItemState() const;
    // Redraws the item.
    void UpdateItem();

    // Look.
    // The colour depth the item and its subtree are drawn at (ITEM_COLORDEPTH_FULL 128 full, 0 not
    // at all); with `redraw` FALSE the item waits for the next paint asked for otherwise.
    void SetColorDepth(int depth, BOOL redraw = TRUE);
    int GetColorDepth() const { return m_colorDepth; }
    void SetFillColor(COLORREF colour);
    COLORREF GetFillColor() const { return m_fill; }
    void SetBorderColor(COLORREF colour);
    COLORREF GetBorderColor() const { return m_border; }
    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColor; }
    void SetText(LPCTSTR text);
    CString GetText() const { return m_text; }
    // The picture file drawn at the item's top-left corner (a name in the items window's picture
    // folder; empty for none).
    void SetPicture(LPCTSTR name);
    const CString& GetPicture() const { return m_picture; }
    // The blank between the item's edges and its text (left, top, right, bottom) and the text's
    // DrawTextW format (left, centred vertically, one line, ellipsis at first).
    void SetTextDrawBlank(const CRect& blank) { m_textBlank = blank; }
    const CRect& GetTextDrawBlank() const { return m_textBlank; }
    void SetTextDrawFormat(UINT format) { m_textFormat = format; }
    UINT GetTextDrawFormat() const { return m_textFormat; }
    void SetLogfont(const LOGFONTW& font);
    void GetLogfont(LOGFONTW& font) const { font = m_font; }
    const LOGFONTW& GetLogfont() const { return m_font; }

    // Fades the colour depth from `depth` to `level` over `milliseconds` of the clock; `step` between
    // 0 and 1 eases the end (0: even pace); with `flag`, a fade that is not `in` ends with the item
    // hidden. 0 ms sets the level at once.
    void Fade(BOOL in, int milliseconds, int level, int depth, double step, BOOL flag);
    // Whether a fade runs that brightens (to a level above its start) or dims (below it), whatever
    // its `in`; a fade to the level it starts at counts by its `in`. Pages dim and brighten with `in`
    // set and skip a fade the same way as one already running.
    BOOL IsFadingIn() const;
    BOOL IsFadingOut() const;
    // Moves the item to `to` (parent coordinates) over `milliseconds` of the clock, eased by `step`.
    void Move(int milliseconds, const CRect& to, double step);
    BOOL IsMoving() const { return m_move.active; }

    // A timer of `milliseconds` on the clock, which calls OnTimer with its id until released; 0 when
    // the item is in no items window.
    UINT AddTimer(UINT milliseconds);
    void ReleaseTimer(UINT id);

    // Drag and drop. A drop target item hears drags over it (OnDragOver, OnDrop, OnDragLeave; the
    // effects are DROPEFFECT_NONE, 0, and DROPEFFECT_MOVE, 2). A draggable item starts a drag when the
    // left button pressed inside `rect` (the whole item when empty) moves more than `size` away.
    void SetDropTarget(BOOL target) { m_dropTarget = target ? TRUE : FALSE; }
    BOOL IsDropTarget() const { return m_dropTarget; }
    void AddDragProp(const CRect& rect, CSize size);
    BOOL IsDraggable() const { return m_draggable; }
    // Whether a press at `point` (item coordinates) may start a drag, and how far it must move.
    BOOL HitDragRect(CPoint point) const;
    CSize GetDragSize() const { return m_dragSize; }
    // The clipboard format the items' own drags carry (the dragged item's reference) and the item of
    // such a drag, while it exists; null for other data.
    static CLIPFORMAT GetItemDragFormat();
    static CItem* GetDraggedItem(COleDataObject* data);
    // Whether the pointer is over the item now.
    BOOL IsMouseInRect() const;

    // The pointer's shape over the item (null: the window's).
    void SetCursor(HCURSOR cursor);
    void ReleaseCursor() { SetCursor(HCURSOR()); }
    HCURSOR GetCursor() const { return m_cursor; }

    // Hook modules (owned): GetHookModule finds one by its name.
    CItemHookModule* AddHookModule(std::unique_ptr<CItemHookModule> module);
    CItemHookModule* GetHookModule(LPCTSTR name) const;
    // Tells the hooks of `event`.
    void FireEvent(LPCTSTR event, CPoint point);

    // Used by the items window: the item's timer to it and then to its hooks; the hooks' drawing.
    void DispatchTimer(UINT id);
    void DrawHooks(CRDib* dib, const CRect& rect, const CRect& clip);

    // Makes the item the one the items window gives its keys to (and the window the focus).
    BOOL TakeKeyFocus();
    BOOL HasKeyFocus() const;
    // Whether `item` is this item or lies below it.
    BOOL IsSelfOrAncestorOf(const CItem* item) const;

    // Fills `clip` with `fill`, draws the item's picture and a one-pixel edge of `border` round
    // `item` (either colour may be ITEM_NOCOLOR): the drawing of a plain item.
    void DrawFillAndBorder(CRDib* dib, const CRect& item, const CRect& clip, COLORREF fill,
                           COLORREF border) const;

    // Events.
    virtual void OnDraw(CRDib* dib, const CRect& item, const CRect& clip);
    virtual void OnTimer(UINT id);
    virtual void OnLButtonDown(CPoint point);
    virtual void OnLButtonUp(CPoint point);
    virtual void OnLButtonDblClk(CPoint point);
    virtual void OnRButtonDown(CPoint point);
    virtual void OnRButtonUp(CPoint point);
    virtual void OnMouseMove(CPoint point);
    // The pointer came over the item from `from` (the item it left in this window, or null); the
    // base makes the item hot (ITEMSTATE_HOT) and fires "MouseEnter".
    virtual void OnMouseIn(CItem* from);
    // The pointer left the item for `to` (the item it is over now in this window, or null); the base
    // ends the hot state and fires "MouseLeave". An item that skips the base stays hot until it
    // calls the base itself. The base's hooks may end the item: a derived item checks IsLiveItem(this)
    // after it.
    virtual void OnMouseOut(CItem* to);
    // A wheel turn over the item (`delta` in 120ths of a notch, away from the user positive); FALSE
    // hands it on to the parent.
    virtual BOOL OnMouseWheel(int delta, CPoint point);
    // Keys, while the item has the key focus (TakeKeyFocus); FALSE leaves a key to the window.
    virtual BOOL OnKeyDown(UINT key);
    virtual BOOL OnChar(char16_t unit);
    // The key focus went elsewhere (another item took it, or a press landed outside the item).
    virtual void OnKillKeyFocus();
    // A drag is over the drop target at `point` (item coordinates): the effect it would take.
    virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point);
    // The drag was dropped with `effect` (the last OnDragOver's); nonzero when taken.
    virtual int OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point);
    virtual void OnDragLeave();
    // The drag of a draggable item begins: offers the item's reference in `source` and runs the drag.
    // Derived items add their data first, then call this.
    virtual void OnDragDrop(COleDataSource* source);
    // The drag ended with the effect the target took (DROPEFFECT_NONE without a drop).
    virtual void OnDragDropEnd(DROPEFFECT effect);
    virtual void OnNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnChangeState();
    virtual void OnChangedRect();
    virtual void OnChangedVisible();
    // Whether the item may be drawn changed (its or a parent's visibility).
    virtual void OnDrawableChanged();
    // After the item was made part of an items window's tree (Create under a parent that is in one).
    virtual void OnCreateEnd();

    // Applies the look attributes of `node` (those of an item's own node: text, font, colours,
    // rectangle, flags) without loading it again.
    void ApplyLook(CNodeData& node) { CItem::OnXMLAttributes(node); }

    // Used by the items window.
    void SetHot(bool hot);
    void SetPressed(bool pressed);
    bool StepAnimation(uint64_t now);
    void AttachWindow(CItemsWnd* window) { m_window = window; }
    // The children in drawing order (by level, then tree order).
    std::vector<CItem*> ChildrenInDrawOrder() const;

protected:
    void OnXMLAttributes(CNodeData& node) override;

private:
    struct Animation {
        bool active = false;
        bool in = false;
        bool flag = false;
        uint64_t start = 0;
        int milliseconds = 0;
        double step = 0;
        int from = 0;
        int to = 0;
        CRect fromRect;
        CRect toRect;
    };
    void Reanchor(CSize oldSize, CSize newSize);
    void NotifyCreated();
    void ReleaseAllTimers();
    void Detach();
    // Tells the hooks of the item and of every item below it that their place changed.
    void NotifyPlaceChanged();
    // Tells the item whose visibility `changed`, and those below it that are visible themselves, that
    // they may be drawn now or no longer.
    void NotifyDrawable(bool changed);

    CString m_name;
    CItem* m_parent = nullptr;
    CItemsWnd* m_window = nullptr; // the root's window
    std::vector<std::unique_ptr<CItem>> m_children;
    CRect m_rect;
    unsigned m_anchor = ITEMANCHOR_LEFT | ITEMANCHOR_TOP;
    BOOL m_visible = TRUE;
    BOOL m_enabled = TRUE;
    BOOL m_acceptMouse = TRUE;
    bool m_hot = false;
    bool m_pressed = false;
    int m_zOrder = 0;
    int m_colorDepth = ITEM_COLORDEPTH_FULL;
    COLORREF m_fill = ITEM_NOCOLOR;
    COLORREF m_border = ITEM_NOCOLOR;
    COLORREF m_textColor = RGB(0, 0, 0);
    CString m_text;
    CString m_picture;
    LOGFONTW m_font{};
    Animation m_fade;
    Animation m_move;
    std::set<UINT> m_timers;
    std::vector<std::unique_ptr<CItemHookModule>> m_hooks;
    BOOL m_dropTarget = FALSE;
    BOOL m_draggable = FALSE;
    CRect m_dragRect;
    CSize m_dragSize{3, 3};
    HCURSOR m_cursor{};
    CRect m_textBlank{0, 0, 0, 0};
    UINT m_textFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
};

// A text item: its text in its font and colour, inside its text blank, in its text format (at first
// left aligned and centred vertically on one line).
class ITEMS_API CItemTextBox : public CItem {
public:
    void OnDraw(CRDib* dib, const CRect& item, const CRect& clip) override;
    // The text drawing of a text item, for items that draw the same way.
    static void DrawItemText(CItem& item, CRDib* dib, const CRect& rect, const CRect& clip, UINT format);
    // The same with a text of its own in place of the item's.
    static void DrawItemText(CItem& item, CRDib* dib, const CRect& rect, const CRect& clip, UINT format,
                             const CString& text);
};

// Idle updates of items: the items window calls UpdateItemsUI at each idle update of the framework
// (WM_IDLEUPDATECMDUI), which offers each item of the tree, in tree order, to OnUpdateItemUI.
class ITEMS_API CCommandUIUpdate {
public:
    virtual ~CCommandUIUpdate();
    void UpdateItemsUI(CItem* root);

protected:
    virtual void OnUpdateItemUI(CItem* item);
};

// The window of an item tree: a child window of its parent whose root item fills its client area.
class ITEMS_API CItemsWnd : public CWnd {
public:
    CItemsWnd();
    ~CItemsWnd() override;

    BOOL Create(CWnd* parent, int kind, const CRect& rect);
    int GetKind() const { return m_kind; }
    CItem* GetRootItem() const { return m_root.get(); }
    // The window's top-left corner in its parent's client area.
    CPoint GetBasePosition() const;
    // The background under the items.
    void SetBackColor(COLORREF colour) { m_back = colour; }
    void SetCommandUIUpdate(CCommandUIUpdate* update) { m_update = update; }
    // The folder the items' picture names are found in.
    void SetPictureFolder(LPCTSTR folder) { m_pictureFolder = folder ? folder : u""; }
    const CString& GetPictureFolder() const { return m_pictureFolder; }
    // A picture of the folder (PNG, BMP, JPEG, GIF, TIFF), read once; null when it cannot be read.
    // `alpha` tells whether it has an alpha channel.
    const CRDib* GetPicture(LPCTSTR name, bool* alpha = nullptr);
    // The deepest visible item under a client point that takes the pointer, or null.
    CItem* HitTest(CPoint point) const;
    // The drop target item under a client point (the hit item or its nearest parent that is one).
    CItem* DropTargetAt(CPoint point) const;
    // The item that holds the pointer's shape at a client point, or null.
    CItem* CursorItemAt(CPoint point) const;
    // The item given the window's keys, or null.
    CItem* GetKeyFocusItem() const { return m_keyFocus; }
    void SetKeyFocusItem(CItem* item);

    // Used by the items.
    void InvalidateItemRect(const CRect& rect);
    UINT AddItemTimer(CItem* item, UINT milliseconds);
    void ReleaseItemTimer(UINT id);
    void StartAnimation(CItem* item);
    void ForgetItem(CItem* item);
    // Paints `clip` of the tree into `dib` (the client area's size).
    void DrawItems(CRDib& dib, const CRect& clip);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    void Animate();
    void OnPointer(UINT message, CPoint point);
    void DrawItem(CItem* item, CRDib& dib, const CRect& clip);
    void StartItemDrag(CItem* item);
    class CItemsDropTarget;
    friend class CItemsDropTarget;

    int m_kind = 0;
    std::unique_ptr<CItem> m_root;
    CRDib m_dib;
    COLORREF m_back = RGB(255, 255, 255);
    CString m_pictureFolder;
    struct Picture {
        std::unique_ptr<CRDib> dib; // null: the file could not be read
        bool alpha = false;
    };
    std::map<CString, Picture> m_pictures;
    CCommandUIUpdate* m_update = nullptr;
    std::map<UINT, CItem*> m_timers;
    UINT m_nextTimer = 1;
    std::set<CItem*> m_animated;
    bool m_frameTimer = false;
    CItem* m_hot = nullptr;
    CItem* m_pressed = nullptr;
    bool m_tracking = false;
    CItem* m_keyFocus = nullptr;
    // A press that may become a drag: the draggable item and where the press was.
    CItem* m_dragCandidate = nullptr;
    CPoint m_dragFrom;
    bool m_dragging = false;
    std::unique_ptr<COleDropTarget> m_dropTarget;
    bool m_oleInitialized = false;
};

} // namespace Velmora
