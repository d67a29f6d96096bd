// The slide-show settings of the selected album (template 103): the scene change between stills, the
// music and the time per still on three pages chosen in the page list 1021, with a preview that loops
// the chosen scene change over the album's stills (0 to 1, ..., the last to 0, again; an album of
// fewer than two stills previews the two sample stills, in turn). Nothing reaches the slide show
// before OK (1004); the music page edits a copy of its music.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "ReelcraftShell/TolvaneLists.h"

#include "Kvq/Kvq.h"

#include <memory>

namespace Velmora {

class DlgSlideShowSettingsBgm;
class DlgSlideShowSettingsTime;
class DlgSlideShowSettingsTransition;
class ILAssetItem;
class ILAssetItemManager;
class ILPhotoKeeper;
class ILStructAudioList;
class ITransition;
class ReelettePlayer;

class RLQPAGES_API DlgSlideShowSettings : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 103;
    enum : int {
        IDC_OK = 1004,
        IDC_PAGE_LIST = 1021,
        IDC_PREVIEW_PLACE = 1050,
        IDC_PAGE_PLACE = 1020,
        IDC_PREVIEW = 139,
    };
    // From the preview player at the end of a play, and from the scene-change page at a change.
    static constexpr UINT WM_PREVIEW_NEXT = 9999;
    static constexpr int kPreviewLengthMs = 1500;

    // None is owned; the flag is the stage's first-browse flag of the music picker.
    DlgSlideShowSettings(bool* firstBrowse, ILPhotoKeeper* photoKeeper, ILAssetItemManager* catalogue,
                         CWnd* parent);
    ~DlgSlideShowSettings() override;

    DlgSlideShowSettingsTransition* TransitionPage() const { return m_transitionPage.get(); }
    DlgSlideShowSettingsBgm* MusicPage() const { return m_musicPage.get(); }
    DlgSlideShowSettingsTime* TimePage() const { return m_timePage.get(); }
    ReelettePlayer* Preview() const { return m_player.get(); }
    // The still whose change to the next one is previewed.
    unsigned PreviewPosition() const { return m_position; }
    ILStructAudioList* WorkingMusic() const { return m_music; }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp();
    void OnPageSelChange();
    LRESULT OnPreviewNext(WPARAM, LPARAM);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void PlacePage(CDialog& page, const CRect& frame, bool show);
    void UpdateFitTime();
    void PlayPreview(unsigned still);
    void StopPreview();
    void ReleaseMusic();

    ILPhotoKeeper* m_photoKeeper;
    ILAssetItemManager* m_catalogue;
    bool* m_firstBrowse;
    std::shared_ptr<ILAssetItem> m_sample1;
    std::shared_ptr<ILAssetItem> m_sample2;
    ILStructAudioList* m_music = nullptr;
    std::unique_ptr<ReelettePlayer> m_player;
    ITransition* m_effect = nullptr;
    int m_effectIndex = -1;
    unsigned m_position = 0;
    std::unique_ptr<DlgSlideShowSettingsTransition> m_transitionPage;
    std::unique_ptr<DlgSlideShowSettingsBgm> m_musicPage;
    std::unique_ptr<DlgSlideShowSettingsTime> m_timePage;
    TolvaneListBoxEx m_pages;
    TolvaneButton2 m_ok;
    TolvaneButton2 m_cancel;
    TolvaneButton2 m_help;
};

} // namespace Velmora
