// The slide-show settings dialog.
#include "ReelcraftPages/DlgSlideShowSettings.h"

#include "ReelcraftPages/DlgSlideShowSettingsBgm.h"
#include "ReelcraftPages/DlgSlideShowSettingsTime.h"
#include "ReelcraftPages/DlgSlideShowSettingsTransition.h"
#include "ReelcraftPages/ReelettePlayer.h"

#include "DialogIds.h"

#include "UnsignedText.h"

#include "ReelcraftShell/ControlStateRegistry.h"
#include "ReelcraftShell/HtmlHelpLauncher.h"
#include "ReelcraftShell/ShellNames.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "DiscLayout/ILStructAudio.h"
#include "DiscLayout/ILStructAudioList.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "TransitionInterface/ITransition.h"
#include "TransitionInterface/ITransitionSceneChange.h"
#include "Utility/LSlideShowSetting.h"
#include "Utility/LVideoTime.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <exception>

namespace Velmora {
namespace {
// Edits the settings of a photo slide show on three pages, for transition, music and time, beside
// a looping preview. OnInitDialog fills the pages from the photo keeper and clones its music list,
// so changes stay in the dialog until OnOK writes them back and rebuilds the show. PlayPreview
// plays one transition between two neighbouring stills, and WM_PREVIEW_NEXT moves on to the next
// pair through OnPreviewNext. Without a photo keeper neither the pages nor the player are made,
// and the other methods check for that.
constexpr UINT IDS_TRANSITION_PAGE = 40010;
constexpr UINT IDS_MUSIC_PAGE = 40020;
constexpr UINT IDS_TIME_PAGE = 40030;
constexpr UINT IDS_FIT_WITHOUT_MUSIC = 51008;
// In the order of the page list, whose selection is the index.
constexpr UINT kHelpIds[] = {3001, 3002, 3003};

// Which sample still leads the next sample preview; it changes at every one.
bool g_firstSampleLeads = true;

// The member pointer chooses which sample path to load, so one function serves both stills. A
// missing catalogue, setting or path, or a failed registration, gives null.
std::shared_ptr<ILAssetItem> SampleStill(ILAssetItemManager* catalogue,
                                         bool (LSlideShowSetting::*load)(LString&) const) {
    LString path;
    if (catalogue == nullptr || !(LSlideShowSetting().*load)(path) || path.IsEmpty()) {
        return nullptr;
    }
    try {
        return catalogue->RegisterPicture(LFile(path, 0));
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(DlgSlideShowSettings, TolvaneDialog2)
ON_BN_CLICKED(IDCANCEL, &DlgSlideShowSettings::OnCancel)
ON_BN_CLICKED(DlgSlideShowSettings::IDC_OK, &DlgSlideShowSettings::OnOK)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgSlideShowSettings::OnHelp)
ON_LBN_SELCHANGE(DlgSlideShowSettings::IDC_PAGE_LIST, &DlgSlideShowSettings::OnPageSelChange)
ON_MESSAGE(DlgSlideShowSettings::WM_PREVIEW_NEXT, &DlgSlideShowSettings::OnPreviewNext)
ON_WM_DESTROY()
END_MESSAGE_MAP()

DlgSlideShowSettings::DlgSlideShowSettings(bool* firstBrowse, ILPhotoKeeper* photoKeeper,
                                           ILAssetItemManager* catalogue, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_photoKeeper(photoKeeper), m_catalogue(catalogue),
      m_firstBrowse(firstBrowse) {
    m_sample1 = SampleStill(catalogue, &LSlideShowSetting::LoadSampleStill01);
    m_sample2 = SampleStill(catalogue, &LSlideShowSetting::LoadSampleStill02);
}

DlgSlideShowSettings::~DlgSlideShowSettings() {
    // The dialog's own reference to the cached effect; the clones made for playing are released in
    // PlayPreview.
    if (m_effect != nullptr) {
        m_effect->Release();
        m_effect = nullptr;
    }
    ReleaseMusic();
    m_player.reset();
    m_transitionPage.reset();
    m_musicPage.reset();
    m_timePage.reset();
}

// Turns a page created as a dialog of its own into part of this one: it loses its caption, and the
// control styles let the Tab key move through its fields.
void DlgSlideShowSettings::PlacePage(CDialog& page, const CRect& frame, bool show) {
    page.ModifyStyle(WS_CAPTION, DS_CONTROL);
    page.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    page.MoveWindow(frame, FALSE);
    page.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BOOL DlgSlideShowSettings::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_ok.SubclassDlgItem(IDC_OK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_help.SubclassDlgItem(DialogIds::IDC_HELP_BUTTON, this);
    // The buttons are already attached, so the dialog can still be closed.
    if (m_photoKeeper == nullptr) {
        return TRUE;
    }

    // The preview: the largest 320:240 rectangle in the placeholder, at its top left corner.
    CRect place;
    if (CWnd* placeholder = GetDlgItem(IDC_PREVIEW_PLACE)) {
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
        placeholder->DestroyWindow();
    }
    // The width is limited by the height: a place of 400 by 240 gives min(400, 320) = 320 and a
    // height of 240, while 200 by 300 gives 200 by 150.
    int width = std::min(place.Width(), place.Height() * 320 / 240);
    int height = width * 240 / 320;
    // Integer division can end at zero, as a width of 1 gives 1 * 240 / 320 = 0, so both sides are
    // kept at 1 or more.
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_player = std::make_unique<ReelettePlayer>();
    m_player->Create(CRect(place.left, place.top, place.left + width, place.top + height), this, IDC_PREVIEW);

    CRect frame;
    if (CWnd* placeholder = GetDlgItem(IDC_PAGE_PLACE)) {
        placeholder->GetWindowRect(&frame);
        ScreenToClient(&frame);
        placeholder->DestroyWindow();
    }

    m_transitionPage = std::make_unique<DlgSlideShowSettingsTransition>(m_hWnd, WM_PREVIEW_NEXT, this);
    m_transitionPage->Create(DlgSlideShowSettingsTransition::IDD, this);
    PlacePage(*m_transitionPage, frame, true);
    // Names are added in the keeper's order, because the page's selected index is later used as
    // the keeper's transition index. They have to be there before SetSelectedIndex.
    for (int i = 0; i < m_photoKeeper->GetSceneChangeCount(); ++i) {
        m_transitionPage->AddEffectName(CString(m_photoKeeper->GetSceneChangeName(i).GetString()));
    }
    m_transitionPage->SetRandom(m_photoKeeper->IsRandomTransition());
    m_transitionPage->SetSelectedIndex(m_photoKeeper->GetSelectedTransition());
    m_transitionPage->SetDateTimeSubtitle(m_photoKeeper->IsDateInSubtitle());
    m_transitionPage->SetNameSubtitle(m_photoKeeper->IsNameInSubtitle());

    if (ILStructAudioList* music = m_photoKeeper->GetBgmList()) {
        // A working copy: Cancel can drop it without touching the keeper's list. It stays null
        // when the keeper has none.
        m_music = music->Clone();
    }

    // The page gets the same m_music that UpdateFitTime and OnOK read later.
    m_musicPage = std::make_unique<DlgSlideShowSettingsBgm>(m_firstBrowse, m_photoKeeper, m_music, this);
    m_musicPage->Create(DlgSlideShowSettingsBgm::IDD, this);
    PlacePage(*m_musicPage, frame, false);
    m_musicPage->RefreshList(0);

    // The keeper counts in milliseconds and the page in whole seconds; the division drops the
    // rest, so 3500 becomes 3.
    m_timePage = std::make_unique<DlgSlideShowSettingsTime>(
        static_cast<unsigned>(m_photoKeeper->GetMinStillTime() / 1000),
        static_cast<unsigned>(m_photoKeeper->GetMaxStillTime() / 1000), this);
    m_timePage->Create(DlgSlideShowSettingsTime::IDD, this);
    PlacePage(*m_timePage, frame, false);
    m_timePage->SetFitToMusic(m_photoKeeper->IsFitToBgm());
    CString seconds;
    seconds.Format(u"%d", static_cast<int>(m_photoKeeper->GetStillTime() / 1000));
    m_timePage->SetSeconds(seconds);

    m_pages.SubclassDlgItem(IDC_PAGE_LIST, this);
    // Index -1 appends without sorting, so the rows keep this order. OnPageSelChange and kHelpIds
    // rely on it.
    for (UINT id : {IDS_TRANSITION_PAGE, IDS_MUSIC_PAGE, IDS_TIME_PAGE}) {
        CString title;
        title.LoadString(id);
        m_pages.SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(title.GetString()));
    }
    m_pages.CreateBorder();
    m_pages.SetCurSel(0);
    // Comes after the selection of row 0, which stays in force if nothing is restored.
    ControlStateRegistry(static_cast<int>(IDD)).RestoreListSelection(&m_pages);

    // Called by hand, since selecting a row from code sends no change notification.
    OnPageSelChange();
    PlayPreview(0);
    return TRUE;
}

void DlgSlideShowSettings::OnPageSelChange() {
    // A selection change is ignored until all three pages exist.
    if (!m_transitionPage || !m_musicPage || !m_timePage) {
        return;
    }
    switch (m_pages.GetCurSel()) {
    case 0:
        // Leaving the music page stops its playback; case 2 does the same.
        m_musicPage->StopPlayback();
        m_transitionPage->ShowWindow(SW_SHOW);
        m_musicPage->ShowWindow(SW_HIDE);
        m_timePage->ShowWindow(SW_HIDE);
        break;
    case 1:
        m_musicPage->ShowWindow(SW_SHOW);
        m_transitionPage->ShowWindow(SW_HIDE);
        m_timePage->ShowWindow(SW_HIDE);
        break;
    case 2:
        m_musicPage->StopPlayback();
        // Worked out each time the page is shown, because the music or the transition may have
        // changed on the other pages.
        UpdateFitTime();
        m_timePage->ShowWindow(SW_SHOW);
        m_transitionPage->ShowWindow(SW_HIDE);
        m_musicPage->ShowWindow(SW_HIDE);
        break;
    default:
        break;
    }
}

// Shows how long each still would last if the show were fitted to the music. It uses the pages'
// current choices, not what the keeper has stored.
void DlgSlideShowSettings::UpdateFitTime() {
    m_timePage->SetNoMusic(false);
    const int64_t stills = m_photoKeeper->GetStillCount();
    const int64_t minimum = m_photoKeeper->GetMinStillTime();
    int64_t perStill = 0;
    // Without stills or music there is nothing to fit: the page is told so and shows 0. This also
    // keeps the division below from dividing by zero.
    if (stills == 0 || m_music == nullptr || m_music->GetAudioCount() == 0) {
        m_timePage->SetNoMusic(true);
    } else {
        // A random choice could pick any effect, so the longest duration is used.
        const int64_t effect =
            m_transitionPage->IsRandom()
                ? m_photoKeeper->GetMaxSceneChangeDuration()
                : m_photoKeeper->GetSceneChangeDuration(m_transitionPage->GetSelectedIndex());
        const int64_t music = m_music->GetTotalAudioTime();
        // There is one transition fewer than stills. With 10 stills, transitions of 2000 ms and
        // 68000 ms of music, (68000 - 18000) / 10 gives 5000 ms, shown as 5. Music shorter than
        // the transitions alone gives the minimum, and a smaller quotient is raised to it.
        perStill = music >= (stills - 1) * effect ? (music - (stills - 1) * effect) / stills : minimum;
        perStill = std::max(perStill, minimum);
    }
    CString text;
    text.Format(u"%d", static_cast<int>(perStill / 1000));
    m_timePage->SetFitSecondsText(text);
}

void DlgSlideShowSettings::StopPreview() {
    if (m_player && m_player->m_hWnd) {
        m_player->ResetCommand();
    }
}

void DlgSlideShowSettings::PlayPreview(unsigned still) {
    if (!m_player || !m_player->m_hWnd || !m_transitionPage) {
        return;
    }
    m_player->ResetCommand();
    const unsigned count = m_photoKeeper->GetStillCount();
    // A transition needs two pictures, so an empty or single-picture album uses the samples.
    const bool samples = count < 2;
    // The count is tested first because it is unsigned and count - 1 would wrap round at zero.
    if (count > 0 && still >= count) {
        still = count - 1;
    }
    // The last still leads back to the first: with 5 stills, 4 is followed by 0.
    const unsigned next = still + 1 >= count ? 0 : still + 1;

    const int effects = m_photoKeeper->GetSceneChangeCount();
    int effect = 0;
    if (m_transitionPage->IsRandom()) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        // The remainder lies between 0 and effects - 1; the test avoids dividing by zero when
        // there are no effects.
        effect = effects > 0 ? std::rand() % effects : 0;
    } else {
        effect = m_transitionPage->GetSelectedIndex();
    }
    if (effect < 0 || effect >= effects) {
        effect = 0;
    }

    std::shared_ptr<ILAssetItem> from;
    std::shared_ptr<ILAssetItem> to;
    int fromTurns = 0;
    int toTurns = 0;
    if (samples) {
        // The order swaps each time, so the still that ends one preview starts the next and the
        // loop has no jump.
        from = g_firstSampleLeads ? m_sample1 : m_sample2;
        to = g_firstSampleLeads ? m_sample2 : m_sample1;
        g_firstSampleLeads = !g_firstSampleLeads;
    } else if (ILStructStillList* album = m_photoKeeper->GetSelectedStillList()) {
        ILStructStill* outgoing = album->GetStructStill(still);
        ILStructStill* incoming = album->GetStructStill(next);
        from = outgoing->GetPicture();
        fromTurns = outgoing->GetQuarterTurns();
        to = incoming->GetPicture();
        toTurns = incoming->GetQuarterTurns();
    }

    // The effect is made again only when its index changes; otherwise the cached one just receives
    // new clips.
    if (m_effect == nullptr || m_effectIndex != effect) {
        if (m_effect != nullptr) {
            m_effect->Release();
        }
        m_effect = m_photoKeeper->CreateSceneChange(effect);
        m_effectIndex = effect;
    }
    if (m_effect == nullptr) {
        return;
    }
    if (auto* sceneChange = dynamic_cast<ITransitionSceneChange*>(m_effect)) {
        sceneChange->SetClips(from, fromTurns, to, toTurns);
    }
    // The player gets a clone, so the preview length is set on that alone and the cached effect
    // keeps its own.
    ITransition* clone = m_effect->Clone();
    if (clone == nullptr) {
        return;
    }
    if (auto* sceneChange = dynamic_cast<ITransitionSceneChange*>(clone)) {
        sceneChange->SetLength(LVideoTime(kPreviewLengthMs));
    }
    // The window and message passed here lead to OnPreviewNext, which keeps the preview moving
    // through the album.
    m_player->SetSource(clone, false, m_hWnd, WM_PREVIEW_NEXT);
    m_player->PostCommand(1);
    // Gives up this method's reference, after the player has been handed the clone.
    clone->Release();
}

LRESULT DlgSlideShowSettings::OnPreviewNext(WPARAM, LPARAM) {
    if (m_photoKeeper == nullptr) {
        return 0;
    }
    ++m_position;
    // Wraps to the first still. With an empty album any position is past the end, so it stays at 0
    // and the samples play.
    if (m_position >= m_photoKeeper->GetStillCount()) {
        m_position = 0;
    }
    PlayPreview(m_position);
    return 0;
}

// Empties the working list and then releases it. The pointer is cleared, so the destructor can
// call this again after OnOK or OnCancel.
void DlgSlideShowSettings::ReleaseMusic() {
    if (m_music != nullptr) {
        m_music->DeleteAllStructAudio();
        m_music->Release();
        m_music = nullptr;
    }
}

void DlgSlideShowSettings::OnOK() {
    StopPreview();
    if (m_photoKeeper != nullptr && m_transitionPage && m_timePage) {
        const int effect = m_transitionPage->GetSelectedIndex();
        m_photoKeeper->SetRandomTransition(m_transitionPage->IsRandom());
        m_photoKeeper->SelectTransition(effect);
        // Index 0 stands for no transition; any other index switches transitions on.
        m_photoKeeper->SetUseTransition(effect != 0);
        m_photoKeeper->SetNameInSubtitle(false);
        m_photoKeeper->SetDateInSubtitle(m_transitionPage->IsDateTimeSubtitle());
        if (ILStructAudioList* music = m_photoKeeper->GetBgmList()) {
            // The keeper's list is emptied and refilled with clones, because ReleaseMusic deletes
            // the working entries afterwards. If the working list is null, the keeper's list ends
            // up empty.
            music->DeleteAllStructAudio();
            for (unsigned i = 0; m_music != nullptr && i < m_music->GetAudioCount(); ++i) {
                music->AddStructAudio(m_music->GetStructAudio(i)->Clone());
            }
        }
        const bool fit = m_timePage->IsFitToMusic();
        m_photoKeeper->SetFitToBgm(fit);
        // The page's text is in seconds and the keeper wants milliseconds: 5 becomes 5000. The
        // widening comes before the multiplication, so the product is formed in 64 bits.
        m_photoKeeper->SetStillTime(static_cast<int64_t>(ReadUnsignedText(m_timePage->GetSecondsText())) *
                                    1000);
        // Fitting needs music. Without it the user is told the default time, which then replaces
        // the time and the fit flag just stored.
        if (fit && (m_music == nullptr || m_music->GetAudioCount() == 0)) {
            const int64_t time = m_photoKeeper->GetDefaultStillTime();
            CString format;
            format.LoadString(IDS_FIT_WITHOUT_MUSIC);
            CString text;
            text.Format(format.GetString(), static_cast<int>(time / 1000));
            CString caption;
            caption.LoadString(Reelcraft::IDS_APP_TITLE);
            MessageBoxW(m_hWnd, text, caption, MB_OK);
            m_photoKeeper->SetFitToBgm(false);
            m_photoKeeper->SetStillTime(time);
        }
        // Has to come last, since the show is rebuilt from the settings stored above.
        m_photoKeeper->RebuildSlideShow(m_photoKeeper->GetSelectedStillListIndex());
    }
    StopPreview();
    ReleaseMusic();
    EndDialog(IDOK);
}

void DlgSlideShowSettings::OnCancel() {
    StopPreview();
    ReleaseMusic();
    EndDialog(IDCANCEL);
}

void DlgSlideShowSettings::OnDestroy() {
    // The selection is saved while the list still has its window; that is lost when the dialog
    // goes.
    if (m_pages.m_hWnd) {
        ControlStateRegistry(static_cast<int>(IDD)).SaveListSelection(&m_pages);
    }
    if (m_musicPage) {
        m_musicPage->StopPlayback();
    }
    if (m_catalogue != nullptr) {
        m_catalogue->RemoveUnusedItems();
    }
    TolvaneDialog2::OnDestroy();
}

void DlgSlideShowSettings::OnHelp() {
    // Without a list or a selected row the index is -1, and no help is shown.
    const int page = m_pages.m_hWnd ? m_pages.GetCurSel() : -1;
    if (page >= 0 && page < 3) {
        ContextHelpViewer().ShowContextHelp(kHelpIds[page]);
    }
}

BOOL DlgSlideShowSettings::PreTranslateMessage(MSG* message) {
    // The Delete key acts as the music page's delete button, but only while that page is visible
    // and enabled. On the other pages the key goes on to the normal handling, so it still deletes
    // text in a field.
    if (message->message == WM_KEYDOWN && message->wParam == VK_DELETE && m_musicPage &&
        m_musicPage->m_hWnd && m_musicPage->IsWindowEnabled() && m_musicPage->IsWindowVisible()) {
        if (CWnd* button = m_musicPage->GetDlgItem(DlgSlideShowSettingsBgm::IDC_DELETE)) {
            // A command with only the id in wParam has a zero notification code, which is the same
            // as a button click.
            m_musicPage->PostMessage(WM_COMMAND, DlgSlideShowSettingsBgm::IDC_DELETE,
                                     static_cast<LPARAM>(button->m_hWnd.Value()));
        }
        return TRUE;
    }
    return TolvaneDialog2::PreTranslateMessage(message);
}

} // namespace Velmora
