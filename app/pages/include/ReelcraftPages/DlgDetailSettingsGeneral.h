// The General page of the detail settings (template 251): the writer drive, the work folder and the
// video system.
#pragma once

#include "ReelcraftPages/DlgDetailSettingsBase.h"

namespace Velmora {

class ILDiscFlowKeeper;

class RLQPAGES_API DlgDetailSettingsGeneral : public DlgDetailSettingsBase {
public:
    static constexpr UINT IDD = 251;
    static constexpr DWORD kHelpId = 4003;

    // `facade` is lent; it outlives the page.
    DlgDetailSettingsGeneral(ILDiscFlowKeeper* facade, CWnd* parent);

    void OnOK() override;
    void ShowHelp() override;

    bool AreDrivesListed() const { return m_drivesListed; }
    bool IsStoredDriveFound() const { return m_storedDriveFound; }

protected:
    BOOL OnInitDialog() override;
    void OnBrowse();
    void OnVideoSystem();
    DECLARE_MESSAGE_MAP()

private:
    void LoadDrives();

    ILDiscFlowKeeper* m_facade;
    TolvaneComboBox m_drives;
    TolvaneEdit m_workFolder;
    bool m_drivesListed = false;
    bool m_storedDriveFound = false;
    bool m_videoSystemChangeable = true;
    bool m_initialNtsc = true;
    unsigned long m_storedDriveIndex = 0;
};

} // namespace Velmora
