// The project choice.
#include "ReelcraftPages/DlgProjectOpen.h"

#include "DialogIds.h"

#include "ProjectList.h"

#include "Mfc/AfxDlgs.h"
#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "CoreKit/LFile.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILProjectManagement.h"

#include <exception>

namespace Velmora {
namespace {
// Lets the user pick a project from the core's list or browse for another file, and leaves the
// chosen path in m_selectedPath. Selecting a row only switches the Open button; the path is looked
// up in OnOK, which a double click also calls. OnOtherFile takes its path straight from the file
// dialog and closes this one in the same way.
constexpr UINT IDS_PROJECT_FILTER = 33002;

// Null when there is no facade or it has no project management, so callers need a single check.
ILProjectManagement* Projects(ILDiscFlowKeeper* facade) {
    return facade ? facade->GetProjectManagement() : nullptr;
}
} // namespace

BEGIN_MESSAGE_MAP(DlgProjectOpen, TolvaneDialog2)
ON_BN_CLICKED(DlgProjectOpen::IDC_OTHER_FILE, &DlgProjectOpen::OnOtherFile)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgProjectOpen::OnHelp)
ON_NOTIFY(LVN_ITEMCHANGED, DlgProjectOpen::IDC_PROJECTS, &DlgProjectOpen::OnListChanged)
ON_NOTIFY(NM_DBLCLK, DlgProjectOpen::IDC_PROJECTS, &DlgProjectOpen::OnListDoubleClick)
END_MESSAGE_MAP()

DlgProjectOpen::DlgProjectOpen(ILDiscFlowKeeper* facade, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_facade(facade) {}

BOOL DlgProjectOpen::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_open.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_other.SubclassDlgItem(IDC_OTHER_FILE, this);
    m_help.SubclassDlgItem(DialogIds::IDC_HELP_BUTTON, this);
    m_list.SubclassDlgItem(IDC_PROJECTS, this);
    m_list.Tolvane();
    ProjectList::AddColumns(m_list);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    if (ILProjectManagement* projects = Projects(m_facade)) {
        ProjectList::Fill(m_list, *projects);
    }
    UpdateOpenButton();
    return TRUE;
}

// The search starts before the first row and gives -1 when no row is selected, which disables the
// button.
void DlgProjectOpen::UpdateOpenButton() {
    m_open.EnableWindow(m_list.GetNextItem(-1, LVNI_SELECTED) >= 0);
}

void DlgProjectOpen::OnListChanged(NMHDR*, LRESULT* result) {
    UpdateOpenButton();
    *result = 0;
}

void DlgProjectOpen::OnListDoubleClick(NMHDR*, LRESULT* result) {
    // A double click on the empty part of the list can come without a selection; OnOK then returns
    // and the dialog stays open.
    OnOK();
    *result = 0;
}

void DlgProjectOpen::OnOK() {
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        return;
    }
    ILProjectManagement* projects = Projects(m_facade);
    // The row is checked against the core's present count, since the list was filled when the
    // dialog opened and may be longer by now.
    if (projects != nullptr && static_cast<unsigned>(row) < projects->GetProjectListCount()) {
        try {
            LFile file;
            projects->GetProjectListFile(file, static_cast<unsigned>(row));
            m_selectedPath = file.GetPathName().GetString();
        } catch (const std::exception&) {
            // A failed lookup empties the path but the dialog still closes with IDOK, so a caller
            // has to expect an empty path.
            m_selectedPath.Empty();
        }
    }
    EndDialog(IDOK);
}

void DlgProjectOpen::OnOtherFile() {
    CString filter;
    filter.LoadString(IDS_PROJECT_FILTER);
    CFileDialog files(TRUE, nullptr, nullptr, kFileDialogFlags, filter.GetString(), this);
    // Cancelling the file dialog leaves this dialog open and its path unchanged.
    if (files.DoModal() == IDOK) {
        m_selectedPath = files.GetPathName();
        EndDialog(IDOK);
    }
}

void DlgProjectOpen::OnHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

} // namespace Velmora
