// The Writing page of the detail settings (template 113): one more disc quickly, strong MPEG repair
// and two-language sound.
#pragma once

#include "ReelcraftPages/DlgDetailSettingsBase.h"

namespace Velmora {

class RLQPAGES_API DlgDetailSettingsWriting : public DlgDetailSettingsBase {
public:
    static constexpr UINT IDD = 113;
    static constexpr DWORD kHelpId = 4005;

    explicit DlgDetailSettingsWriting(CWnd* parent);
    void OnOK() override;
    void ShowHelp() override;

protected:
    BOOL OnInitDialog() override;
};

} // namespace Velmora
