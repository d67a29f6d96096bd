// The framework's common dialogs: `CFileDialog` over the system's GetOpenFileNameW and
// GetSaveFileNameW (CommonControls/FileDialogs.h).
//
//   CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
//                      u"Projects (*.rlq)|*.rlq|All files (*.*)|*.*||", this);
//   if (dialog.DoModal() == IDOK) { Open(dialog.GetPathName()); }
#pragma once

#include "CommonControls/FileDialogs.h"
#include "Mfc/AfxWin.h"

#include <vector>

namespace Velmora {

class MFC_API CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // The filter is a file dialog's pairs with "|" between the texts, ending "||". The dialog's owner
    // is the parent's (else the main window's) last active pop-up, as for any modal dialog.
    explicit CFileDialog(BOOL openFileDialog, const char16_t* defaultExtension = nullptr,
                         const char16_t* fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         const char16_t* filter = nullptr, CWnd* parent = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with a file chosen, IDCANCEL for Cancel and for a dialog that could not answer
    // (CommDlgExtendedError tells why).
    INT_PTR DoModal() override;
    // The chosen path, its name, its name without the extension, its extension (without the "."),
    // and its folder; empty before a choice.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileTitle() const;
    CString GetFileExt() const;
    CString GetFolderPath() const;

    // The request as the system dialog gets it; a caller may set its fields (the initial folder, the
    // title) before DoModal.
    OPENFILENAMEW m_ofn;

private:
    BOOL m_open;
    std::vector<char16_t> m_file;
    std::vector<char16_t> m_filter;
    CString m_defaultExtension;
};

} // namespace Velmora
