// The material of an animated theme's opening (template 258): a movie title's chapters or a slide
// show's pictures. The title box 1271 lists every movie title with a chapter, then every slide show
// with a picture (item data: the list's index, | 0x10000 for a slide show); the list
// "GreatMenuOpeningSelect_ListView" of the dialog's scene "GreatMenuOpeningSelectListViewApp.xml"
// hosted in 1043 shows the chosen title's entries, 80 x 60, a chapter with a title marked. OK stores
// the title and the selected entry as the material of the next render. Opened by the user (not by
// the first, automatic render) it starts on the stored choice.
#pragma once

#include "ReelcraftPages/AssetItemObserver.h"
#include "ReelcraftPages/DlgThumbnailViewer.h"
#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

#include <memory>

namespace Velmora {

class CUxStageForGreatMenuOpeningSelectListView;
class ILAssetItemManager;
class ILClipKeeper;
class ILPageKeeper;
class ILPhotoKeeper;
class RlqUxGreatMenuOpeningSelectListView;

class RLQPAGES_API DlgGreatMenuOpeningSelect : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 258;
    static constexpr int IDC_TITLES = 1271;
    static constexpr int IDC_HOST = 1043;
    static constexpr DWORD kSlideShowKind = 0x10000;

    // The catalogue is the one the entries' items are registered in: their pictures are asked of the
    // items themselves.
    DlgGreatMenuOpeningSelect(ILAssetItemManager& items, ILPhotoKeeper& photos, ILClipKeeper& clips,
                              ILPageKeeper& pages, bool autoRender, CWnd* parent);
    ~DlgGreatMenuOpeningSelect() override;

    RlqUxGreatMenuOpeningSelectListView* FindListView() const;
    CUxStageForGreatMenuOpeningSelectListView* GetStage() const { return m_stage.get(); }
    size_t PendingPictures() const { return m_pending.Size(); }

protected:
    BOOL OnInitDialog() override;
    void OnButtonOK();
    void OnTitleChanged();
    void OnDestroy();
    LRESULT OnImageExtracted(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void FillTitles();
    void FillElements();

    ILPhotoKeeper& m_photos;
    ILClipKeeper& m_clips;
    ILPageKeeper& m_pages;
    bool m_autoRender;
    std::unique_ptr<CUxStageForGreatMenuOpeningSelectListView> m_stage;
    PendingObserverSet m_pending;
    DlgThumbnailViewer m_host;
    TolvaneComboBox m_titles;
    TolvaneButton2 m_ok;
    TolvaneButton2 m_cancel;
};

} // namespace Velmora
