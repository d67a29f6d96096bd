// The menu structure of the disc (top menu, sub-menus, titles) as a tree in a scroll view of the
// scene: `RlqUxDVDMenuTreeScrollView` scrolls a `RlqUxDVDMenuTreeView`, whose elements may refuse to
// expand or to be selected by a click and carry a connector line down their left edge and that of
// their shown descendants, laid out again whenever the tree changes, scrolls, resizes or draws.
//
// Scene-file nodes (values are the node's text):
//   tree view and element: <TreeViewElementSettings name="1" indent="12"> the look of entries of that
//                          type </TreeViewElementSettings>
//   element:  <TreeViewElementToggleExpandable>0</TreeViewElementToggleExpandable>
//             <TreeViewElementEnableSelection>0</TreeViewElementEnableSelection>
//             <TreeViewElementExpandedMotif .../>  the connector item
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Ux/UxControls.h"

namespace Velmora {

class RlqUxDVDMenuTreeScrollView;

class RLQSHELL_API RlqUxDVDMenuTreeView : public CUxItemTreeView {
public:
    class RLQSHELL_API CElement : public CUxItemTreeView::CElement {
    public:
        explicit CElement(CUxTreeListElement* entry = nullptr);
        ~CElement() override;
        void GetClassNames(std::vector<CString>& names) override;
        BOOL ExistClassName(LPCTSTR className) override;
        bool IsSelectionEnabled() const { return m_selectionEnabled; }
        bool IsToggleExpandable() const { return m_toggleExpandable; }
        // The connector line item (a child of the element's parent item), or null.
        CItem* GetConnector() const { return m_connector; }
        // Places this element's connector and those of its descendants.
        void LayoutConnector();
        // The height of the element and of its shown descendants, each with its blank below.
        int GetSubtreeHeight() const;

        void OnLButtonDown(CPoint point) override;
        void OnDraw(CRDib* dib, const CRect& item, const CRect& clip) override;

    private:
        std::vector<CElement*> ChildElements() const;

        bool m_selectionEnabled = true;
        bool m_toggleExpandable = true;
        CItem* m_connector = nullptr;
    };

    RlqUxDVDMenuTreeView();
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    RlqUxDVDMenuTreeScrollView* GetScrollView() const { return m_scrollView; }
    void SetScrollView(RlqUxDVDMenuTreeScrollView* scroll) { m_scrollView = scroll; }
    // Places the connectors of the whole tree.
    void LayoutConnectors();
    void OnChangedRect() override;

    // The handler of "TreeViewElementSettings" for a holder (the view or one of its elements).
    static void ReadElementSettings(CNodeData& node, CItem* holder, CUxItemTreeView* view);

protected:
    CUxItemTreeView::CElement* NewTreeElement(CUxItemTreeView::CElement* parent, CUxTreeListElement* entry) override;

private:
    RlqUxDVDMenuTreeScrollView* m_scrollView = nullptr;
};

// Its "TreeViewElementSettings" nodes are its tree view's.
class RLQSHELL_API RlqUxDVDMenuTreeScrollView : public CUxItemTreeScrollView {
public:
    RlqUxDVDMenuTreeScrollView();
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    // The plus and minus boxes of the tree view's entries (the menu-edit page sets it before the tree).
    void SetTreeViewParam(BOOL glyphs);

protected:
    CUxItemTreeView* NewScrollContent() override;
    void OnScrollViewChangedView() override;
};

} // namespace Velmora
