// The picture of a folder button on a menu: which entry of the folder gives it. The movie twin
// (template 143) lists a movie folder's chapters, the still twin (146) a slide show's pictures, one
// element each in the list "ThumbnailViewer_ListView" of the dialogs' scene "ThumbViewApp.xml" hosted
// in 1043, the current entry preselected. OK hands back the first selected entry (0 when none is
// selected); Cancel leaves it. In the movie twin a double click on a chapter (1534 from the stage)
// opens the chapter frame dialog and the chapter's thumbnail time follows at once on its OK. Help 5003.
#pragma once

#include "ReelcraftPages/AssetItemObserver.h"
#include "ReelcraftPages/DlgThumbnailViewer.h"
#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

#include <memory>

class TImage;

namespace Velmora {

class CItemListViewElement;
class CUxStageForDialogItems;
class ILAssetItem;
class ILStructCutList;
class ILStructStillList;
class LVideoTime;
class RlqUxItemListViewEx;

class RLQPAGES_API DlgMenuFolderThumbnailChangeBase : public TolvaneDialog2 {
public:
    static constexpr int IDC_HOST = 1043;
    static constexpr DWORD kHelpId = 5003;
    static constexpr const char16_t* kListName = u"ThumbnailViewer_ListView";

    ~DlgMenuFolderThumbnailChangeBase() override;

    // In: the entry to preselect; after OK: the selected entry.
    int selectedIndex;

    RlqUxItemListViewEx* FindListView() const;
    CUxStageForDialogItems* GetStage() const { return m_stage.get(); }
    size_t PendingPictures() const { return m_pending.Size(); }

protected:
    DlgMenuFolderThumbnailChangeBase(UINT templateId, int selected, CWnd* parent);

    virtual unsigned EntryCount() = 0;
    // What an element is made of before its picture is asked for.
    virtual void PrepareElement(RlqUxItemListViewEx& list, CItemListViewElement& element);
    // The entry's media item, where its picture lies in it and the picture's quarter turns; false
    // for an entry without one.
    virtual bool EntryPicture(unsigned index, std::shared_ptr<ILAssetItem>& item, LVideoTime& position,
                              int& rotation) = 0;
    virtual void ShowPicture(CItemListViewElement& element, TImage& picture) = 0;

    void FillList();
    BOOL OnInitDialog() override;
    void OnButtonOK();
    void OnHelp();
    void OnDestroy();
    LRESULT OnImageExtracted(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CUxStageForDialogItems> m_stage;
    PendingObserverSet m_pending;
    DlgThumbnailViewer m_host;
    TolvaneButton2 m_ok;
    TolvaneButton2 m_cancel;
    TolvaneButton2 m_help;
};

class RLQPAGES_API DlgMenuFolderThumbnailChange : public DlgMenuFolderThumbnailChangeBase {
public:
    static constexpr UINT IDD = 143;
    static constexpr UINT WM_ELEMENT_DOUBLE_CLICKED = 1534;

    // The folder is not owned and may be null.
    DlgMenuFolderThumbnailChange(ILStructCutList* cutList, int selected, CWnd* parent);

protected:
    unsigned EntryCount() override;
    void PrepareElement(RlqUxItemListViewEx& list, CItemListViewElement& element) override;
    bool EntryPicture(unsigned index, std::shared_ptr<ILAssetItem>& item, LVideoTime& position,
                      int& rotation) override;
    void ShowPicture(CItemListViewElement& element, TImage& picture) override;
    // The chapter frame dialog for the double-clicked chapter.
    LRESULT OnElementDoubleClicked(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    ILStructCutList* m_cutList;
};

class RLQPAGES_API DlgMenuFolderThumbnailChangeStill : public DlgMenuFolderThumbnailChangeBase {
public:
    static constexpr UINT IDD = 146;

    // The slide show's pictures are not owned; the list may be null.
    DlgMenuFolderThumbnailChangeStill(ILStructStillList* stillList, int selected, CWnd* parent);

protected:
    unsigned EntryCount() override;
    bool EntryPicture(unsigned index, std::shared_ptr<ILAssetItem>& item, LVideoTime& position,
                      int& rotation) override;
    void ShowPicture(CItemListViewElement& element, TImage& picture) override;

private:
    ILStructStillList* m_stillList;
};

} // namespace Velmora
