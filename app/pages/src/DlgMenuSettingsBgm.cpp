// The menu music dialog.
#include "ReelcraftPages/DlgMenuSettingsBgm.h"

#include "ReelcraftPages/MenuMusicPicker.h"
#include "ReelcraftPages/QavePropRegistryUtils.h"

#include "DialogIds.h"
#include "DialogTips.h"
#include "PlainBox.h"

#include "ReelcraftShell/ControlStateRegistry.h"
#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "PageKeeper/ILPageKeeper.h"
#include "Shell/Shell.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "TBaseU/TClipPreviewerAX.h"
#include "Utility/LDvdThemeSetting.h"
#include "Utility/LUnique.h"
#include "os/DriveMap.h"
#include "os/File.h"

#include <exception>

namespace Velmora {
namespace {
// RefreshControls swaps between the first two of these images on the play button, showing
// IDB_PLAYING while m_playing is set and IDB_PLAY otherwise.
constexpr UINT IDB_PLAY = 228;
constexpr UINT IDB_PLAYING = 229;
constexpr UINT IDB_STOP = 230;
constexpr UINT IDS_PLAY_TIP = 50520;
constexpr UINT IDS_STOP_TIP = 50521;
constexpr UINT IDS_COPY_FROM_MEDIUM = 1103;
constexpr UINT IDS_ASK_MUSIC_RESET = 1104;
constexpr UINT IDS_PICKER_TITLE = 1313;
constexpr UINT IDS_MUSIC_FILTER = 1316;
constexpr UINT IDS_NOT_MUSIC = 45018;
constexpr UINT IDS_COPY_FAILED = 45075;
constexpr const char16_t* kPickerRect = u"MenuBgm";

// An empty path is answered with false before the system is asked, so callers can pass a path that
// was never set.
bool FileExists(const CString& path) {
    return !path.IsEmpty() && Os::PathNameTaken(path.Str());
}

// Cuts after the last slash of either kind, so "C:\Music\a.mp3" gives "a.mp3". A bare name comes
// back whole, and a path that ends in a slash gives an empty string.
CString FileNameOf(const CString& path) {
    const std::u16string text = path.Str();
    const size_t separator = text.find_last_of(u"\\/");
    return CString(separator == std::u16string::npos ? text : text.substr(separator + 1));
}
} // namespace

BEGIN_MESSAGE_MAP(DlgMenuSettingsBgm, TolvaneDialog2)
ON_BN_CLICKED(DlgMenuSettingsBgm::IDC_USE_MUSIC, &DlgMenuSettingsBgm::OnUseMusic)
ON_BN_CLICKED(DlgMenuSettingsBgm::IDC_PLAY, &DlgMenuSettingsBgm::OnPlay)
ON_BN_CLICKED(DlgMenuSettingsBgm::IDC_STOP, &DlgMenuSettingsBgm::OnStop)
ON_BN_CLICKED(DlgMenuSettingsBgm::IDC_CHOOSE, &DlgMenuSettingsBgm::OnChoose)
ON_BN_CLICKED(DlgMenuSettingsBgm::IDC_EVERY_MENU, &DlgMenuSettingsBgm::OnEveryMenu)
ON_BN_CLICKED(DlgMenuSettingsBgm::IDC_RESET, &DlgMenuSettingsBgm::OnReset)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgMenuSettingsBgm::OnHelp)
ON_MESSAGE(TClipPreviewerAX::kNotifyMessage, &DlgMenuSettingsBgm::OnPlayerNotify)
END_MESSAGE_MAP()

DlgMenuSettingsBgm::DlgMenuSettingsBgm(bool* firstMusicPick, ILStyleKeeper* styleKeeper,
                                       ILPageKeeper* pageKeeper, CString* musicPath, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_firstMusicPick(firstMusicPick), m_styleKeeper(styleKeeper),
      m_pageKeeper(pageKeeper), m_musicPath(musicPath) {}

// Covers closings that go through neither OnOK nor OnReset, which release the player themselves. A
// second release does no harm, because ReleasePlayer clears the pointer.
DlgMenuSettingsBgm::~DlgMenuSettingsBgm() {
    ReleasePlayer();
}

// Picks the file to play for a given music path. An .ac3 file is swapped for an mp3 of the same
// name with "_p" added, if there is one: "C:\a\song.ac3" becomes "C:\a\song_p.mp3". Other paths
// come back unchanged.
CString DlgMenuSettingsBgm::ListeningFile(const CString& path) {
    const std::u16string text = path.Str();
    const size_t dot = text.find_last_of(u'.');
    const size_t separator = text.find_last_of(u"\\/");
    // A dot before the last slash belongs to a folder name, as in "C:\my.music\song", so that path
    // counts as having no extension.
    if (dot == std::u16string::npos || (separator != std::u16string::npos && dot < separator)) {
        return path;
    }
    if (CString(text.substr(dot)).CompareNoCase(u".ac3") != 0) {
        return path;
    }
    const CString twin(text.substr(0, dot) + u"_p.mp3");
    // Without the twin the .ac3 path itself is returned, and the player gets to try it.
    return FileExists(twin) ? twin : path;
}

// The controls must be subclassed and the painters loaded before ReadCurrentMusic, because that
// ends in RefreshControls, which enables, repaints and relabels them.
BOOL DlgMenuSettingsBgm::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_ok.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_help.SubclassDlgItem(DialogIds::IDC_HELP_BUTTON, this);
    m_fileName.SubclassDlgItem(IDC_FILE_NAME, this);
    m_play.SubclassDlgItem(IDC_PLAY, this);
    m_stop.SubclassDlgItem(IDC_STOP, this);
    m_playPainter.LoadPngImage(IDB_PLAY, 0);
    m_stopPainter.LoadPngImage(IDB_STOP, 0);
    m_play.SetPainter(&m_playPainter);
    m_stop.SetPainter(&m_stopPainter);
    m_fileName.Tolvane();
    // Ticked is the starting state. RestoreCheck comes after it so that a choice saved by an
    // earlier OnOK can replace it.
    CheckDlgButton(IDC_EVERY_MENU, BST_CHECKED);
    ReadCurrentMusic();
    ControlStateRegistry(static_cast<int>(IDD)).RestoreCheck(GetDlgItem(IDC_EVERY_MENU));
    m_tipsActive = CreateButtonTips(m_tips, *this, {{&m_play, IDS_PLAY_TIP}, {&m_stop, IDS_STOP_TIP}});
    return TRUE;
}

BOOL DlgMenuSettingsBgm::PreTranslateMessage(MSG* message) {
    // The tip control sees mouse messages only through this relay. It comes before the base class,
    // which may consume the message as dialog input.
    if (m_tipsActive && m_tips.m_hWnd) {
        m_tips.RelayEvent(message);
    }
    return TolvaneDialog2::PreTranslateMessage(message);
}

// Brings the check box and *m_musicPath in line with the selected menu. A missing page keeper, or
// one that throws, counts as muted. In the muted case *m_musicPath keeps what it held, so ticking
// the box again offers that file.
void DlgMenuSettingsBgm::ReadCurrentMusic() {
    bool muted = true;
    try {
        muted = m_pageKeeper == nullptr || m_pageKeeper->IsSelectedMenuBgmMute();
    } catch (const std::exception&) {
        muted = true;
    }
    if (muted) {
        CheckDlgButton(IDC_USE_MUSIC, BST_UNCHECKED);
    } else {
        CheckDlgButton(IDC_USE_MUSIC, BST_CHECKED);
        CString current;
        try {
            current = m_pageKeeper->GetSelectedMenuBgm().GetPathName().GetString();
        } catch (const std::exception&) {
            current.Empty();
        }
        // The menu may name a file that is gone. The path is then emptied and the box unticked,
        // since a ticked box with an empty path would open the dialog with OK disabled.
        if (FileExists(current)) {
            *m_musicPath = current;
        } else {
            m_musicPath->Empty();
            CheckDlgButton(IDC_USE_MUSIC, BST_UNCHECKED);
        }
    }
    RefreshControls();
}

// Derives the state of the controls from three things: the music check box, *m_musicPath and
// m_playing. Handlers that change one of these call it afterwards. It also has a side effect, as
// it stops playback when the box is unticked.
void DlgMenuSettingsBgm::RefreshControls() {
    // OK is enabled first and disabled further down for one case, music on without a file. Without
    // this line, unticking the box could not bring OK back.
    m_ok.EnableWindow(TRUE);
    m_fileName.SetWindowText(FileNameOf(*m_musicPath));
    const bool on = IsDlgButtonChecked(IDC_USE_MUSIC) == BST_CHECKED;
    // These controls follow the check box as a group. The steps after the loop narrow play and
    // stop, so they have to come later.
    for (int id : {static_cast<int>(IDC_FILE_NAME), static_cast<int>(IDC_PLAY), static_cast<int>(IDC_STOP),
                   static_cast<int>(IDC_CHOOSE), static_cast<int>(IDC_RESET)}) {
        if (CWnd* control = GetDlgItem(id)) {
            control->EnableWindow(on);
        }
    }
    if (on) {
        m_playPainter.LoadPngImage(m_playing ? IDB_PLAYING : IDB_PLAY, 0);
        m_play.Invalidate(FALSE);
        m_stop.EnableWindow(m_playing);
        // With music on but no file chosen there is nothing to play and nothing to hand to the
        // page keeper, so both play and OK are disabled.
        if (m_musicPath->IsEmpty()) {
            m_play.EnableWindow(FALSE);
            m_ok.EnableWindow(FALSE);
        }
    } else {
        m_playPainter.LoadPngImage(IDB_PLAY, 0);
        m_play.Invalidate(FALSE);
        // The play image has already been put back, so releasing the player here needs no second
        // refresh.
        if (m_playing) {
            ReleasePlayer();
        }
    }
}

// Can be called at any time, also without a player. Clearing both the pointer and m_playing keeps
// the two in step, which OnPlayerNotify and RefreshControls depend on.
void DlgMenuSettingsBgm::ReleasePlayer() {
    if (m_player != nullptr) {
        m_player->Release();
        m_player = nullptr;
    }
    m_playing = false;
}

// Leaves m_playing true only if the file was opened and playback started. On a failure the
// half-made player is released, so m_player and m_playing again say that nothing plays. The caller
// refreshes the controls.
void DlgMenuSettingsBgm::StartPlayback() {
    ReleasePlayer();
    const CString file = ListeningFile(*m_musicPath);
    m_player = TClipPreviewerAX::CreateInstance();
    if (m_player->Open(file.GetString(), m_hWnd, RECT{}, 1) < 0 || !m_player->Play(-1.0)) {
        ReleasePlayer();
        return;
    }
    m_playing = true;
}

void DlgMenuSettingsBgm::OnUseMusic() {
    RefreshControls();
}

void DlgMenuSettingsBgm::OnPlay() {
    if (!m_playing) {
        StartPlayback();
    }
    // Runs after a failed start too, so the button shows the state that was really reached.
    RefreshControls();
}

void DlgMenuSettingsBgm::OnStop() {
    if (m_playing) {
        ReleasePlayer();
        RefreshControls();
    }
}

// Lets the player interpret its own message and ends playback on the results 1 and 2. A message
// that was still queued when the player was released finds a null pointer and is ignored.
LRESULT DlgMenuSettingsBgm::OnPlayerNotify(WPARAM wParam, LPARAM lParam) {
    if (m_player != nullptr) {
        const int ended = m_player->HandleNotify(wParam, lParam);
        if (ended == 1 || ended == 2) {
            ReleasePlayer();
            RefreshControls();
        }
    }
    return 0;
}

// Tests a file by registering it as audio and looking for source information. The item is taken
// out of the catalogue again whatever the test says, so trying a file leaves no entry behind. A
// failed registration or an exception means it is not music.
bool DlgMenuSettingsBgm::IsMusic(const CString& candidate) {
    // Only a file that is there (a file object of a missing path would make an empty one).
    if (!FileExists(candidate)) {
        return false;
    }
    try {
        ILAssetItemManager* catalogue = GetAssetItemManager();
        std::shared_ptr<ILAssetItem> item =
            catalogue->RegisterAudio(LFile(LString(candidate.GetString()), 0));
        if (!item) {
            return false;
        }
        const bool readable = item->GetSourceInfo() != nullptr;
        catalogue->RemoveItem(item->GetID());
        return readable;
    } catch (const std::exception&) {
        return false;
    }
}

void DlgMenuSettingsBgm::OnChoose() {
    // Playback stops before the picker opens, and the refresh puts the play and stop buttons back
    // to match.
    if (m_playing) {
        ReleasePlayer();
        RefreshControls();
    }
    LString defaultFolder;
    LDvdThemeSetting().LoadThemeDefaultMenuBgmFolderPath(defaultFolder);
    const QavePropRegistryUtils preferences;
    MenuMusicRequest request;
    request.title.LoadString(IDS_PICKER_TITLE);
    request.filterName.LoadString(IDS_MUSIC_FILTER);
    request.extensions = {u"mp3", u"wav"};
    request.mimeTypes = {
        {u"audio/mpeg", u"mp3"}, {u"audio/x-wav", u"wav"}, {u"audio/L16", u"wav"}, {u"audio/L24", u"wav"}};
    request.showMediaInformation = preferences.ShouldShowPimDialog();
    CString last;
    // The start folder is chosen in order: the theme's default folder as long as the caller's
    // first-pick flag is set, then the last path saved, and the default folder again if none was
    // saved. The flag is cleared further down once a pick succeeds.
    if (m_firstMusicPick != nullptr && *m_firstMusicPick) {
        request.startUrl = MusicFileUrl(defaultFolder.GetString());
    } else if (preferences.LoadLastPath(QavePropRegistryUtils::MenuMusic, last)) {
        request.startUrl = last;
    } else {
        request.startUrl = MusicFileUrl(defaultFolder.GetString());
    }
    const ControlStateRegistry states(static_cast<int>(IDD));
    RECT kept{};
    if (states.LoadRect(kPickerRect, kept)) {
        request.windowRect = kept;
    }
    const MenuMusicPick pick = PickMenuMusic(request, this);
    if (pick.result == 1) {
        if (m_firstMusicPick != nullptr) {
            *m_firstMusicPick = false;
        }
        preferences.SaveLastPath(QavePropRegistryUtils::MenuMusic, pick.lastTreePath);
        // A picker that reports no window rectangle must not overwrite the one kept from before.
        if (!pick.lastWindowRect.IsRectEmpty()) {
            states.SaveRect(kPickerRect, pick.lastWindowRect);
        }
        // Only the items that need it are fetched, all of them at once.
        std::vector<PickedMusic> remote;
        for (const PickedMusic& item : pick.items) {
            if (!item.path.IsEmpty() && item.needsDownload) {
                remote.push_back(item);
            }
        }
        // The results are matched to the items by position, so the request list keeps the order of
        // pick.items.
        const std::vector<CString> fetched =
            remote.empty() ? std::vector<CString>{} : DownloadMenuMusic(remote, this);
        // Counts through the fetched files. With a local item A and downloads B and C, the request
        // held B and C, so A leaves the counter alone, B takes fetched[0] and C takes fetched[1].
        size_t next = 0;
        for (const PickedMusic& item : pick.items) {
            // Items without a path were left out of the request as well. Skipping them here keeps
            // the counter in step.
            if (item.path.IsEmpty()) {
                continue;
            }
            CString candidate = item.path;
            if (item.needsDownload) {
                // If fewer files came back than were asked for, the rest get an empty candidate
                // and end in the warning below.
                candidate = next < fetched.size() ? fetched[next] : CString();
                ++next;
            }
            // Every item is tried in turn, so with several good ones the last one stays in
            // *m_musicPath. An item that fails leaves the path as it was.
            if (!candidate.IsEmpty() && IsMusic(candidate)) {
                *m_musicPath = candidate;
                RefreshControls();
            } else {
                AfxMessageBox(IDS_NOT_MUSIC, MB_ICONWARNING);
            }
        }
    }
    // Stands outside the result check, so the wish not to see the media information again is kept
    // even when the picker was cancelled. It only switches the setting off.
    if (!pick.showMediaInformationNext) {
        preferences.SetShowPimDialog(false);
    }
}

// Returns true if OnOK may go on, either because no copy was needed or because *m_musicPath now
// names the copy. False keeps the dialog open, after the user said no or the copy failed.
bool DlgMenuSettingsBgm::CopyFromRemovableMedium() {
    const CString path = *m_musicPath;
    // Drive, colon, slash and a one-letter name make four characters, as in "C:\a". Anything
    // shorter, including the empty path of a dialog without music, has no file to copy.
    if (path.GetLength() < 4) {
        return true;
    }
    // A path with a drive letter supplies it directly. Other forms are looked up in the drive map,
    // which gives 0 if none fits.
    char16_t letter = path.GetLength() >= 2 && path[1] == u':' ? path[0] : Os::GetDriveLetterOf(path.Str());
    if (letter == 0) {
        // On no drive of the map: nothing to take off a medium.
        return true;
    }
    const char16_t root[] = {letter, u':', u'\\', 0};
    // Everything but a fixed disk leads to the question, so a network drive is treated like a disc
    // or a memory stick.
    if (GetDriveTypeW(root) == DRIVE_FIXED) {
        return true;
    }
    if (AfxMessageBox(IDS_COPY_FROM_MEDIUM, MB_ICONWARNING | MB_YESNO) == IDNO) {
        return false;
    }
    try {
        LString folder;
        // CreateFolder is reached only if a name could be made, and 0 is its success value.
        if (!LTemporaryNameCreator::CreateTempFolderName(
                LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath(), u"MB", folder) ||
            Os::CreateFolder(folder.GetString()) != 0) {
            AfxMessageBox(IDS_COPY_FAILED, MB_ICONWARNING);
            return false;
        }
        CString target;
        // The copy gets a folder of its own, which lets it keep the original file name without
        // clashing with an earlier copy.
        target.Format(u"%s/%s", folder.GetString(), FileNameOf(path).GetString());
        const LFile source(LString(path.GetString()), 0);
        std::unique_ptr<LFile> copy(source.CopyTo(LString(target.GetString()), true));
        if (!copy) {
            AfxMessageBox(IDS_COPY_FAILED, MB_ICONWARNING);
            return false;
        }
        *m_musicPath = copy->GetPathName().GetString();
        // The remembered path moves to the copy too, so the next pick does not start on a medium
        // that may be gone.
        QavePropRegistryUtils().SaveLastPath(QavePropRegistryUtils::MenuMusic, MusicFileUrl(*m_musicPath));
    } catch (const std::exception&) {
        AfxMessageBox(IDS_COPY_FAILED, MB_ICONWARNING);
        return false;
    }
    return true;
}

// The copy comes first because it can replace *m_musicPath, which is read below. The two check
// boxes then select one of four calls: music for every menu or for the menu group, or mute for
// every menu or for this one.
void DlgMenuSettingsBgm::OnOK() {
    if (!CopyFromRemovableMedium()) {
        return;
    }
    ControlStateRegistry(static_cast<int>(IDD)).SaveCheck(GetDlgItem(IDC_EVERY_MENU));
    const bool everyMenu = IsDlgButtonChecked(IDC_EVERY_MENU) == BST_CHECKED;
    if (m_pageKeeper != nullptr) {
        if (IsDlgButtonChecked(IDC_USE_MUSIC) == BST_CHECKED) {
            const LFile music(LString(m_musicPath->GetString()), 0);
            if (everyMenu) {
                m_pageKeeper->SetMenuBgm(music);
            } else {
                m_pageKeeper->SetMenuGroupBgm(music);
            }
        } else if (everyMenu) {
            m_pageKeeper->SetMuteAllMenuBgm();
        } else {
            m_pageKeeper->SetMuteMenuBgm();
        }
    }
    ReleasePlayer();
    EndDialog(IDOK);
}

// Nothing to do on a click: OnOK reads the state of this box when the dialog closes.
void DlgMenuSettingsBgm::OnEveryMenu() {}

void DlgMenuSettingsBgm::OnReset() {
    if (ShowPlainBox(this, IDS_ASK_MUSIC_RESET, MB_YESNO) != IDYES) {
        return;
    }
    if (m_styleKeeper != nullptr) {
        m_styleKeeper->ResetBgms();
    }
    // Reads the music back after the reset, so *m_musicPath can follow what the menu now uses.
    ReadCurrentMusic();
    ReleasePlayer();
    // The reset has already been carried out through the style keeper. Closing with IDCANCEL
    // leaves out the steps of OnOK, which would set music or mute on top of it.
    EndDialog(IDCANCEL);
}

void DlgMenuSettingsBgm::OnHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

} // namespace Velmora
