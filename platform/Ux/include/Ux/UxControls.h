// The scene library's list, tree and typed items, the ripple hook base, the stage's named animation
// pictures and the caption offsets of buttons.
//
// Scene-file nodes of a CUxItemListView (besides an item's own; attribute "viewmode" 0 or 1):
//   <ListColumn name="Name" mode="0" rect="24,0,200,20"/>     a column's place inside an element
//   <ListElementSize mode="1" size="96,72" margin="8,8"/>   an element's size and blank in a mode
//   <ListElementsPerRow mode="1" count="4"/>                 elements per row (0: as many as fit)
// A stage's animation pictures (children of <Stage>):
//   <AnimeDIB name="Ripple_RemoCon_Left" picture="Ripple/Left.png" frames="8" interval="33" loop="0"/>
// the frames side by side in one picture of the picture folder, shown `interval` ms each.
// A button's caption offset while pressed (default 1,1): <TextDraw offset="2,2"/>.
#pragma once

#include "Items/ItemControls.h"
#include "Ux/Ux.h"

#include <map>
#include <memory>
#include <vector>

namespace Velmora {

class CUxTreeList;
class CUxItemTreeView;

// An element of a scene list view.
class UX_API CUxItemListViewElement : public CItemListViewElement, public CUxItem {
public:
    CItem* GetItem() override { return this; }
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
};

// A scene list view: its "SelectChanged", "DoubleClick", "TextChanged" and "OrderChanged" events send
// the list's
// commands bound to them (<Command event="SelectChanged" .../>) with text1 the element's reference
// (CUxHookCommandSender::ItemPtr2String) and, for "TextChanged", text2 the new text.
class UX_API CUxItemListView : public CItemListView, public CUxItem {
public:
    CUxItemListView();
    CItem* GetItem() override { return this; }
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;

protected:
    CItemListViewElement* NewListElement() override;
    void OnElementSelectChanged(int index) override;
    void OnElementDoubleClick(int index) override;
    void OnElementTextChanged(int index, LPCTSTR column, LPCTSTR text) override;
    // Sends "OrderChanged" with the reference of the first element moved.
    void OnElementOrderChanged(int index) override;
    // Sends "TextChanged" with the two texts (the element's reference, the new text).
    virtual void OnUxListViewElementTextChanged(int index, LPCTSTR text1, LPCTSTR text2);
    void OnXMLAttributes(CNodeData& node) override;
    // Sends the list's commands of `event` with the element's reference as text1.
    void SendListCommand(LPCTSTR event, int index, LPCTSTR text2 = nullptr);
};

// One entry of a tree list: 32-bit user data, a type, a text, its children, expanded or not.
class UX_API CUxTreeListElement {
public:
    CUxTreeListElement(CUxTreeList* list, CUxTreeListElement* parent, int type, LPCTSTR text, DWORD data);
    ~CUxTreeListElement();
    CUxTreeListElement(const CUxTreeListElement&) = delete;
    CUxTreeListElement& operator=(const CUxTreeListElement&) = delete;

    CUxTreeList* GetTreeList() const { return m_list; }
    CUxTreeListElement* GetParent() const { return m_parent; }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CUxTreeListElement* GetChild(int index) const;
    int GetType() const { return m_type; }
    DWORD GetData() const { return m_data; }
    void SetData(DWORD data) { m_data = data; }
    const CString& GetText() const { return m_text; }
    void SetText(LPCTSTR text);
    // Shows or hides the children (the tree list's view follows).
    void Expand(BOOL expand);
    BOOL IsExpanded() const { return m_expanded; }
    // An entry is hidden when it was hidden itself or lies below a collapsed entry.
    void SetHiden(BOOL hidden);
    BOOL IsHiden() const;
    // The depth below the root (the root's children are 0).
    int GetLevel() const;

    // Used by the tree list.
    CUxTreeListElement* AddChild(std::unique_ptr<CUxTreeListElement> child);
    void RemoveChildren();

private:
    CUxTreeList* m_list;
    CUxTreeListElement* m_parent;
    int m_type;
    CString m_text;
    DWORD m_data;
    BOOL m_expanded = FALSE;
    BOOL m_hidden = FALSE;
    std::vector<std::unique_ptr<CUxTreeListElement>> m_children;
};

// A tree of typed entries under a root, with a selected and a focused entry. A page owns it and
// hands it to a CUxItemTreeView to show it.
class UX_API CUxTreeList {
public:
    CUxTreeList();
    ~CUxTreeList();
    CUxTreeList(const CUxTreeList&) = delete;
    CUxTreeList& operator=(const CUxTreeList&) = delete;

    // Drops every entry and makes a new root of `rootType`.
    void Initialize(int rootType);
    CUxTreeListElement* GetElementRoot() const { return m_root.get(); }
    // A new last child of `parent` (the root for null); null before Initialize or for a parent of
    // another list.
    CUxTreeListElement* AddChildElement(CUxTreeListElement* parent, int type, LPCTSTR text, DWORD data = 0);
    void RemoveChildElements(CUxTreeListElement* parent);
    CUxTreeListElement* GetElementSelected() const { return m_selected; }
    // Null clears the selection; FALSE for an entry of another list.
    BOOL SelectElement(CUxTreeListElement* element);
    CUxTreeListElement* GetElementFocused() const { return m_focused; }
    BOOL FocusElement(CUxTreeListElement* element);
    BOOL Contains(const CUxTreeListElement* element) const;

    // The view shown (not owned); it is told of every change.
    void SetView(CUxItemTreeView* view) { m_view = view; }
    CUxItemTreeView* GetView() const { return m_view; }
    // Used by the entries.
    void Changed();
    void Expanded(CUxTreeListElement* element);
    void Forget(const CUxTreeListElement* element);

private:
    std::unique_ptr<CUxTreeListElement> m_root;
    CUxTreeListElement* m_selected = nullptr;
    CUxTreeListElement* m_focused = nullptr;
    CUxItemTreeView* m_view = nullptr;
};

// Shows a tree list (which the page keeps owning) as rows, one element item per entry, indented by
// level, with a plus or minus before an entry that has children. A click on a row expands or
// collapses it and selects and focuses it; the view's "SelectChanged" commands carry the element's
// reference as text1.
class UX_API CUxItemTreeView : public CUxItemPlain {
public:
    class UX_API CElement : public CUxItemPlain {
    public:
        explicit CElement(CUxTreeListElement* entry = nullptr) : m_entry(entry) {
            AddAttributes({u"indent"});
        }
        // An element ended by itself leaves its view.
        ~CElement() override;
        CUxTreeListElement* GetTreeListElement() const { return m_entry; }
        void SetTreeListElement(CUxTreeListElement* entry) { m_entry = entry; }
        // The blank below the element (y) and before it (x).
        virtual CSize GetMargin() const { return CSize(0, 2); }
        void GetClassNames(std::vector<CString>& names) override;
        BOOL ExistClassName(LPCTSTR className) override;
        void OnDraw(CRDib* dib, const CRect& item, const CRect& clip) override;
        void OnLButtonDown(CPoint point) override;
        // The elements of the entry's children that the view shows, in order.
        void GetChildElements(std::vector<CElement*>& children) const;
        // The entry was expanded or collapsed; the rows are laid out already.
        virtual void OnElementExpanded(BOOL expanded);

    protected:
        // A click: expands or collapses an entry with children, selects and focuses it.
        virtual void OnElementClick();

    private:
        CUxTreeListElement* m_entry;
    };

    CUxItemTreeView();
    ~CUxItemTreeView() override;
    // Shows `list` (not owned; null shows nothing).
    void Initialize(CUxTreeList* list);
    CUxTreeList* GetTreeList() const { return m_list; }
    // The element item of an entry, or null.
    CElement* GetElement(const CUxTreeListElement* entry) const;
    // The height all rows take.
    int GetContentHeight() const { return m_height; }
    // The indent of an entry's row (its level times the indent of its type or the view's).
    int GetIndentOf(const CUxTreeListElement* entry) const;
    void SetIndent(int indent);
    void SetRowHeight(int height);
    // Whether an entry with children shows a plus or minus box before its text (at first it does).
    void SetTreeViewParam(BOOL glyphs);
    BOOL GetTreeViewParam() const { return m_glyphs; }
    // Whether the root entry has a row of its own, above its children, which are then indented one
    // level more (at first it has none).
    void SetShowRoot(BOOL show);
    BOOL GetShowRoot() const { return m_showRoot; }
    // Scene-file nodes of element looks by name (not owned: nodes of the stage's file). An element
    // made for an entry whose type, as a decimal number, names one is loaded from it, and the node's
    // "indent" (pixels per level) places the entries of that type.
    std::map<CString, CNodeData*>& GetElementSettings() { return m_elementSettings; }

    // The tree list changed: elements made for new entries, rows laid out again.
    void OnTreeListChanged();
    // An element was clicked (the element's OnElementClick sends it).
    void OnElementClicked(CElement* element);
    void ForgetElement(CElement* element);

    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnChangedRect() override;

protected:
    // A new element item for `entry` (derived views make their own kind); `parent` is the element of
    // the entry's parent, null for an entry of the first level.
    virtual CElement* NewTreeElement(CElement* parent, CUxTreeListElement* entry);
    // An element was made for an entry, placed in the view and given its type's look (not laid out
    // yet). It may end the element; it leaves the tree list's entries as they are.
    virtual void OnElementCreated(CElement* element);

private:
    // Makes, places and gives its type's look to the element of `entry`; null when it cannot be made.
    CElement* MakeElement(CUxTreeListElement* parent, CUxTreeListElement* entry);
    void Sync(CUxTreeListElement* entry);
    void Layout(CUxTreeListElement* entry, int& y);
    void DropElements();

    CUxTreeList* m_list = nullptr;
    std::vector<CElement*> m_elements;
    int m_indent = 16;
    int m_rowHeight = 20;
    int m_height = 0;
    bool m_laying = false;
    BOOL m_glyphs = TRUE;
    BOOL m_showRoot = FALSE;
    std::map<CString, CNodeData*> m_elementSettings;
};

// A scroll view holding a tree view as its content, scrolled vertically by the wheel.
class UX_API CUxItemTreeScrollView : public CUxItemPlain {
public:
    // The tree view scrolled (made when the scroll view is placed in an items window).
    CUxItemTreeView* GetContent();
    void SetViewPosition(int y);
    int GetViewPosition() const { return m_position; }
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnCreateEnd() override;
    void OnChangedRect() override;
    BOOL OnMouseWheel(int delta, CPoint point) override;
    void OnDraw(CRDib* dib, const CRect& item, const CRect& clip) override;
    // The content's height changed.
    void OnContentChanged();

protected:
    virtual CUxItemTreeView* NewScrollContent();
    // After the view scrolled or the content changed size.
    virtual void OnScrollViewChangedView();

private:
    void PlaceContent();
    CUxItemTreeView* m_content = nullptr;
    int m_position = 0;
};

// A number between a minimum and a maximum with an up and a down half at its right; a click on them
// changes it by one and fires "ValueChanged".
class UX_API CUxItemSpinBox : public CUxItemPlain {
public:
    void SetRange(int minimum, int maximum);
    // Kept inside the range.
    void SetValue(int value);
    int GetValue() const { return m_value; }
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnDraw(CRDib* dib, const CRect& item, const CRect& clip) override;
    void OnLButtonDown(CPoint point) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
};

// The typed items of the scene.
class UX_API CUxItemCheckBox : public CItemCheckBox, public CUxItem {
public:
    CItem* GetItem() override { return this; }
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
};

class UX_API CUxItemComboBox : public CItemComboBox, public CUxItem {
public:
    CItem* GetItem() override { return this; }
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
};

class UX_API CUxItemSlider : public CItemSlider, public CUxItem {
public:
    CItem* GetItem() override { return this; }
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
};

// The base of hooks that play a transition over their item when the left button is released.
class UX_API CUxExHookEventRippleTransition : public CItemHookModule {
public:
    CUxExHookEventRippleTransition();
    static LPCTSTR GetModuleName() { return u"CUxExHookEventRippleTransition"; }
    void OnItemEvent(CItem* item, LPCTSTR event, CPoint point) override;
    void OnItemDestroy(CItem* item) override;

protected:
    virtual void OnLButtonUp(CItem* item, CPoint point);
    // The hooked item is being deleted.
    virtual void OnDestroy();
};

// The named animation pictures of a stage, and the hook that shows one on an item.
class UX_API CUxHookChangerDrawDIB : public CItemHookModule {
public:
    using CAnimeDIB = CUxAnimeDIB;

    explicit CUxHookChangerDrawDIB(const CAnimeDIB* anime);
    ~CUxHookChangerDrawDIB() override;
    static LPCTSTR GetModuleName() { return u"CUxHookChangerDrawDIB"; }
    // The stage's animation picture of that name (ignoring case), or null.
    static const CAnimeDIB* GetAnimeDIB(CUxStage* stage, LPCTSTR name);
    // The frame shown now (-1 once a single play ended).
    int GetFrame() const { return m_frame; }

    void OnItemTimer(CItem* item, UINT id) override;
    void OnItemDraw(CItem* item, CRDib* dib, const CRect& rect, const CRect& clip) override;
    // Shows `anime` on the item from its first frame.
    void Play(CItem* item, const CAnimeDIB* anime);

private:
    const CAnimeDIB* m_anime;
    int m_frame = 0;
    UINT m_timer = 0;
};

// A button's caption offset while it is pressed.
class UX_API CUxHookTextDraw : public CItemHookModule {
public:
    CUxHookTextDraw();
    static LPCTSTR GetModuleName() { return u"CUxHookTextDraw"; }
    // The item's module, made when it has none (offset 1,1); null for a null item.
    static CUxHookTextDraw* GetModule(CItem* item);
    CPoint GetOffset() const { return m_offset; }
    void SetOffset(CPoint offset);

private:
    CPoint m_offset{1, 1};
};

} // namespace Velmora
