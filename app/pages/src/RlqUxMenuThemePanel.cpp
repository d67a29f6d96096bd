// The menu theme page.
#include "ReelcraftPages/RlqUxMenuThemePanel.h"

#include "ReelcraftPages/DlgMenuSettingsBgm.h"
#include "ReelcraftPages/RlqUxThemeListView.h"
#include "ReelcraftPages/ThemePreviewMonitor.h"

#include "PlainBox.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LRegistry.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "PageKeeper/ILPageKeeper.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"
#include "StyleKeeper/ThemeMenuType.h"
#include "TBaseU/TClipPreviewerAX.h"
#include "TBaseU/TRect.h"
#include "Utility/LFirstPlaySetting.h"
#include "os/File.h"

#include <exception>
#include <memory>

namespace Velmora {
namespace {
constexpr UINT IDS_GREAT_THEME = 51014;
constexpr UINT IDS_TITLE_FOR_EVERY_MENU = 51009;
constexpr const char16_t* kNextStep = u"MenuTheme_NaviNextStepExplanation";
constexpr const char16_t* kPreviousStep = u"MenuTheme_NaviPrevStepExplanation";
constexpr const char16_t* kPreviewBase = u"MenuTheme_VideoCaptureBase";
constexpr const char16_t* kPreviewWindow = u"MenuTheme_VideoCaptureWindow";
constexpr const char16_t* kPreviewFrame = u"MenuTheme_VideoCaptureWindowBase";
constexpr const char16_t* kMuteButton = u"MenuTheme_MuteButton";
constexpr const char16_t* kCategoryLabel = u"MenuTheme_SelectThemeCategoryListViewText";
constexpr const char16_t* kCategories = u"MenuTheme_SelectThemeCategoryListView";
constexpr const char16_t* kThemes = u"TopPage_SelectThemeListView";
constexpr const char16_t* kTitleLabel = u"MenuTheme_DVDTitleText";
constexpr const char16_t* kTitleEdit = u"MenuTheme_DVDTitleEditText";
constexpr const char16_t* kTitleEditClass = u"RlqUxItemTextBoxEx";
constexpr const char16_t* kMenuBar = u"MenuTheme_Menu";

bool Same(const CString& a, const char16_t* b) {
    return a.CompareNoCase(b) == 0;
}

bool IsMuted() {
    try {
        unsigned long muted = 0;
        return LRegistry(LString(Reelcraft::kGeneralKey))
                   .Load(LString(RlqUxMenuThemePanel::kMuteValue), muted) &&
               muted != 0;
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

RlqUxMenuThemePanel::RlqUxMenuThemePanel() = default;

RlqUxMenuThemePanel::~RlqUxMenuThemePanel() {
    ReleaseSoundPlayer();
    if (m_previewMonitor && m_previewMonitor->m_hWnd) {
        m_previewMonitor->DestroyWindow();
    }
}

void RlqUxMenuThemePanel::GetClassNames(std::vector<CString>& names) {
    RlqUxMainPanel::GetClassNames(names);
    names.emplace_back(u"RlqUxMenuThemePanel");
}

BOOL RlqUxMenuThemePanel::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxMenuThemePanel") || RlqUxMainPanel::ExistClassName(className);
}

CWnd* RlqUxMenuThemePanel::GetMenuBarWindow() {
    auto* bar = dynamic_cast<RlqUxMenuBar*>(SearchChildCItem(kMenuBar, u"RlqUxMenuBar", TRUE));
    return bar ? bar->GetMenuWindow() : nullptr;
}

int RlqUxMenuThemePanel::GetMenuBarId() {
    auto* bar = dynamic_cast<RlqUxMenuBar*>(SearchChildCItem(kMenuBar, u"RlqUxMenuBar", TRUE));
    return bar ? bar->GetMenuId() : 0;
}

bool RlqUxMenuThemePanel::EnterPage() {
    const bool created = EnterPanel();
    // "GoToMenuTab" leads here until the menu edit page clears this at its start.
    if (CUxStageCustom* stage = GetStageCustom()) {
        stage->menuTabShowsTheme = true;
    }
    if (created) {
        if (CWnd* window = GetPanelWindow()) {
            window->PostMessage(Reelcraft::WM_PAGE_ENTERED, 0, 0);
        }
    }
    return created;
}

void RlqUxMenuThemePanel::ReleaseSoundPlayer() {
    if (m_soundPlayer != nullptr) {
        m_soundPlayer->Release();
        m_soundPlayer = nullptr;
    }
}

bool RlqUxMenuThemePanel::LeavePage() {
    if (!HasPanelWindow()) {
        return false;
    }
    ReleaseSoundPlayer();
    if (CItem* item = SearchChildCItem(kPreviewWindow, u"CUxItemPlain")) {
        if (auto* module = dynamic_cast<CIIWindow*>(item->GetHookModule(CIIWindow::GetModuleName()))) {
            module->ReleaseWindow();
        }
    }
    if (m_previewMonitor) {
        if (m_previewMonitor->m_hWnd) {
            m_previewMonitor->DestroyWindow();
        }
        m_previewMonitor.reset();
    }
    if (ILDiscFlowKeeper* facade = GetDiscFlowKeeper()) {
        try {
            facade->GetStyleKeeper().RemoveObserver(this);
        } catch (const std::exception&) {
            // A core without a theme manager was never observed.
        }
        facade->RemoveObserver(this);
    }
    return DestroyPanelWindow();
}

LRESULT RlqUxMenuThemePanel::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (message == Reelcraft::WM_PAGE_ENTERED) {
        handled = true;
        OnPageStart();
        return 0;
    }
    if (message == TClipPreviewerAX::kNotifyMessage) {
        handled = true;
        OnSoundPlayerNotify(wParam, lParam);
        return 0;
    }
    return RlqUxMainPanel::OnPanelMessage(message, wParam, lParam, handled);
}

void RlqUxMenuThemePanel::Dim(bool brighter) {
    for (const char16_t* name : {kNextStep, kPreviousStep}) {
        CItem* text = SearchChildCItem(name, u"CUxItemTextBox");
        if (text == nullptr) {
            continue;
        }
        if (brighter ? (name == kNextStep ? !text->IsFadingIn() : !text->IsFadingOut())
                     : !text->IsFadingOut()) {
            text->Fade(TRUE, 200, brighter ? 80 : 30, text->GetColorDepth(), 0.5, FALSE);
        }
    }
}

void RlqUxMenuThemePanel::OnPageStart() {
    Dim(false);
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade == nullptr) {
        return;
    }
    facade->AddObserver(this);
    ILStyleKeeper* style = nullptr;
    try {
        style = &facade->GetStyleKeeper();
        style->AddObserver(this);
    } catch (const std::exception&) {
        style = nullptr;
    }
    // The core makes the menu tree of the selected theme and moves on to menu editing.
    facade->StartEditingMenu();
    if (!m_previewMonitor) {
        m_previewMonitor = std::make_unique<ThemePreviewMonitor>();
        CWnd* host = GetItemsWnd();
        m_previewMonitor->Create(u"", WS_CHILD | WS_VISIBLE, CRect(), host, 0xFFFF);
    }
    if (CItem* item = SearchChildCItem(kPreviewWindow, u"CUxItemPlain")) {
        if (CIIWindow* module = CIIWindow::CreateModule(item)) {
            module->SetWindow(m_previewMonitor->m_hWnd);
            module->RefreshWindow();
        }
    }
    if (auto* mute = dynamic_cast<CUxItem*>(SearchChildCItem(kMuteButton, u"CUxItemButton"))) {
        mute->SetItemMode(IsMuted() ? u"On" : u"Off");
    }
    RestoreSelectedTheme();
    if (auto* categories = dynamic_cast<CUxItemComboBox*>(SearchChildCItem(kCategories, u"CUxItemComboBox"));
        categories != nullptr && style != nullptr) {
        try {
            categories->DeleteStringAll();
            const unsigned count = style->GetThemeCategoryCount();
            for (unsigned i = 0; i < count; ++i) {
                categories->AddString(style->GetThemeCategory(i)->GetName().GetString());
            }
            if (count > 0) {
                categories->SelectString(static_cast<int>(style->GetSelectedThemeCategoryIndex()));
            }
        } catch (const NoSuchElementException&) {
            // No category selected yet: the box stays as it is.
        }
    }
    if (auto* themes = dynamic_cast<RlqUxThemeListView*>(SearchChildCItem(kThemes, u"RlqUxThemeListView"))) {
        themes->SetColumnElementRect(u"Name", 1, CRect(6, 6, 86, 66));
        themes->SetRemoveSelectionOnClickExceptElement(FALSE);
    }
    // The list shows the selected category's themes once the page has started.
    OnCategoryChanged();
    try {
        WriteTitle(facade->GetPageKeeper().GetDvdTitle().GetString());
    } catch (const std::exception&) {
        // A core without a menu manager shows no title.
    }
}

void RlqUxMenuThemePanel::OnCommand(const CUxCommand& command) {
    const CString& group = command.GetSender();
    const CString& name = command.GetName();
    if (Same(group, u"MenuTheme")) {
        if (Same(name, u"ThemeCategorySelectChanged")) {
            OnCategoryChanged();
        } else if (Same(name, u"ThemeListSelectChanged")) {
            OnThemeListSelectChanged();
        } else if (Same(name, u"MuteButtonClicked")) {
            if (auto* mute = dynamic_cast<CUxItem*>(SearchChildCItem(kMuteButton, u"CUxItemButton"))) {
                mute->SetItemMode(Same(mute->GetItemMode(), u"On") ? u"Off" : u"On");
                UpdateThemeSound();
            }
        } else if (Same(name, u"DVDTitleEditTextChangeText")) {
            OnTitleChanged();
        }
    } else if (Same(group, u"TaskBar")) {
        if (Same(name, u"MouseInToTaskBar")) {
            Dim(true);
        } else if (Same(name, u"MouseOutToTaskBar")) {
            Dim(false);
        }
    }
}

void RlqUxMenuThemePanel::OnCategoryChanged() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    auto* categories = dynamic_cast<CUxItemComboBox*>(SearchChildCItem(kCategories, u"CUxItemComboBox"));
    if (facade == nullptr || categories == nullptr) {
        return;
    }
    const int selected = categories->GetSelectedIndex();
    if (selected < 0) {
        return;
    }
    try {
        ILStyleKeeper& style = facade->GetStyleKeeper();
        style.SelectThemeCategory(static_cast<unsigned>(selected));
        ILThemeCategory* category = style.GetThemeCategory(style.GetSelectedThemeCategoryIndex());
        auto* themes = dynamic_cast<RlqUxThemeListView*>(SearchChildCItem(kThemes, u"RlqUxThemeListView"));
        if (category == nullptr || themes == nullptr) {
            return;
        }
        themes->DeleteElementAll();
        const unsigned count = category->GetThemeCount();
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
            try {
                if (LFile* picture = theme->GetSamplePictureFile()) {
                    element->SetDIB(u"Name", picture->GetPathName().GetString(), CSize(80, 60), 0);
                }
            } catch (const NullPointerException&) {
                // A theme without a sample picture shows none.
            }
        }
        try {
            const unsigned chosen = category->GetSelectedThemeIndex();
            if (chosen < count) {
                themes->SetElementSelect(static_cast<int>(chosen), TRUE);
            }
        } catch (const NoSuchElementException&) {
            // A category without a selected theme selects nothing.
        }
        themes->RefreshItems();
    } catch (const std::exception&) {
        // The theme manager's failures are reported through its results.
    }
}

void RlqUxMenuThemePanel::OnThemeListSelectChanged() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade == nullptr) {
        return;
    }
    ILStyleKeeper* style = nullptr;
    try {
        style = &facade->GetStyleKeeper();
        ILThemeCategory* category = style->GetThemeCategory(style->GetSelectedThemeCategoryIndex());
        auto* themes = dynamic_cast<RlqUxThemeListView*>(SearchChildCItem(kThemes, u"RlqUxThemeListView"));
        const int index = themes ? themes->GetSelectedElementIndex() : -1;
        if (category != nullptr && index >= 0 && static_cast<unsigned>(index) < category->GetThemeCount()) {
            style->SelectTheme(static_cast<unsigned>(index));
            ILDvdTheme* theme = category->GetSelectedTheme();
            if (m_previewMonitor && theme != nullptr) {
                m_previewMonitor->Stop();
                if (IsMotionMenuType(theme->GetMenuType())) {
                    m_previewMonitor->SetFile(*theme->GetSampleMovieFile());
                    m_previewMonitor->Play();
                } else {
                    m_previewMonitor->ShowStillImage(*theme->GetSamplePictureFile());
                }
            }
            SaveSelectedTheme();
            UpdateThemeSound();
        }
    } catch (const ArrayIndexOutOfBoundsException&) {
        // On to the first-play check.
    } catch (const NoSuchElementException&) {
        // On to the first-play check.
    } catch (const NullPointerException&) {
        // A theme without its sample: on to the first-play check.
    }
    bool great = false;
    try {
        ILThemeCategory* category =
            style ? style->GetThemeCategory(style->GetSelectedThemeCategoryIndex()) : nullptr;
        ILDvdTheme* theme = category ? category->GetSelectedTheme() : nullptr;
        great = theme != nullptr && theme->GetMenuType() == GREAT_MENU;
    } catch (const std::exception&) {
        great = false;
    }
    if (!LFirstPlaySetting::IsFirstPlayTopMenu() && great) {
        if (!m_greatThemeWarningShown) {
            ShowPlainBox(GetItemsWnd(), IDS_GREAT_THEME, MB_OK);
            m_greatThemeWarningShown = true;
        }
    } else {
        m_greatThemeWarningShown = false;
    }
}

void RlqUxMenuThemePanel::UpdateThemeSound() {
    auto* mute = dynamic_cast<CUxItem*>(SearchChildCItem(kMuteButton, u"CUxItemButton"));
    if (mute == nullptr) {
        return;
    }
    const bool muted = Same(mute->GetItemMode(), u"On");
    ReleaseSoundPlayer();
    try {
        ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
        ILStyleKeeper* style = facade ? &facade->GetStyleKeeper() : nullptr;
        ILThemeCategory* category =
            style ? style->GetThemeCategory(style->GetSelectedThemeCategoryIndex()) : nullptr;
        ILDvdTheme* theme = category ? category->GetSelectedTheme() : nullptr;
        LFile* music = theme ? theme->GetThemeBgmFile() : nullptr;
        if (music != nullptr) {
            const CString path = DlgMenuSettingsBgm::ListeningFile(music->GetPathName().GetString());
            if (!muted && Os::PathNameTaken(path.Str())) {
                m_soundPlayer = TClipPreviewerAX::CreateInstance();
                CWnd* window = GetPanelWindow();
                if (m_soundPlayer->Open(path.GetString(), window ? window->m_hWnd : HWND(), RECT{}, 1) < 0) {
                    ReleaseSoundPlayer();
                } else {
                    m_soundPlayer->Play(-1.0);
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
    try {
        LRegistry(LString(Reelcraft::kGeneralKey)).Save(LString(kMuteValue), muted ? 1ul : 0ul);
    } catch (const std::exception&) {
        // Write failures are not reported.
    }
}

void RlqUxMenuThemePanel::OnSoundPlayerNotify(WPARAM wParam, LPARAM lParam) {
    if (m_soundPlayer != nullptr && m_soundPlayer->HandleNotify(wParam, lParam) == 1) {
        // The music loops.
        m_soundPlayer->Play(0.0);
    }
}

void RlqUxMenuThemePanel::WriteTitle(const CString& title) {
    if (CItem* edit = SearchChildCItem(kTitleEdit, kTitleEditClass)) {
        m_titleUpdateInProgress = true;
        edit->SetText(title);
        m_titleUpdateInProgress = false;
    }
}

void RlqUxMenuThemePanel::OnTitleChanged() {
    if (m_titleUpdateInProgress) {
        return;
    }
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    CItem* edit = SearchChildCItem(kTitleEdit, kTitleEditClass);
    if (facade == nullptr || edit == nullptr) {
        return;
    }
    const CString title = edit->GetText();
    try {
        ILPageKeeper& pages = facade->GetPageKeeper();
        if (pages.IsAllMenuTitleTextSame() ||
            AfxMessageBox(IDS_TITLE_FOR_EVERY_MENU, MB_ICONWARNING | MB_YESNO) != IDNO) {
            pages.SetDvdTitle(LString(title.GetString()));
            pages.SetAllMenuTitleText(LString(title.GetString()));
        } else {
            WriteTitle(pages.GetDvdTitle().GetString());
        }
    } catch (const std::exception&) {
        // A core without a menu manager keeps no title.
    }
}

CRect RlqUxMenuThemePanel::PreviewFrame(int width, int height) {
    int fittedWidth = 0;
    int fittedHeight = 0;
    TRect::GetFitRect(1600, 1200, width - 10, height - 10, &fittedWidth, &fittedHeight);
    const int right = (width - 5) - 2 * ((width - 10 - fittedWidth) / 2);
    const int bottom = (height - 5) - 2 * ((height - 10 - fittedHeight) / 2);
    return CRect(0, 0, right + 5, bottom + 5);
}

void RlqUxMenuThemePanel::OnChangedRect() {
    RlqUxMainPanel::OnChangedRect();
    CItem* base = SearchChildCItem(kPreviewBase, u"CUxItemPlain");
    if (base == nullptr || SearchChildCItem(kPreviewWindow, u"CUxItemPlain") == nullptr) {
        return;
    }
    const CRect frame = PreviewFrame(base->GetRect().Width(), base->GetRect().Height());
    if (CItem* frameItem = SearchChildCItem(kPreviewFrame, u"CUxItemPlain")) {
        frameItem->SetRect(frame);
    }
    if (m_previewMonitor && m_previewMonitor->m_hWnd) {
        m_previewMonitor->Invalidate(TRUE);
    }
    if (CItem* mute = SearchChildCItem(kMuteButton, u"CUxItemButton")) {
        mute->SetRect(CRect(frame.right - 64, frame.bottom + 4, frame.right, frame.bottom + 26));
    }
    CItem* label = SearchChildCItem(kTitleLabel, u"CUxItemTextBox");
    if (label != nullptr) {
        const CRect own = label->GetRect();
        label->SetRect(CRect(frame.left + 2, frame.bottom + 9, frame.left + 2 + own.Width(),
                             frame.bottom + 9 + own.Height()));
    }
    if (CItem* edit = SearchChildCItem(kTitleEdit, kTitleEditClass)) {
        const CRect own = edit->GetRect();
        const int left = frame.left + (label ? label->GetRect().Width() : 0) + 3;
        edit->SetRect(CRect(left, frame.bottom + 4, left + own.Width(), frame.bottom + 4 + own.Height()));
    }
}

void RlqUxMenuThemePanel::OnXMLLoadEnd() {
    RlqUxMainPanel::OnXMLLoadEnd();
    if (CItem* label = SearchChildCItem(kCategoryLabel, u"CUxItemTextBox")) {
        FitLabelToText(label->GetText(), label, SearchChildCItem(kCategories, u"CUxItemComboBox"));
    }
    if (CItem* label = SearchChildCItem(kTitleLabel, u"CUxItemTextBox")) {
        FitLabelToText(label->GetText(), label, SearchChildCItem(kTitleEdit, kTitleEditClass));
    }
}

void RegisterMenuPageClasses() {
    CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMenuThemePanel",
                                             [] { return static_cast<CUxItem*>(new RlqUxMenuThemePanel()); });
    CUxClassFactoryCustom::RegisterItemClass(u"RlqUxThemeListView",
                                             [] { return static_cast<CUxItem*>(new RlqUxThemeListView()); });
    CUxClassFactoryCustom::RegisterItemClass(
        u"RlqUxThemeListViewElement", [] { return static_cast<CUxItem*>(new RlqUxThemeListViewElement()); });
}

} // namespace Velmora
