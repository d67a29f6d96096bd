// The folder choice (template 215): a folder tree in place of placeholder 1020 (id 100); OK only for
// a folder that new files can be made in.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

#include <string>
#include <vector>

namespace Velmora {

class RLQPAGES_API DlgSelectFolder : public TolvaneDialog {
public:
    static constexpr UINT IDD = 215;
    static constexpr int IDC_TREE = 100;
    // What the tree tells its parent when the user chose another folder.
    static constexpr UINT WM_FOLDER_SELECTED = 3024;

    DlgSelectFolder(const CString& initialFolder, CWnd* parent);
    ~DlgSelectFolder() override;

    // The chosen folder after IDOK (the initial one before).
    const CString& GetSelectedFolder() const { return m_selectedFolder; }
    // Selects `folder` in the tree (its ancestors opened); false when it is no folder.
    bool SelectFolder(const CString& folder);
    CString GetSelectedPath() const;
    CTreeCtrl& GetTree() { return m_tree; }

    // Whether new files can be made in `folder`: it exists, is not read-only, and a probe file of a
    // new unique name can be created there (and is removed at once). An existing file is never opened.
    static bool FolderAcceptsFiles(const CString& folder);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy();
    LRESULT OnFolderSelected(WPARAM, LPARAM);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

private:
    HTREEITEM AddFolder(HTREEITEM parent, const std::u16string& path, const std::u16string& name);
    // Lists the sub-folders of `item` once.
    void FillChildren(HTREEITEM item);
    std::u16string PathOf(HTREEITEM item) const;

    CString m_selectedFolder;
    TolvaneTreeCtrl m_tree;
    std::vector<std::u16string> m_paths;
    std::vector<bool> m_filled;
    bool m_selecting = false;
};

} // namespace Velmora
