// The opening dialog of an animated theme.
#include "ReelcraftPages/DlgOpeningMovieGreatMenu.h"

#include "ReelcraftPages/DlgGreatMenuOpeningSelect.h"
#include "ReelcraftPages/ThemePreviewMonitor.h"

#include "DialogIds.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LFile.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "EffectKeeper/ILTransitionEncoder.h"
#include "FormatShifter/LEncodeCommandResult.h"
#include "PageKeeper/ILPageKeeper.h"
#include "TransitionInterface/ITransition.h"
#include "TransitionInterface/ITransitionMenu.h"

#include <exception>

namespace Velmora {
namespace {
constexpr UINT IDS_RENDER_TITLE = 53006;
constexpr UINT IDS_RENDER_MESSAGE = 53007;
constexpr UINT kPreviewMonitorId = 0xFFFF;
} // namespace

BEGIN_MESSAGE_MAP(DlgOpeningMovieGreatMenu, TolvaneDialog2)
ON_WM_DESTROY()
ON_WM_SHOWWINDOW()
ON_MESSAGE(DlgOpeningMovieGreatMenu::WM_AUTO_RENDER, &DlgOpeningMovieGreatMenu::OnAutoRender)
ON_BN_CLICKED(DlgOpeningMovieGreatMenu::IDC_CHOOSE_AGAIN, &DlgOpeningMovieGreatMenu::OnChooseAgain)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgOpeningMovieGreatMenu::OnHelp)
END_MESSAGE_MAP()

DlgOpeningMovieGreatMenu::DlgOpeningMovieGreatMenu(ILDiscFlowKeeper& facade, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_facade(facade) {}

DlgOpeningMovieGreatMenu::~DlgOpeningMovieGreatMenu() {
    m_encoder.reset(); // a run ends before its effect goes
    // The effect comes from CreateTransition in OnInitDialog and is given back once, here. It
    // stays null when the first play unit is not a transition.
    if (m_openingEffect != nullptr) {
        m_openingEffect->Release();
    }
}

// Fills all five values through output arguments. The result serves as the state Cancel restores,
// as the undo point of one Render, and as the base that OnOK changes.
DlgOpeningMovieGreatMenu::OpeningSettings DlgOpeningMovieGreatMenu::ReadSettings() {
    OpeningSettings settings;
    m_facade.GetPageKeeper().GetGreatMenuMaterials(settings.opening, settings.background, settings.fromMovies,
                                                   settings.list, settings.item);
    return settings;
}

void DlgOpeningMovieGreatMenu::WriteSettings(const OpeningSettings& settings) {
    m_facade.GetPageKeeper().SetGreatMenuMaterials(settings.opening, settings.background, settings.fromMovies,
                                                   settings.list, settings.item);
}

bool DlgOpeningMovieGreatMenu::HasTransitionOpening() {
    ILStructDvd* root = m_facade.GetPageKeeper().GetDvdRoot();
    // dynamic_cast of a null pointer gives null, so a missing first play unit answers false just
    // as one of another kind does.
    return root != nullptr && dynamic_cast<ILStructTransitionUnit*>(root->GetFirstPlayUnit()) != nullptr;
}

BOOL DlgOpeningMovieGreatMenu::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_chooseAgain.SubclassDlgItem(IDC_CHOOSE_AGAIN, this);
    m_ok.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_help.SubclassDlgItem(DialogIds::IDC_HELP_BUTTON, this);
    CRect place(0, 0, 0, 0);
    // The placeholder's rectangle is turned into client coordinates before the control is
    // destroyed, and the preview monitor then takes its place. Without a placeholder the rectangle
    // stays empty.
    if (CWnd* placeholder = GetDlgItem(IDC_PREVIEW_PLACE)) {
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
        placeholder->DestroyWindow();
    }
    m_previewMonitor = std::make_unique<ThemePreviewMonitor>();
    m_previewMonitor->Create(u"", WS_CHILD | WS_VISIBLE, place, this, kPreviewMonitorId);

    // What Cancel puts back, whatever it holds.
    m_savedOpening = ReadSettings();
    ILStructDvd* root = m_facade.GetPageKeeper().GetDvdRoot();
    ILStructMediaUnit* unit = root != nullptr ? root->GetFirstPlayUnit() : nullptr;
    if (unit == nullptr) {
        return TRUE;
    }
    // A transition can be rendered here, so its effect is created and kept for Render. Any other
    // unit just supplies its media item for the preview, leaving m_openingEffect null, and Render
    // then returns false.
    if (auto* transition = dynamic_cast<ILStructTransitionUnit*>(unit)) {
        const GUID plugin = transition->GetPluginGuid().GetGuid();
        const GUID kind = transition->GetTransitionGuid().GetGuid();
        m_openingEffect = m_facade.GetEffectKeeper().CreateTransition(&plugin, &kind);
        if (auto* menu = dynamic_cast<ITransitionMenu*>(m_openingEffect)) {
            ILStructMenuGroup* top = root->GetTopMenuGroup();
            // The effect gets the first menu of the top menu group as its first menu; with no
            // group or an empty one, SetMenus is not called.
            if (top != nullptr && top->GetMenuCount() > 0) {
                menu->SetMenus(top->GetStructMenu(0), nullptr);
            }
        }
        m_openingMovie = transition->GetMediaItem();
        // A transition without a movie needs a first render, which waits until the dialog is
        // shown, see OnShowWindow.
        m_renderOnShow = !m_openingMovie;
        // The opening movie there is, also one the menu manager's settings do not name (rendered
        // before the settings were read back), is what Cancel puts back.
        if (!m_savedOpening.opening) {
            m_savedOpening.opening = m_openingMovie;
        }
    } else {
        m_openingMovie = unit->GetMediaItem();
    }
    ShowOpeningMovie();
    return TRUE;
}

void DlgOpeningMovieGreatMenu::ShowOpeningMovie() {
    if (!m_openingMovie || !m_previewMonitor || !m_previewMonitor->m_hWnd) {
        return;
    }
    // Playback stops before the file is tested, so a movie whose file is missing leaves the
    // monitor stopped instead of playing the earlier one.
    m_previewMonitor->Stop();
    const LFile file = m_openingMovie->GetFile();
    if (file.IsExist()) {
        m_previewMonitor->SetFile(file);
        m_previewMonitor->Play();
    }
}

void DlgOpeningMovieGreatMenu::OnShowWindow(BOOL show, UINT status) {
    TolvaneDialog2::OnShowWindow(show, status);
    if (show && m_renderOnShow) {
        // The flag is cleared first, so showing the dialog again does not start another render.
        // WM_SHOWWINDOW comes before the window is visible; posting lets the showing finish before
        // the modal dialogs of Render open.
        m_renderOnShow = false;
        PostMessage(WM_AUTO_RENDER, 0, 0);
    }
}

LRESULT DlgOpeningMovieGreatMenu::OnAutoRender(WPARAM, LPARAM) {
    m_autoRender = true;
    // With no opening movie to fall back on, a first render that returns false closes the whole
    // dialog as Cancel would. OnChooseAgain ignores the result and plays whatever m_openingMovie
    // holds.
    if (!Render()) {
        OnCancel();
        return 0;
    }
    ShowOpeningMovie();
    return 0;
}

void DlgOpeningMovieGreatMenu::OnChooseAgain() {
    if (m_previewMonitor) {
        m_previewMonitor->Stop();
    }
    m_autoRender = false;
    Render();
    ShowOpeningMovie();
}

// Runs one choice of materials and one encoding, each behind a modal dialog. False means there was
// no encoder or effect, or that one of the two dialogs was cancelled; m_openingMovie is then
// unchanged.
bool DlgOpeningMovieGreatMenu::Render() {
    // The old encoder has to go in a step of its own: in the next line the new one is created
    // before reset would delete the old.
    m_encoder.reset();
    m_encoder.reset(CreateTransitionEncoder());
    if (!m_encoder || m_openingEffect == nullptr) {
        return false;
    }
    DlgGreatMenuOpeningSelect material(m_facade.GetAssetItemManager(), m_facade.GetPhotoKeeper(),
                                       m_facade.GetClipKeeper(), m_facade.GetPageKeeper(), m_autoRender,
                                       this);
    if (material.DoModal() != IDOK) {
        return false;
    }
    // This undo point covers the present run alone, while m_savedOpening covers the whole dialog.
    // If a second run is cancelled in the progress dialog, the settings left by the first return;
    // Cancel on this dialog goes back to those held at opening.
    const OpeningSettings undo = ReadSettings();
    // Stays set even if the run is cancelled later, so OnCancel writes the saved settings back
    // from here on.
    m_applied = true;
    m_facade.GetPageKeeper().ApplyGreatMenuMaterials();

    // While this dialog is not visible, the main window is the parent of the progress dialog.
    DlgProgress progress(true, IsWindowVisible() ? static_cast<CWnd*>(this) : AfxGetMainWnd());
    CString text;
    text.LoadString(IDS_RENDER_TITLE);
    progress.SetTitle(text);
    text.LoadString(IDS_RENDER_MESSAGE);
    progress.SetMessage(text);
    progress.callback = this;
    {
        // Clears the result of an earlier run, so that a run which delivers nothing cannot pass
        // off the old movie as its own.
        std::lock_guard<std::mutex> hold(m_encodedLock);
        m_encoded.reset();
    }
    // progress lives on the stack, so both ways out below remove it from the encoder before it is
    // destroyed.
    m_encoder->AddObserver(&progress);
    const INT_PTR answer = progress.DoModal();
    if (answer == IDCANCEL) {
        m_encoder->RemoveObserver(&progress);
        // The encoding is aborted before the settings are put back, so they are not switched under
        // a run still in progress.
        m_encoder->AbortEncoding();
        WriteSettings(undo);
        return false;
    }
    m_encoder->RemoveObserver(&progress);
    std::lock_guard<std::mutex> hold(m_encodedLock);
    // m_encoded is set when OnCompleted received an encode result; otherwise the previous opening
    // movie stays.
    if (m_encoded) {
        m_openingMovie = m_encoded;
    }
    return true;
}

void DlgOpeningMovieGreatMenu::Start(DlgProgress* dialog) {
    // The command is watched before encoding starts. If the start fails, the posted message asks
    // the progress dialog to close, as no result will follow.
    dialog->WatchCommand(static_cast<int>(TRANSITION_ENCODER_COMMAND_ID));
    if (!m_encoder->StartEncodeTransition(m_openingEffect, nullptr)) {
        dialog->PostMessage(WM_PROGRESS_CLOSE, 0, 0);
    }
}

void DlgOpeningMovieGreatMenu::OnProgress(LCommandResult*, DlgProgress*) {}

void DlgOpeningMovieGreatMenu::OnCompleted(LCommandResult* result, DlgProgress*) {
    // Results of other types are ignored. The lock is the one Render takes when it clears and
    // reads m_encoded.
    if (auto* encoded = dynamic_cast<LEncodeCommandResult*>(result)) {
        std::lock_guard<std::mutex> hold(m_encodedLock);
        m_encoded = encoded->GetAssetItem();
    }
}

void DlgOpeningMovieGreatMenu::OnOK() {
    // The settings are read afresh and just the opening is replaced, which keeps the background,
    // list and item that Render applied. When the first play unit is not a transition, nothing is
    // written.
    if (HasTransitionOpening()) {
        OpeningSettings settings = ReadSettings();
        settings.opening = m_openingMovie;
        WriteSettings(settings);
    }
    EndDialog(IDOK);
}

void DlgOpeningMovieGreatMenu::OnCancel() {
    // Whatever the settings held when the dialog opened, also nothing rendered yet, comes back; a
    // dialog that changed nothing writes nothing (writing would give every menu that background).
    if (m_applied) {
        WriteSettings(m_savedOpening);
    }
    EndDialog(IDCANCEL);
}

void DlgOpeningMovieGreatMenu::OnHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

void DlgOpeningMovieGreatMenu::OnDestroy() {
    TolvaneDialog2::OnDestroy();
    // The monitor's window is destroyed before its object. The pointer is null afterwards, which
    // ShowOpeningMovie and OnChooseAgain both test for.
    if (m_previewMonitor) {
        if (m_previewMonitor->m_hWnd) {
            m_previewMonitor->DestroyWindow();
        }
        m_previewMonitor.reset();
    }
}

} // namespace Velmora
