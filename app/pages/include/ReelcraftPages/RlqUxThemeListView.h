// The theme list of the menu theme page (the shell's extended list view, with its margin and grid):
// one element per theme with its sample picture, and under each a caption with the theme's name in
// the list's font, placed after every refresh (28 wider than the element, 16 high, 3 below it, moved
// in 200 ms). Caption boxes are made when first needed, hidden when their element goes and deleted
// only with the view.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "Ux/UxControls.h"

#include <vector>

namespace Velmora {

class RLQPAGES_API RlqUxThemeListViewElement : public CUxItemListViewElement {
public:
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;

    CString caption;
};

class RLQPAGES_API RlqUxThemeListView : public RlqUxItemListViewEx {
public:
    static constexpr int kCaptionMoveMs = 200;
    static constexpr COLORREF kCaptionColour = RGB(224, 232, 240);

    RlqUxThemeListView();
    ~RlqUxThemeListView() override;

    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    // The list's refresh, then the captions laid out under the elements.
    void RefreshItems();
    // The caption boxes made so far (items of the element area, which owns them).
    const std::vector<CUxItemTextBox*>& GetCaptionBoxes() const { return m_captionBoxes; }
    // Where a caption goes under an element's rectangle.
    static CRect CaptionRect(const CRect& element);

protected:
    CItemListViewElement* NewListElement() override;
    void OnRefreshItemsEnd();

private:
    std::vector<CUxItemTextBox*> m_captionBoxes;
};

} // namespace Velmora
