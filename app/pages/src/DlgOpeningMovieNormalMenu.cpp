// The opening dialog of a disc whose menus the program draws.
#include "ReelcraftPages/DlgOpeningMovieNormalMenu.h"

#include "ReelcraftPages/DlgShakeSettings.h"

#include "DialogIds.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructShakeTransitionUnit.h"
#include "EffectKeeper/ILTransitionData.h"
#include "PageKeeper/ILPageKeeper.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "TransitionInterface/ITransitionShake.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LGuid.h"

namespace Velmora {

// Turns the choice among three radio buttons into the first-play movie of the disc. OnInitDialog
// reads the present opening unit from the DVD root and checks the matching button. The click
// handlers only switch the settings button and open the shake settings dialog; the page keeper is
// not changed until OnOK, which restores the theme's movie, builds a shake movie or removes the
// opening. The shake settings dialog is created on first use and kept in m_shakeDialog, because
// OnOK reads the effect, clips and sound from it after it has closed.
BEGIN_MESSAGE_MAP(DlgOpeningMovieNormalMenu, TolvaneDialog2)
ON_BN_CLICKED(DlgOpeningMovieNormalMenu::IDC_THEME_OPENING, &DlgOpeningMovieNormalMenu::OnThemeOrNone)
ON_BN_CLICKED(DlgOpeningMovieNormalMenu::IDC_NO_OPENING, &DlgOpeningMovieNormalMenu::OnThemeOrNone)
ON_BN_CLICKED(DlgOpeningMovieNormalMenu::IDC_SHAKE_OPENING, &DlgOpeningMovieNormalMenu::OnShakeChosen)
ON_BN_CLICKED(DlgOpeningMovieNormalMenu::IDC_SHAKE_SETTINGS, &DlgOpeningMovieNormalMenu::OnShakeSettings)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgOpeningMovieNormalMenu::OnHelp)
END_MESSAGE_MAP()

DlgOpeningMovieNormalMenu::DlgOpeningMovieNormalMenu(ILDiscFlowKeeper& facade, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_facade(facade) {}

DlgOpeningMovieNormalMenu::~DlgOpeningMovieNormalMenu() = default;

bool DlgOpeningMovieNormalMenu::Checked(int id) {
    return IsDlgButtonChecked(id) == BST_CHECKED;
}

BOOL DlgOpeningMovieNormalMenu::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    const int buttons[4] = {IDOK, IDCANCEL, DialogIds::IDC_HELP_BUTTON, IDC_SHAKE_SETTINGS};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i].SubclassDlgItem(static_cast<UINT>(buttons[i]), this);
    }
    ILPageKeeper& pages = m_facade.GetPageKeeper();
    // Without an attack movie there is nothing for the theme choice to restore, so its button is
    // disabled.
    if (CWnd* theme = GetDlgItem(IDC_THEME_OPENING)) {
        theme->EnableWindow(pages.HasAttackMovie() ? TRUE : FALSE);
    }
    ILStructDvd* root = pages.GetDvdRoot();
    ILStructMediaUnit* opening = root != nullptr ? root->GetFirstPlayUnit() : nullptr;
    int checked = IDC_NO_OPENING;
    // The shake test must come first: a shake unit is also a non-null opening and would otherwise
    // count as the theme's. A null opening fails both tests and leaves "no opening" checked.
    if (dynamic_cast<ILStructShakeTransitionUnit*>(opening) != nullptr) {
        checked = IDC_SHAKE_OPENING;
    } else if (opening != nullptr) {
        checked = IDC_THEME_OPENING;
    }
    // CheckRadioButton clears every button whose id lies between the two bounds, so the shake
    // button's id has to stay between them.
    CheckRadioButton(IDC_THEME_OPENING, IDC_NO_OPENING, checked);
    GetDlgItem(IDC_SHAKE_SETTINGS)->EnableWindow(checked == IDC_SHAKE_OPENING ? TRUE : FALSE);
    return TRUE;
}

void DlgOpeningMovieNormalMenu::OnThemeOrNone() {
    GetDlgItem(IDC_SHAKE_SETTINGS)->EnableWindow(FALSE);
}

void DlgOpeningMovieNormalMenu::OnShakeChosen() {
    GetDlgItem(IDC_SHAKE_SETTINGS)->EnableWindow(TRUE);
    // The first choice of a shake shows its settings at once.
    if (!m_shakeDialog) {
        OnShakeSettings();
    }
}

void DlgOpeningMovieNormalMenu::OnShakeSettings() {
    // One dialog object serves every later click, so what it holds carries over from one showing
    // to the next.
    if (!m_shakeDialog) {
        m_shakeDialog = std::make_unique<DlgShakeSettings>(&m_facade, this);
    }
    m_shakeDialog->DoModal();
}

void DlgOpeningMovieNormalMenu::OnOK() {
    ILPageKeeper& pages = m_facade.GetPageKeeper();
    if (Checked(IDC_THEME_OPENING)) {
        m_facade.GetStyleKeeper().ResetAttackMovie();
        pages.RestoreAttackFirstPlayMovie();
    } else if (Checked(IDC_SHAKE_OPENING)) {
        if (!LFirstPlaySetting::IsFirstPlayTopMenu()) {
            // A shake plays before the top menu: the disc must start with it.
            if (AfxMessageBox(IDS_SHAKE_NEEDS_TOP_MENU, MB_ICONWARNING | MB_YESNO) != IDYES) {
                // Any answer but yes leaves this dialog open, with neither the first-play setting
                // nor the opening changed.
                return;
            }
            LFirstPlaySetting::SetFirstPlayToTopMenu();
        }
        // Both stay null when the settings were not opened during this dialog; the pages are then
        // left as they are, and a shake opening that was already there remains.
        ITransitionShake* shake = m_shakeDialog ? m_shakeDialog->GetShakeEffect() : nullptr;
        ILTransitionData* effect = m_shakeDialog ? m_shakeDialog->GetSelectedEffect() : nullptr;
        if (shake != nullptr && effect != nullptr && effect->GetGuid() != nullptr) {
            std::shared_ptr<ILAssetItem> music;
            const LString sound = shake->GetSoundFile();
            // With no sound file, music stays null and the movie is made without a registered
            // audio item.
            if (!sound.IsEmpty()) {
                music = m_facade.GetAssetItemManager().RegisterAudio(LFile(sound, 0));
            }
            pages.MakeShakeFirstPlayMovie(LGuid(*effect->GetGuid()), LGuid(TransitionKind::Shake),
                                          m_shakeDialog->GetClipList(), music);
        }
    } else if (Checked(IDC_NO_OPENING)) {
        pages.RemoveFirstPlayMovie();
    }
    EndDialog(IDOK);
}

void DlgOpeningMovieNormalMenu::OnHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

} // namespace Velmora
