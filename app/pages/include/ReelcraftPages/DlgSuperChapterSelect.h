// The super-chapter choice of a movie folder (template 144): one element per chapter, with its
// picture (80 x 60) and a check mark, in the stage of "SuperChapterSelectListViewApp.xml" hosted in
// 1043; the checked chapters are framed in groups of the group size. OK writes the marks into the
// chapters: none checked shows 51001, a first chapter left out asks 51002. Help 5005 (also the H key).
#pragma once

#include "ReelcraftPages/AssetItemObserver.h"
#include "ReelcraftPages/DlgThumbnailViewer.h"
#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

#include <memory>

namespace Velmora {

class CUxStageForSuperChapterSelectListView;
class ILStructCutList;
class RlqUxSuperChapterSelectListView;

class RLQPAGES_API DlgSuperChapterSelect : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 144;
    static constexpr int IDC_HOST = 1043;
    static constexpr DWORD kHelpId = 5005;

    // The folder is not owned and may be null.
    DlgSuperChapterSelect(ILStructCutList* cutList, int groupSize, CWnd* parent);
    ~DlgSuperChapterSelect() override;

    RlqUxSuperChapterSelectListView* FindListView() const;
    CUxStageForSuperChapterSelectListView* GetStage() const { return m_stage.get(); }
    size_t PendingPictures() const { return m_pending.Size(); }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnButtonOK();
    void OnHelp();
    void OnDestroy();
    LRESULT OnImageExtracted(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void FillChapterList();

    ILStructCutList* m_cutList;
    std::unique_ptr<CUxStageForSuperChapterSelectListView> m_stage;
    PendingObserverSet m_pending;
    DlgThumbnailViewer m_host;
    TolvaneButton2 m_ok;
    TolvaneButton2 m_cancel;
    TolvaneButton2 m_help;
};

} // namespace Velmora
