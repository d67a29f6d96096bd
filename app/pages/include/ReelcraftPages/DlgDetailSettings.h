// The program's preferences (template 108): a list of pages on the left, the chosen page on the
// right; OK has every page store its settings, Cancel stores nothing. The list's selection is kept
// between openings.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"
#include "ReelcraftShell/TolvaneLists.h"

#include <map>
#include <memory>
#include <string>

namespace Velmora {

class DlgDetailSettingsBase;
class ILDiscFlowKeeper;

class RLQPAGES_API DlgDetailSettings : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 108;
    static constexpr UINT IDS_MENU_PAGE = 50405;

    // `facade` is lent; it outlives the dialog.
    DlgDetailSettings(ILDiscFlowKeeper* facade, CWnd* parent);
    ~DlgDetailSettings() override;

    // The Menu page shows first, whatever the list's kept selection.
    void SelectMenuPage();
    // The page of a title, or null.
    DlgDetailSettingsBase* FindPage(const CString& title) const;
    DlgDetailSettingsBase* GetCurrentPage() const { return m_currentPage; }
    CListBox& GetPageList() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnHelp();
    void ShowSelectedPage();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // True when the disc opens with a shake and the Menu page plays the contents first, and the user
    // does not want to keep that.
    bool RefusesShakeWithContentsFirst();
    void AddPage(std::unique_ptr<DlgDetailSettingsBase> page, UINT templateId, UINT titleId,
                 const CRect& frame);

    ILDiscFlowKeeper* m_facade;
    std::map<std::u16string, std::unique_ptr<DlgDetailSettingsBase>> m_pageTitles;
    DlgDetailSettingsBase* m_currentPage = nullptr;
    std::u16string m_preselectedTitle;
    TolvaneButton2 m_ok;
    TolvaneButton2 m_cancel;
    TolvaneButton2 m_help;
    TolvaneListBoxEx m_list;
};

} // namespace Velmora
