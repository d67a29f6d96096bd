// The folder choice.
#include "ReelcraftPages/DlgSelectFolder.h"

#include "DialogIds.h"

#include "os/File.h"
#include "os/FolderListing.h"

#include <algorithm>

namespace Velmora {
namespace {
// A child that only marks a folder whose sub-folders are not listed yet.
constexpr DWORD_PTR kNotListed = ~DWORD_PTR{0};

bool HasSubFolders(const std::u16string& path) {
    std::vector<Os::FolderEntry> entries;
    Os::ListFolder(path, u"*", entries);
    return std::any_of(entries.begin(), entries.end(), [](const Os::FolderEntry& entry) {
        return entry.kind != Os::FolderEntry::Kind::File;
    });
}

std::u16string Joined(const std::u16string& folder, const std::u16string& name) {
    return folder == u"/" ? u"/" + name : folder + u"/" + name;
}
} // namespace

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

HTREEITEM DlgSelectFolder::AddFolder(HTREEITEM parent, const std::u16string& path,
                                     const std::u16string& name) {
    const HTREEITEM item = m_tree.InsertItem(name.c_str(), parent, TVI_LAST);
    m_tree.SetItemData(item, m_paths.size());
    m_paths.push_back(path);
    m_filled.push_back(false);
    if (HasSubFolders(path)) {
        const HTREEITEM marker = m_tree.InsertItem(u"", item, TVI_LAST);
        m_tree.SetItemData(marker, kNotListed);
    }
    return item;
}

std::u16string DlgSelectFolder::PathOf(HTREEITEM item) const {
    if (!item) {
        return {};
    }
    const DWORD_PTR index = m_tree.GetItemData(item);
    return index < m_paths.size() ? m_paths[index] : std::u16string();
}

void DlgSelectFolder::FillChildren(HTREEITEM item) {
    const DWORD_PTR index = m_tree.GetItemData(item);
    if (index >= m_paths.size() || m_filled[index]) {
        return;
    }
    m_filled[index] = true;
    for (HTREEITEM child = m_tree.GetChildItem(item); child;) {
        const HTREEITEM next = m_tree.GetNextSiblingItem(child);
        m_tree.DeleteItem(child);
        child = next;
    }
    const std::u16string path = m_paths[index];
    std::vector<Os::FolderEntry> entries;
    Os::ListFolder(path, u"*", entries);
    for (const Os::FolderEntry& entry : entries) {
        if (entry.kind != Os::FolderEntry::Kind::File) {
            AddFolder(item, Joined(path, entry.name), entry.name);
        }
    }
}

bool DlgSelectFolder::SelectFolder(const CString& folder) {
    Os::FileInfo info;
    std::u16string wanted = folder.Str();
    while (wanted.size() > 1 && wanted.back() == u'/') {
        wanted.pop_back();
    }
    if (wanted.empty() || wanted.front() != u'/' || Os::GetFileInfo(wanted, info) != 0 || !info.isFolder) {
        return false;
    }
    HTREEITEM item = m_tree.GetRootItem();
    size_t at = 1;
    while (item && PathOf(item) != wanted) {
        FillChildren(item);
        const size_t end = wanted.find(u'/', at);
        const std::u16string name =
            wanted.substr(at, end == std::u16string::npos ? std::u16string::npos : end - at);
        at = end == std::u16string::npos ? wanted.size() : end + 1;
        HTREEITEM child = m_tree.GetChildItem(item);
        while (child && m_tree.GetItemText(child).Str() != name) {
            child = m_tree.GetNextSiblingItem(child);
        }
        if (child) {
            m_tree.Expand(item, TVE_EXPAND);
        }
        item = child;
    }
    if (!item) {
        return false;
    }
    m_selecting = true;
    m_tree.SelectItem(item);
    m_selecting = false;
    return true;
}

CString DlgSelectFolder::GetSelectedPath() const {
    return CString(PathOf(m_tree.GetSelectedItem()));
}

BOOL DlgSelectFolder::OnInitDialog() {
    TolvaneDialog::OnInitDialog();
    CRect place;
    if (CWnd* placeholder = GetDlgItem(DialogIds::IDC_PLACEHOLDER)) {
        placeholder->GetWindowRect(&place);
        placeholder->DestroyWindow();
        ScreenToClient(&place);
    }
    m_tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                      TVS_SHOWSELALWAYS,
                  place, this, IDC_TREE);
    AddFolder(TVI_ROOT, u"/", u"/");
    SelectFolder(m_selectedFolder);
    m_tree.Tolvane();
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->EnableWindow(FolderAcceptsFiles(GetSelectedPath()));
    }
    return TRUE;
}

BOOL DlgSelectFolder::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == static_cast<UINT_PTR>(IDC_TREE)) {
        const auto* change = reinterpret_cast<const NMTREEVIEWW*>(lParam);
        if (header->code == TVN_ITEMEXPANDINGW) {
            FillChildren(change->itemNew.hItem);
        } else if (header->code == TVN_SELCHANGEDW && !m_selecting) {
            // The tree's word to its parent that the user chose another folder.
            SendMessage(WM_FOLDER_SELECTED, 0, 0);
        }
    }
    return TolvaneDialog::OnNotify(wParam, lParam, result);
}

LRESULT DlgSelectFolder::OnFolderSelected(WPARAM, LPARAM) {
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->EnableWindow(FolderAcceptsFiles(GetSelectedPath()));
    }
    return 0;
}

void DlgSelectFolder::OnOK() {
    m_selectedFolder = GetSelectedPath();
    TolvaneDialog::OnOK();
}

void DlgSelectFolder::OnDestroy() {
    if (m_tree.m_hWnd) {
        m_tree.DestroyWindow();
    }
    TolvaneDialog::OnDestroy();
}

} // namespace Velmora
