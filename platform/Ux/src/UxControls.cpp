// The scene list view and its elements, tree lists with their view and scroll view, the spin box and
// the typed items of the scene, the ripple hook base, animation pictures and caption offsets.
#include "Ux/UxControls.h"

#include "os/Text.h"

#include <algorithm>
#include <set>
#include <string>

namespace Velmora {

namespace {

// Shared by tree rows and the spin box. DT_VCENTER takes effect only together with DT_SINGLELINE,
// and DT_NOPREFIX draws an ampersand in a text as it is instead of underlining the next letter.
constexpr UINT kUxRowTextFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

// Reads the view mode ("mode", 0 or 1) of a list view node; FALSE, reported, for another.
BOOL ReadListMode(CNodeData& node, int& mode) {
    // A node without the attribute means mode 0 and succeeds, so scene files can leave it out for
    // the first view mode.
    mode = 0;
    if (node.HasAttribute(u"mode") && (!node.GetNumber(u"mode", mode) || (mode != 0 && mode != 1))) {
        node.Report(u"a list view mode other than 0 or 1 skipped");
        return FALSE;
    }
    return TRUE;
}

} // namespace

// The base adds its names first and this class appends its own, so the list runs from the base
// class to the derived one. The other GetClassNames methods below follow the same order.
void CUxItemListViewElement::GetClassNames(std::vector<CString>& names) {
    CItemListViewElement::GetClassNames(names);
    names.emplace_back(u"CUxItemListViewElement");
}

BOOL CUxItemListViewElement::ExistClassName(LPCTSTR className) {
    return CItemListViewElement::ExistClassName(className);
}

// These formats let the scene file describe columns, element sizes and elements per row for each
// view mode. They are registered in the constructor so that they are in place before the item's
// node is loaded.
CUxItemListView::CUxItemListView() {
    AddAttributes({u"viewmode"});
    AddFormat(XMLFORMAT{u"ListColumn",
                        [this](CNodeData& node) {
                            int mode = 0;
                            int r[4];
                            const CString name = node.GetAttributeString(u"name");
                            if (ReadListMode(node, mode) && node.GetNumbers(u"rect", r, 4)) {
                                SetColumnElementRect(name, mode, CRect(r[0], r[1], r[2], r[3]));
                            }
                        },
                        XMLNODE_VALUE,
                        {u"name", u"mode", u"rect"}});
    AddFormat(XMLFORMAT{u"ListElementSize",
                        [this](CNodeData& node) {
                            int mode = 0;
                            int cx = 0;
                            int cy = 0;
                            int mx = 0;
                            int my = 0;
                            // Size is required and margin optional, but a margin that is present
                            // and unreadable drops the whole entry, size included.
                            if (ReadListMode(node, mode) && node.GetNumber(u"size", cx, cy) &&
                                (!node.HasAttribute(u"margin") || node.GetNumber(u"margin", mx, my))) {
                                SetElementRectSize(mode, CSize(cx, cy), CSize(mx, my));
                            }
                        },
                        XMLNODE_VALUE,
                        {u"mode", u"size", u"margin"}});
    AddFormat(XMLFORMAT{u"ListElementsPerRow",
                        [this](CNodeData& node) {
                            int mode = 0;
                            int count = 0;
                            if (ReadListMode(node, mode) && node.GetNumber(u"count", count)) {
                                SetElementRowX(mode, count);
                            }
                        },
                        XMLNODE_VALUE,
                        {u"mode", u"count"}});
}

void CUxItemListView::OnXMLAttributes(CNodeData& node) {
    CItemListView::OnXMLAttributes(node);
    int mode = 0;
    if (node.HasAttribute(u"viewmode") && node.GetNumber(u"viewmode", mode)) {
        if (mode == 0 || mode == 1) {
            SetViewMode(mode);
        } else {
            node.Report(u"a view mode other than 0 or 1 skipped");
        }
    }
}

void CUxItemListView::GetClassNames(std::vector<CString>& names) {
    CItemListView::GetClassNames(names);
    names.emplace_back(u"CUxItemListView");
}

BOOL CUxItemListView::ExistClassName(LPCTSTR className) {
    return CItemListView::ExistClassName(className);
}

// The element gets the list's stage at once, so it can reach the stage from the time the base list
// starts to use it.
CItemListViewElement* CUxItemListView::NewListElement() {
    auto* element = new CUxItemListViewElement;
    element->AttachToStage(GetUxStage());
    return element;
}

// Nothing is sent unless the scene attached a command sender to this list. For an index without an
// element, the command still goes out with an empty reference, so receivers must accept one.
void CUxItemListView::SendListCommand(LPCTSTR event, int index, LPCTSTR text2) {
    auto* sender = dynamic_cast<CUxHookCommandSender*>(GetHookModule(CUxHookCommandSender::GetModuleName()));
    if (sender == nullptr) {
        return;
    }
    CItemListViewElement* element = GetElement(index);
    const CString reference = element != nullptr ? CUxHookCommandSender::ItemPtr2String(element) : CString();
    sender->SendCommands(this, event, reference, text2);
}

void CUxItemListView::OnElementSelectChanged(int index) {
    SendListCommand(u"SelectChanged", index);
}

void CUxItemListView::OnElementOrderChanged(int index) {
    SendListCommand(u"OrderChanged", index);
}

void CUxItemListView::OnElementDoubleClick(int index) {
    SendListCommand(u"DoubleClick", index);
}

// The element is turned into a reference string here, and the sending is left to
// OnUxListViewElementTextChanged. An edit reported for an index without an element is dropped,
// unlike the other list events, which go out with an empty reference.
void CUxItemListView::OnElementTextChanged(int index, LPCTSTR, LPCTSTR text) {
    CItemListViewElement* element = GetElement(index);
    if (element != nullptr) {
        OnUxListViewElementTextChanged(index, CUxHookCommandSender::ItemPtr2String(element), text);
    }
}

void CUxItemListView::OnUxListViewElementTextChanged(int index, LPCTSTR text1, LPCTSTR text2) {
    auto* sender = dynamic_cast<CUxHookCommandSender*>(GetHookModule(CUxHookCommandSender::GetModuleName()));
    if (sender != nullptr && GetElement(index) != nullptr) {
        sender->SendCommands(this, u"TextChanged", text1, text2 ? text2 : u"");
    }
}

// An entry keeps plain pointers to its list and parent; ownership runs downwards through
// m_children. The root is the entry with a null parent, which GetLevel and IsHiden rely on.
CUxTreeListElement::CUxTreeListElement(CUxTreeList* list, CUxTreeListElement* parent, int type, LPCTSTR text,
                                       DWORD data)
    : m_list(list), m_parent(parent), m_type(type), m_text(text ? text : u""), m_data(data) {}

// Children are ended first, then the entry itself is reported to the list. Forget clears the
// selection and the focus when they point at an entry being deleted, so removing a branch leaves
// neither dangling.
CUxTreeListElement::~CUxTreeListElement() {
    m_children.clear();
    if (m_list != nullptr) {
        m_list->Forget(this);
    }
}

CUxTreeListElement* CUxTreeListElement::GetChild(int index) const {
    return index >= 0 && index < GetChildCount() ? m_children[static_cast<size_t>(index)].get() : nullptr;
}

void CUxTreeListElement::SetText(LPCTSTR text) {
    m_text = text ? text : u"";
    m_list->Changed();
}

void CUxTreeListElement::Expand(BOOL expand) {
    // BOOL is an int, so another non-zero value is folded to TRUE first; otherwise Expand(2) on an
    // expanded entry would count as a change and lay the view out again.
    expand = expand ? TRUE : FALSE;
    if (expand != m_expanded) {
        m_expanded = expand;
        m_list->Expanded(this);
    }
}

// Sets only the entry's own flag. Entries below it count as hidden through IsHiden, which looks at
// their ancestors, so showing it again restores them as they were.
void CUxTreeListElement::SetHiden(BOOL hidden) {
    hidden = hidden ? TRUE : FALSE;
    if (hidden != m_hidden) {
        m_hidden = hidden;
        m_list->Changed();
    }
}

// The entry's own flag is tested first, then each ancestor short of the root. For root, A, B and C
// nested in that order, C is hidden when A or B is collapsed or hidden, while A stays visible even
// if the root is collapsed.
BOOL CUxTreeListElement::IsHiden() const {
    if (m_hidden) {
        return TRUE;
    }
    // Below a collapsed entry (the root's children show whether the root is expanded or not).
    for (const CUxTreeListElement* up = m_parent; up != nullptr && up->m_parent != nullptr;
         up = up->m_parent) {
        if (!up->m_expanded || up->m_hidden) {
            return TRUE;
        }
    }
    return FALSE;
}

int CUxTreeListElement::GetLevel() const {
    // Counting starts at -1, so the root has level -1, its direct children level 0 and their
    // children level 1.
    int level = -1;
    for (const CUxTreeListElement* up = m_parent; up != nullptr; up = up->m_parent) {
        ++level;
    }
    return level;
}

// Neither this method nor RemoveChildren notifies the view; the list's AddChildElement and
// RemoveChildElements call Changed after them. Calling them directly would leave the view's rows
// out of step.
CUxTreeListElement* CUxTreeListElement::AddChild(std::unique_ptr<CUxTreeListElement> child) {
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

void CUxTreeListElement::RemoveChildren() {
    m_children.clear();
}

CUxTreeList::CUxTreeList() = default;

// The view is let go while the entries still exist, so its elements are ended before the entries
// they point to. The root is reset explicitly in the body because entry destructors call Forget,
// which uses m_selected and m_focused of this list.
CUxTreeList::~CUxTreeList() {
    if (m_view != nullptr && CItem::IsLiveItem(m_view)) {
        m_view->Initialize(nullptr);
    }
    m_view = nullptr;
    m_root.reset();
}

// This must run before entries can be added, as AddChildElement returns null without a root.
// Running it again deletes the whole tree, so entry pointers held elsewhere become invalid;
// Changed then lets the view drop the old rows.
void CUxTreeList::Initialize(int rootType) {
    m_selected = nullptr;
    m_focused = nullptr;
    m_root.reset();
    m_root = std::make_unique<CUxTreeListElement>(this, nullptr, rootType, u"", 0);
    Changed();
}

CUxTreeListElement* CUxTreeList::AddChildElement(CUxTreeListElement* parent, int type, LPCTSTR text,
                                                 DWORD data) {
    if (!m_root) {
        return nullptr;
    }
    // A null parent means the root here, whereas RemoveChildElements does nothing for null. A
    // parent belonging to another list is turned down with a null result.
    if (parent == nullptr) {
        parent = m_root.get();
    }
    if (!Contains(parent)) {
        return nullptr;
    }
    CUxTreeListElement* child =
        parent->AddChild(std::make_unique<CUxTreeListElement>(this, parent, type, text, data));
    Changed();
    return child;
}

void CUxTreeList::RemoveChildElements(CUxTreeListElement* parent) {
    if (parent != nullptr && Contains(parent)) {
        parent->RemoveChildren();
        Changed();
    }
}

// Climbs the parent links until it meets this list's root, so the cost grows with depth and not
// with the number of entries. Null is not contained.
BOOL CUxTreeList::Contains(const CUxTreeListElement* element) const {
    for (const CUxTreeListElement* up = element; up != nullptr; up = up->GetParent()) {
        if (up == m_root.get()) {
            return element->GetTreeList() == this;
        }
    }
    return FALSE;
}

// Null clears the selection. An entry of another list is refused and the selection kept. The view
// is refreshed even when the same entry is selected again.
BOOL CUxTreeList::SelectElement(CUxTreeListElement* element) {
    if (element != nullptr && !Contains(element)) {
        return FALSE;
    }
    m_selected = element;
    Changed();
    return TRUE;
}

BOOL CUxTreeList::FocusElement(CUxTreeListElement* element) {
    if (element != nullptr && !Contains(element)) {
        return FALSE;
    }
    m_focused = element;
    Changed();
    return TRUE;
}

// The view is an item with a lifetime of its own, so it is touched only while IsLiveItem knows it.
void CUxTreeList::Changed() {
    if (m_view != nullptr && CItem::IsLiveItem(m_view)) {
        m_view->OnTreeListChanged();
    }
}

void CUxTreeList::Expanded(CUxTreeListElement* element) {
    Changed();
    // The element shown for the entry hears it once the rows are laid out again.
    if (m_view != nullptr && CItem::IsLiveItem(m_view)) {
        if (CUxItemTreeView::CElement* shown = m_view->GetElement(element)) {
            shown->OnElementExpanded(element->IsExpanded());
        }
    }
}

// Called from the entry's destructor, so the pointer is only compared.
void CUxTreeList::Forget(const CUxTreeListElement* element) {
    if (m_selected == element) {
        m_selected = nullptr;
    }
    if (m_focused == element) {
        m_focused = nullptr;
    }
}

// Taking the element out of m_elements keeps GetElement from handing out a pointer to an item that
// is gone.
CUxItemTreeView::CElement::~CElement() {
    // Not while the view itself is being ended.
    if (CItem* parent = GetParent(); parent != nullptr && CItem::IsLiveItem(parent)) {
        if (auto* view = dynamic_cast<CUxItemTreeView*>(parent)) {
            view->ForgetElement(this);
        }
    }
}

void CUxItemTreeView::ForgetElement(CElement* element) {
    auto found = std::find(m_elements.begin(), m_elements.end(), element);
    if (found != m_elements.end()) {
        m_elements.erase(found);
    }
}

void CUxItemTreeView::CElement::GetClassNames(std::vector<CString>& names) {
    CUxItemPlain::GetClassNames(names);
    names.emplace_back(u"CUxItemTreeView::CElement");
}

BOOL CUxItemTreeView::CElement::ExistClassName(LPCTSTR className) {
    return CUxItemPlain::ExistClassName(className);
}

void CUxItemTreeView::CElement::OnDraw(CRDib* dib, const CRect& item, const CRect& clip) {
    CUxTreeListElement* entry = m_entry;
    if (entry == nullptr) {
        CUxItemPlain::OnDraw(dib, item, clip);
        return;
    }
    const CUxTreeList* list = entry->GetTreeList();
    const bool selected = list->GetElementSelected() == entry;
    DrawFillAndBorder(dib, item, clip, selected ? ITEMLIST_SELECTED : GetFillColor(),
                      list->GetElementFocused() == entry ? ITEMLIST_LINE : GetBorderColor());
    auto* view = dynamic_cast<CUxItemTreeView*>(GetParent());
    // With the view as parent, its indent settings apply; otherwise a fixed 16 pixels per level
    // are used, with the root counted as 0.
    const int indent = view != nullptr ? view->GetIndentOf(entry) : 16 * std::max(0, entry->GetLevel());
    // The box is 9 by 9 pixels, starts 3 pixels after the indent and is centred in the row. In a
    // row 20 high it begins (20 - 9) / 2 = 5 pixels below the top. Entries without children draw
    // no box but keep its width, so texts of one level line up.
    CRect glyph(item.left + indent + 3, item.top + (item.Height() - 9) / 2, item.left + indent + 12,
                item.top + (item.Height() - 9) / 2 + 9);
    if (view != nullptr && !view->GetTreeViewParam()) {
        glyph.right = glyph.left; // no box: the text starts there
    } else if (entry->GetChildCount() > 0) {
        // A box with a minus (expanded) or a plus (collapsed).
        CRect inside;
        if (inside.IntersectRect(glyph, clip)) {
            dib->FillRect(inside, RGB(255, 255, 255));
        }
        DrawFillAndBorder(dib, glyph, clip, ITEM_NOCOLOR, ITEMLIST_LINE);
        // The minus is 5 pixels wide and 1 high in the middle of the box. A collapsed entry gets
        // the upright stroke below as well, which makes it a plus.
        const CRect across(glyph.left + 2, glyph.top + 4, glyph.right - 2, glyph.top + 5);
        if (inside.IntersectRect(across, clip)) {
            dib->FillRect(inside, RGB(32, 32, 32));
        }
        if (!entry->IsExpanded()) {
            const CRect down(glyph.left + 4, glyph.top + 2, glyph.left + 5, glyph.bottom - 2);
            if (inside.IntersectRect(down, clip)) {
                dib->FillRect(inside, RGB(32, 32, 32));
            }
        }
    }
    CRect text(glyph.right + 4, item.top, item.right - 2, item.bottom);
    CItemTextBox::DrawItemText(*this, dib, text, clip, kUxRowTextFormat, entry->GetText());
}

void CUxItemTreeView::CElement::OnLButtonDown(CPoint) {
    OnElementClick();
}

// The entry is toggled, selected and focused before the view sends its command, so a receiver
// reading the list finds the new state. A click anywhere on the row toggles an entry with
// children, not just one on the box.
void CUxItemTreeView::CElement::OnElementClick() {
    CUxTreeListElement* entry = m_entry;
    auto* view = dynamic_cast<CUxItemTreeView*>(GetParent());
    if (entry == nullptr || view == nullptr) {
        return;
    }
    CUxTreeList* list = entry->GetTreeList();
    if (entry->GetChildCount() > 0) {
        entry->Expand(!entry->IsExpanded());
    }
    list->SelectElement(entry);
    list->FocusElement(entry);
    view->OnElementClicked(this);
}

CUxItemTreeView::CUxItemTreeView() = default;

// The list must not keep a pointer to an ended view. The comparison leaves it alone if it has been
// given another view in the meantime.
CUxItemTreeView::~CUxItemTreeView() {
    if (m_list != nullptr && m_list->GetView() == this) {
        m_list->SetView(nullptr);
    }
}

void CUxItemTreeView::GetClassNames(std::vector<CString>& names) {
    CUxItemPlain::GetClassNames(names);
    names.emplace_back(u"CUxItemTreeView");
}

BOOL CUxItemTreeView::ExistClassName(LPCTSTR className) {
    return CUxItemPlain::ExistClassName(className);
}

// Ownership of the new element passes to MakeElement, which deletes it if it cannot be placed. The
// first argument is the element of the parent entry, null for the root row or when the parent has
// none.
CUxItemTreeView::CElement* CUxItemTreeView::NewTreeElement(CElement* /*parent*/, CUxTreeListElement* entry) {
    return new CElement(entry);
}

void CUxItemTreeView::OnElementCreated(CElement*) {}

void CUxItemTreeView::CElement::OnElementExpanded(BOOL) {}

// Follows the entries, not the item tree: row elements are all direct children of the view,
// whatever their level. Entries without an element are left out.
void CUxItemTreeView::CElement::GetChildElements(std::vector<CElement*>& children) const {
    children.clear();
    auto* view = dynamic_cast<CUxItemTreeView*>(GetParent());
    if (m_entry == nullptr || view == nullptr) {
        return;
    }
    for (int i = 0; i < m_entry->GetChildCount(); ++i) {
        if (CElement* child = view->GetElement(m_entry->GetChild(i))) {
            children.push_back(child);
        }
    }
}

void CUxItemTreeView::DropElements() {
    std::vector<CElement*> elements;
    // The swap empties m_elements before the first Destroy, because an ending element calls
    // ForgetElement, which would otherwise erase from the vector being looped over.
    elements.swap(m_elements);
    for (CElement* element : elements) {
        if (CItem::IsLiveItem(element)) {
            element->Destroy();
        }
    }
}

// The previous list is released only if it still points to this view. Old rows are dropped before
// the new list is taken on, so giving the same list again rebuilds its rows from nothing. Null
// leaves the view empty.
void CUxItemTreeView::Initialize(CUxTreeList* list) {
    if (m_list != nullptr && m_list != list && m_list->GetView() == this) {
        m_list->SetView(nullptr);
    }
    DropElements();
    m_list = list;
    if (m_list != nullptr) {
        m_list->SetView(this);
    }
    OnTreeListChanged();
}

// A linear search, called for each entry during Sync and Layout, so the work of a full layout
// grows with the square of the number of entries.
CUxItemTreeView::CElement* CUxItemTreeView::GetElement(const CUxTreeListElement* entry) const {
    for (CElement* element : m_elements) {
        if (element->GetTreeListElement() == entry) {
            return element;
        }
    }
    return nullptr;
}

void CUxItemTreeView::SetIndent(int indent) {
    m_indent = std::max(0, indent);
    OnTreeListChanged();
}

// The box affects drawing only and no row changes its place, so a repaint is enough and no layout
// is needed.
void CUxItemTreeView::SetTreeViewParam(BOOL glyphs) {
    m_glyphs = glyphs ? TRUE : FALSE;
    UpdateItem();
}

// Settings for the entry's type may give their own indent, which replaces the view's unless it is
// negative. With an indent of 16, an entry of level 1 gets 16 while the root row is off and 32
// while it is on; the root row itself gets (-1 + 1) * 16 = 0.
int CUxItemTreeView::GetIndentOf(const CUxTreeListElement* entry) const {
    int indent = m_indent;
    auto found = m_elementSettings.find(CString(Os::Utf8ToUtf16(std::to_string(entry->GetType()))));
    int own = 0;
    if (found != m_elementSettings.end() && found->second != nullptr &&
        found->second->HasAttribute(u"indent") && found->second->GetNumber(u"indent", own) && own >= 0) {
        indent = own;
    }
    return indent * std::max(0, entry->GetLevel() + (m_showRoot ? 1 : 0));
}

void CUxItemTreeView::SetShowRoot(BOOL show) {
    m_showRoot = show ? TRUE : FALSE;
    OnTreeListChanged();
}

void CUxItemTreeView::SetRowHeight(int height) {
    // At least 1 pixel, so that each visible row moves y onwards in Layout.
    m_rowHeight = std::max(1, height);
    OnTreeListChanged();
}

// Font and text colour are copied from the view first and the settings of the entry's type are
// loaded afterwards, so the scene file can override them. The element is listed before
// OnElementCreated, which can therefore already find it through GetElement.
CUxItemTreeView::CElement* CUxItemTreeView::MakeElement(CUxTreeListElement* parent, CUxTreeListElement* entry) {
    CElement* element = NewTreeElement(parent != nullptr ? GetElement(parent) : nullptr, entry);
    if (element == nullptr) {
        return nullptr;
    }
    element->SetTreeListElement(entry);
    element->SetLogfont(GetLogfont());
    element->SetTextColor(GetTextColor());
    element->AttachToStage(GetUxStage());
    if (!element->Create(this)) {
        delete element;
        return nullptr;
    }
    // The look of elements of its type, when the scene file gives one.
    auto settings = m_elementSettings.find(CString(Os::Utf8ToUtf16(std::to_string(entry->GetType()))));
    if (settings != m_elementSettings.end() && settings->second != nullptr) {
        element->XMLLoad(settings->second);
    }
    m_elements.push_back(element);
    OnElementCreated(element);
    return element;
}

// Elements are made from the top down, so a parent's element exists when MakeElement looks it up
// for a child. Existing elements are kept as they are; hidden entries get one too and are switched
// off in Layout.
void CUxItemTreeView::Sync(CUxTreeListElement* entry) {
    for (int i = 0; i < entry->GetChildCount(); ++i) {
        CUxTreeListElement* child = entry->GetChild(i);
        if (GetElement(child) == nullptr) {
            MakeElement(entry, child);
        }
        Sync(child);
    }
}

// y is the running top of the next row. With a row height of 20 and a vertical margin of 2,
// visible rows start at 0, 22 and 44, and y ends at 66, which becomes the content height. The
// horizontal margin only moves the left edge.
void CUxItemTreeView::Layout(CUxTreeListElement* entry, int& y) {
    for (int i = 0; i < entry->GetChildCount(); ++i) {
        CUxTreeListElement* child = entry->GetChild(i);
        CElement* element = GetElement(child);
        if (element == nullptr) {
            continue;
        }
        if (child->IsHiden()) {
            element->SetVisible(FALSE);
        } else {
            const CSize margin = element->GetMargin();
            element->SetRect(CRect(margin.cx, y, GetSize().cx, y + m_rowHeight));
            element->SetVisible(TRUE);
            y += m_rowHeight + margin.cy;
        }
        // Hidden entries are descended into as well: each element below must be switched off
        // itself, and hidden rows leave y unchanged.
        Layout(child, y);
    }
}

void CUxItemTreeView::OnTreeListChanged() {
    // Laying out may lead back here, for instance when OnElementCreated changes an entry's text.
    // Such nested calls return at once instead of starting a second layout over the same elements.
    if (m_laying) {
        return;
    }
    m_laying = true;
    // Elements of entries that are gone go first: their entries were deleted, so they are only
    // compared with the entries there are, never followed.
    CUxTreeListElement* root = m_list != nullptr ? m_list->GetElementRoot() : nullptr;
    // The set holds the entries that may have an element, including those below collapsed ones, so
    // collapsing a branch keeps its elements for the next expansion.
    std::set<const CUxTreeListElement*> entries;
    std::vector<const CUxTreeListElement*> pending;
    if (root != nullptr) {
        pending.push_back(root);
    }
    while (!pending.empty()) {
        const CUxTreeListElement* entry = pending.back();
        pending.pop_back();
        // The root keeps an element only while it has a row.
        if (entry != root || m_showRoot) {
            entries.insert(entry);
        }
        for (int i = 0; i < entry->GetChildCount(); ++i) {
            pending.push_back(entry->GetChild(i));
        }
    }
    for (auto it = m_elements.begin(); it != m_elements.end();) {
        if (entries.count((*it)->GetTreeListElement()) == 0) {
            (*it)->SetTreeListElement(nullptr);
            (*it)->Destroy();
            it = m_elements.erase(it);
        } else {
            ++it;
        }
    }
    int y = 0;
    if (root != nullptr) {
        if (m_showRoot) {
            CElement* row = GetElement(root);
            if (row == nullptr) {
                row = MakeElement(nullptr, root);
            }
            if (row != nullptr) {
                const CSize margin = row->GetMargin();
                row->SetRect(CRect(margin.cx, y, GetSize().cx, y + m_rowHeight));
                row->SetVisible(TRUE);
                y += m_rowHeight + margin.cy;
            }
        }
        Sync(root);
        Layout(root, y);
    }
    // True for a shorter content as well as a taller one. The scroll view is told after m_laying
    // is cleared, since OnChangedRect would skip the layout while the flag stands.
    const bool grown = y != m_height;
    m_height = y;
    m_laying = false;
    UpdateItem();
    if (grown) {
        if (auto* scroll = dynamic_cast<CUxItemTreeScrollView*>(GetParent())) {
            scroll->OnContentChanged();
        }
    }
}

// Sent after each click on a row with an entry, even if that entry was selected before. Without a
// command sender on the view, nothing goes out.
void CUxItemTreeView::OnElementClicked(CElement* element) {
    auto* sender = dynamic_cast<CUxHookCommandSender*>(GetHookModule(CUxHookCommandSender::GetModuleName()));
    if (sender != nullptr) {
        sender->SendCommands(this, u"SelectChanged", CUxHookCommandSender::ItemPtr2String(element));
    }
}

void CUxItemTreeView::OnChangedRect() {
    CUxItemPlain::OnChangedRect();
    if (m_list != nullptr && !m_laying) {
        m_laying = true;
        int y = 0;
        if (CUxTreeListElement* root = m_list->GetElementRoot()) {
            Layout(root, y);
        }
        m_laying = false;
    }
}

void CUxItemTreeScrollView::GetClassNames(std::vector<CString>& names) {
    CUxItemPlain::GetClassNames(names);
    names.emplace_back(u"CUxItemTreeScrollView");
}

BOOL CUxItemTreeScrollView::ExistClassName(LPCTSTR className) {
    return CUxItemPlain::ExistClassName(className);
}

CUxItemTreeView* CUxItemTreeScrollView::GetContent() {
    // The content is made when the scroll view is placed, which is before the stage takes it on.
    if (m_content != nullptr && m_content->GetUxStage() == nullptr && GetUxStage() != nullptr) {
        m_content->AttachToStage(GetUxStage());
    }
    return m_content;
}

// The returned view belongs to OnCreateEnd, which deletes it if it cannot be created. A null
// result leaves the scroll view without content, which the other methods test for.
CUxItemTreeView* CUxItemTreeScrollView::NewScrollContent() {
    return new CUxItemTreeView;
}

void CUxItemTreeScrollView::OnCreateEnd() {
    CUxItemPlain::OnCreateEnd();
    if (m_content != nullptr) {
        return;
    }
    CUxItemTreeView* content = NewScrollContent();
    if (content == nullptr) {
        return;
    }
    content->SetName(u"ScrollContent");
    content->SetLogfont(GetLogfont());
    content->SetTextColor(GetTextColor());
    content->AttachToStage(GetUxStage());
    if (!content->Create(this)) {
        delete content;
        return;
    }
    // m_content is set only after Create succeeded. PlaceContent does nothing without it, so the
    // first placement has to follow this line.
    m_content = content;
    PlaceContent();
}

void CUxItemTreeScrollView::PlaceContent() {
    if (m_content == nullptr) {
        return;
    }
    const CSize view = GetSize();
    // The content is made at least as tall as the view, so the largest position is never negative.
    // With a view of 100 and content of 400 the position is held between 0 and 300; at 300 the
    // content rect runs from -300 to 100.
    const int height = std::max<int>(view.cy, m_content->GetContentHeight());
    m_position = std::max(0, std::min<int>(m_position, height - view.cy));
    // The bar at the right takes 6 pixels while the content is taller than the view.
    const int width = m_content->GetContentHeight() > view.cy ? view.cx - 6 : view.cx;
    m_content->SetRect(CRect(0, -m_position, std::max(0, width), height - m_position));
}

void CUxItemTreeScrollView::SetViewPosition(int y) {
    const int before = m_position;
    // Only the lower bound is set here; PlaceContent applies the upper one. The comparison uses
    // the final value, so asking for 500 when already at the end at 300 causes no repaint and no
    // notification.
    m_position = std::max(0, y);
    PlaceContent();
    if (m_position != before) {
        UpdateItem();
        OnScrollViewChangedView();
    }
}

// The content height changed, so the old position may lie beyond the new end; PlaceContent pulls
// it back before the repaint.
void CUxItemTreeScrollView::OnContentChanged() {
    PlaceContent();
    UpdateItem();
    OnScrollViewChangedView();
}

void CUxItemTreeScrollView::OnScrollViewChangedView() {}

void CUxItemTreeScrollView::OnChangedRect() {
    CUxItemPlain::OnChangedRect();
    PlaceContent();
}

BOOL CUxItemTreeScrollView::OnMouseWheel(int delta, CPoint) {
    if (m_content == nullptr || m_content->GetContentHeight() <= GetSize().cy) {
        return FALSE;
    }
    // One wheel step of 120 moves the content by 40 pixels; a positive delta goes towards the top.
    // FALSE above means there is nothing to scroll and the wheel was not used.
    SetViewPosition(m_position - delta * 40 / 120);
    return TRUE;
}

void CUxItemTreeScrollView::OnDraw(CRDib* dib, const CRect& item, const CRect& clip) {
    CUxItemPlain::OnDraw(dib, item, clip);
    const int content = m_content != nullptr ? m_content->GetContentHeight() : 0;
    if (content <= item.Height() || content <= 0) {
        return;
    }
    // The bar: its thumb as long as the part shown.
    const CRect track(item.right - 6, item.top, item.right, item.bottom);
    // The thumb takes the same share of the track as the view does of the content, but at least 12
    // pixels. For a view of 100, content of 400 and position 300, its length is 25 and its top 300
    // * 75 / 300 = 75, so it ends exactly at the bottom. The product is formed in 64 bits because
    // position times height can exceed an int.
    const int length = std::max<int>(12, item.Height() * item.Height() / content);
    const int top =
        item.top + static_cast<int>(static_cast<long long>(m_position) * (item.Height() - length) /
                                    std::max(1, content - item.Height()));
    CRect inside;
    if (inside.IntersectRect(track, clip)) {
        dib->FillRect(inside, ITEMLIST_STRIPE);
    }
    if (inside.IntersectRect(CRect(track.left + 1, top, track.right - 1, top + length), clip)) {
        dib->FillRect(inside, ITEMLIST_LINE);
    }
}

void CUxItemSpinBox::SetRange(int minimum, int maximum) {
    // The bounds may come in either order, so SetRange(10, 1) gives 1 to 10. The present value is
    // then pulled into the new range.
    m_min = std::min(minimum, maximum);
    m_max = std::max(minimum, maximum);
    SetValue(m_value);
}

// Clamps into the range and repaints on a change, but fires no event: ValueChanged comes only from
// clicks in OnLButtonDown.
void CUxItemSpinBox::SetValue(int value) {
    value = std::max(m_min, std::min(m_max, value));
    if (value != m_value) {
        m_value = value;
        UpdateItem();
    }
}

void CUxItemSpinBox::GetClassNames(std::vector<CString>& names) {
    CUxItemPlain::GetClassNames(names);
    names.emplace_back(u"CUxItemSpinBox");
}

BOOL CUxItemSpinBox::ExistClassName(LPCTSTR className) {
    return CUxItemPlain::ExistClassName(className);
}

void CUxItemSpinBox::OnDraw(CRDib* dib, const CRect& item, const CRect& clip) {
    const bool disabled = GetItemState() == ITEMSTATE_DISABLED;
    const COLORREF fill = GetFillColor() == ITEM_NOCOLOR ? RGB(255, 255, 255) : GetFillColor();
    DrawFillAndBorder(dib, item, clip, disabled ? ITEMLIST_DISABLED_BACK : fill, ITEMLIST_LINE);
    // The buttons are 16 pixels wide, or half the item when it is narrower than 32. OnLButtonDown
    // works out the same width, and the two must agree for clicks to match what is drawn.
    const int side = std::min<int>(16, item.Width() / 2);
    const CRect up(item.right - side, item.top, item.right, item.top + item.Height() / 2);
    const CRect down(item.right - side, up.bottom, item.right, item.bottom);
    DrawFillAndBorder(dib, up, clip, ITEM_NOCOLOR, ITEMLIST_LINE);
    DrawFillAndBorder(dib, down, clip, ITEM_NOCOLOR, ITEMLIST_LINE);
    const COLORREF mark = disabled ? ITEMLIST_DISABLED_TEXT : RGB(48, 48, 48);
    // A small triangle up in the upper half, down in the lower one.
    for (int row = 0; row < 3; ++row) {
        const int cx = up.left + up.Width() / 2;
        // The upper mark grows by row with widths 1, 3 and 5; the lower one shrinks with 5, 3 and
        // 1.
        CRect a(cx - row, up.top + up.Height() / 2 - 1 + row, cx + row + 1, up.top + up.Height() / 2 + row);
        CRect b(cx - 2 + row, down.top + down.Height() / 2 - 2 + row, cx + 3 - row,
                down.top + down.Height() / 2 - 1 + row);
        CRect inside;
        if (inside.IntersectRect(a, clip)) {
            dib->FillRect(inside, mark);
        }
        if (inside.IntersectRect(b, clip)) {
            dib->FillRect(inside, mark);
        }
    }
    CRect text(item.left + 4, item.top, up.left - 2, item.bottom);
    CItemTextBox::DrawItemText(*this, dib, text, clip, kUxRowTextFormat,
                               CString(Os::Utf8ToUtf16(std::to_string(m_value))));
}

void CUxItemSpinBox::OnLButtonDown(CPoint point) {
    const int side = std::min<int>(16, GetSize().cx / 2);
    if (point.x < GetSize().cx - side) {
        return;
    }
    const int before = m_value;
    SetValue(point.y < GetSize().cy / 2 ? m_value + 1 : m_value - 1);
    // A click at the end of the range leaves the value as it was after clamping, and then no event
    // is fired.
    if (m_value != before) {
        FireEvent(u"ValueChanged", point);
    }
}

void CUxItemCheckBox::GetClassNames(std::vector<CString>& names) {
    CItemCheckBox::GetClassNames(names);
    names.emplace_back(u"CUxItemCheckBox");
}

BOOL CUxItemCheckBox::ExistClassName(LPCTSTR className) {
    return CItemCheckBox::ExistClassName(className);
}

void CUxItemComboBox::GetClassNames(std::vector<CString>& names) {
    CItemComboBox::GetClassNames(names);
    names.emplace_back(u"CUxItemComboBox");
}

BOOL CUxItemComboBox::ExistClassName(LPCTSTR className) {
    return CItemComboBox::ExistClassName(className);
}

void CUxItemSlider::GetClassNames(std::vector<CString>& names) {
    CItemSlider::GetClassNames(names);
    names.emplace_back(u"CUxItemSlider");
}

BOOL CUxItemSlider::ExistClassName(LPCTSTR className) {
    return CItemSlider::ExistClassName(className);
}

CUxExHookEventRippleTransition::CUxExHookEventRippleTransition() : CItemHookModule(GetModuleName()) {}

// Of the item's events only the button release is passed on. OnLButtonUp and OnDestroy do nothing
// here and are the places for a derived transition to act.
void CUxExHookEventRippleTransition::OnItemEvent(CItem* item, LPCTSTR event, CPoint point) {
    if (CString(event ? event : u"") == u"LButtonUp") {
        OnLButtonUp(item, point);
    }
}

void CUxExHookEventRippleTransition::OnItemDestroy(CItem*) {
    OnDestroy();
}

void CUxExHookEventRippleTransition::OnLButtonUp(CItem*, CPoint) {}
void CUxExHookEventRippleTransition::OnDestroy() {}

// At least one frame is enforced because OnItemDraw divides the picture's width by the frame
// count.
CUxAnimeDIB::CUxAnimeDIB(LPCTSTR name, LPCTSTR picture, int frames, int interval, BOOL loop)
    : m_name(name ? name : u""), m_picture(picture ? picture : u""), m_frames(std::max(1, frames)),
      m_interval(std::max(1, interval)), m_loop(loop ? TRUE : FALSE) {}

// An item has at most one such hook: a second call finds the existing one and switches its
// picture. The hook keeps only a pointer to this object, so the object must outlive it.
BOOL CUxAnimeDIB::SetToItem(CItem* item) const {
    if (item == nullptr) {
        return FALSE;
    }
    auto* hook =
        dynamic_cast<CUxHookChangerDrawDIB*>(item->GetHookModule(CUxHookChangerDrawDIB::GetModuleName()));
    if (hook == nullptr) {
        hook = static_cast<CUxHookChangerDrawDIB*>(
            item->AddHookModule(std::make_unique<CUxHookChangerDrawDIB>(this)));
    }
    hook->Play(item, this);
    return TRUE;
}

CUxHookChangerDrawDIB::CUxHookChangerDrawDIB(const CAnimeDIB* anime)
    : CItemHookModule(GetModuleName()), m_anime(anime) {}

CUxHookChangerDrawDIB::~CUxHookChangerDrawDIB() = default;

const CUxAnimeDIB* CUxHookChangerDrawDIB::GetAnimeDIB(CUxStage* stage, LPCTSTR name) {
    return stage != nullptr ? stage->GetAnimeDIB(name) : nullptr;
}

// Playback restarts at frame 0. The old timer is released first, or its ticks would go on beside
// the new one. A picture of one frame needs no timer and stays as it is.
void CUxHookChangerDrawDIB::Play(CItem* item, const CAnimeDIB* anime) {
    m_anime = anime;
    if (m_timer != 0) {
        item->ReleaseTimer(m_timer);
    }
    m_frame = 0;
    m_timer = m_anime->GetFrameCount() > 1 ? item->AddTimer(static_cast<UINT>(m_anime->GetInterval())) : 0;
    item->UpdateItem();
}

void CUxHookChangerDrawDIB::OnItemTimer(CItem* item, UINT id) {
    // Ticks of other timers on the item are ignored, as are ticks after a single play has ended
    // with m_frame at -1.
    if (id != m_timer || m_frame < 0) {
        return;
    }
    ++m_frame;
    if (m_frame >= m_anime->GetFrameCount()) {
        if (m_anime->IsLoop()) {
            m_frame = 0;
        } else {
            // A single play ends showing nothing more.
            m_frame = -1;
            item->ReleaseTimer(m_timer);
            m_timer = 0;
        }
    }
    item->UpdateItem();
}

void CUxHookChangerDrawDIB::OnItemDraw(CItem* item, CRDib* dib, const CRect& rect, const CRect& clip) {
    CItemsWnd* window = item->GetItemsWnd();
    bool alpha = false;
    const CRDib* picture =
        window != nullptr && m_frame >= 0 ? window->GetPicture(m_anime->GetPicture(), &alpha) : nullptr;
    if (picture == nullptr) {
        return;
    }
    // The frame's column of the strip, at the item's top-left corner.
    const int width = picture->GetWidth() / m_anime->GetFrameCount();
    CRect frame(rect.left, rect.top, rect.left + width, rect.top + picture->GetHeight());
    CRect inside;
    if (width > 0 && inside.IntersectRect(frame, clip)) {
        dib->DrawPicture(*picture, rect.left - m_frame * width, rect.top, inside, alpha);
    }
}

CUxHookTextDraw::CUxHookTextDraw() : CItemHookModule(GetModuleName()) {}

// Returns the item's module and adds one on first use, so repeated calls share one offset per
// item. The item owns the module, and a null item gives null.
CUxHookTextDraw* CUxHookTextDraw::GetModule(CItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    if (auto* existing = dynamic_cast<CUxHookTextDraw*>(item->GetHookModule(GetModuleName()))) {
        return existing;
    }
    return static_cast<CUxHookTextDraw*>(item->AddHookModule(std::make_unique<CUxHookTextDraw>()));
}

// The offset is only stored; no repaint is asked for here, so it shows with the item's next
// drawing.
void CUxHookTextDraw::SetOffset(CPoint offset) {
    m_offset = offset;
}

} // namespace Velmora
