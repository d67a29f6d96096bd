// The Menu page of the detail settings (template 114): the super-chapter interval, what the disc plays
// first and whether movie titles show as subtitles.
#pragma once

#include "ReelcraftPages/DlgDetailSettingsBase.h"

namespace Velmora {

class RLQPAGES_API DlgDetailSettingsMenu : public DlgDetailSettingsBase {
public:
    static constexpr UINT IDD = 114;
    static constexpr DWORD kHelpId = 4006;
    // Start with the contents.
    static constexpr int IDC_CONTENTS_FIRST = 1158;

    explicit DlgDetailSettingsMenu(CWnd* parent);
    void OnOK() override;
    void ShowHelp() override;
    bool IsContentsFirst() const { return IsChecked(IDC_CONTENTS_FIRST); }

protected:
    BOOL OnInitDialog() override;
};

} // namespace Velmora
