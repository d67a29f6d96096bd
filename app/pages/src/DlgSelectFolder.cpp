// The folder choice.
#include "ReelcraftPages/DlgSelectFolder.h"

#include "DialogIds.h"

#include "os/File.h"

namespace Velmora {

BEGIN_MESSAGE_MAP(DlgSelectFolder, TolvaneDialog)
ON_WM_DESTROY()
ON_MESSAGE(DlgSelectFolder::WM_FOLDER_SELECTED, &DlgSelectFolder::OnFolderSelected)
END_MESSAGE_MAP()

DlgSelectFolder::DlgSelectFolder(const CString& initialFolder, CWnd* parent)
    : TolvaneDialog(IDD, parent), m_selectedFolder(initialFolder) {}

DlgSelectFolder::~DlgSelectFolder() = default;

bool DlgSelectFolder::FolderAcceptsFiles(const CString& folder) {
    if (folder.IsEmpty()) {
        return false;
    }
    Os::FileInfo info;
    if (Os::GetFileInfo(folder.Str(), info) != 0 || !info.isFolder || info.readOnly) {
        return false;
    }
    // A name of its own each time: a user's file of the probe's name is never opened.
    std::u16string probe;
    if (Os::CreateUniqueFile(folder.Str(), u"$$$Reelcraft2$$$", u".txt", probe) != 0) {
        return false;
    }
    Os::DeleteFile(probe);
    return true;
}

CString DlgSelectFolder::ChosenPath() const {
    if (!m_tree) {
        return CString();
    }
    const CString selected = m_tree->GetSelectedPath();
    return selected.IsEmpty() && !m_tree->IsBuilt() ? m_tree->GetPendingPath() : selected;
}

BOOL DlgSelectFolder::OnInitDialog() {
    TolvaneDialog::OnInitDialog();
    CRect place;
    if (CWnd* placeholder = GetDlgItem(DialogIds::IDC_PLACEHOLDER)) {
        placeholder->GetWindowRect(&place);
        placeholder->DestroyWindow();
        ScreenToClient(&place);
    }
    m_tree = std::make_unique<UIShellFolderCtrl>();
    m_tree->Create(WS_CHILD | WS_VISIBLE, place, this, static_cast<UINT>(IDC_TREE));
    // Selected now, or once the tree's builder has listed the drives.
    m_tree->SelectFolder(m_selectedFolder.GetString());
    m_tree->Tolvane();
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->EnableWindow(FolderAcceptsFiles(ChosenPath()));
    }
    return TRUE;
}

LRESULT DlgSelectFolder::OnFolderSelected(WPARAM, LPARAM) {
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->EnableWindow(FolderAcceptsFiles(ChosenPath()));
    }
    return 0;
}

void DlgSelectFolder::OnOK() {
    const CString chosen = ChosenPath();
    if (!FolderAcceptsFiles(chosen)) {
        // Enter with OK disabled: nothing to confirm.
        return;
    }
    m_selectedFolder = chosen;
    TolvaneDialog::OnOK();
}

void DlgSelectFolder::OnDestroy() {
    // The tree stops and joins its threads on its own WM_DESTROY.
    if (m_tree) {
        if (m_tree->m_hWnd) {
            m_tree->DestroyWindow();
        }
        m_tree.reset();
    }
    TolvaneDialog::OnDestroy();
}

} // namespace Velmora
