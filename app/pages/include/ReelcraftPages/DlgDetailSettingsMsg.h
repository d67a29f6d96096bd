// The Messages page of the detail settings (template 252): whether the HDV-camcorder message (248)
// is shown.
#pragma once

#include "ReelcraftPages/DlgDetailSettingsBase.h"

namespace Velmora {

class RLQPAGES_API DlgDetailSettingsMsg : public DlgDetailSettingsBase {
public:
    static constexpr UINT IDD = 252;
    static constexpr DWORD kHelpId = 4001;

    explicit DlgDetailSettingsMsg(CWnd* parent);
    void OnOK() override;
    void ShowHelp() override;

protected:
    BOOL OnInitDialog() override;
};

} // namespace Velmora
