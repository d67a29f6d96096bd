// The control wrappers: objects over the system and common controls that send their messages
// (`CButton`, `CStatic`, `CEdit`, `CListBox`, `CComboBox`, `CListCtrl`, `CTreeCtrl`, `CSliderCtrl`,
// `CSpinButtonCtrl`, `CProgressCtrl`, `CDateTimeCtrl`, `CToolTipCtrl`), `CImageList` and `CMenu`.
#pragma once

#include "CommonControls/CommonControlsEx.h"
#include "CommonControls/Controls.h"
#include "CommonControls/ImageList.h"
#include "Mfc/AfxGdi.h"
#include "Mfc/AfxWin.h"
#include "UiRuntime/Menus.h"

namespace Velmora {

// Sends a message with a pointer or handle argument.
template <class T> inline LPARAM AfxLParam(T* pointer) {
    // SendMessage is synchronous, so the address only has to stay valid until the call returns. T
    // also deduces as a const type, so read-only text and structures pass without a const_cast.
    return reinterpret_cast<LPARAM>(pointer);
}

// Opens a control class that needs no caption at creation. It ends in public access, so the
// members that follow the macro are public without a label of their own. InitCommonControls runs
// before the window is created because creation fails for a window class that is not registered. A
// line comment inside the macro body would swallow the backslash and cut the definition short.
#define AFX_CONTROL_CLASS(className, windowClass)                                                            \
    DECLARE_DYNAMIC(className)                                                                               \
public:                                                                                                      \
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {                                      \
        InitCommonControls();                                                                                \
        return CWnd::Create(windowClass, nullptr, style, rect, parent, id);                                  \
    }

// Does not use AFX_CONTROL_CLASS because a button's Create takes a caption, which that macro fixes
// at nullptr.
class MFC_API CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(const char16_t* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        InitCommonControls();
        return CWnd::Create(WC_BUTTONW, caption, style, rect, parent, id);
    }
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    // Takes BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE. Setting the mark this way sends no
    // BN_CLICKED, so a handler that reacts to clicks does not run.
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    // The result combines the check state with bits such as BST_PUSHED and BST_FOCUS, so test it
    // with a mask and do not compare it with one value.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    // Changes only the pushed look of the button; the check mark belongs to SetCheck.
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(highlight)); }
    // Reads the window style directly and keeps the low byte, which drops the general WS_ bits:
    // 0x50010003 gives 0x03.
    UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    HBITMAP SetBitmap(HBITMAP bitmap) {
        // Handles are objects around a 32-bit value, so the LRESULT is narrowed before it is
        // wrapped again. The result is the bitmap that was shown before, or an empty handle if
        // there was none.
        return HBITMAP(static_cast<uint32_t>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, bitmap.Value())));
    }
};

class MFC_API CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    // Statics created without an id all share the default one, so they cannot be told apart by id.
    // Pass an own id for a static that must be looked up later.
    BOOL Create(const char16_t* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
        InitCommonControls();
        return CWnd::Create(WC_STATICW, text, style, rect, parent, id);
    }
    // STM_SETICON takes the icon itself as WPARAM, while STM_SETIMAGE below takes the image type
    // there and the handle as LPARAM. Both return the image that was replaced.
    HICON SetIcon(HICON icon) { return HICON(static_cast<uint32_t>(SendMessage(STM_SETICON, icon.Value()))); }
    HBITMAP SetBitmap(HBITMAP bitmap) {
        return HBITMAP(static_cast<uint32_t>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, bitmap.Value())));
    }
};

class MFC_API CEdit : public CWnd {
    AFX_CONTROL_CLASS(CEdit, WC_EDITW)
    void SetSel(int start, int end, BOOL noScroll = FALSE) {
        // A start of 0 with an end of -1 selects the whole text, and a start of -1 removes the
        // selection. The cast keeps the sign, so -1 arrives as an all-ones WPARAM.
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
        (void)noScroll;
    }
    void GetSel(int& start, int& end) const {
        DWORD first = 0;
        DWORD last = 0;
        // The positions come back through the two pointers because the message's return value
        // packs them into 16 bits each and cannot express larger ones. The end is the position
        // after the last selected character, so start equal to end means a bare caret.
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&first), AfxLParam(&last));
        start = static_cast<int>(first);
        end = static_cast<int>(last);
    }
    void ReplaceSel(const char16_t* text, BOOL canUndo = FALSE) {
        // With no selection the text is inserted at the caret. With canUndo FALSE the user cannot
        // undo the replacement.
        SendMessage(EM_REPLACESEL, canUndo, AfxLParam(text));
    }
    void SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit); }
    // A limit of 0 asks for the control's largest limit and does not forbid typing. The limit
    // applies to what the user enters; text already present or set by the program is not cut.
    void LimitText(int limit = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(limit)); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) {
        // The result tells whether the change succeeded, not what the earlier read-only state was.
        return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly));
    }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    void Clear() { SendMessage(WM_CLEAR); }
};

class MFC_API CListBox : public CWnd {
    AFX_CONTROL_CLASS(CListBox, WC_LISTBOXW)
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    // LB_ERR (-1) means that nothing is selected in a single-selection box. In a
    // multiple-selection box the message reports the focused item instead, so use GetSel there.
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // An index of -1 clears the selection, and the control then answers LB_ERR although nothing
    // failed.
    int SetCurSel(int index) {
        return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index)));
    }
    // Positive for a selected item, 0 for an unselected one and LB_ERR for a bad index. LB_ERR is
    // nonzero too, so compare with > 0 and do not use the result as a plain truth value.
    int GetSel(int index) const {
        return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index)));
    }
    int SetSel(int index, BOOL select = TRUE) {
        // LB_SETSEL takes the flag as WPARAM and the index as LPARAM, the reverse of the other
        // item messages here. It works on multiple-selection boxes only, and an index of -1
        // applies the flag to every item.
        return static_cast<int>(SendMessage(LB_SETSEL, select, index));
    }
    // Returns the index where the item landed. In a sorted box that need not be the end, so use
    // this result for a following SetItemData.
    int AddString(const char16_t* text) {
        return static_cast<int>(SendMessage(LB_ADDSTRING, 0, AfxLParam(text)));
    }
    // An index of -1 appends. Unlike AddString this does not sort, even in a box with the sort
    // style.
    int InsertString(int index, const char16_t* text) {
        return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), AfxLParam(text)));
    }
    // Returns the number of items left. Later items move down by one, so a loop that deletes
    // several should run from the highest index to the lowest.
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetTextLen(int index) const {
        return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
    }
    void GetText(int index, CString& text) const;
    // Matches items that begin with the text, ignoring case. The search starts after the start
    // index and wraps round to it, so -1 searches the list from the top. Returns LB_ERR when
    // nothing matches.
    int FindString(int start, const char16_t* text) const {
        return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(start), AfxLParam(text)));
    }
    int SelectString(int start, const char16_t* text) {
        return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(start), AfxLParam(text)));
    }
    // An error comes back as LB_ERR cast to DWORD_PTR, which looks the same as a stored value of
    // all ones.
    DWORD_PTR GetItemData(int index) const {
        return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(
            SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
};

// Mirrors CListBox with the CB_ messages. The indexes refer to the drop-down list, not to the text
// in the edit field.
class MFC_API CComboBox : public CWnd {
    AFX_CONTROL_CLASS(CComboBox, WC_COMBOBOXW)
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // An index of -1 clears the selection and empties the edit field; the result is then CB_ERR
    // although nothing failed.
    int SetCurSel(int index) {
        return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
    }
    int AddString(const char16_t* text) {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, AfxLParam(text)));
    }
    int InsertString(int index, const char16_t* text) {
        return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), AfxLParam(text)));
    }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    void GetLBText(int index, CString& text) const;
    int FindString(int start, const char16_t* text) const {
        return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), AfxLParam(text)));
    }
    // Searches as FindString does, by prefix and from the item after start, and also selects the
    // match. Without a match the current selection stays as it is.
    int SelectString(int start, const char16_t* text) {
        return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), AfxLParam(text)));
    }
    DWORD_PTR GetItemData(int index) const {
        return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(
            SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
};

// Owns one image list handle, unless it is given up with Detach.
class MFC_API CImageList : public CObject {
    DECLARE_DYNAMIC(CImageList)
public:
    CImageList() = default;
    ~CImageList() override { DeleteImageList(); }
    // Two copies would hold the same handle and both destructors would destroy it, so copying is
    // forbidden.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
        // The old list goes first, since overwriting the handle would leak it. If the creation
        // then fails, the object is empty and the old images are gone.
        DeleteImageList();
        m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
        return m_hImageList != nullptr;
    }
    BOOL DeleteImageList() {
        if (!m_hImageList) {
            return FALSE;
        }
        ImageList_Destroy(m_hImageList);
        // Clearing the handle makes a second call return FALSE, so an explicit delete followed by
        // the destructor does not destroy the list twice.
        m_hImageList = nullptr;
        return TRUE;
    }
    BOOL Attach(HIMAGELIST list) {
        // An object that already holds a list refuses the new one. On FALSE the caller still owns
        // the handle it passed; on TRUE the destructor will destroy it.
        if (m_hImageList) {
            return FALSE;
        }
        m_hImageList = list;
        return TRUE;
    }
    // Passes the ownership to the caller: the object is empty afterwards and its destructor leaves
    // the list alone.
    HIMAGELIST Detach() {
        HIMAGELIST list = m_hImageList;
        m_hImageList = nullptr;
        return list;
    }
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    int Add(CBitmap* image, CBitmap* mask) {
        // The image must not be null, but the mask may be; an empty handle then stands in for it.
        // A wide bitmap is cut into images of the list's width, so 64 pixels in a list of 16 add
        // four images. The result is the index of the first one, or -1 on failure.
        return ImageList_Add(m_hImageList, *image, mask ? HBITMAP(*mask) : HBITMAP());
    }
    // Builds the mask from the bitmap: pixels of maskColour become transparent.
    int Add(CBitmap* image, COLORREF maskColour) {
        return ImageList_AddMasked(m_hImageList, *image, maskColour);
    }
    // An index of -1 removes all images. Otherwise the later images move down by one, so indexes
    // stored in list or tree items may then show a different picture.
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    COLORREF SetBkColor(COLORREF colour) { return ImageList_SetBkColor(m_hImageList, colour); }
    BOOL Draw(CDC* dc, int index, POINT point, UINT style) {
        return ImageList_Draw(m_hImageList, index, dc->m_hDC, point.x, point.y, style);
    }
};

class MFC_API CListCtrl : public CWnd {
    AFX_CONTROL_CLASS(CListCtrl, WC_LISTVIEWW)
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    int InsertColumn(int column, const char16_t* heading, int format = 0, int width = -1, int subItem = -1);
    int InsertItem(int index, const char16_t* text, int image = -1);
    // Use the returned index and not item->iItem, because a sorting list view may place the item
    // elsewhere. -1 means failure.
    int InsertItem(const LVITEMW* item) {
        return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, AfxLParam(item)));
    }
    BOOL SetItemText(int index, int subItem, const char16_t* text);
    CString GetItemText(int index, int subItem) const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    // Only the bits named in mask are returned, so a mask of LVIS_SELECTED gives nonzero exactly
    // for a selected item.
    UINT GetItemState(int index, UINT mask) const {
        return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
    }
    BOOL SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    // The search excludes start itself. To walk the selected items, begin with -1 and
    // LVNI_SELECTED, then pass each result back in until -1 is returned.
    int GetNextItem(int start, int flags) const {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
    }
    UINT GetSelectedCount() const;
    BOOL DeleteItem(int index) {
        return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index)));
    }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    DWORD SetExtendedStyle(DWORD style) {
        // A WPARAM mask of 0 makes the style replace the whole extended style. To add one flag and
        // keep the others, combine it with GetExtendedStyle() first. The previous style is
        // returned.
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
    }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    HIMAGELIST SetImageList(CImageList* list, int which) {
        // The control gets the bare handle while the CImageList goes on owning it, so the object
        // must live as long as the control draws from it. A null list removes the current one, and
        // the result is the list that was set before.
        return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(which),
                                                        AfxLParam(list ? list->m_hImageList : nullptr)));
    }
    // For an ordinary list this only reserves room ahead of many insertions. For a list with
    // LVS_OWNERDATA it sets the actual number of items.
    void SetItemCount(int count) { SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count)); }
    // The check box of LVS_EX_CHECKBOXES: state image 2 is checked.
    BOOL GetCheck(int index) const { return ((GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) - 1) != 0; }
    BOOL SetCheck(int index, BOOL check = TRUE) {
        // State images are numbered from 1 and kept in bits 12 to 15, so checked is 2 << 12 =
        // 0x2000 and unchecked 1 << 12 = 0x1000. The mask keeps selection and focus untouched.
        return SetItemState(index, static_cast<UINT>(check ? 2 : 1) << 12, LVIS_STATEIMAGEMASK);
    }
    BOOL SortItems(int (*compare)(LPARAM, LPARAM, LPARAM), DWORD_PTR data) {
        // The callback receives the data of two items, as set by SetItemData, and then the data
        // argument. It does not receive indexes, so items need distinguishing data first. It
        // returns a negative, zero or positive value for the order.
        return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare)));
    }
    BOOL GetItemRect(int index, RECT* rect, UINT code) const {
        // LVM_GETITEMRECT reads the wanted part (LVIR_BOUNDS, LVIR_LABEL and so on) from left
        // before it overwrites the rectangle, so this store must come before the send.
        rect->left = static_cast<LONG>(code);
        return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), AfxLParam(rect)));
    }
    int HitTest(POINT point, UINT* flags = nullptr) const;
};

// Item handles are integers here, and 0 means no item.
class MFC_API CTreeCtrl : public CWnd {
    AFX_CONTROL_CLASS(CTreeCtrl, WC_TREEVIEWW)
    HTREEITEM InsertItem(const char16_t* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const char16_t* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const TVINSERTSTRUCTW* insert) {
        return static_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, AfxLParam(insert)));
    }
    // Deletes the item together with everything below it, so handles kept for its descendants
    // become invalid as well.
    BOOL DeleteItem(HTREEITEM item) {
        return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, static_cast<LPARAM>(item)));
    }
    // TVI_ROOT is the invisible parent of the top-level items, so deleting it empties the tree.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    BOOL Expand(HTREEITEM item, UINT code) {
        return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, static_cast<LPARAM>(item)));
    }
    // The navigation methods below all go through this message with different TVGN_ codes, and 0
    // ends a walk. For the top level, start at GetRootItem and follow GetNextSiblingItem.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
        return static_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, static_cast<LPARAM>(item)));
    }
    HTREEITEM GetRootItem() const { return GetNextItem(0, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(0, TVGN_CARET); }
    COLORREF SetBkColor(COLORREF colour) {
        return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(colour)));
    }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETBKCOLOR)); }
    COLORREF SetTextColor(COLORREF colour) {
        return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(colour)));
    }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETTEXTCOLOR)); }
    UINT GetItemState(HTREEITEM item, UINT mask) const {
        return static_cast<UINT>(
            SendMessage(TVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
    }
    // An item of 0 clears the selection.
    BOOL SelectItem(HTREEITEM item) {
        return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(item)));
    }
    UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char16_t* text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    // Looks for an actual child item. A node that only announces children through cChildren, to be
    // filled on expansion, answers FALSE until they are inserted.
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != 0; }
};

class MFC_API CSliderCtrl : public CWnd {
    AFX_CONTROL_CLASS(CSliderCtrl, TRACKBAR_CLASSW)
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    // The TRUE redraws the control at once. A position outside the range is brought to the nearest
    // limit.
    void SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE) {
        // Both limits share one LPARAM, the minimum in the low word and the maximum in the high
        // word, so each must fit in 16 bits: 0 to 100 is sent as 0x00640000.
        SendMessage(TBM_SETRANGE, redraw, MAKELONG(minimum, maximum));
    }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
    int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
};

class MFC_API CSpinButtonCtrl : public CWnd {
    AFX_CONTROL_CLASS(CSpinButtonCtrl, UPDOWN_CLASSW)
    void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange32(int& lower, int& upper) const {
        SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), AfxLParam(&upper));
    }
    int SetPos32(int position) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, position)); }
    // With a pointer given, error becomes nonzero when the buddy's text gives no valid position.
    // Without one such a failure cannot be told from a normal result.
    int GetPos32(BOOL* error = nullptr) const {
        return static_cast<int>(SendMessage(UDM_GETPOS32, 0, AfxLParam(error)));
    }
    // The 16-bit forms, as the control's UDM_SETRANGE (upper in the low word) and UDM_SETPOS.
    void SetRange(short lower, short upper) {
        SendMessage(UDM_SETRANGE, 0, MAKELONG(static_cast<WORD>(upper), static_cast<WORD>(lower)));
    }
    DWORD GetRange() const { return static_cast<DWORD>(SendMessage(UDM_GETRANGE)); }
    void GetRange(int& lower, int& upper) const {
        const DWORD range = GetRange();
        // Undoes the packing of SetRange. The cast to short restores the sign: -5 to 100 travels
        // as 0xFFFB0064, and the high word 0xFFFB becomes -5 again.
        lower = static_cast<short>(HIWORD(range));
        upper = static_cast<short>(LOWORD(range));
    }
    int SetPos(int position) {
        // The position is cut to 16 bits, so it must fit in a short. The result is the previous
        // position, and the cast to short restores its sign.
        return static_cast<short>(SendMessage(UDM_SETPOS, 0, MAKELONG(static_cast<WORD>(position), 0)));
    }
    // The position in the low word, nonzero in the high word when the buddy holds no number.
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS)); }
    // A null buddy is sent as handle 0. The result stands for the previous buddy window, not the
    // new one.
    CWnd* SetBuddy(CWnd* buddy) {
        return CWnd::FromHandle(
            HWND(static_cast<uint32_t>(SendMessage(UDM_SETBUDDY, buddy ? buddy->m_hWnd.Value() : 0))));
    }
};

class MFC_API CProgressCtrl : public CWnd {
    AFX_CONTROL_CLASS(CProgressCtrl, PROGRESS_CLASSW)
    void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    // Returns the previous position, as OffsetPos and StepIt also do; call GetPos for the new one.
    int SetPos(int position) {
        return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position)));
    }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    int OffsetPos(int delta) {
        return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta)));
    }
    int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
    // Advances by the amount of SetStep. Passing the maximum starts again from the minimum, so the
    // bar does not stay full.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};

class MFC_API CDateTimeCtrl : public CWnd {
    AFX_CONTROL_CLASS(CDateTimeCtrl, DATETIMEPICK_CLASSW)
    BOOL SetTime(const SYSTEMTIME* time) {
        // A null time selects GDT_NONE, which clears the date; that works only in a control with
        // the DTS_SHOWNONE style.
        return static_cast<BOOL>(
            SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, AfxLParam(time)));
    }
    // GDT_VALID is 0, so success is the zero result: compare with GDT_VALID and do not test for
    // truth. With GDT_NONE no date is chosen and time holds nothing usable.
    DWORD GetTime(SYSTEMTIME& time) const {
        return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, AfxLParam(&time)));
    }
};

class MFC_API CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool over the whole window (id 0, TTF_IDISHWND) or over a rectangle of it with the id.
    BOOL AddTool(CWnd* window, const char16_t* text, const RECT* rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* window, UINT_PTR id = 0);
    // Lets the control see the mouse messages of its tools, from which it times the tips. Call it
    // from the message loop before the message is dispatched.
    void RelayEvent(MSG* message) { SendMessage(TTM_RELAYEVENT, 0, AfxLParam(message)); }
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
    // The which argument is a TTDT_ code, and a delay of -1 restores the default for it.
    void SetDelayTime(UINT which, int milliseconds) { SendMessage(TTM_SETDELAYTIME, which, milliseconds); }
    int GetDelayTime(DWORD which) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, which)); }
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    void Pop() { SendMessage(TTM_POP); }
};

class MFC_API CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    HMENU m_hMenu;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // A temporary object for a menu (freed at idle).
    static CMenu* FromHandle(HMENU menu);
    static void DeleteTempMap();
    BOOL Attach(HMENU menu);
    HMENU Detach();
    // The qualified name is needed in this class: an unqualified CreateMenu would find this member
    // and not the free function. The same holds for the other calls of that form below.
    BOOL CreateMenu() { return Attach(::Velmora::CreateMenu()); }
    BOOL CreatePopupMenu() { return Attach(::Velmora::CreatePopupMenu()); }
    // The RT_MENU of the id from the resource module.
    BOOL LoadMenu(UINT id);
    BOOL DestroyMenu();
    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const char16_t* text = nullptr) {
        // With MF_POPUP, idOrPopup carries the handle value of a submenu, otherwise a command id.
        // The default arguments suit MF_SEPARATOR, which uses neither.
        return AppendMenuW(m_hMenu, flags, idOrPopup, text);
    }
    // The enable argument joins the new state with MF_BYCOMMAND or MF_BYPOSITION, which decides
    // how item is read. MF_BYCOMMAND is 0 and so the default. The result is the previous state, or
    // 0xFFFFFFFF if there is no such item.
    UINT EnableMenuItem(UINT item, UINT enable) { return ::Velmora::EnableMenuItem(m_hMenu, item, enable); }
    UINT CheckMenuItem(UINT item, UINT check) {
        return static_cast<UINT>(::Velmora::CheckMenuItem(m_hMenu, item, check));
    }
    // The result comes from FromHandle, so it may be a temporary: use it at once and do not store
    // or delete it.
    CMenu* GetSubMenu(int position) const { return FromHandle(::Velmora::GetSubMenu(m_hMenu, position)); }
    int GetMenuItemCount() const { return ::Velmora::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int position) const {
        // A submenu has no command id and gives -1, which the cast turns into 0xFFFFFFFF; a
        // separator gives 0.
        return static_cast<UINT>(::Velmora::GetMenuItemID(m_hMenu, position));
    }
    UINT GetMenuState(UINT item, UINT flags) const { return ::Velmora::GetMenuState(m_hMenu, item, flags); }
    // Takes a submenu off the menu but keeps it alive, so its handle must be kept and destroyed
    // elsewhere. DeleteMenu destroys the submenu along with the item.
    BOOL RemoveMenu(UINT position, UINT flags) { return ::Velmora::RemoveMenu(m_hMenu, position, flags); }
    BOOL DeleteMenu(UINT position, UINT flags) { return ::Velmora::DeleteMenu(m_hMenu, position, flags); }
};

} // namespace Velmora
