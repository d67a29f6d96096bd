// The Writing page of the detail settings.
#include "ReelcraftPages/DlgDetailSettingsWriting.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "Utility/LAudioModeSetting.h"
#include "Utility/LDvdBuringSetting.h"
#include "Utility/LMpegRepairSetting.h"

namespace Velmora {
namespace {
constexpr int IDC_QUICKLY = 1257;
constexpr int IDC_NOT_QUICKLY = 1256;
constexpr int IDC_STRONG_REPAIR = 1090;
constexpr int IDC_BILINGUAL = 1238;
} // namespace

DlgDetailSettingsWriting::DlgDetailSettingsWriting(CWnd* parent) : DlgDetailSettingsBase(IDD, parent) {}

BOOL DlgDetailSettingsWriting::OnInitDialog() {
    DlgDetailSettingsBase::OnInitDialog();
    PaintGroupBoxes({1116, 1237, 1117});
    const bool quickly = LDvdBuringSetting::IsBurningOneMoreDiskQuickly();
    Check(IDC_QUICKLY, quickly);
    Check(IDC_NOT_QUICKLY, !quickly);
    Check(IDC_STRONG_REPAIR, LMpegRepairSetting::IsStrongRepairMode());
    Check(IDC_BILINGUAL, LAudioModeSetting::IsForceBilingual());
    return TRUE;
}

void DlgDetailSettingsWriting::OnOK() {
    LDvdBuringSetting::SetBurningOneMoreDiskQuickly(IsChecked(IDC_QUICKLY));
    const bool strong = IsChecked(IDC_STRONG_REPAIR);
    LMpegRepairSetting::SetForceRepairOption(strong);
    LMpegRepairSetting::SetStrongRepairMode(strong);
    LAudioModeSetting::SetForceBilingual(IsChecked(IDC_BILINGUAL));
}

void DlgDetailSettingsWriting::ShowHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

} // namespace Velmora
