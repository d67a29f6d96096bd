// The list of the super-chapter selection dialog's stage: one element per chapter with a check mark
// (a checked element is a super-chapter), and over them one numbered frame per group of checked
// elements, the checked elements cut into groups of the stage's group size. A click on an element
// turns its mark and has the frames laid out again.
//
// Scene nodes: the list's <NewElement> holds <ElementCheck> (the mark, with modes "Checked" and
// "Normal"); the list's <ChapterSeparater> is a frame, with a "PageName" text box inside.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "ReelcraftShell/ExtendedItems.h"

#include "Ux/Ux.h"
#include "Ux/UxControls.h"

#include <vector>

namespace Velmora {

// A frame over one group of super-chapters; its "PageName" shows string 30009 with the group's number.
class RLQPAGES_API RlqUxSuperChapterSeparater : public CUxItemPlain {
public:
    RlqUxSuperChapterSeparater();
    void SetPageNumber(int number);
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
};

class RLQPAGES_API RlqUxSuperChapterSelectListViewElement : public CUxItemListViewElement {
public:
    RlqUxSuperChapterSelectListViewElement();
    ~RlqUxSuperChapterSelectListViewElement() override;
    // Fades the element to full colour (checked) or to a pale one, and sets the mark's mode.
    void SetChecked(bool checked);
    bool IsChecked() const { return m_checked; }
    // The mark at the element's lower left corner, 2 pixels in.
    void PlaceCheckMark();
    CUxItemPlain* GetCheckMark() const { return m_checkMark; }
    void OnLButtonDown(CPoint point) override;
    void OnChangedRect() override;
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;

private:
    void OnElementCheckNode(CNodeData& node);

    bool m_checked = true;
    CUxItemPlain* m_checkMark = nullptr;
};

class RLQPAGES_API RlqUxSuperChapterSelectListView : public RlqUxItemListViewEx, public CUxCommandObserver {
public:
    static constexpr const char16_t* kItemName = u"SuperChapterSelect_ListView";
    static constexpr const char16_t* kStateChanged = u"SuperChapterStateChanged";

    RlqUxSuperChapterSelectListView();
    ~RlqUxSuperChapterSelectListView() override;
    // Places, shows and hides the frames for the checked elements (nothing off a super-chapter stage).
    void LayoutSeparators();
    int GetSeparatorCount() const { return static_cast<int>(m_separators.size()); }
    RlqUxSuperChapterSeparater* GetSeparator(int index) const;
    // "SuperChapterStateChanged" of this list lays the frames out again.
    void OnCommand(const CUxCommand& command) override;
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;

protected:
    CItemListViewElement* NewListElement() override;

private:
    void OnChapterSeparaterNode(CNodeData& node);
    RlqUxSuperChapterSeparater* NewSeparator(CItem* parent);
    void CloseGroup(int group, int left, const CRect& last, int bottom);

    CNodeData* m_separatorNode = nullptr;
    std::vector<RlqUxSuperChapterSeparater*> m_separators;
};

// Gives the shell's item factory the makers of the list and its element.
RLQPAGES_API void RegisterSuperChapterClasses();

} // namespace Velmora
