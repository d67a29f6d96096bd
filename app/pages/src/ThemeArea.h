// The theme choice two pages share (the menu theme page and the top page): a combo box of theme
// categories, a list of the category's themes with their pictures, the preview monitor on its place
// item showing the theme's sample picture or movie, and the theme's music, which loops until it is
// muted ("ThemePreviewMute" of General; missing means not muted). The page owns the area and hands
// it the item names, its scene commands and the music player's notifications.
#pragma once

#include "Mfc/AfxWin.h"

#include <memory>

class TClipPreviewerAX;

namespace Velmora {

class CItem;
class RlqUxMainPanel;
class ILDvdTheme;
class ILStyleKeeper;
class ThemePreviewMonitor;

class ThemeArea {
public:
    struct Names {
        const char16_t* categories;    // CUxItemComboBox
        const char16_t* themes;        // RlqUxThemeListView
        const char16_t* pictureColumn; // the themes' picture column, list mode 1
        const char16_t* mute;          // CUxItemButton, modes "On" and "Off"
        const char16_t* previewPlace;  // the item the preview monitor's window sits on
    };

    ThemeArea(RlqUxMainPanel& panel, const Names& names);
    ~ThemeArea();
    ThemeArea(const ThemeArea&) = delete;
    ThemeArea& operator=(const ThemeArea&) = delete;

    // The preview monitor on its place, the mute button's mode from the registry, the saved theme
    // restored, the categories listed with the selected one chosen and the list set up; false when
    // the theme manager has no category at all.
    bool SetUp(ILStyleKeeper* style);
    // Lets the preview and the music go (the page is left).
    void TearDown();
    // The chosen category into the theme manager, and its themes into the list.
    void OnCategoryChosen();
    // The list's theme into the theme manager, the preview (a motion theme's movie played when
    // `play`), the saved choice and the music; then the warning for a theme whose disc does not start
    // with the menu, once per run of such themes.
    void ApplySelectedTheme(bool play);
    // The theme the manager has selected in the preview (as ApplySelectedTheme shows it) and its
    // music, with nothing asked: what a page shows of its theme when it starts.
    void ShowSelectedTheme(bool play);
    // The theme's sample in the preview: a moving theme's movie (played when `play`), else (and for a
    // moving theme without one) its picture.
    void ShowPreviewOf(ILDvdTheme* theme, bool play);
    // Flips the mute button and renews the music.
    void ToggleMute();
    // The selected theme's music (an ac3 file's "_p.mp3" beside it when there), started when `play`
    // and not muted; the mute state is written.
    void UpdateThemeMusic(bool play);
    // A notification of the music player (TClipPreviewerAX::kNotifyMessage): at its end it starts over.
    void OnMusicNotify(WPARAM wParam, LPARAM lParam);
    void ReleaseMusic();
    void PauseMusic();
    void ResumeMusic();
    void ShowPreview(bool shown);

    ThemePreviewMonitor* GetPreviewMonitor() const { return m_previewMonitor.get(); }
    TClipPreviewerAX* GetMusic() const { return m_music; }
    bool IsWarningShown() const { return m_warningShown; }
    static bool IsMutedStored();

private:
    CItem* Item(const char16_t* name) const;
    ILStyleKeeper* Style() const;

    RlqUxMainPanel& m_panel;
    Names m_names;
    std::unique_ptr<ThemePreviewMonitor> m_previewMonitor;
    TClipPreviewerAX* m_music = nullptr;
    bool m_warningShown = false;
};

} // namespace Velmora
