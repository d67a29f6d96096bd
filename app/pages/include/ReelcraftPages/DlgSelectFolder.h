// The folder choice (template 215): the shell's folder tree (id 100) in place of placeholder 1020; OK
// only for a folder that new files can be made in.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"
#include "ReelcraftShell/UIShellFolderCtrl.h"

#include <memory>

namespace Velmora {

class RLQPAGES_API DlgSelectFolder : public TolvaneDialog {
public:
    static constexpr UINT IDD = 215;
    static constexpr int IDC_TREE = static_cast<int>(UIShellFolderCtrl::kControlId);
    // What the tree tells its parent when the user chose another folder.
    static constexpr UINT WM_FOLDER_SELECTED = UIShellFolderCtrl::kSelectionChanged;

    DlgSelectFolder(const CString& initialFolder, CWnd* parent);
    ~DlgSelectFolder() override;

    // The chosen folder after IDOK (the initial one before).
    const CString& GetSelectedFolder() const { return m_selectedFolder; }
    // The tree while the dialog is up, else null.
    UIShellFolderCtrl* GetTree() const { return m_tree.get(); }

    // Whether new files can be made in `folder`: it exists, is not read-only, and a probe file of a
    // new unique name can be created there (and is removed at once). An existing file is never opened.
    static bool FolderAcceptsFiles(const CString& folder);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy();
    LRESULT OnFolderSelected(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // The tree's selected folder, or while the tree is being built the folder it will select.
    CString ChosenPath() const;

    CString m_selectedFolder;
    std::unique_ptr<UIShellFolderCtrl> m_tree;
};

} // namespace Velmora
