// The Importing page of the detail settings.
#include "ReelcraftPages/DlgDetailSettingsImporting.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "Utility/LCamcorderIntakeSetting.h"
#include "Utility/LDirectMpegCaptureSetting.h"

namespace Velmora {
namespace {
constexpr int IDC_RECDATE_STOP = 1087;
constexpr int IDC_AUTOMATIC = 1226;
constexpr int IDC_EDIT = 1227;
constexpr int IDC_AUTOMATIC_LABEL = 1228;
constexpr int IDC_EDIT_LABEL = 1229;
constexpr int kMpegEntry = 0;
constexpr int kDvEntry = 1;
} // namespace

BEGIN_MESSAGE_MAP(DlgDetailSettingsImporting, DlgDetailSettingsBase)
ON_CBN_SELCHANGE(IDC_AUTOMATIC, &DlgDetailSettingsImporting::OnAutomaticChanged)
ON_CBN_SELCHANGE(IDC_EDIT, &DlgDetailSettingsImporting::OnEditChanged)
ON_BN_CLICKED(IDC_RECDATE_STOP, &DlgDetailSettingsImporting::OnRecordingDateStop)
END_MESSAGE_MAP()

DlgDetailSettingsImporting::DlgDetailSettingsImporting(CWnd* parent) : DlgDetailSettingsBase(IDD, parent) {}

BOOL DlgDetailSettingsImporting::OnInitDialog() {
    DlgDetailSettingsBase::OnInitDialog();
    PaintGroupBoxes({1114, 1115});
    m_automatic.SubclassDlgItem(IDC_AUTOMATIC, this);
    m_edit.SubclassDlgItem(IDC_EDIT, this);
    Check(IDC_RECDATE_STOP, LCamcorderIntakeSetting::IsRecDateStop());
    CString mpeg;
    mpeg.LoadString(50409);
    CString dv;
    dv.LoadString(50410);
    for (TolvaneComboBox* combo : {&m_automatic, &m_edit}) {
        combo->AddString(mpeg);
        combo->AddString(dv);
    }
    m_automatic.SetCurSel(LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenAutomaticMode() ? kMpegEntry
                                                                                             : kDvEntry);
    m_edit.SetCurSel(LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenEditMode() ? kMpegEntry : kDvEntry);
    ChoiceChanged(m_automatic, IDC_AUTOMATIC_LABEL, false, false);
    ChoiceChanged(m_edit, IDC_EDIT_LABEL, false, false);
    return TRUE;
}

void DlgDetailSettingsImporting::ChoiceChanged(TolvaneComboBox& combo, int label, bool alert, bool ask) {
    if (ask && alert && combo.GetCurSel() == kMpegEntry &&
        AfxMessageBox(51024, MB_ICONWARNING | MB_YESNO) == IDNO) {
        combo.SetCurSel(kDvEntry);
    }
    CString text;
    text.LoadString(combo.GetCurSel() == kMpegEntry ? 50411 : 50412);
    SetDlgItemText(label, text);
}

void DlgDetailSettingsImporting::OnAutomaticChanged() {
    ChoiceChanged(m_automatic, IDC_AUTOMATIC_LABEL,
                  LDirectMpegCaptureSetting::ShouldShowAlertAboutMpegCapturingWhenEasyrun(), true);
}

void DlgDetailSettingsImporting::OnEditChanged() {
    ChoiceChanged(m_edit, IDC_EDIT_LABEL,
                  LDirectMpegCaptureSetting::ShouldShowAlertAboutMpegCapturingWhenEdit(), true);
}

void DlgDetailSettingsImporting::OnRecordingDateStop() {}

void DlgDetailSettingsImporting::OnOK() {
    if (m_automatic.GetCurSel() != kMpegEntry) {
        LDirectMpegCaptureSetting::UseDvCaptureWhenAutomaticMode();
    } else {
        LDirectMpegCaptureSetting::UseMpegCaptureWhenAutomaticMode();
    }
    if (m_edit.GetCurSel() != kMpegEntry) {
        LDirectMpegCaptureSetting::UseDvCaptureWhenEditMode();
    } else {
        LDirectMpegCaptureSetting::UseMpegCaptureWhenEditMode();
    }
    LCamcorderIntakeSetting::SetRecDateStop(IsChecked(IDC_RECDATE_STOP));
}

void DlgDetailSettingsImporting::ShowHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

} // namespace Velmora
