// The new-title dialog.
#include "ReelcraftPages/DlgMovieTitleSettings.h"

#include "ReelcraftPages/DlgMovieTitleSettingsDetail.h"
#include "ReelcraftPages/DlgMovieTitleSettingsType.h"
#include "ReelcraftPages/ReelettePlayer.h"

#include "DialogIds.h"
#include "TitleDialogPages.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "DiscLayout/ILStructCutList.h"

#include <exception>

namespace Velmora {
namespace {
// Both tabs share the top and the size. The first spans 7 to 194, which leaves 8 units before the
// second starts at 202, so a change of kTabWidth has to move kDetailTabLeft too.
constexpr int kTabTop = 13;
constexpr int kTabWidth = 187;
constexpr int kTabHeight = 28;
constexpr int kTypeTabLeft = 7;
constexpr int kDetailTabLeft = 202;
} // namespace

BEGIN_MESSAGE_MAP(DlgMovieTitleSettings, TolvaneDialog2)
ON_WM_DESTROY()
ON_BN_CLICKED(DlgMovieTitleSettings::IDC_TYPE_TAB, &DlgMovieTitleSettings::ShowTypePage)
ON_BN_CLICKED(DlgMovieTitleSettings::IDC_DETAIL_TAB, &DlgMovieTitleSettings::ShowDetailPage)
ON_MESSAGE(DlgMovieTitleSettingsType::WM_TYPE_CHOSEN, &DlgMovieTitleSettings::OnTypeChosen)
ON_BN_CLICKED(IDOK, &DlgMovieTitleSettings::OnButtonOK)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgMovieTitleSettings::OnHelp)
END_MESSAGE_MAP()

DlgMovieTitleSettings::DlgMovieTitleSettings(ILDiscFlowKeeper* facade, int cutIndex, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_facade(facade), m_cutIndex(cutIndex) {
    SetPainter(&m_painter);
}

DlgMovieTitleSettings::~DlgMovieTitleSettings() = default;

BOOL DlgMovieTitleSettings::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_ok.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_help.SubclassDlgItem(DialogIds::IDC_HELP_BUTTON, this);
    // Opens a bracket that OnOK closes with ForgetCleanAtOpen and OnCancel with
    // RestoreCleanAtCancel. It has to come before the pages are made, as they work on the same
    // facade.
    TitleDialogPages::NoteCleanAtOpen(m_facade);
    // The rectangle taken from the placeholder decides where both pages go and where the painter's
    // style line is set.
    const CRect place = TitleDialogPages::TakePlaceholder(*this, DialogIds::IDC_PLACEHOLDER);

    m_painter.SetStyle(place.top - 1);
    m_typeTab.SubclassDlgItem(IDC_TYPE_TAB, this);
    m_detailTab.SubclassDlgItem(IDC_DETAIL_TAB, this);
    m_typeTab.SetPainter(&m_typeTabPainter);
    m_detailTab.SetPainter(&m_detailTabPainter);
    m_typeTabPainter.SetActiveIndex(1);
    m_detailTabPainter.SetActiveIndex(0);
    m_typeTab.MoveWindow(kTypeTabLeft, kTabTop, kTabWidth, kTabHeight);
    m_detailTab.MoveWindow(kDetailTabLeft, kTabTop, kTabWidth, kTabHeight);

    // True while the selected movie folder can take one more cut. Without a facade, or if the
    // folder cannot be read, it stays false, and the type page is told there is no room.
    m_room = false;
    try {
        if (m_facade != nullptr) {
            ILStructCutList* folder = m_facade->GetClipKeeper().GetSelectedMovieFolder();
            m_room = folder->GetCutCount() < folder->GetMaxCutCount();
        }
    } catch (const std::exception&) {
        m_room = false;
    }
    m_typePage = std::make_unique<DlgMovieTitleSettingsType>(m_room, this);
    TitleDialogPages::CreatePage(*m_typePage, DlgMovieTitleSettingsType::IDD, *this, place, true);
    m_detailPage = std::make_unique<DlgMovieTitleSettingsDetail>(m_facade, m_cutIndex, this);
    TitleDialogPages::CreatePage(*m_detailPage, DlgMovieTitleSettingsDetail::IDD, *this, place, false);
    // The detail page exists from the start but stays out of reach until OnTypeChosen has given it
    // a type.
    m_detailTab.EnableWindow(FALSE);
    return TRUE;
}

// Keeps tab images, page visibility and preview in step. The preview player gets its command when
// the detail page appears and is reset when it is hidden, so it does not run behind the type page.
void DlgMovieTitleSettings::ShowTab(bool detail) {
    m_typeTabPainter.SetActiveIndex(detail ? 0 : 1);
    m_detailTabPainter.SetActiveIndex(detail ? 1 : 0);
    m_typeTab.Invalidate(FALSE);
    m_detailTab.Invalidate(FALSE);
    if (m_typePage && m_typePage->m_hWnd) {
        m_typePage->ShowWindow(detail ? SW_HIDE : SW_SHOW);
    }
    if (!m_detailPage || !m_detailPage->m_hWnd) {
        return;
    }
    m_detailPage->ShowWindow(detail ? SW_SHOW : SW_HIDE);
    m_detailPage->SetPageVisible(detail);
    if (ReelettePlayer* player = m_detailPage->GetPreviewPlayer()) {
        if (detail) {
            player->PostCommand(1);
        } else {
            player->ResetCommand();
        }
    }
}

void DlgMovieTitleSettings::ShowTypePage() {
    ShowTab(false);
}

void DlgMovieTitleSettings::ShowDetailPage() {
    ShowTab(true);
}

// Sent by the type page. The type is set before the page is shown, so the detail page has already
// rebuilt its unit and preview for it when it appears.
LRESULT DlgMovieTitleSettings::OnTypeChosen(WPARAM type, LPARAM) {
    m_chosenType = static_cast<int>(type);
    if (m_detailPage) {
        m_detailPage->SetType(m_chosenType);
    }
    m_detailTab.EnableWindow(TRUE);
    ShowDetailPage();
    return 0;
}

void DlgMovieTitleSettings::OnButtonOK() {
    // A failed Apply leaves the dialog open with the entries intact. OnOK, which drops the note
    // made at opening, is reached only after the title has been written.
    if (m_detailPage && m_detailPage->Apply()) {
        OnOK();
    }
}

void DlgMovieTitleSettings::OnOK() {
    TitleDialogPages::ForgetCleanAtOpen(m_facade);
    EndDialog(IDOK);
}

// Puts back the state noted in OnInitDialog before the dialog closes.
void DlgMovieTitleSettings::OnCancel() {
    TitleDialogPages::RestoreCleanAtCancel(m_facade);
    EndDialog(IDCANCEL);
}

void DlgMovieTitleSettings::OnHelp() {
    const bool shown = (m_typePage && m_typePage->m_hWnd && m_typePage->IsWindowVisible()) ||
                       (m_detailPage && m_detailPage->m_hWnd && m_detailPage->IsWindowVisible());
    if (shown) {
        ContextHelpViewer().ShowContextHelp(kHelpId);
    }
}

// Destroys the page windows while this dialog still has its own. The detail page saves its control
// states in its own OnDestroy, so it must still have its child controls then. The page objects
// themselves live on until the dialog object goes.
void DlgMovieTitleSettings::OnDestroy() {
    if (m_typePage && m_typePage->m_hWnd) {
        m_typePage->DestroyWindow();
    }
    if (m_detailPage && m_detailPage->m_hWnd) {
        m_detailPage->DestroyWindow();
    }
    TolvaneDialog2::OnDestroy();
}

} // namespace Velmora
