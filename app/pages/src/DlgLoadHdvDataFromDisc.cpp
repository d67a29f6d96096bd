// The drive choice of an HD data disc's loading.
#include "ReelcraftPages/DlgLoadHdvDataFromDisc.h"

#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILDiscScribe.h"
#include "Utility/LDriveInformationWithoutMediaInfoList.h"
#include "Utility/LWritingSetting.h"

namespace Velmora {

// Offers the drives reported by the disc scribe in a combo box and keeps the one the user confirms
// in m_selectedDrive. OnInitDialog stores each drive's letter index as the item data of its entry,
// and OnOK reads the choice back from there, so the visible text is never parsed.
BEGIN_MESSAGE_MAP(DlgLoadHdvDataFromDisc, TolvaneDialog)
END_MESSAGE_MAP()

DlgLoadHdvDataFromDisc::DlgLoadHdvDataFromDisc(ILDiscFlowKeeper* facade, CWnd* parent)
    : TolvaneDialog(250, parent), m_facade(facade) {}

void DlgLoadHdvDataFromDisc::DoDataExchange(CDataExchange* exchange) {
    TolvaneDialog::DoDataExchange(exchange);
    DDX_Control(exchange, kDriveCombo, m_driveCombo);
    DDX_Control(exchange, IDOK, m_okButton);
    DDX_Control(exchange, IDCANCEL, m_cancelButton);
}

BOOL DlgLoadHdvDataFromDisc::OnInitDialog() {
    TolvaneDialog::OnInitDialog();
    LDriveInformationWithoutMediaInfoList drives;
    ILDiscScribe* scribe = m_facade ? m_facade->GetDiscScribe() : nullptr;
    // A missing scribe, a failed query and an empty list end alike: one message entry and OK
    // disabled, because that entry carries no drive index.
    if (scribe == nullptr || !scribe->GetDrivesWithoutMediaInfo(drives, true) || drives.IsEmpty()) {
        CString none;
        none.LoadString(50407);
        m_driveCombo.AddString(none.GetString());
        m_driveCombo.SetCurSel(0);
        m_okButton.EnableWindow(FALSE);
        return TRUE;
    }
    const unsigned long current = LWritingSetting::GetDriveLetter();
    // Entry 0 stays selected when no listed drive matches the drive letter of the writing
    // settings.
    int preselect = 0;
    for (unsigned i = 0; i < drives.GetListCount(); ++i) {
        const LDriveInformationWithoutMediaInfo drive = drives.GetDriveInformation(i);
        CString text;
        text.Format(u"(%s) %s %s %s", drive.GetDriveLetter().Text().c_str(),
                    drive.GetVendorName().Text().c_str(), drive.GetProductName().Text().c_str(),
                    drive.GetProductVersion().Text().c_str());
        const int entry = m_driveCombo.AddString(text.GetString());
        const uint32_t index = drive.GetDriveLetterIndexWithoutMedia();
        m_driveCombo.SetItemData(entry, static_cast<DWORD_PTR>(index));
        if (index == current) {
            preselect = static_cast<int>(i);
        }
    }
    m_driveCombo.SetCurSel(preselect);
    return TRUE;
}

void DlgLoadHdvDataFromDisc::OnOK() {
    const int entry = m_driveCombo.GetCurSel();
    // Without a selection m_selectedDrive keeps the value it had.
    if (entry != CB_ERR) {
        // The item data was widened from a 32-bit index, so cutting it back to 32 bits restores
        // the same number.
        m_selectedDrive =
            static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(m_driveCombo.GetItemData(entry))));
    }
    EndDialog(IDOK);
}

} // namespace Velmora
