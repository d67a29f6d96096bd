// The Messages page of the detail settings.
#include "ReelcraftPages/DlgDetailSettingsMsg.h"

#include "ReelcraftPages/DlgWithShowCheckBase.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"

namespace Velmora {
namespace {
constexpr int IDC_SHOW_HDV_MESSAGE = 1253;
constexpr int kHdvCamcorderMessage = 248;
} // namespace

DlgDetailSettingsMsg::DlgDetailSettingsMsg(CWnd* parent) : DlgDetailSettingsBase(IDD, parent) {}

BOOL DlgDetailSettingsMsg::OnInitDialog() {
    DlgDetailSettingsBase::OnInitDialog();
    PaintGroupBoxes({1255});
    Check(IDC_SHOW_HDV_MESSAGE, DlgWithShowCheckBase(kHdvCamcorderMessage, nullptr).ShouldShow());
    return TRUE;
}

void DlgDetailSettingsMsg::OnOK() {
    DlgWithShowCheckBase(kHdvCamcorderMessage, nullptr).SetShouldShow(IsChecked(IDC_SHOW_HDV_MESSAGE));
}

void DlgDetailSettingsMsg::ShowHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

} // namespace Velmora
