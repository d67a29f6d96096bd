// The menu theme page.
#include "ReelcraftPages/RlqUxMenuThemePanel.h"

#include "ReelcraftPages/DlgMenuSettingsBgm.h"
#include "ReelcraftPages/RlqUxThemeListView.h"
#include "ReelcraftPages/ThemePreviewMonitor.h"

#include "ThemeArea.h"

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

// Case is ignored here, so "mutebuttonclicked" and "MuteButtonClicked" are the same command to
// OnCommand. ExistClassName does not use this helper and compares with case.
bool Same(const CString& a, const char16_t* b) {
    return a.CompareNoCase(b) == 0;
}

} // namespace

// The theme area is handed this panel while it is still under construction, together with the
// names of the items it works with. The accessors below use m_themeArea without a null check
// because it exists from here until the panel is destroyed.
RlqUxMenuThemePanel::RlqUxMenuThemePanel()
    : m_themeArea(std::make_unique<ThemeArea>(
          *this, ThemeArea::Names{kCategories, kThemes, u"Name", kMuteButton, kPreviewWindow})) {}

// Defined here, where ThemeArea.h is included, because destroying the unique_ptr needs the
// complete ThemeArea type.
RlqUxMenuThemePanel::~RlqUxMenuThemePanel() = default;

ThemePreviewMonitor* RlqUxMenuThemePanel::GetPreviewMonitor() const {
    return m_themeArea->GetPreviewMonitor();
}

TClipPreviewerAX* RlqUxMenuThemePanel::GetSoundPlayer() const {
    return m_themeArea->GetMusic();
}

bool RlqUxMenuThemePanel::IsGreatThemeWarningShown() const {
    return m_themeArea->IsWarningShown();
}

// The base appends its names first, so this class comes after its ancestors in the list.
void RlqUxMenuThemePanel::GetClassNames(std::vector<CString>& names) {
    RlqUxMainPanel::GetClassNames(names);
    names.emplace_back(u"RlqUxMenuThemePanel");
}

BOOL RlqUxMenuThemePanel::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxMenuThemePanel") || RlqUxMainPanel::ExistClassName(className);
}

// The search may find nothing or an item of another type. dynamic_cast gives null in both cases,
// and the caller then gets a null window.
CWnd* RlqUxMenuThemePanel::GetMenuBarWindow() {
    auto* bar = dynamic_cast<RlqUxMenuBar*>(SearchChildCItem(kMenuBar, u"RlqUxMenuBar", TRUE));
    return bar ? bar->GetMenuWindow() : nullptr;
}

// Uses the same lookup as GetMenuBarWindow; 0 stands for no menu bar.
int RlqUxMenuThemePanel::GetMenuBarId() {
    auto* bar = dynamic_cast<RlqUxMenuBar*>(SearchChildCItem(kMenuBar, u"RlqUxMenuBar", TRUE));
    return bar ? bar->GetMenuId() : 0;
}

// Creates the window and leaves the real start of the page to OnPageStart. The result tells
// whether EnterPanel succeeded, while the stage flag is set either way.
bool RlqUxMenuThemePanel::EnterPage() {
    const bool created = EnterPanel();
    // "GoToMenuTab" leads here until the menu edit page clears this at its start.
    if (CUxStageCustom* stage = GetStageCustom()) {
        stage->menuTabShowsTheme = true;
    }
    if (created) {
        // The message is posted, not sent, so EnterPage returns before OnPanelMessage receives it
        // and calls OnPageStart.
        if (CWnd* window = GetPanelWindow()) {
            window->PostMessage(Reelcraft::WM_PAGE_ENTERED, 0, 0);
        }
    }
    return created;
}

// Undoes OnPageStart. The theme area is torn down and both observer registrations are removed
// while the window still exists; the window goes last. Without a window the call changes nothing
// and returns false.
bool RlqUxMenuThemePanel::LeavePage() {
    if (!HasPanelWindow()) {
        return false;
    }
    m_themeArea->TearDown();
    if (ILDiscFlowKeeper* facade = GetDiscFlowKeeper()) {
        // The try block covers the style keeper alone, so an exception from it does not skip the
        // removal from the disc flow keeper below.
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
        m_themeArea->OnMusicNotify(wParam, lParam);
        return 0;
    }
    return RlqUxMainPanel::OnPanelMessage(message, wParam, lParam, handled);
}

// Answers one question: the state of command 32887, which is disabled while this panel handles it.
// With CN_UPDATE_COMMAND_UI, MFC passes a CCmdUI in extra, so the code and null tests must stay
// ahead of the cast. A non-null handlerInfo means MFC is merely looking for a handler, and that
// gets FALSE.
BOOL RlqUxMenuThemePanel::OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    constexpr UINT kGoToMenuTheme = 32887;
    if (id != kGoToMenuTheme || handlerInfo != nullptr || extra == nullptr ||
        code != static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        return FALSE;
    }
    static_cast<CCmdUI*>(extra)->Enable(FALSE);
    return TRUE;
}

// Starts a fade on the two step hints, with 80 as the target when brighter is true and 30
// otherwise. An item already fading in the tested direction is left alone, so repeated mouse
// commands do not restart its fade.
void RlqUxMenuThemePanel::Dim(bool brighter) {
    for (const char16_t* name : {kNextStep, kPreviousStep}) {
        CItem* text = SearchChildCItem(name, u"CUxItemTextBox");
        if (text == nullptr) {
            continue;
        }
        // name holds one of the two constants from the loop, so comparing pointers is enough to
        // tell the hints apart.
        if (brighter ? (name == kNextStep ? !text->IsFadingIn() : !text->IsFadingOut())
                     : !text->IsFadingOut()) {
            text->Fade(TRUE, 200, brighter ? 80 : 30, text->GetColorDepth(), 0.5, FALSE);
        }
    }
}

// Order matters here. Both registrations come before StartEditingMenu, so changes reported during
// that call can reach the panel, and the theme area is set up before it is asked to show a
// category or a theme. Without a disc flow keeper nothing happens beyond the dimming.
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
        // AddObserver may throw after style was assigned. Resetting it makes SetUp receive null in
        // that case too.
        style = nullptr;
    }
    // The core makes the menu tree of the selected theme and moves on to menu editing.
    facade->StartEditingMenu();
    m_themeArea->SetUp(style);
    // The list shows the selected category's themes once the page has started, and the preview the
    // selected theme's sample, with its music.
    m_themeArea->OnCategoryChosen();
    m_themeArea->ShowSelectedTheme(true);
    try {
        WriteTitle(facade->GetPageKeeper().GetDvdTitle().GetString());
    } catch (const std::exception&) {
        // A core without a menu manager shows no title.
    }
}

// Routes commands by sender first and name second; an unknown sender or name is ignored. Theme and
// mute commands go to the theme area, title edits to OnTitleChanged, and the task bar's mouse
// commands change the hints.
void RlqUxMenuThemePanel::OnCommand(const CUxCommand& command) {
    const CString& group = command.GetSender();
    const CString& name = command.GetName();
    if (Same(group, u"MenuTheme")) {
        if (Same(name, u"ThemeCategorySelectChanged")) {
            m_themeArea->OnCategoryChosen();
        } else if (Same(name, u"ThemeListSelectChanged")) {
            m_themeArea->ApplySelectedTheme(true);
        } else if (Same(name, u"MuteButtonClicked")) {
            m_themeArea->ToggleMute();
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

void RlqUxMenuThemePanel::WriteTitle(const CString& title) {
    if (CItem* edit = SearchChildCItem(kTitleEdit, kTitleEditClass)) {
        // While the flag is set, OnTitleChanged returns at once. Without it, a change command
        // raised during SetText would count as the user's edit and could bring up the question
        // about all menus.
        m_titleUpdateInProgress = true;
        edit->SetText(title);
        m_titleUpdateInProgress = false;
    }
}

// Stores the typed title as the disc title and as the title of all menus. The user is asked first
// if the menus' titles differ, because the second step replaces them.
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
        // When the titles are already the same, the || skips the message box. Any answer except No
        // goes on to store the title.
        if (pages.IsAllMenuTitleTextSame() ||
            AfxMessageBox(IDS_TITLE_FOR_EVERY_MENU, MB_ICONWARNING | MB_YESNO) != IDNO) {
            pages.SetDvdTitle(LString(title.GetString()));
            pages.SetAllMenuTitleText(LString(title.GetString()));
        } else {
            // After No, the edit box goes back to the stored title. WriteTitle sets the flag, so
            // this does not lead into a second question.
            WriteTitle(pages.GetDvdTitle().GetString());
        }
    } catch (const std::exception&) {
        // A core without a menu manager keeps no title.
    }
}

// Computes the frame around a 4:3 preview with a 5 pixel border on each side. For a base of 510 x
// 310, 500 x 300 is available; with a fit of 400 x 300, right is 505 - 2 * 50 = 405 and bottom is
// 305, so the frame is 410 x 310 at the origin.
CRect RlqUxMenuThemePanel::PreviewFrame(int width, int height) {
    int fittedWidth = 0;
    int fittedHeight = 0;
    TRect::GetFitRect(1600, 1200, width - 10, height - 10, &fittedWidth, &fittedHeight);
    // The halving is integer division, so an odd leftover loses a pixel: 101 spare pixels take 100
    // off the right edge.
    const int right = (width - 5) - 2 * ((width - 10 - fittedWidth) / 2);
    const int bottom = (height - 5) - 2 * ((height - 10 - fittedHeight) / 2);
    return CRect(0, 0, right + 5, bottom + 5);
}

// Places the controls under the preview from the frame's new size, so the base class must lay out
// its items first. The mute button ends at the frame's right edge, while the title label and edit
// box start at its left and keep their own sizes.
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
    if (ThemePreviewMonitor* monitor = GetPreviewMonitor(); monitor != nullptr && monitor->m_hWnd) {
        monitor->Invalidate(TRUE);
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
        // The label starts 2 pixels in and the edit box 3 pixels plus the label's width, which
        // leaves a gap of one pixel. With an 80 pixel label they meet at 82 and 83. Without a
        // label the box starts at 3.
        const int left = frame.left + (label ? label->GetRect().Width() : 0) + 3;
        edit->SetRect(CRect(left, frame.bottom + 4, left + own.Width(), frame.bottom + 4 + own.Height()));
    }
}

// Each label is fitted to its own loaded text together with the control beside it, which may be
// null if the layout has no such item.
void RlqUxMenuThemePanel::OnXMLLoadEnd() {
    RlqUxMainPanel::OnXMLLoadEnd();
    if (CItem* label = SearchChildCItem(kCategoryLabel, u"CUxItemTextBox")) {
        FitLabelToText(label->GetText(), label, SearchChildCItem(kCategories, u"CUxItemComboBox"));
    }
    if (CItem* label = SearchChildCItem(kTitleLabel, u"CUxItemTextBox")) {
        FitLabelToText(label->GetText(), label, SearchChildCItem(kTitleEdit, kTitleEditClass));
    }
}

// Ties class names to functions that create the items. Each call of a function makes a new object
// with new, and the caller receives it as a plain CUxItem pointer.
void RegisterMenuPageClasses() {
    CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMenuThemePanel",
                                             [] { return static_cast<CUxItem*>(new RlqUxMenuThemePanel()); });
    CUxClassFactoryCustom::RegisterItemClass(u"RlqUxThemeListView",
                                             [] { return static_cast<CUxItem*>(new RlqUxThemeListView()); });
    CUxClassFactoryCustom::RegisterItemClass(
        u"RlqUxThemeListViewElement", [] { return static_cast<CUxItem*>(new RlqUxThemeListViewElement()); });
}

} // namespace Velmora
