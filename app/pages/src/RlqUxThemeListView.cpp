// The theme list of the menu theme page.
#include "ReelcraftPages/RlqUxThemeListView.h"

namespace Velmora {

// Keeps one caption text box under each theme element of the list. NewListElement supplies the
// element type that carries the caption text, and RefreshItems runs the base refresh first and
// then OnRefreshItemsEnd, which places and fills the boxes from the refreshed elements. The boxes
// are created on demand, matched to elements by index and reused by later refreshes. The class
// name methods put this level's name next to those the base class knows.
void RlqUxThemeListViewElement::GetClassNames(std::vector<CString>& names) {
    CUxItemListViewElement::GetClassNames(names);
    names.emplace_back(u"RlqUxThemeListViewElement");
}

BOOL RlqUxThemeListViewElement::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxThemeListViewElement") ||
           CUxItemListViewElement::ExistClassName(className);
}

RlqUxThemeListView::RlqUxThemeListView() = default;

RlqUxThemeListView::~RlqUxThemeListView() = default;

void RlqUxThemeListView::GetClassNames(std::vector<CString>& names) {
    RlqUxItemListViewEx::GetClassNames(names);
    names.emplace_back(u"RlqUxThemeListView");
}

BOOL RlqUxThemeListView::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxThemeListView") ||
           RlqUxItemListViewEx::ExistClassName(className);
}

CItemListViewElement* RlqUxThemeListView::NewListElement() {
    return new RlqUxThemeListViewElement();
}

// An element at (6, 6, 86, 66) gets the caption (-8, 69, 100, 85): 14 wider on each side, 3 below
// the element and 16 high.
CRect RlqUxThemeListView::CaptionRect(const CRect& element) {
    return CRect(element.left - 14, element.bottom + 3, element.right + 14, element.bottom + 19);
}

void RlqUxThemeListView::RefreshItems() {
    RlqUxItemListViewEx::RefreshItems();
    OnRefreshItemsEnd();
}

void RlqUxThemeListView::OnRefreshItemsEnd() {
    // Boxes are not removed when the list shrinks, so all are hidden first. Going from five themes
    // to three leaves boxes 3 and 4 hidden.
    for (CUxItemTextBox* box : m_captionBoxes) {
        box->SetVisible(FALSE);
    }
    CItem* area = GetElementArea();
    for (int index = 0; index < GetElementCount(); ++index) {
        auto* element = dynamic_cast<RlqUxThemeListViewElement*>(GetElement(index));
        if (element == nullptr) {
            continue;
        }
        const size_t at = static_cast<size_t>(index);
        // A loop, because a skipped element adds no box: if element 0 is skipped, element 1
        // creates boxes 0 and 1, which keeps box and element indexes equal.
        while (m_captionBoxes.size() <= at) {
            auto* box = new CUxItemTextBox();
            box->Create(area != nullptr ? area : this);
            box->SetLogfont(GetLogfont());
            box->SetTextColor(kCaptionColour);
            box->SetTextDrawFormat(DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
            m_captionBoxes.push_back(box);
        }
        CUxItemTextBox& box = *m_captionBoxes[at];
        box.Move(kCaptionMoveMs, CaptionRect(element->GetRect()), 0.5);
        box.SetText(element->caption);
        box.SetVisible(TRUE);
    }
}

} // namespace Velmora
