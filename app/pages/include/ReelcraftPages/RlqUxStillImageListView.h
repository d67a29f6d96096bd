// The still list of the still edit page: the pictures of the selected still folder as thumbnails
// (view mode 1) or as detail rows of file name, size and shooting date (view mode 0). Its elements
// are reordered by dragging; shell files dropped on it are kept for the page when at least one is a
// still picture. The page keeps one StillElementData per element.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "ReelcraftShell/DnDListViews.h"

#include <memory>
#include <vector>

class TImage;

namespace Velmora {

// What the page shows of one still: its texts and, once it has arrived, its thumbnail.
struct RLQPAGES_API StillElementData {
    virtual ~StillElementData();
    CString fileName;
    CString shootingDate;
    CString fileSize;
    std::unique_ptr<TImage> image;
};

class RLQPAGES_API RlqUxStillImageListView : public RlqUxDnDListView {
public:
    static constexpr int kThumbnailMode = 1;
    static constexpr int kDetailMode = 0;

    RlqUxStillImageListView();
    ~RlqUxStillImageListView() override;

    void OnCreateEnd() override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    int OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;

    // The still pictures of the last shell drop, in drop order.
    const std::vector<CString>& GetDroppedFiles() const { return m_droppedFiles; }

protected:
    CItemListViewElement* NewListElement() override;

private:
    int InsertIndexAt(CPoint point) const;
    std::vector<CString> m_droppedFiles;
};

} // namespace Velmora
