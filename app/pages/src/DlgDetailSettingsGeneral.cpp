// The General page of the detail settings.
#include "ReelcraftPages/DlgDetailSettingsGeneral.h"

#include "ReelcraftPages/DlgSelectFolder.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LString.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILDiscScribe.h"
#include "Utility/LDriveInformationList.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LWritingSetting.h"

#include <exception>

namespace Velmora {
namespace {
constexpr int IDC_DRIVES = 1086;
constexpr int IDC_WORK_FOLDER = 1078;
constexpr int IDC_BROWSE = 1052;
constexpr int IDC_NTSC = 1083;
constexpr int IDC_PAL = 1084;
constexpr UINT IDS_NO_WRITER = 50407;
constexpr UINT IDS_SYSTEM_LOCKED = 45054;
} // namespace

BEGIN_MESSAGE_MAP(DlgDetailSettingsGeneral, DlgDetailSettingsBase)
ON_BN_CLICKED(IDC_BROWSE, &DlgDetailSettingsGeneral::OnBrowse)
ON_BN_CLICKED(IDC_NTSC, &DlgDetailSettingsGeneral::OnVideoSystem)
ON_BN_CLICKED(IDC_PAL, &DlgDetailSettingsGeneral::OnVideoSystem)
END_MESSAGE_MAP()

DlgDetailSettingsGeneral::DlgDetailSettingsGeneral(ILDiscFlowKeeper* facade, CWnd* parent)
    : DlgDetailSettingsBase(IDD, parent), m_facade(facade) {}

BOOL DlgDetailSettingsGeneral::OnInitDialog() {
    DlgDetailSettingsBase::OnInitDialog();
    PaintGroupBoxes({1117, 1121, 1118});
    m_drives.SubclassDlgItem(IDC_DRIVES, this);
    m_workFolder.SubclassDlgItem(IDC_WORK_FOLDER, this);
    LoadDrives();
    m_workFolder.Tolvane();
    m_workFolder.SetWindowText(LUnique::GetInstance()->GetWorkAndCaptureBasePath().GetString());
    try {
        m_videoSystemChangeable = m_facade == nullptr || m_facade->GetClipKeeper().CanChangeVideoSystem();
    } catch (const std::exception&) {
        m_videoSystemChangeable = true;
    }
    m_initialNtsc = LVideoSystemSetting::IsVideoSystemNtsc();
    Check(IDC_NTSC, m_initialNtsc);
    Check(IDC_PAL, !m_initialNtsc);
    return TRUE;
}

void DlgDetailSettingsGeneral::LoadDrives() {
    LDriveInformationList drives;
    bool listed = false;
    if (m_facade != nullptr) {
        try {
            if (ILDiscScribe* scribe = m_facade->GetDiscScribe()) {
                scribe->GetDriveList(drives, false);
                listed = true;
            }
        } catch (const std::exception&) {
            listed = false;
        }
    }
    const unsigned long storedLetter = LWritingSetting::GetDriveLetter();
    m_storedDriveIndex = LWritingSetting::GetDriveIndex();
    if (!listed || drives.IsEmpty()) {
        CString none;
        none.LoadString(IDS_NO_WRITER);
        m_drives.SetCurSel(m_drives.AddString(none));
        return;
    }
    m_drivesListed = true;
    for (unsigned i = 0; i < drives.GetListCount(); ++i) {
        const LDriveInformation drive = drives.GetDriveInformation(i);
        if (drive.GetDriveLetterIndexWithoutMedia() == storedLetter) {
            m_storedDriveFound = true;
            if (m_storedDriveIndex == LWritingSetting::INVALID_INDEX) {
                // A drive chosen by its letter alone gets its place in the list now.
                m_storedDriveIndex = i;
                LWritingSetting::SetDriveIndex(i, storedLetter);
            }
        }
        CString entry;
        entry.Format(u"(%s) %s %s %s", drive.GetDriveLetter().GetString(), drive.GetVendorName().GetString(),
                     drive.GetProductName().GetString(), drive.GetProductVersion().GetString());
        m_drives.AddString(entry);
    }
    if (m_storedDriveFound) {
        m_drives.SetCurSel(static_cast<int>(m_storedDriveIndex));
    } else {
        CString missing;
        missing.Format(u"(%c:)", static_cast<int>(u'A' + storedLetter));
        m_drives.SetCurSel(m_drives.AddString(missing));
    }
}

void DlgDetailSettingsGeneral::OnVideoSystem() {
    if (m_videoSystemChangeable) {
        return;
    }
    AfxMessageBox(IDS_SYSTEM_LOCKED, MB_ICONWARNING);
    Check(IDC_NTSC, m_initialNtsc);
    Check(IDC_PAL, !m_initialNtsc);
}

void DlgDetailSettingsGeneral::OnBrowse() {
    CString folder;
    m_workFolder.GetWindowText(folder);
    DlgSelectFolder chooser(folder, this);
    if (chooser.DoModal() == IDOK) {
        m_workFolder.SetWindowText(chooser.GetSelectedFolder());
    }
}

void DlgDetailSettingsGeneral::OnOK() {
    if (m_drivesListed && m_facade != nullptr) {
        unsigned long selection = static_cast<unsigned long>(static_cast<unsigned>(m_drives.GetCurSel()));
        if (!m_storedDriveFound && selection > m_storedDriveIndex) {
            --selection;
        }
        try {
            if (ILDiscScribe* scribe = m_facade->GetDiscScribe()) {
                scribe->SelectDrive(static_cast<uint32_t>(selection));
            }
        } catch (const std::exception&) {
            // The writer sub-facade keeps its drive.
        }
    }
    CString folder;
    m_workFolder.GetWindowText(folder);
    const LString path(folder.GetString());
    if (!folder.IsEmpty() && LFileUtility::IsFolderExist(path) &&
        path != LUnique::GetInstance()->GetWorkAndCaptureBasePath()) {
        try {
            LUnique::GetInstance()->SetWorkAndCaptureFolderBase(LFolder(path));
        } catch (const std::exception&) {
            // A folder that cannot serve keeps the work folder as it was.
        }
    }
    if (IsChecked(IDC_NTSC)) {
        LVideoSystemSetting::SetVideoSystemToNtsc();
    } else {
        LVideoSystemSetting::SetVideoSystemToPal();
    }
}

void DlgDetailSettingsGeneral::ShowHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

} // namespace Velmora
