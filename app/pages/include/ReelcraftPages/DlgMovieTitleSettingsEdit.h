// The title dialog of a chapter that has a title (template 118): the title page alone, set up from the
// chapter's titler; OK applies it and closes whatever it answered; Cancel leaves a project that was
// clean at opening clean again.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

#include <memory>

namespace Velmora {

class DlgMovieTitleSettingsDetail;
class ILDiscFlowKeeper;

class RLQPAGES_API DlgMovieTitleSettingsEdit : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 118;
    static constexpr DWORD kHelpId = 5001;

    DlgMovieTitleSettingsEdit(ILDiscFlowKeeper* facade, int cutIndex, CWnd* parent);
    ~DlgMovieTitleSettingsEdit() override;

    DlgMovieTitleSettingsDetail* GetDetailPage() const { return m_detailPage.get(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnButtonOK();
    void OnNothing() {}
    void OnHelp();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    ILDiscFlowKeeper* m_facade;
    int m_cutIndex;
    std::unique_ptr<DlgMovieTitleSettingsDetail> m_detailPage;
    TolvaneButton2 m_ok;
    TolvaneButton2 m_cancel;
    TolvaneButton2 m_help;
};

} // namespace Velmora
