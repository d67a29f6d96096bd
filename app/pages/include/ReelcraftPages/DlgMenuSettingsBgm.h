// The menu music dialog (template 142): music on or off (1154), the file (1129) with listening (play
// 1010, stop 1145), a file from the content picker (1126), every menu or the selected menu's group
// (1131), and the theme's music again (1125). A file on a removable medium is copied below the work
// folder before it is used.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"
#include "ReelcraftShell/TolvanePainters.h"

class TClipPreviewerAX;

namespace Velmora {

class ILPageKeeper;
class ILStyleKeeper;

class RLQPAGES_API DlgMenuSettingsBgm : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 142;
    enum : int {
        IDC_USE_MUSIC = 1154,
        IDC_FILE_NAME = 1129,
        IDC_PLAY = 1010,
        IDC_STOP = 1145,
        IDC_CHOOSE = 1126,
        IDC_EVERY_MENU = 1131,
        IDC_RESET = 1125,
    };
    static constexpr DWORD kHelpId = 5002;

    // The flag and the path are the caller's and outlive the dialog.
    DlgMenuSettingsBgm(bool* firstMusicPick, ILStyleKeeper* styleKeeper, ILPageKeeper* pageKeeper,
                       CString* musicPath, CWnd* parent);
    ~DlgMenuSettingsBgm() override;

    bool IsPlaying() const { return m_playing; }
    // The file listening plays for `path`: an AC-3 file's "_p.mp3" twin when one lies beside it.
    static CString ListeningFile(const CString& path);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnUseMusic();
    void OnPlay();
    void OnStop();
    void OnChoose();
    void OnEveryMenu();
    void OnReset();
    void OnHelp();
    LRESULT OnPlayerNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ReadCurrentMusic();
    void RefreshControls();
    void StartPlayback();
    void ReleasePlayer();
    // Whether `candidate` registers as sound with the media catalogue (it is unregistered again).
    static bool IsMusic(const CString& candidate);
    // A file on a drive that is not fixed, copied below the work folder when the user wants; false
    // when the dialog is to stay open.
    bool CopyFromRemovableMedium();

    bool* m_firstMusicPick;
    ILStyleKeeper* m_styleKeeper;
    ILPageKeeper* m_pageKeeper;
    CString* m_musicPath;
    TClipPreviewerAX* m_player = nullptr;
    bool m_playing = false;
    TolvaneEdit m_fileName;
    TolvaneButton m_play;
    TolvaneButton m_stop;
    TolvaneButtonPainterEx m_playPainter;
    TolvaneButtonPainterEx m_stopPainter;
    TolvaneButton2 m_ok;
    TolvaneButton2 m_cancel;
    TolvaneButton2 m_help;
    CToolTipCtrl m_tips;
    bool m_tipsActive = false;
};

} // namespace Velmora
