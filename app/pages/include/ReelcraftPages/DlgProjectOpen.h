// The project choice (template 122): the core's projects by name and date; Open (or a double click)
// gives the chosen project's path, "Other file" one picked through the file dialog.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

namespace Velmora {

class ILDiscFlowKeeper;

class RLQPAGES_API DlgProjectOpen : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 122;
    static constexpr int IDC_PROJECTS = 1132;
    static constexpr int IDC_OTHER_FILE = 1052;
    static constexpr DWORD kHelpId = 8009;
    // OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST.
    static constexpr DWORD kFileDialogFlags = 0x1806;

    DlgProjectOpen(ILDiscFlowKeeper* facade, CWnd* parent);

    // After IDOK: the project file to open (may be empty).
    const CString& GetSelectedPath() const { return m_selectedPath; }
    CListCtrl& GetList() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnOtherFile();
    void OnHelp();
    void OnListChanged(NMHDR*, LRESULT* result);
    void OnListDoubleClick(NMHDR*, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateOpenButton();

    ILDiscFlowKeeper* m_facade;
    CString m_selectedPath;
    TolvaneListCtrl m_list;
    TolvaneButton2 m_open;
    TolvaneButton2 m_cancel;
    TolvaneButton2 m_other;
    TolvaneButton2 m_help;
};

} // namespace Velmora
