// The choice of the drive an HD data disc is loaded from.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

namespace Velmora {

class ILDiscFlowKeeper;

// Template 250: the drives (combo 1086, each entry with its letter index, the writer preselected), OK
// and Cancel. Without drives the combo shows string 50407 and OK is disabled.
class RLQPAGES_API DlgLoadHdvDataFromDisc : public TolvaneDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr int kDriveCombo = 1086;
    DlgLoadHdvDataFromDisc(ILDiscFlowKeeper* facade, CWnd* parent);
    // The chosen drive's letter index (0 = A), -1 after Cancel or without a choice.
    int GetSelectedDriveLetterIndex() const { return m_selectedDrive; }

    TolvaneComboBox m_driveCombo;
    TolvaneButton2 m_okButton;
    TolvaneButton2 m_cancelButton;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    ILDiscFlowKeeper* m_facade;
    int m_selectedDrive = -1;
};

} // namespace Velmora
