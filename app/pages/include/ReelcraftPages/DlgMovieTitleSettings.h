// The new-title dialog (template 104) for one chapter of the selected movie folder: the type page and
// the title page behind two tabs (1096, 1097, the second enabled once a type is chosen); OK applies
// the title page and closes only when the title was written; Cancel leaves a project that was clean
// at opening clean again.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "ReelcraftShell/NaviButtonPainter.h"
#include "ReelcraftShell/TolvanePainters.h"

#include "Kvq/Kvq.h"

#include <memory>

namespace Velmora {

class DlgMovieTitleSettingsDetail;
class DlgMovieTitleSettingsType;
class ILDiscFlowKeeper;

class RLQPAGES_API DlgMovieTitleSettings : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 104;
    enum : int { IDC_TYPE_TAB = 1096, IDC_DETAIL_TAB = 1097 };
    static constexpr DWORD kHelpId = 6001;

    DlgMovieTitleSettings(ILDiscFlowKeeper* facade, int cutIndex, CWnd* parent);
    ~DlgMovieTitleSettings() override;

    DlgMovieTitleSettingsType* GetTypePage() const { return m_typePage.get(); }
    DlgMovieTitleSettingsDetail* GetDetailPage() const { return m_detailPage.get(); }
    int GetChosenType() const { return m_chosenType; }
    bool HasRoom() const { return m_room; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void ShowTypePage();
    void ShowDetailPage();
    LRESULT OnTypeChosen(WPARAM type, LPARAM);
    void OnButtonOK();
    void OnHelp();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ShowTab(bool detail);

    ILDiscFlowKeeper* m_facade;
    int m_cutIndex;
    int m_chosenType = -1;
    bool m_room = false;
    std::unique_ptr<DlgMovieTitleSettingsType> m_typePage;
    std::unique_ptr<DlgMovieTitleSettingsDetail> m_detailPage;
    TolvaneButton2 m_ok;
    TolvaneButton2 m_cancel;
    TolvaneButton2 m_help;
    TolvaneButton m_typeTab;
    TolvaneButton m_detailTab;
    NaviButtonPainter m_typeTabPainter;
    NaviButtonPainter m_detailTabPainter;
    TolvaneDialogPainter3 m_painter;
};

} // namespace Velmora
