// The controls of the item library: list views of elements (detail rows or a thumbnail grid, with
// selection, a scrolled map, in-place renaming), typed items (check box, combo box, slider) and the
// hook modules that keep a child window at an item's place (CIIWindow), give an item a text
// (CIITextBox) and read or change its anchoring (CIIAutoRearrange).
#pragma once

#include "Items/Items.h"
#include "UiRuntime/Bitmaps.h"

#include <map>
#include <memory>
#include <vector>

namespace Velmora {

class CItemListViewBase;

// The colours the list controls share.
inline constexpr COLORREF ITEMLIST_SELECTED = RGB(142, 223, 255);
inline constexpr COLORREF ITEMLIST_STRIPE = RGB(238, 239, 241);
inline constexpr COLORREF ITEMLIST_LINE = RGB(116, 121, 128);
inline constexpr COLORREF ITEMLIST_DISABLED_TEXT = RGB(172, 177, 179);
inline constexpr COLORREF ITEMLIST_DISABLED_BACK = RGB(215, 221, 224);

// How SetDIB places a picture in its column's rectangle.
enum ITEMDIBPLACE { ITEMDIB_CENTER = 0, ITEMDIB_TOPLEFT = 1 };

// One element of a list view: a text and a picture per column, its selection.
class ITEMS_API CItemListViewElement : public CItem {
public:
    CItemListViewElement();
    ~CItemListViewElement() override;

    CItemListViewBase* GetListView() const { return m_list; }
    // The element's place in its list (-1 when in none).
    int GetElementIndex() const;

    using CItem::GetText;
    using CItem::SetText;
    void SetText(LPCTSTR column, LPCTSTR text);
    CString GetText(LPCTSTR column) const;
    // A 24- or 32-bit bottom-up picture (`header` as a DIB's, `bits` its rows) drawn in the column's
    // rectangle; FALSE for a header of another form. `size` is the size drawn (the picture's own for
    // an empty size): the picture is scaled to it.
    BOOL SetDIB(LPCTSTR column, const BITMAPINFOHEADER* header, const void* bits, CSize size, int placement);
    // A picture file of the items window's picture folder, or a path; FALSE when it cannot be read.
    BOOL SetDIB(LPCTSTR column, LPCTSTR pictureFile, CSize size, int placement);
    void RemoveDIB(LPCTSTR column);

    void SetSelect(BOOL select);
    BOOL IsSelected() const { return m_selected; }

    void OnDraw(CRDib* dib, const CRect& item, const CRect& clip) override;
    void OnLButtonDown(CPoint point) override;
    void OnLButtonDblClk(CPoint point) override;

    // Used by the list view.
    void AttachList(CItemListViewBase* list) { m_list = list; }

private:
    struct Picture {
        std::unique_ptr<CRDib> dib;
        int placement = ITEMDIB_CENTER;
    };
    void DrawColumnText(CRDib* dib, const CRect& rect, const CRect& clip, const CString& text, bool editing,
                        bool whole);

    CItemListViewBase* m_list = nullptr;
    std::map<CString, CString> m_texts;
    std::map<CString, Picture> m_pictures;
    BOOL m_selected = FALSE;
};

// The list of elements: they lie on a map (the element area, an item of the list view) that the list
// view shows a part of; selection, scrolling and renaming in place. How the elements are arranged is
// the derived class's (CalcElementArrange, CalcNeedMapSize).
class ITEMS_API CItemListViewBase : public CItem {
public:
    CItemListViewBase();
    ~CItemListViewBase() override;

    // Adds `count` elements at the end (each from NewListElement); `out`, when not null, gets them.
    BOOL CreateElements(int count, CItemListViewElement** out);
    CItemListViewElement* CreateElement();
    void DeleteElementAll();
    BOOL DeleteElement(int index);
    int GetElementCount() const { return static_cast<int>(m_elements.size()); }
    CItemListViewElement* GetElement(int index) const;
    int GetElementIndex(const CItemListViewElement* element) const;
    // Moves the element at `from` to `to` (indices before the move).
    BOOL MoveElement(int from, int to);

    // The first selected element's index, -1 for none.
    int GetSelectedElementIndex() const;
    void GetSelectedElementIndices(std::vector<int>& indices) const;
    BOOL SetElementSelect(int index, BOOL select);
    void SetSelectAll(BOOL select);
    // Whether a click on the list outside every element clears the selection (off at first).
    void SetRemoveSelectionOnClickExceptElement(BOOL remove) { m_removeOnClick = remove; }

    // Arranges the elements again and redraws them.
    void RefreshItems();
    // The part of the map shown, in map coordinates.
    CRect GetViewofMap() const;
    CSize GetMapSize() const;
    // Scrolls the view to show the map from `position` (kept inside the map).
    void SetViewPosition(CPoint position);
    // Scrolls as little as needed to show the element.
    void MoveViewForElement(int index);
    // A point of the list view in map coordinates.
    CPoint ListViewPoint2MapScalePoint(CPoint point) const;
    // The item that holds the elements (element rectangles are in its coordinates).
    CItem* GetElementArea() const { return m_area; }

    // Renames in place: the element's text of `column` becomes editable, all of it selected (the first
    // character typed replaces it, Backspace clears it); Enter keeps the typed text
    // (and tells OnElementTextChanged when it differs), Escape drops it, a press elsewhere keeps it.
    BOOL DoTextEditMode(int index, LPCTSTR column);
    BOOL IsTextEditMode() const { return m_edit.element != nullptr; }
    void EndTextEditMode(BOOL keep);
    // The element and column being edited, and the text typed so far.
    BOOL IsEditing(const CItemListViewElement* element, const CString& column) const;
    const CString& GetEditText() const { return m_edit.text; }
    // Whether the edited text is still all selected (the first character typed replaces it).
    bool IsEditTextWhole() const { return m_edit.whole; }

    // Where a column is drawn inside an element in the current view mode (empty: not drawn).
    virtual CRect GetColumnRect(LPCTSTR column) const;
    // The columns drawn in the current view mode, in the order set.
    virtual std::vector<CString> GetColumns() const;
    // Whether the elements may be reordered by dragging.
    virtual bool OnIsOrderReplaceable();
    // The index an element dropped at a map point would take.
    virtual int GetReplaceInsertIndex(CPoint mapPoint) const;

    // A drag of the list's own elements (when the order may be replaced) moves them: the selected
    // elements when the dragged one is among them, else the dragged one, to the insert index.
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    int OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    // Used by the elements.
    void ForgetElement(CItemListViewElement* element);
    void OnElementPressed(CItemListViewElement* element);
    void OnElementDoubleClicked(CItemListViewElement* element);
    void OnAreaPressed();

    void OnChangedRect() override;
    BOOL OnMouseWheel(int delta, CPoint point) override;
    BOOL OnKeyDown(UINT key) override;
    BOOL OnChar(char16_t unit) override;
    void OnKillKeyFocus() override;
    void OnCreateEnd() override;

protected:
    // A new element (the list view places it): derived lists make their own kinds.
    virtual CItemListViewElement* NewListElement();
    // The rectangles (map coordinates) of the elements from `first` on.
    virtual void CalcElementArrange(int first, std::vector<CRect>& rects);
    // The map's size for all the elements.
    virtual CSize CalcNeedMapSize();
    // The user changed the selection (a click); `index` is the element clicked.
    virtual void OnElementSelectChanged(int index);
    virtual void OnElementDoubleClick(int index);
    // An element's text was renamed in place.
    virtual void OnElementTextChanged(int index, LPCTSTR column, LPCTSTR text);
    // Elements were moved by a drop; `index` is where the first of them lies now.
    virtual void OnElementOrderChanged(int index);

private:
    void Arrange();
    void PlaceArea();
    struct Edit {
        CItemListViewElement* element = nullptr;
        CString column;
        CString text;
        bool whole = false;
    };

    CItem* m_area = nullptr;
    std::vector<CItemListViewElement*> m_elements;
    CPoint m_view{0, 0};
    CSize m_map{0, 0};
    BOOL m_removeOnClick = FALSE;
    int m_anchorIndex = -1;
    Edit m_edit;
};

// A list view of rows (view mode 0, detail) or a grid of thumbnails (view mode 1), with named columns
// placed inside each element per view mode.
class ITEMS_API CItemListView : public CItemListViewBase {
public:
    CItemListView();

    // 0 detail, 1 thumbnail.
    void SetViewMode(int mode);
    int GetViewMode() const { return m_mode; }
    // The element's size and the blank around it in a view mode; a width of 0 is the view's width.
    void SetElementRectSize(int mode, CSize size, CSize margin = CSize(0, 0));
    CSize GetElementRectSize() const;
    CSize GetElementRectMargin() const;
    // The element's size with its blank: one step of the grid.
    CSize GetElementRectSizeAddMarign() const;
    // Where a column is drawn inside an element in a view mode (element coordinates).
    void SetColumnElementRect(LPCTSTR column, int mode, const CRect& rect);
    // Elements per row in a view mode (0: as many as fit).
    void SetElementRowX(int mode, int count);
    // Elements per row and rows now.
    void GetElementRow(int& perRow, int& rows) const;
    int GetReplaceInsertIndex(CPoint mapPoint) const override;

    CRect GetColumnRect(LPCTSTR column) const override;
    std::vector<CString> GetColumns() const override;

protected:
    void CalcElementArrange(int first, std::vector<CRect>& rects) override;
    CSize CalcNeedMapSize() override;

private:
    int PerRow() const;
    struct Mode {
        CSize size;
        CSize margin;
        int perRow = 0;
        std::vector<std::pair<CString, CRect>> columns;
    };
    int m_mode = 0;
    Mode m_modes[2];
};

// A check box: a box, ticked or not, and the item's text beside it; a click toggles it and fires
// "CheckChanged".
class ITEMS_API CItemCheckBox : public CItem {
public:
    void SetCheck(BOOL check);
    BOOL GetCheck() const { return m_check; }
    void OnDraw(CRDib* dib, const CRect& item, const CRect& clip) override;
    void OnLButtonUp(CPoint point) override;

private:
    BOOL m_check = FALSE;
};

// A combo box: strings with a number each, one of them selected; a click opens the drop-down list
// (an item over the window's items) and a click on a string selects it and fires "SelectChanged".
class ITEMS_API CItemComboBox : public CItem {
public:
    ~CItemComboBox() override;
    void DeleteStringAll();
    // The string's index.
    int AddString(LPCTSTR text, DWORD_PTR data = 0);
    // FALSE for an index out of range; -1 clears the selection.
    BOOL SelectString(int index);
    // Negative without a selection.
    int GetSelectedIndex() const { return m_selected; }
    int GetStringNumber() const { return static_cast<int>(m_strings.size()); }
    CString GetString(int index) const;
    DWORD_PTR GetStringData(int index) const;
    BOOL IsDroppedDown() const;
    void ShowDropDown(BOOL show);

    void OnDraw(CRDib* dib, const CRect& item, const CRect& clip) override;
    void OnLButtonDown(CPoint point) override;
    void OnLButtonDblClk(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    void OnChangedVisible() override;

    // Used by the drop-down list.
    void OnDropDownChosen(int index);

private:
    struct Entry {
        CString text;
        DWORD_PTR data = 0;
    };
    std::vector<Entry> m_strings;
    int m_selected = -1;
    CItem* m_dropDown = nullptr;
    bool m_closedByPress = false;
    bool m_openOnRelease = false;
};

// A slider: a position in a range, moved by pressing or dragging on its channel (fires
// "PositionChanged").
class ITEMS_API CItemSlider : public CItem {
public:
    void SetRange(int minimum, int maximum);
    void GetRange(int& minimum, int& maximum) const;
    // Kept inside the range.
    void SetPos(int position);
    int GetPos() const { return m_pos; }
    void OnDraw(CRDib* dib, const CRect& item, const CRect& clip) override;
    void OnLButtonDown(CPoint point) override;
    void OnMouseMove(CPoint point) override;

private:
    void PosFromPoint(CPoint point);
    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
};

// Keeps a child window at an item's place: moved with the item's rectangle (in the window the item
// lies in) and shown only while the item is shown, until released.
class ITEMS_API CIIWindow : public CItemHookModule {
public:
    CIIWindow();
    ~CIIWindow() override;
    static LPCTSTR GetModuleName() { return u"CIIWindow"; }
    // The item's module, made and attached when it has none; null for a null item.
    static CIIWindow* CreateModule(CItem* item);
    // The window kept at the item's place (a window of the items window or of one of its parents).
    void SetWindow(HWND window);
    HWND GetWindow() const { return m_window; }
    // Places and shows or hides the window as the item is now.
    void RefreshWindow();
    // Lets the window go: it stays where it is and no longer follows the item.
    void ReleaseWindow();

    void OnItemPlaceChanged(CItem* item) override;

private:
    CItem* m_item = nullptr;
    HWND m_window = HWND();
};

// An item's text as a module (the text an item draws).
class ITEMS_API CIITextBox : public CItemHookModule {
public:
    CIITextBox();
    static LPCTSTR GetModuleName() { return u"CIITextBox"; }
    static CIITextBox* CreateModule(CItem* item);
    static CIITextBox* GetModule(CItem* item);
    void SetText(LPCTSTR text);
    CString GetText() const;

private:
    CItem* m_item = nullptr;
};

// Reads and changes an item's anchoring to its parent's edges (ITEMANCHOR bits).
class ITEMS_API CIIAutoRearrange {
public:
    static unsigned GetSetting(const CItem* item);
    static void SetSetting(CItem* item, unsigned anchor);
};

} // namespace Velmora
