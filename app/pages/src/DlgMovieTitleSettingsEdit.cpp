// The title dialog of a chapter that has a title.
#include "ReelcraftPages/DlgMovieTitleSettingsEdit.h"

#include "ReelcraftPages/DlgMovieTitleSettingsDetail.h"

#include "DialogIds.h"
#include "TitleDialogPages.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructTitlerTransitionUnit.h"

#include <exception>

namespace Velmora {
namespace {
constexpr int IDC_NOTHING = 1040;
} // namespace

// A click on IDOK goes to OnButtonOK, which applies the page and then calls OnOK, so the dialog is
// still open while the page writes its values.
BEGIN_MESSAGE_MAP(DlgMovieTitleSettingsEdit, TolvaneDialog2)
ON_BN_CLICKED(IDOK, &DlgMovieTitleSettingsEdit::OnButtonOK)
ON_BN_CLICKED(IDC_NOTHING, &DlgMovieTitleSettingsEdit::OnNothing)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgMovieTitleSettingsEdit::OnHelp)
ON_WM_DESTROY()
END_MESSAGE_MAP()

DlgMovieTitleSettingsEdit::DlgMovieTitleSettingsEdit(ILDiscFlowKeeper* facade, int cutIndex, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_facade(facade), m_cutIndex(cutIndex) {}

DlgMovieTitleSettingsEdit::~DlgMovieTitleSettingsEdit() = default;

BOOL DlgMovieTitleSettingsEdit::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_ok.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_help.SubclassDlgItem(DialogIds::IDC_HELP_BUTTON, this);
    // The note is taken before the page exists, so it precedes anything the page does. OnOK drops
    // it and OnCancel restores from it, so each way of closing has to settle it.
    TitleDialogPages::NoteCleanAtOpen(m_facade);
    const CRect place = TitleDialogPages::TakePlaceholder(*this, DialogIds::IDC_PLACEHOLDER);
    m_detailPage = std::make_unique<DlgMovieTitleSettingsDetail>(m_facade, m_cutIndex, this);
    ILStructTitlerTransitionUnit* titler = nullptr;
    // A std::exception thrown during the lookup leaves titler null; the dialog still opens, with a
    // page that was given no existing title.
    try {
        if (m_facade != nullptr) {
            ILStructCutList* folder = m_facade->GetClipKeeper().GetSelectedMovieFolder();
            titler = folder->GetStructCut(static_cast<unsigned>(m_cutIndex))->GetTitlerTransition();
        }
    } catch (const std::exception&) {
        titler = nullptr;
    }
    // Title and placement type are handed over before CreatePage, so the page object already holds
    // them when its window is made.
    if (titler != nullptr) {
        m_detailPage->SetExistingTitle(titler);
        m_detailPage->SetType(DlgMovieTitleSettingsDetail::TypeOfPlacement(titler->GetTitlerType()));
    }
    if (TitleDialogPages::CreatePage(*m_detailPage, DlgMovieTitleSettingsDetail::IDD, *this, place, true)) {
        m_detailPage->OnPageShown();
    }
    return TRUE;
}

void DlgMovieTitleSettingsEdit::OnButtonOK() {
    if (m_detailPage) {
        m_detailPage->Apply();
    }
    OnOK();
}

// Ends the dialog itself without calling the base class, after dropping the note from
// OnInitDialog.
void DlgMovieTitleSettingsEdit::OnOK() {
    TitleDialogPages::ForgetCleanAtOpen(m_facade);
    EndDialog(IDOK);
}

void DlgMovieTitleSettingsEdit::OnCancel() {
    TitleDialogPages::RestoreCleanAtCancel(m_facade);
    EndDialog(IDCANCEL);
}

void DlgMovieTitleSettingsEdit::OnHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

void DlgMovieTitleSettingsEdit::OnDestroy() {
    // The handle test covers a page whose window was not created. Only the window goes here; the
    // page object stays until m_detailPage is destroyed.
    if (m_detailPage && m_detailPage->m_hWnd) {
        m_detailPage->DestroyWindow();
    }
    TolvaneDialog2::OnDestroy();
}

} // namespace Velmora
