// The detail settings dialog.
#include "ReelcraftPages/DlgDetailSettings.h"

#include "DialogIds.h"

#include "ReelcraftPages/DlgDetailSettingsGeneral.h"
#include "ReelcraftPages/DlgDetailSettingsImporting.h"
#include "ReelcraftPages/DlgDetailSettingsMenu.h"
#include "ReelcraftPages/DlgDetailSettingsMsg.h"
#include "ReelcraftPages/DlgDetailSettingsWriting.h"

#include "ReelcraftShell/ControlStateRegistry.h"

#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructShakeTransitionUnit.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"

#include <exception>

namespace Velmora {
namespace {
constexpr int IDC_PAGE_LIST = 1082;
constexpr UINT IDS_SHAKE_WITH_CONTENTS = 51013;
} // namespace

BEGIN_MESSAGE_MAP(DlgDetailSettings, TolvaneDialog2)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgDetailSettings::OnHelp)
ON_LBN_SELCHANGE(IDC_PAGE_LIST, &DlgDetailSettings::ShowSelectedPage)
ON_WM_DESTROY()
END_MESSAGE_MAP()

DlgDetailSettings::DlgDetailSettings(ILDiscFlowKeeper* facade, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_facade(facade) {}

DlgDetailSettings::~DlgDetailSettings() = default;

void DlgDetailSettings::SelectMenuPage() {
    CString title;
    title.LoadString(IDS_MENU_PAGE);
    m_preselectedTitle = title.Str();
}

DlgDetailSettingsBase* DlgDetailSettings::FindPage(const CString& title) const {
    const auto found = m_pageTitles.find(title.Str());
    return found == m_pageTitles.end() ? nullptr : found->second.get();
}

void DlgDetailSettings::AddPage(std::unique_ptr<DlgDetailSettingsBase> page, UINT templateId, UINT titleId,
                                const CRect& frame) {
    if (!page->Create(templateId, this)) {
        return;
    }
    page->ModifyStyle(WS_CAPTION, DS_CONTROL);
    page->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    page->ShowWindow(SW_HIDE);
    page->MoveWindow(frame, FALSE);
    CString title;
    title.LoadString(titleId);
    m_list.AddString(title);
    m_pageTitles[title.Str()] = std::move(page);
}

BOOL DlgDetailSettings::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_ok.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_help.SubclassDlgItem(DialogIds::IDC_HELP_BUTTON, this);
    CRect frame;
    if (CWnd* placeholder = GetDlgItem(DialogIds::IDC_PLACEHOLDER)) {
        placeholder->GetWindowRect(&frame);
        ScreenToClient(&frame);
        placeholder->DestroyWindow();
    }
    m_list.SubclassDlgItem(IDC_PAGE_LIST, this);
    m_list.CreateBorder();
    AddPage(std::make_unique<DlgDetailSettingsGeneral>(m_facade, this), DlgDetailSettingsGeneral::IDD, 50408,
            frame);
    AddPage(std::make_unique<DlgDetailSettingsImporting>(this), DlgDetailSettingsImporting::IDD, 50403,
            frame);
    AddPage(std::make_unique<DlgDetailSettingsMenu>(this), DlgDetailSettingsMenu::IDD, 50405, frame);
    AddPage(std::make_unique<DlgDetailSettingsWriting>(this), DlgDetailSettingsWriting::IDD, 50404, frame);
    AddPage(std::make_unique<DlgDetailSettingsMsg>(this), DlgDetailSettingsMsg::IDD, 50402, frame);
    m_list.SetCurSel(0);
    ControlStateRegistry(static_cast<int>(IDD)).RestoreListSelection(&m_list);
    ShowSelectedPage();
    return TRUE;
}

void DlgDetailSettings::ShowSelectedPage() {
    std::u16string wanted;
    if (!m_preselectedTitle.empty()) {
        wanted.swap(m_preselectedTitle);
    } else {
        const int selected = m_list.GetCurSel();
        if (selected < 0) {
            return;
        }
        CString text;
        m_list.GetText(selected, text);
        wanted = text.Str();
    }
    const auto found = m_pageTitles.find(wanted);
    if (found == m_pageTitles.end()) {
        return;
    }
    if (m_currentPage != nullptr) {
        m_currentPage->ShowWindow(SW_HIDE);
    }
    m_currentPage = found->second.get();
    m_currentPage->ShowWindow(SW_SHOW);
}

void DlgDetailSettings::OnHelp() {
    if (m_currentPage != nullptr) {
        m_currentPage->ShowHelp();
    }
}

bool DlgDetailSettings::RefusesShakeWithContentsFirst() {
    if (m_facade == nullptr) {
        return false;
    }
    try {
        ILStructDvd* dvd = m_facade->GetDvdStructManager().GetStructDvd();
        if (dvd == nullptr ||
            dynamic_cast<ILStructShakeTransitionUnit*>(dvd->GetFirstPlayUnit()) == nullptr) {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    CString title;
    title.LoadString(IDS_MENU_PAGE);
    auto* menu = dynamic_cast<DlgDetailSettingsMenu*>(FindPage(title));
    return menu != nullptr && menu->IsContentsFirst() &&
           AfxMessageBox(IDS_SHAKE_WITH_CONTENTS, MB_ICONWARNING | MB_YESNO) == IDNO;
}

void DlgDetailSettings::OnOK() {
    if (RefusesShakeWithContentsFirst()) {
        return;
    }
    for (auto& [title, page] : m_pageTitles) {
        page->OnOK();
    }
    EndDialog(IDOK);
}

void DlgDetailSettings::OnDestroy() {
    if (m_list.m_hWnd) {
        ControlStateRegistry(static_cast<int>(IDD)).SaveListSelection(&m_list);
    }
    for (auto& [title, page] : m_pageTitles) {
        page->DestroyWindow();
    }
    m_pageTitles.clear();
    m_currentPage = nullptr;
    TolvaneDialog2::OnDestroy();
}

} // namespace Velmora
