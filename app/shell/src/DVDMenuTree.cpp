#include "ReelcraftShell/DVDMenuTree.h"

#include "ReelcraftShell/ExtendedItems.h"

#include "ShellItemMakers.h"

namespace Velmora {

namespace {

// A value node's number: non-zero sets the switch, zero clears it; a text that is no number changes
// nothing.
void ReadTreeSwitch(CNodeData& node, bool& value) {
    int number = 0;
    if (ReadNodeNumbers(node, &number, 1)) {
        value = number != 0;
    } else {
        node.Report(u"a number expected");
    }
}

} // namespace

// ---- element ----

RlqUxDVDMenuTreeView::CElement::CElement(CUxTreeListElement* entry) : CUxItemTreeView::CElement(entry) {
    AddFormat(XMLFORMAT{u"TreeViewElementToggleExpandable",
                        [this](CNodeData& node) { ReadTreeSwitch(node, m_toggleExpandable); }, XMLNODE_VALUE, {}});
    AddFormat(XMLFORMAT{u"TreeViewElementEnableSelection",
                        [this](CNodeData& node) { ReadTreeSwitch(node, m_selectionEnabled); }, XMLNODE_VALUE, {}});
    AddFormat(XMLFORMAT{u"TreeViewElementExpandedMotif",
                        [this](CNodeData& node) {
                            CItem* holder = GetParent();
                            if (!holder) {
                                return;
                            }
                            if (!m_connector) {
                                auto* connector = new CUxItemPlain();
                                if (!connector->Create(holder)) {
                                    delete connector;
                                    return;
                                }
                                connector->AttachToStage(GetUxStage());
                                m_connector = connector;
                            }
                            m_connector->XMLLoad(&node);
                            m_connector->SetVisible(TRUE);
                        },
                        XMLNODE_ELEMENT,
                        {}});
    AddFormat(XMLFORMAT{u"TreeViewElementSettings",
                        [this](CNodeData& node) {
                            ReadElementSettings(node, this, dynamic_cast<CUxItemTreeView*>(GetParent()));
                        },
                        XMLNODE_ELEMENT,
                        {u"name", u"indent"}});
}

RlqUxDVDMenuTreeView::CElement::~CElement() {
    if (m_connector && CItem::IsLiveItem(m_connector)) {
        m_connector->Destroy();
    }
    m_connector = nullptr;
}

void RlqUxDVDMenuTreeView::CElement::GetClassNames(std::vector<CString>& names) {
    CUxItemTreeView::CElement::GetClassNames(names);
    names.emplace_back(u"RlqUxDVDMenuTreeView::CElement");
}

BOOL RlqUxDVDMenuTreeView::CElement::ExistClassName(LPCTSTR className) {
    return (className && CString(className) == u"RlqUxDVDMenuTreeView::CElement") ||
           CUxItemTreeView::CElement::ExistClassName(className);
}

std::vector<RlqUxDVDMenuTreeView::CElement*> RlqUxDVDMenuTreeView::CElement::ChildElements() const {
    std::vector<CElement*> children;
    CUxTreeListElement* entry = GetTreeListElement();
    auto* view = dynamic_cast<CUxItemTreeView*>(GetParent());
    if (!entry || !view) {
        return children;
    }
    for (int index = 0; index < entry->GetChildCount(); ++index) {
        if (auto* child = dynamic_cast<CElement*>(view->GetElement(entry->GetChild(index)))) {
            children.push_back(child);
        }
    }
    return children;
}

int RlqUxDVDMenuTreeView::CElement::GetSubtreeHeight() const {
    int height = GetRect().Height() + GetMargin().cy;
    for (const CElement* child : ChildElements()) {
        // Rows that are not shown take no room.
        if (child->GetTreeListElement() && !child->GetTreeListElement()->IsHiden()) {
            height += child->GetSubtreeHeight();
        }
    }
    return height;
}

void RlqUxDVDMenuTreeView::CElement::LayoutConnector() {
    if (m_connector && CItem::IsLiveItem(m_connector) && GetParent()) {
        const CPoint mine = GetRectResultBaseScale().TopLeft();
        const CPoint parent = GetParent()->GetRectResultBaseScale().TopLeft();
        const CPoint offset(mine.x - parent.x, mine.y - parent.y);
        CRect rect(offset.x, offset.y, offset.x + 2, offset.y + GetRect().Height());
        CUxTreeListElement* entry = GetTreeListElement();
        if (entry && entry->IsExpanded()) {
            rect.bottom = rect.top + GetSubtreeHeight() - GetMargin().cy;
        }
        if (!entry || entry->IsHiden()) {
            rect.right = rect.left;
            rect.bottom = rect.top;
        }
        if (rect != m_connector->GetRect()) {
            m_connector->SetRect(rect);
        }
    }
    for (CElement* child : ChildElements()) {
        child->LayoutConnector();
    }
}

void RlqUxDVDMenuTreeView::CElement::OnLButtonDown(CPoint) {
    CUxTreeListElement* entry = GetTreeListElement();
    if (!entry) {
        return;
    }
    auto* view = dynamic_cast<RlqUxDVDMenuTreeView*>(GetParent());
    if (m_toggleExpandable) {
        entry->Expand(!entry->IsExpanded());
        if (view) {
            view->LayoutConnectors();
        }
    }
    if (m_selectionEnabled) {
        CUxTreeList* list = entry->GetTreeList();
        list->SelectElement(entry);
        list->FocusElement(entry);
        if (view) {
            view->OnElementClicked(this);
        }
    }
}

void RlqUxDVDMenuTreeView::CElement::OnDraw(CRDib* dib, const CRect& item, const CRect& clip) {
    CUxItemTreeView::CElement::OnDraw(dib, item, clip);
    LayoutConnector();
}

// ---- tree view ----

RlqUxDVDMenuTreeView::RlqUxDVDMenuTreeView() {
    AddFormat(XMLFORMAT{u"TreeViewElementSettings",
                        [this](CNodeData& node) { ReadElementSettings(node, this, this); }, XMLNODE_ELEMENT,
                        {u"name", u"indent"}});
}

void RlqUxDVDMenuTreeView::ReadElementSettings(CNodeData& node, CItem* holder, CUxItemTreeView* view) {
    CString name;
    if (!node.GetAttributeString(u"name", name) || !holder) {
        return;
    }
    if (!node.IsCompiledXML()) {
        // Loaded once so that the look's problems are reported while the scene is read.
        auto* check = new CElement();
        if (check->Create(holder)) {
            check->XMLLoad(&node);
            check->Destroy();
        } else {
            delete check;
        }
    }
    if (view) {
        view->GetElementSettings()[name] = &node;
    }
}

void RlqUxDVDMenuTreeView::GetClassNames(std::vector<CString>& names) {
    CUxItemTreeView::GetClassNames(names);
    names.emplace_back(u"RlqUxDVDMenuTreeView");
}

BOOL RlqUxDVDMenuTreeView::ExistClassName(LPCTSTR className) {
    return (className && CString(className) == u"RlqUxDVDMenuTreeView") || CUxItemTreeView::ExistClassName(className);
}

CUxItemTreeView::CElement* RlqUxDVDMenuTreeView::NewTreeElement(CUxItemTreeView::CElement* /*parent*/,
                                                                CUxTreeListElement* entry) {
    return new CElement(entry);
}

void RlqUxDVDMenuTreeView::LayoutConnectors() {
    CUxTreeList* list = GetTreeList();
    CUxTreeListElement* root = list ? list->GetElementRoot() : nullptr;
    if (!root) {
        return;
    }
    for (int index = 0; index < root->GetChildCount(); ++index) {
        if (auto* element = dynamic_cast<CElement*>(GetElement(root->GetChild(index)))) {
            element->LayoutConnector();
        }
    }
}

void RlqUxDVDMenuTreeView::OnChangedRect() {
    CUxItemTreeView::OnChangedRect();
    LayoutConnectors();
}

// ---- scroll view ----

RlqUxDVDMenuTreeScrollView::RlqUxDVDMenuTreeScrollView() {
    AddFormat(XMLFORMAT{u"TreeViewElementSettings",
                        [this](CNodeData& node) {
                            CUxItemTreeView* content = GetContent();
                            RlqUxDVDMenuTreeView::ReadElementSettings(node, content, content);
                        },
                        XMLNODE_ELEMENT,
                        {u"name", u"indent"}});
}

void RlqUxDVDMenuTreeScrollView::GetClassNames(std::vector<CString>& names) {
    CUxItemTreeScrollView::GetClassNames(names);
    names.emplace_back(u"RlqUxDVDMenuTreeScrollView");
}

BOOL RlqUxDVDMenuTreeScrollView::ExistClassName(LPCTSTR className) {
    return (className && CString(className) == u"RlqUxDVDMenuTreeScrollView") ||
           CUxItemTreeScrollView::ExistClassName(className);
}

void RlqUxDVDMenuTreeScrollView::SetTreeViewParam(BOOL glyphs) {
    if (CUxItemTreeView* content = GetContent()) {
        content->SetTreeViewParam(glyphs);
    }
}

CUxItemTreeView* RlqUxDVDMenuTreeScrollView::NewScrollContent() {
    auto* view = new RlqUxDVDMenuTreeView();
    view->SetScrollView(this);
    return view;
}

void RlqUxDVDMenuTreeScrollView::OnScrollViewChangedView() {
    CUxItemTreeScrollView::OnScrollViewChangedView();
    if (auto* view = dynamic_cast<RlqUxDVDMenuTreeView*>(GetContent())) {
        view->LayoutConnectors();
    }
}

} // namespace Velmora

namespace Velmora {

std::vector<std::pair<const char16_t*, std::function<CUxItem*()>>> ShellItemMakers() {
    return {
        {u"RlqUxMenuBar", [] { return static_cast<CUxItem*>(new RlqUxMenuBar()); }},
        {u"RlqUxDVDMenuTreeView", [] { return static_cast<CUxItem*>(new RlqUxDVDMenuTreeView()); }},
        {u"RlqUxDVDMenuTreeScrollView", [] { return static_cast<CUxItem*>(new RlqUxDVDMenuTreeScrollView()); }},
        {u"RlqUxItemTextBoxEx", [] { return static_cast<CUxItem*>(new RlqUxItemTextBoxEx()); }},
        {u"RlqUxItemButtonEx", [] { return static_cast<CUxItem*>(new RlqUxItemButtonEx()); }},
        {u"RlqUxItemListViewEx", [] { return static_cast<CUxItem*>(new RlqUxItemListViewEx()); }},
        {u"RlqUxMouseCheckItem", [] { return static_cast<CUxItem*>(new RlqUxMouseCheckItem()); }},
        {u"RlqUxTaskButton", [] { return static_cast<CUxItem*>(new RlqUxTaskButton()); }},
        {u"RlqUxItemTextBoxWithClearFont", [] { return static_cast<CUxItem*>(new RlqUxItemTextBoxWithClearFont()); }},
        {u"RlqUxGreatMenuOpeningSelectListView",
         [] { return static_cast<CUxItem*>(new RlqUxGreatMenuOpeningSelectListView()); }},
        {u"RlqUxGreatMenuOpeningSelectListViewElement",
         [] { return static_cast<CUxItem*>(new RlqUxGreatMenuOpeningSelectListViewElement()); }},
    };
}

} // namespace Velmora
