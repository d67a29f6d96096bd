// The super-chapter list, its elements and its frames.
#include "ReelcraftPages/RlqUxSuperChapterSelectListView.h"

#include "ReelcraftShell/UxStageCustom.h"

#include "Items/XMLLoad.h"
#include "Mfc/AfxWin.h"

#include <new>

namespace Velmora {
namespace {
constexpr UINT IDS_PAGE_NAME = 30009;
// Left edge of the first frame; later frames start from the right edge of the last checked element
// before them.
constexpr int kFirstLeft = 9;
constexpr int kMoveMs = 200;
constexpr int kFadeMs = 200;
// Colour depths an element fades between. The check mark itself is set to the checked depth in
// both states.
constexpr int kCheckedDepth = 128;
constexpr int kUncheckedDepth = 30;

// A null class name matches nothing; it is tested before a string is made from it.
bool NamedOneOf(LPCTSTR className, const char16_t* name) {
    return className != nullptr && CString(className) == name;
}

// The item of a child <Item> node of an item made after the scene was read, through the stage's factory.
void BuildChildItem(CUxStage* stage, CItem* parent, CNodeData& node) {
    if (stage == nullptr || stage->GetClassFactory() == nullptr) {
        return;
    }
    CUxItem* made = stage->GetClassFactory()->NewItem(node.GetAttributeString(u"class"));
    if (made == nullptr) {
        return;
    }
    CItem* item = made->GetItem();
    // An item that could not be created has no parent to delete it, so it is deleted here.
    if (item == nullptr || !item->Create(parent)) {
        delete made;
        return;
    }
    // The stage comes before the load, because node handlers run by the load may ask the item for
    // its stage.
    made->AttachToStage(stage);
    item->XMLLoad(&node);
}
} // namespace

// ---- frames ----

RlqUxSuperChapterSeparater::RlqUxSuperChapterSeparater() {
    AddFormat(XMLFORMAT{
        u"Item", [this](CNodeData& node) { BuildChildItem(GetUxStage(), this, node); }, XMLNODE_ELEMENT, {}});
}

// The name box is a child built from the frame's XML, so this has an effect only after the frame
// was loaded. The number is put into a format text from the string resources.
void RlqUxSuperChapterSeparater::SetPageNumber(int number) {
    CItem* name = SearchChildCItem(u"PageName", u"CUxItemTextBox");
    if (name == nullptr) {
        return;
    }
    CString format;
    format.LoadString(IDS_PAGE_NAME);
    CString text;
    text.Format(format.GetString(), number);
    name->SetText(text);
}

void RlqUxSuperChapterSeparater::GetClassNames(std::vector<CString>& names) {
    CUxItemPlain::GetClassNames(names);
    names.emplace_back(u"RlqUxSuperChapterSeparater");
}

BOOL RlqUxSuperChapterSeparater::ExistClassName(LPCTSTR className) {
    return NamedOneOf(className, u"RlqUxSuperChapterSeparater") || CUxItemPlain::ExistClassName(className);
}

// ---- elements ----

RlqUxSuperChapterSelectListViewElement::RlqUxSuperChapterSelectListViewElement() {
    AddFormat(XMLFORMAT{
        u"ElementCheck", [this](CNodeData& node) { OnElementCheckNode(node); }, XMLNODE_ELEMENT, {}});
}

RlqUxSuperChapterSelectListViewElement::~RlqUxSuperChapterSelectListViewElement() = default;

void RlqUxSuperChapterSelectListViewElement::OnElementCheckNode(CNodeData& node) {
    // An element has one mark at most: while it lives, further ElementCheck nodes are ignored. The
    // live test is needed because the member is a plain pointer that does not show whether the
    // item was deleted.
    if (m_checkMark != nullptr && CItem::IsLiveItem(m_checkMark)) {
        return;
    }
    auto* mark = new (std::nothrow) CUxItemPlain();
    if (mark == nullptr) {
        return;
    }
    if (!mark->Create(this)) {
        delete mark;
        return;
    }
    mark->AttachToStage(GetUxStage());
    mark->XMLLoad(&node);
    // Clicks on the mark must reach the element beneath, which does the toggling.
    mark->SetAcceptMouseEvent(FALSE);
    // The state may have been set before the mark existed, when SetChecked had no mark to update,
    // so it is taken over here.
    mark->SetItemMode(m_checked ? u"Checked" : u"Normal");
    mark->SetColorDepth(kCheckedDepth, TRUE);
    mark->SetVisible(TRUE);
    // Stored before placing, since PlaceCheckMark returns at once while the member is null.
    m_checkMark = mark;
    PlaceCheckMark();
}

// Changes the look and the state but sends no command, so a caller other than the click handler
// must see to the frames' layout itself.
void RlqUxSuperChapterSelectListViewElement::SetChecked(bool checked) {
    Fade(TRUE, kFadeMs, checked ? kCheckedDepth : kUncheckedDepth, GetColorDepth(), 0.5, FALSE);
    m_checked = checked;
    if (m_checkMark != nullptr && CItem::IsLiveItem(m_checkMark)) {
        m_checkMark->SetItemMode(checked ? u"Checked" : u"Normal");
    }
}

void RlqUxSuperChapterSelectListViewElement::PlaceCheckMark() {
    if (m_checkMark == nullptr || !CItem::IsLiveItem(m_checkMark)) {
        return;
    }
    const CSize mark = m_checkMark->GetSize();
    const int height = GetRectMyScale().Height();
    // Keeps the mark 2 units from the left and bottom edges. With a height of 90 and a 16 by 16
    // mark, the rectangle is 2, 72, 18, 88.
    m_checkMark->SetRect(CRect(2, height - mark.cy - 2, mark.cx + 2, height - 2));
}

void RlqUxSuperChapterSelectListViewElement::OnChangedRect() {
    CUxItemListViewElement::OnChangedRect();
    // The mark hangs from the bottom edge, so a new height moves it. Before a mark exists this
    // does nothing.
    PlaceCheckMark();
}

void RlqUxSuperChapterSelectListViewElement::OnLButtonDown(CPoint point) {
    CUxItemListViewElement::OnLButtonDown(point);
    // Handling the click in the base may delete this element, so no member is touched until it is
    // known to be alive.
    if (!CItem::IsLiveItem(this)) {
        return;
    }
    // Toggled before the command is sent, because LayoutSeparators reads the state of each element
    // when the command reaches the list's OnCommand.
    SetChecked(!m_checked);
    if (CUxStage* stage = GetUxStage()) {
        stage->OnCommand(CUxCommand(u"", RlqUxSuperChapterSelectListView::kItemName,
                                    RlqUxSuperChapterSelectListView::kStateChanged, u"", 0, this));
    }
}

void RlqUxSuperChapterSelectListViewElement::GetClassNames(std::vector<CString>& names) {
    CUxItemListViewElement::GetClassNames(names);
    names.emplace_back(u"RlqUxSuperChapterSelectListViewElement");
}

BOOL RlqUxSuperChapterSelectListViewElement::ExistClassName(LPCTSTR className) {
    return NamedOneOf(className, u"RlqUxSuperChapterSelectListViewElement") ||
           CUxItemListViewElement::ExistClassName(className);
}

// ---- the list ----

RlqUxSuperChapterSelectListView::RlqUxSuperChapterSelectListView() {
    AddFormat(XMLFORMAT{
        u"ChapterSeparater", [this](CNodeData& node) { OnChapterSeparaterNode(node); }, XMLNODE_ELEMENT, {}});
}

// The frames are items of the element area: the list's item tree deletes them with it.
RlqUxSuperChapterSelectListView::~RlqUxSuperChapterSelectListView() = default;

RlqUxSuperChapterSeparater* RlqUxSuperChapterSelectListView::GetSeparator(int index) const {
    return index >= 0 && index < GetSeparatorCount() ? m_separators[static_cast<size_t>(index)] : nullptr;
}

// Returns null if the frame can't be allocated or created. Otherwise the parent's item tree holds
// it, and callers keep only a plain pointer.
RlqUxSuperChapterSeparater* RlqUxSuperChapterSelectListView::NewSeparator(CItem* parent) {
    auto* separator = new (std::nothrow) RlqUxSuperChapterSeparater();
    if (separator == nullptr) {
        return nullptr;
    }
    if (!separator->Create(parent)) {
        delete separator;
        return nullptr;
    }
    // Must precede XMLLoad: the frame's Item handler passes GetUxStage to BuildChildItem, which
    // builds nothing without a stage.
    separator->AttachToStage(GetUxStage());
    if (m_separatorNode != nullptr) {
        separator->XMLLoad(m_separatorNode);
    }
    // Beneath the elements, which take the clicks.
    separator->SetZOrderLevel(-1);
    separator->SetAcceptMouseEvent(FALSE);
    // Runs after the load, which makes the children. Only direct children are reached.
    for (int i = 0; i < separator->GetChildCount(); ++i) {
        separator->GetChild(i)->SetAcceptMouseEvent(FALSE);
    }
    return separator;
}

void RlqUxSuperChapterSelectListView::OnChapterSeparaterNode(CNodeData& node) {
    // The node's address is kept, not a copy, and read again for each frame made later, so the
    // node must live as long as the list makes frames.
    m_separatorNode = &node;
    if (!node.IsCompiledXML()) {
        // Loaded once here so that its problems are reported while the scene is read.
        if (RlqUxSuperChapterSeparater* check = NewSeparator(GetElementArea() ? GetElementArea() : this)) {
            // The trial frame does not enter m_separators, so it takes no group's place.
            check->Destroy();
        }
    }
    LayoutSeparators();
}

// Groups must be closed in rising order from 0, since a missing frame is appended at the end and
// then read back at the index of its group.
void RlqUxSuperChapterSelectListView::CloseGroup(int group, int left, const CRect& last, int bottom) {
    CItem* area = GetElementArea() ? GetElementArea() : this;
    // One unit past the element's right edge: with left 9 and an element ending at 200, the frame
    // runs from 9 to 201, and the next one starts at 203.
    const CRect place(left, 0, last.right + 1, bottom);
    if (static_cast<int>(m_separators.size()) <= group) {
        RlqUxSuperChapterSeparater* made = NewSeparator(area);
        if (made == nullptr) {
            return;
        }
        m_separators.push_back(made);
        // A new frame is put straight in its place, so the move below has no distance to cover;
        // only frames that existed before slide. The page number is set once, as a frame keeps its
        // index.
        made->SetRect(place);
        made->SetPageNumber(group + 1);
    }
    RlqUxSuperChapterSeparater* separator = m_separators[static_cast<size_t>(group)];
    // An earlier layout with fewer groups may have hidden this frame.
    separator->SetVisible(TRUE);
    separator->Move(kMoveMs, place, 1.0);
}

// Splits the checked elements, in list order, into groups of the stage's group size and puts one
// frame round each. Unchecked elements are not counted, though a frame may span them. On another
// kind of stage the frames stay as they are.
void RlqUxSuperChapterSelectListView::LayoutSeparators() {
    auto* stage = dynamic_cast<CUxStageForSuperChapterSelectListView*>(GetUxStage());
    if (stage == nullptr) {
        return;
    }
    // The count compares unsigned: a group size of 0 closes a group at every checked element.
    const unsigned groupSize = static_cast<unsigned>(stage->GetGroupSize());
    CItem* area = GetElementArea() ? GetElementArea() : this;
    unsigned inGroup = 0;
    int group = 0;
    int left = kFirstLeft;
    CItemListViewElement* lastChecked = nullptr;
    const int count = GetElementCount();
    for (int i = 0; i < count; ++i) {
        auto* element = dynamic_cast<RlqUxSuperChapterSelectListViewElement*>(GetElement(i));
        if (element == nullptr || !element->IsChecked()) {
            continue;
        }
        ++inGroup;
        lastChecked = element;
        // A group closes when full, or when the list's last element is checked. With size 2 and
        // elements 0, 1 and 3 of five checked, the first group closes at 1, and 3 is left for the
        // step after the loop.
        if (inGroup < groupSize && i != count - 1) {
            continue;
        }
        CloseGroup(group, left, element->GetRect(), area->GetRectMyScale().bottom);
        ++group;
        inGroup = 0;
        left = element->GetRect().right + 3;
    }
    // Closes a partly filled group when unchecked elements end the list, as the loop skips those
    // before its own closing test.
    if (inGroup > 0 && lastChecked != nullptr) {
        CloseGroup(group, left, lastChecked->GetRect(), area->GetRectMyScale().bottom);
        ++group;
    }
    // Surplus frames are hidden rather than deleted, so that a later layout can use them again
    // with their page numbers.
    for (size_t k = static_cast<size_t>(group); k < m_separators.size(); ++k) {
        m_separators[k]->SetVisible(FALSE);
    }
}

void RlqUxSuperChapterSelectListView::OnCommand(const CUxCommand& command) {
    // Both the name and the first text must match, in any letter case; other commands have no
    // effect here.
    if (command.GetName().CompareNoCase(kItemName) == 0 &&
        command.GetText1().CompareNoCase(kStateChanged) == 0) {
        LayoutSeparators();
    }
}

CItemListViewElement* RlqUxSuperChapterSelectListView::NewListElement() {
    auto* element = new RlqUxSuperChapterSelectListViewElement();
    // The element needs its stage before its XML is read, because the ElementCheck handler passes
    // that stage on to the mark.
    element->AttachToStage(GetUxStage());
    return element;
}

void RlqUxSuperChapterSelectListView::GetClassNames(std::vector<CString>& names) {
    RlqUxItemListViewEx::GetClassNames(names);
    names.emplace_back(u"RlqUxSuperChapterSelectListView");
}

BOOL RlqUxSuperChapterSelectListView::ExistClassName(LPCTSTR className) {
    // The direct base's name is tested here as well, before the question goes to the base.
    return NamedOneOf(className, u"RlqUxItemListViewEx") ||
           NamedOneOf(className, u"RlqUxSuperChapterSelectListView") ||
           RlqUxItemListViewEx::ExistClassName(className);
}

// Makes the list and its element available to the class factory by name. Frames are not
// registered, since NewSeparator makes them directly. Each call of a maker returns a new item that
// belongs to the caller.
void RegisterSuperChapterClasses() {
    CUxClassFactoryCustom::RegisterItemClass(u"RlqUxSuperChapterSelectListView", [] {
        return static_cast<CUxItem*>(new RlqUxSuperChapterSelectListView());
    });
    CUxClassFactoryCustom::RegisterItemClass(u"RlqUxSuperChapterSelectListViewElement", [] {
        return static_cast<CUxItem*>(new RlqUxSuperChapterSelectListViewElement());
    });
}

} // namespace Velmora
