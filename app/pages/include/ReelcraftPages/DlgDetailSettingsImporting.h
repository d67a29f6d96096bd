// The Importing page of the detail settings (template 112): how a camcorder is captured in the
// automatic mode and in edit mode, and whether capturing stops where the recording date changes.
#pragma once

#include "ReelcraftPages/DlgDetailSettingsBase.h"

namespace Velmora {

class RLQPAGES_API DlgDetailSettingsImporting : public DlgDetailSettingsBase {
public:
    static constexpr UINT IDD = 112;
    static constexpr DWORD kHelpId = 4004;

    explicit DlgDetailSettingsImporting(CWnd* parent);
    void OnOK() override;
    void ShowHelp() override;

protected:
    BOOL OnInitDialog() override;
    void OnAutomaticChanged();
    void OnEditChanged();
    void OnRecordingDateStop();
    DECLARE_MESSAGE_MAP()

private:
    // A new choice of `combo`: MPEG asked about when `alert` says so (No goes back to DV); the label
    // follows the choice.
    void ChoiceChanged(TolvaneComboBox& combo, int label, bool alert, bool ask);

    TolvaneComboBox m_automatic;
    TolvaneComboBox m_edit;
};

} // namespace Velmora
