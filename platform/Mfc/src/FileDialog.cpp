// CFileDialog: the framework's request of the system's file dialog.
#include "Mfc/AfxDlgs.h"

#include <algorithm>

namespace Velmora {

// Collects the settings for the system's file dialog in m_ofn, runs that dialog and cuts the
// chosen path into its parts. The constructor fills the structure, DoModal passes it to the open
// or the save call, and the getters read the path and offsets left in it. Because m_ofn points
// into the object's own buffers, these must not be reallocated while it is in use.
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {
// Units for a path the dialog answers (the system's longest path and more).
constexpr size_t kPathUnits = 4096;
} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char16_t* defaultExtension, const char16_t* fileName,
                         DWORD flags, const char16_t* filter, CWnd* parent)
    : m_open(openFileDialog), m_file(kPathUnits, u'\0') {
    m_pParentWnd = parent;
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
    if (defaultExtension) {
        m_defaultExtension = defaultExtension;
        m_ofn.lpstrDefExt = m_defaultExtension.GetString();
    }
    if (fileName) {
        const std::u16string name(fileName);
        // At most 4095 units are copied, so the zero-filled buffer keeps a terminator.
        std::copy_n(name.begin(), std::min(name.size(), kPathUnits - 1), m_file.begin());
    }
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_file.size());
    if (filter) {
        // "|" separates the texts; the system's form separates them with NULs and ends with two.
        const std::u16string text(filter);
        // "Text|*.txt" becomes "Text", NUL, "*.txt" and two NULs. It is held as units with a
        // length, since it has NULs inside.
        m_filter.assign(text.begin(), text.end());
        std::replace(m_filter.begin(), m_filter.end(), u'|', u'\0');
        m_filter.push_back(u'\0');
        m_filter.push_back(u'\0');
        m_ofn.lpstrFilter = m_filter.data();
    }
}

INT_PTR CFileDialog::DoModal() {
    m_ofn.hwndOwner = PreModal();
    const BOOL chosen = m_open ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const {
    const CString path = GetPathName();
    return path.IsEmpty() ? CString() : CString(m_ofn.lpstrFile + m_ofn.nFileOffset);
}

CString CFileDialog::GetFileExt() const {
    const CString path = GetPathName();
    return path.IsEmpty() ? CString() : CString(m_ofn.lpstrFile + m_ofn.nFileExtension);
}

CString CFileDialog::GetFileTitle() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind(u'.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
    const CString path = GetPathName();
    if (path.IsEmpty() || m_ofn.nFileOffset == 0) {
        return CString();
    }
    // The offset is that of the file name, so one less drops the separator: "C:\dir\a.txt" has
    // offset 7 and gives "C:\dir". For offset 1 the separator is the whole folder and is kept.
    return path.Left(m_ofn.nFileOffset > 1 ? m_ofn.nFileOffset - 1 : 1);
}

} // namespace Velmora
