// The theme choice of the menu theme page and the top page.
#include "ThemeArea.h"

#include "ReelcraftPages/DlgMenuSettingsBgm.h"
#include "ReelcraftPages/RlqUxMainPanel.h"
#include "ReelcraftPages/RlqUxThemeListView.h"
#include "ReelcraftPages/ThemePreviewMonitor.h"

#include "PlainBox.h"

#include "ReelcraftShell/ShellNames.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LRegistry.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"
#include "StyleKeeper/ThemeMenuType.h"
#include "TBaseU/TClipPreviewerAX.h"
#include "Utility/LFirstPlaySetting.h"
#include "Ux/UxControls.h"
#include "os/File.h"

#include <exception>
#include <vector>

namespace Velmora {
namespace {
// Connects a page's category box, theme list, preview monitor and music player to the style
// keeper, which holds the selected category and theme. SetUp builds the preview and fills the
// category box, OnCategoryChosen fills the list, and ApplySelectedTheme hands the list's choice to
// the keeper, after which preview and music are taken from the keeper's selection. Page items are
// looked up by name at each use, and the part that needs a missing item is skipped. TearDown
// releases music and monitor, and a later SetUp creates a new monitor.
constexpr UINT IDS_THEME_WITHOUT_MENU_FIRST = 51014;
constexpr const char16_t* kMuteValue = u"ThemePreviewMute";
} // namespace

ThemeArea::ThemeArea(RlqUxMainPanel& panel, const Names& names) : m_panel(panel), m_names(names) {}

ThemeArea::~ThemeArea() {
    ReleaseMusic();
    // The window is destroyed while the monitor object is still whole, so its own destroy handler
    // can run. The handle is null if the window has already gone.
    if (m_previewMonitor && m_previewMonitor->m_hWnd) {
        m_previewMonitor->DestroyWindow();
    }
}

bool ThemeArea::IsMutedStored() {
    try {
        // A failed load and an exception both read as not muted; any nonzero number reads as
        // muted.
        unsigned long muted = 0;
        return LRegistry(LString(Reelcraft::kGeneralKey)).Load(LString(kMuteValue), muted) && muted != 0;
    } catch (const std::exception&) {
        return false;
    }
}

CItem* ThemeArea::Item(const char16_t* name) const {
    return m_panel.SearchChildCItem(name, nullptr, TRUE);
}

// Gives null both without a facade and when fetching the keeper throws, so callers need just one
// null test.
ILStyleKeeper* ThemeArea::Style() const {
    ILDiscFlowKeeper* facade = const_cast<RlqUxMainPanel&>(m_panel).GetDiscFlowKeeper();
    try {
        return facade ? &facade->GetStyleKeeper() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool ThemeArea::SetUp(ILStyleKeeper* style) {
    // A second SetUp without a TearDown between keeps the existing monitor and only attaches it to
    // its place again.
    if (!m_previewMonitor) {
        m_previewMonitor = std::make_unique<ThemePreviewMonitor>();
        m_previewMonitor->Create(u"", WS_CHILD | WS_VISIBLE, CRect(), m_panel.GetItemsWnd(), 0xFFFF);
    }
    if (CItem* place = Item(m_names.previewPlace)) {
        if (CIIWindow* module = CIIWindow::CreateModule(place)) {
            module->SetWindow(m_previewMonitor->m_hWnd);
            module->RefreshWindow();
        }
    }
    if (auto* mute = dynamic_cast<CUxItem*>(Item(m_names.mute))) {
        // From here on the item's mode is the working mute state: UpdateThemeMusic reads it from
        // the item and writes it back to the registry.
        mute->SetItemMode(IsMutedStored() ? u"On" : u"Off");
    }
    unsigned count = 0;
    try {
        count = style ? style->GetThemeCategoryCount() : 0;
    } catch (const std::exception&) {
        count = 0;
    }
    // A null style or a failed count also ends here. Monitor and mute button are already set up by
    // then, so TearDown still has work to do after a false result.
    if (count == 0) {
        return false;
    }
    // Has to come before the selected category index is read below, or the box would show the
    // selection from before the restore.
    m_panel.RestoreSelectedTheme();
    if (auto* categories = dynamic_cast<CItemComboBox*>(Item(m_names.categories))) {
        try {
            categories->DeleteStringAll();
            for (unsigned i = 0; i < count; ++i) {
                // Categories are added in keeper order, because OnCategoryChosen passes the box's
                // index straight on as the category index.
                categories->AddString(style->GetThemeCategory(i)->GetName().GetString());
            }
            categories->SelectString(static_cast<int>(style->GetSelectedThemeCategoryIndex()));
        } catch (const NoSuchElementException&) {
            // No category selected yet: the box stays as it is.
        }
    }
    if (auto* themes = dynamic_cast<RlqUxThemeListView*>(Item(m_names.themes))) {
        // The picture area is 80 by 60 (86 - 6 and 66 - 6), the same size OnCategoryChosen gives
        // SetDIB; change the two together.
        themes->SetColumnElementRect(m_names.pictureColumn, 1, CRect(6, 6, 86, 66));
        themes->SetRemoveSelectionOnClickExceptElement(FALSE);
    }
    return true;
}

void ThemeArea::TearDown() {
    ReleaseMusic();
    if (CItem* place = Item(m_names.previewPlace)) {
        if (auto* module = dynamic_cast<CIIWindow*>(place->GetHookModule(CIIWindow::GetModuleName()))) {
            // The module lets go of the window before the window is destroyed below.
            module->ReleaseWindow();
        }
    }
    if (m_previewMonitor) {
        if (m_previewMonitor->m_hWnd) {
            m_previewMonitor->DestroyWindow();
        }
        m_previewMonitor.reset();
    }
}

void ThemeArea::OnCategoryChosen() {
    ILStyleKeeper* style = Style();
    auto* categories = dynamic_cast<CItemComboBox*>(Item(m_names.categories));
    if (style == nullptr || categories == nullptr) {
        return;
    }
    const int selected = categories->GetSelectedIndex();
    // A negative index means no choice. It must not reach the cast below, where -1 would become
    // 4294967295.
    if (selected < 0) {
        return;
    }
    try {
        style->SelectThemeCategory(static_cast<unsigned>(selected));
        ILThemeCategory* category = style->GetThemeCategory(style->GetSelectedThemeCategoryIndex());
        auto* themes = dynamic_cast<RlqUxThemeListView*>(Item(m_names.themes));
        if (category == nullptr || themes == nullptr) {
            return;
        }
        themes->DeleteElementAll();
        const unsigned count = category->GetThemeCount();
        // The slots start as null, so one that CreateElements leaves unfilled is skipped in the
        // loop. Element i stands for theme i of the category, and ApplySelectedTheme relies on
        // this when it uses the list index as the theme index.
        std::vector<CItemListViewElement*> elements(count, nullptr);
        if (count > 0) {
            themes->CreateElements(static_cast<int>(count), elements.data());
        }
        for (unsigned i = 0; i < count; ++i) {
            auto* element = dynamic_cast<RlqUxThemeListViewElement*>(elements[i]);
            ILDvdTheme* theme = category->GetTheme(i);
            if (element == nullptr || theme == nullptr) {
                continue;
            }
            element->caption = theme->GetName().GetString();
            // This inner try confines a missing picture to its own theme. In the outer one it
            // would end the loop, leaving later themes without captions and the list without its
            // refresh.
            try {
                if (LFile* picture = theme->GetSamplePictureFile()) {
                    element->SetDIB(m_names.pictureColumn, picture->GetPathName().GetString(), CSize(80, 60),
                                    0);
                }
            } catch (const NullPointerException&) {
                // A theme without a sample picture shows none.
            }
        }
        try {
            const unsigned chosen = category->GetSelectedThemeIndex();
            // An index outside the new list selects nothing: with 4 themes, 0 to 3 are accepted.
            if (chosen < count) {
                themes->SetElementSelect(static_cast<int>(chosen), TRUE);
            }
        } catch (const NoSuchElementException&) {
            // A category without a selected theme selects nothing.
        }
        // Comes last because the refresh copies each element's caption into its text box; captions
        // set after it would not show until the next refresh.
        themes->RefreshItems();
    } catch (const std::exception&) {
        // The theme manager's failures are reported through its results.
    }
}

void ThemeArea::ShowPreviewOf(ILDvdTheme* theme, bool play) {
    if (!m_previewMonitor || theme == nullptr) {
        return;
    }
    // Ends the previous theme's movie in every case, since the picture path below does not stop
    // it. A null theme has returned earlier and leaves the preview running.
    m_previewMonitor->Stop();
    // A moving theme plays its sample movie; one without a movie (and every other theme) shows its
    // sample picture.
    LFile* movie = nullptr;
    if (IsMotionMenuType(theme->GetMenuType())) {
        try {
            movie = theme->GetSampleMovieFile();
        } catch (const NullPointerException&) {
            movie = nullptr;
        }
    }
    // A movie is used only if its path passes this check; otherwise the sample picture is tried,
    // just as for a theme that has no movie.
    if (movie != nullptr && Os::PathNameTaken(movie->GetPathName().GetString())) {
        m_previewMonitor->SetFile(*movie);
        if (play) {
            m_previewMonitor->Play();
        }
        return;
    }
    try {
        if (LFile* picture = theme->GetSamplePictureFile()) {
            m_previewMonitor->ShowStillImage(*picture);
        }
    } catch (const NullPointerException&) {
        // Neither a movie nor a picture: the preview stays dark.
    }
}

void ThemeArea::ShowSelectedTheme(bool play) {
    ILStyleKeeper* style = Style();
    if (style == nullptr) {
        return;
    }
    try {
        ILThemeCategory* category = style->GetThemeCategory(style->GetSelectedThemeCategoryIndex());
        // An exception up to here also skips the music update, so music that is already playing
        // goes on.
        ShowPreviewOf(category != nullptr ? category->GetSelectedTheme() : nullptr, play);
        UpdateThemeMusic(play);
    } catch (const std::exception&) {
        // No theme selected: the preview stays as it is.
    }
}

void ThemeArea::ApplySelectedTheme(bool play) {
    ILStyleKeeper* style = Style();
    if (style == nullptr) {
        return;
    }
    try {
        ILThemeCategory* category = style->GetThemeCategory(style->GetSelectedThemeCategoryIndex());
        auto* themes = dynamic_cast<RlqUxThemeListView*>(Item(m_names.themes));
        const int index = themes ? themes->GetSelectedElementIndex() : -1;
        // The test for a negative index comes before the cast to unsigned. Without a list the
        // index is -1 and nothing is applied.
        if (category != nullptr && index >= 0 && static_cast<unsigned>(index) < category->GetThemeCount()) {
            // The keeper must take the new theme first: GetSelectedTheme below and
            // UpdateThemeMusic both read the selection back from it.
            style->SelectTheme(static_cast<unsigned>(index));
            ILDvdTheme* theme = category->GetSelectedTheme();
            ShowPreviewOf(theme, play);
            m_panel.SaveSelectedTheme();
            UpdateThemeMusic(play);
        }
    } catch (const ArrayIndexOutOfBoundsException&) {
        // On to the first-play check.
    } catch (const NoSuchElementException&) {
        // On to the first-play check.
    } catch (const NullPointerException&) {
        // A theme without its sample: on to the first-play check.
    }
    // Asks the keeper again instead of reusing the theme from above, so the check also runs when
    // the list had no selection or one of the caught exceptions cut the first part short.
    bool great = false;
    try {
        ILThemeCategory* category = style->GetThemeCategory(style->GetSelectedThemeCategoryIndex());
        ILDvdTheme* theme = category ? category->GetSelectedTheme() : nullptr;
        great = theme != nullptr && theme->GetMenuType() == GREAT_MENU;
    } catch (const std::exception&) {
        great = false;
    }
    if (!LFirstPlaySetting::IsFirstPlayTopMenu() && great) {
        // The flag limits the message to once per run. While the first play is not the top menu,
        // choosing great, great, other, great warns at the first and the fourth choice, because
        // the other theme clears the flag.
        if (!m_warningShown) {
            ShowPlainBox(m_panel.GetItemsWnd(), IDS_THEME_WITHOUT_MENU_FIRST, MB_OK);
            m_warningShown = true;
        }
    } else {
        m_warningShown = false;
    }
}

void ThemeArea::ToggleMute() {
    if (auto* mute = dynamic_cast<CUxItem*>(Item(m_names.mute))) {
        // The comparison ignores case, and every mode other than "On" turns into "On". Storing the
        // new state is left to UpdateThemeMusic.
        mute->SetItemMode(mute->GetItemMode().CompareNoCase(u"On") == 0 ? u"Off" : u"On");
        UpdateThemeMusic(true);
    }
}

void ThemeArea::UpdateThemeMusic(bool play) {
    auto* mute = dynamic_cast<CUxItem*>(Item(m_names.mute));
    // Without the mute item there is no state to go by, so neither the music nor the stored value
    // is touched.
    if (mute == nullptr) {
        return;
    }
    const bool muted = mute->GetItemMode().CompareNoCase(u"On") == 0;
    // The old music goes before the new theme is looked up, so each failure below ends in silence
    // and not in the previous theme's music.
    ReleaseMusic();
    try {
        ILStyleKeeper* style = Style();
        ILThemeCategory* category =
            style ? style->GetThemeCategory(style->GetSelectedThemeCategoryIndex()) : nullptr;
        ILDvdTheme* theme = category ? category->GetSelectedTheme() : nullptr;
        LFile* music = theme ? theme->GetThemeBgmFile() : nullptr;
        if (music != nullptr) {
            const CString path = DlgMenuSettingsBgm::ListeningFile(music->GetPathName().GetString());
            // While muted no player is created at all, which leaves PauseMusic, ResumeMusic and
            // OnMusicNotify with nothing to act on.
            if (!muted && Os::PathNameTaken(path.Str())) {
                m_music = TClipPreviewerAX::CreateInstance();
                CWnd* window = m_panel.GetPanelWindow();
                // A negative result is a failure. Releasing the player then keeps the rule that
                // m_music, when set between calls, has opened its file.
                if (m_music->Open(path.GetString(), window ? window->m_hWnd : HWND(), RECT{}, 1) < 0) {
                    ReleaseMusic();
                } else if (play) {
                    m_music->Play(-1.0);
                }
            }
        }
    } catch (const NullPointerException&) {
        // A theme without music stays silent.
    } catch (const NoSuchElementException&) {
        // Nothing selected.
    } catch (const std::exception&) {
        // No theme manager.
    }
    // Kept apart from the lookup above, so the mute state is saved even for a theme without music
    // or when nothing is selected.
    try {
        LRegistry(LString(Reelcraft::kGeneralKey)).Save(LString(kMuteValue), muted ? 1ul : 0ul);
    } catch (const std::exception&) {
        // Write failures are not reported.
    }
}

void ThemeArea::OnMusicNotify(WPARAM wParam, LPARAM lParam) {
    // The pointer is null once the music is released, so a notification that comes later does
    // nothing.
    if (m_music != nullptr && m_music->HandleNotify(wParam, lParam) == 1) {
        // The music loops.
        m_music->Play(0.0);
    }
}

void ThemeArea::ReleaseMusic() {
    if (m_music != nullptr) {
        m_music->Release();
        // Clearing the pointer makes repeated calls harmless and lets the other music methods use
        // it as their test for a player.
        m_music = nullptr;
    }
}

void ThemeArea::PauseMusic() {
    if (m_music != nullptr) {
        // Keeps the player and its open file, unlike ReleaseMusic, so that ResumeMusic can go on
        // with it.
        m_music->Stop();
    }
}

void ThemeArea::ResumeMusic() {
    if (m_music != nullptr) {
        m_music->Play(-1.0);
    }
}

void ThemeArea::ShowPreview(bool shown) {
    if (!m_previewMonitor || !m_previewMonitor->m_hWnd) {
        return;
    }
    if (!shown) {
        // Stop frees the movie's playback objects but keeps the file path and the still picture,
        // so both outlast the time the window is hidden.
        m_previewMonitor->Stop();
    }
    m_previewMonitor->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    if (shown && m_previewMonitor->HasPicture()) {
        m_previewMonitor->Play();
    }
}

} // namespace Velmora
