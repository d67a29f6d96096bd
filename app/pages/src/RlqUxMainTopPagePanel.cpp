// The top page's panel: its scene and its entry, the disc kinds and their tabs, the inputs of the
// one-touch run, the memory-card folders and the information area.
#include "ReelcraftPages/RlqUxMainTopPagePanel.h"

#include "ReelcraftPages/ThemePreviewMonitor.h"
#include "ReelcraftPages/TopPageProcessorFacts.h"
#include "AnalogRecordingLength.h"
#include "BurnTargets.h"
#include "ThemeArea.h"
#include "TopPageCamcorder.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "CoreKit/LFile.h"
#include "CoreKit/Log.h"
#include "CoreKit/LRegistry.h"
#include "DiscFlowKeeper/ILCamcorderIntake.h"
#include "DiscFlowKeeper/ILCapacityInformation.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILDiscScribe.h"
#include "DiscFlowKeeper/ILEasyrun.h"
#include "DiscFlowKeeper/ILEasyrunSettings.h"
#include "DiscFlowKeeper/ILLineInIntake.h"
#include "CoreKit/LStringArray.h"
#include "PageKeeper/ILPageKeeper.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "ReelcraftPages/DlgHdvCamArrived.h"
#include "ReelcraftPages/ContentPickers.h"
#include "Utility/LBrumelSetting.h"
#include "Utility/LHarbora.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"
#include "TBaseU/TClipPreviewerAX.h"
#include "ReelcraftPages/DlgBurnProgressPlural.h"
#include "ReelcraftPages/DlgEasyrunBurnProgress.h"
#include "Utility/LDriveInformation.h"
#include "Utility/LFirstPlaySetting.h"
#include "CoreKit/LString.h"
#include "Utility/LUnique.h"
#include "Ux/UxControls.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/DriveMap.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

namespace Velmora {
namespace {
// Lets code that comes back from a modal dialog learn that the page died meanwhile. It lives
// outside the class because the members may no longer be read at that point. The constructor
// clears it and the destructor sets it.
std::atomic<bool> g_topPageDestroyed{false};

// The messages of the information area and the page's boxes.
constexpr UINT IDS_TOP_TAPE_NOT_READY = 30010;
constexpr UINT IDS_TOP_NO_CAMCORDER = 30011;
constexpr UINT IDS_TOP_CAMERA_WITHOUT_TAPE = 30013;
constexpr UINT IDS_TOP_TAPE_RUNNING = 30014;
constexpr UINT IDS_TOP_NO_WRITER = 30015;
constexpr UINT IDS_TOP_NO_DISC = 30016;
constexpr UINT IDS_TOP_NO_CARD = 30017;
constexpr UINT IDS_TOP_NOTHING_CHOSEN = 30018;
constexpr UINT IDS_TOP_WORK_SPACE = 45023;
constexpr UINT IDS_TOP_VIDEO_SERVER_WAIT = 45067;
constexpr UINT IDS_TOP_START_REFUSED = 45071;
constexpr UINT IDS_TOP_CARD_GONE = 45073;
constexpr UINT IDS_TOP_NO_THEMES = 45093;
constexpr UINT IDS_TOP_RECORDING_MINUTES = 50214;

// The value holds 1 for the video mode, 2 for the DashVR mode and 3 for the HD data mode, the same
// numbers that BurningMode() returns and the `mode` parameters take.
constexpr const char16_t* kBurningModeValue = u"BurningMode";
constexpr const char16_t* kMovieCheckValue = u"FirstDeviceCheckStateMovie";
constexpr const char16_t* kStillCheckValue = u"FirstDeviceCheckStateStill";

// Processor families as LProcessorInformation codes them.
constexpr int kPentium4 = 3;
constexpr int kCeleron = 4;
constexpr int kCrusoe = 7;
constexpr int kPentiumM = 9;

LString DashVRKey() {
    return LString((std::u16string(Reelcraft::kProductKey) + u"\\DashVR").c_str());
}

// Returns `fallback` itself when the load fails, so the result does not depend on what a failed
// Load leaves in `value`.
unsigned long LoadNumber(const LString& key, const char16_t* name, unsigned long fallback) {
    unsigned long value = fallback;
    if (!LRegistry(key).Load(LString(name), value)) {
        return fallback;
    }
    return value;
}

// An absent value stays distinct from a stored 0. Callers pick their own default with value_or:
// the movie box starts ticked when nothing is stored, the still box unticked.
std::optional<unsigned long> LoadGeneral(const char16_t* name) {
    unsigned long value = 0;
    if (!LRegistry(LString(Reelcraft::kGeneralKey)).Load(LString(name), value)) {
        return std::nullopt;
    }
    return value;
}

void SaveGeneral(const char16_t* name, unsigned long value) {
    LRegistry(LString(Reelcraft::kGeneralKey)).Save(LString(name), value);
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Whether the folder of a path of the form "X:\a\" exists on this machine's drive of that letter.
bool DriveFolderExists(const CString& path) {
    std::u16string resolved;
    // Drive letters are mapped to a real folder first; a letter that cannot be resolved counts as
    // a missing folder.
    if (!Os::ResolveDrivePath(path.GetString(), resolved)) {
        return false;
    }
    std::error_code error;
    // The overload with an error code does not throw, so a drive that vanishes during the test
    // reads as "no folder" instead of ending the timer tick that asked.
    return std::filesystem::is_directory(std::filesystem::path(resolved), error);
}
// Asks the start-up splash to close when it is still there.
void CloseSplash() {
    // Both OnPageEntered and OnCoreReady call this. Whichever comes second finds no window if the
    // splash has closed by then, and does nothing.
    if (const HWND splash = FindWindowW(Reelcraft::kSplashClassName, u""); splash != HWND()) {
        PostMessageW(splash, Reelcraft::WM_CLOSE_SPLASH, 0, 0);
    }
}
} // namespace

RlqUxMainTopPagePanel::RlqUxMainTopPagePanel()
    : m_themeArea(std::make_unique<ThemeArea>(
          *this, ThemeArea::Names{u"TopPage_SelectThemeCategoryCombo", u"TopPage_SelectThemeListView",
                                  u"Thumb", u"TopPage_MuteButton", u"TopPage_PreviewMonitorBase"})) {
    g_topPageDestroyed = false;
}

RlqUxMainTopPagePanel::~RlqUxMainTopPagePanel() {
    g_topPageDestroyed = true;
}

ThemePreviewMonitor* RlqUxMainTopPagePanel::GetPreviewMonitor() const {
    return m_themeArea->GetPreviewMonitor();
}

TClipPreviewerAX* RlqUxMainTopPagePanel::GetThemeMusic() const {
    return m_themeArea->GetMusic();
}

bool RlqUxMainTopPagePanel::IsThemeWarningShown() const {
    return m_themeArea->IsWarningShown();
}

void RlqUxMainTopPagePanel::ApplySelectedTheme() {
    // Without a stage the page is not part of a scene and there is nothing to apply. The argument
    // tells the theme area whether the page is in the video mode, the one mode that shows the menu
    // preview.
    if (GetUxStage() != nullptr) {
        m_themeArea->ApplySelectedTheme(BurningMode() == 1);
    }
}

void RlqUxMainTopPagePanel::UpdateThemeMusic() {
    m_themeArea->UpdateThemeMusic(BurningMode() == 1);
}

bool RlqUxMainTopPagePanel::IsTopPageDestroyed() {
    return g_topPageDestroyed.load();
}

// ---- items

CItem* RlqUxMainTopPagePanel::Item(LPCTSTR name) const {
    // Null when the loaded scene has no such item. Show, Enable, SetMode and SetChecked then do
    // nothing and Checked answers false, so a scene may leave items out without a test at each
    // call.
    return SearchChildCItem(name, nullptr, TRUE);
}

void RlqUxMainTopPagePanel::Show(LPCTSTR name, bool shown) {
    if (CItem* item = Item(name)) {
        item->SetVisible(shown ? TRUE : FALSE);
    }
}

void RlqUxMainTopPagePanel::Enable(LPCTSTR name, bool enabled) {
    if (CItem* item = Item(name)) {
        item->SetEnable(enabled ? TRUE : FALSE);
    }
}

void RlqUxMainTopPagePanel::SetMode(LPCTSTR name, LPCTSTR mode) {
    if (auto* item = dynamic_cast<CUxItem*>(Item(name))) {
        item->SetItemMode(mode);
    }
}

bool RlqUxMainTopPagePanel::Checked(LPCTSTR name) const {
    const auto* box = dynamic_cast<const CItemCheckBox*>(Item(name));
    return box != nullptr && box->GetCheck();
}

void RlqUxMainTopPagePanel::SetChecked(LPCTSTR name, bool checked) {
    if (auto* box = dynamic_cast<CItemCheckBox*>(Item(name))) {
        box->SetCheck(checked ? TRUE : FALSE);
    }
}

bool RlqUxMainTopPagePanel::InCollaborationMode() const {
    try {
        // An exception from the instance lookup counts as "not in this mode", which gives the page
        // its ordinary behaviour.
        return LUnique::GetInstance()->IsCamcorderCollaborationMode();
    } catch (...) {
        return false;
    }
}

ILEasyrunSettings* RlqUxMainTopPagePanel::EasyrunSettings() {
    ILDiscFlowKeeper* core = GetDiscFlowKeeper();
    ILEasyrun* easyrun = core ? core->GetEasyrun() : nullptr;
    return easyrun ? easyrun->GetSettings() : nullptr;
}

int32_t RlqUxMainTopPagePanel::BurningMode() {
    ILEasyrunSettings* settings = EasyrunSettings();
    // Without settings the page behaves as in the video mode, the same default that OnPageEntered
    // uses for a missing stored mode.
    return settings ? settings->GetBurningMode() : 1;
}

ILCamcorderIntake* RlqUxMainTopPagePanel::Camcorder() {
    ILDiscFlowKeeper* core = GetDiscFlowKeeper();
    return core ? core->GetCamcorderIntake() : nullptr;
}

ILLineInIntake* RlqUxMainTopPagePanel::LineIn() {
    ILDiscFlowKeeper* core = GetDiscFlowKeeper();
    return core ? core->GetLineInIntake() : nullptr;
}

CWnd* RlqUxMainTopPagePanel::MessageOwner() {
    return AfxGetMainWnd();
}

int RlqUxMainTopPagePanel::Box(UINT textId, UINT type) {
    return AfxMessageBox(LoadText(textId).GetString(), type);
}

// ---- the page base

bool RlqUxMainTopPagePanel::EnterPage() {
    const bool created = EnterPanel();
    // The entry work is posted, not called, so OnPageEntered runs from the message loop after the
    // caller has finished entering. As `created` is true once per window, a repeated call does not
    // start the work again.
    if (created) {
        if (CItem* icon = SearchChildCItem(u"TopPage_Info1_Icon", u"CUxItemPlain")) {
            icon->UpdateItem();
        }
        if (CWnd* window = GetPanelWindow()) {
            window->PostMessage(Reelcraft::WM_PAGE_ENTERED, 0, 0);
        }
    }
    return created;
}

bool RlqUxMainTopPagePanel::LeavePage() {
    // A page without its window has nothing to undo, so a second call ends here and saves no check
    // marks.
    if (!HasPanelWindow()) {
        return false;
    }
    m_themeArea->TearDown();
    // The observers are withdrawn before the window goes, so that the core no longer reports to a
    // page that is being left. The theme manager comes from a call that may throw, hence the try
    // around that part alone.
    if (ILDiscFlowKeeper* core = GetDiscFlowKeeper()) {
        try {
            core->GetStyleKeeper().RemoveObserver(this);
        } catch (const std::exception&) {
            // A core without a theme manager was never observed.
        }
        core->RemoveObserver(this);
    }
    // Checked() answers false for a missing item, so without this test a scene that lacks the box
    // would overwrite the stored choice with 0.
    if (Item(u"TopPage_MovieDeviceCheck") != nullptr) {
        SaveGeneral(kMovieCheckValue, Checked(u"TopPage_MovieDeviceCheck") ? 1 : 0);
    }
    if (Item(u"TopPage_StillDeviceCheck") != nullptr) {
        SaveGeneral(kStillCheckValue, Checked(u"TopPage_StillDeviceCheck") ? 1 : 0);
    }
    StopStillDriveTimer();
    return DestroyPanelWindow();
}

CWnd* RlqUxMainTopPagePanel::GetMenuBarWindow() {
    auto* bar = dynamic_cast<RlqUxMenuBar*>(SearchChildCItem(u"TopPage_Menu", u"RlqUxMenuBar", TRUE));
    return bar ? bar->GetMenuWindow() : nullptr;
}

void RlqUxMainTopPagePanel::OnSettingsChanged() {
    UpdateInfoArea();
}

void RlqUxMainTopPagePanel::GetClassNames(std::vector<CString>& names) {
    RlqUxMainPanel::GetClassNames(names);
    names.emplace_back(u"RlqUxMainTopPagePanel");
}

BOOL RlqUxMainTopPagePanel::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxMainTopPagePanel") ||
           RlqUxMainPanel::ExistClassName(className);
}

void RlqUxMainTopPagePanel::OnXMLLoadEnd() {
    RlqUxMainPanel::OnXMLLoadEnd();
    // Both pointers are looked up once and stay null when the scene has no such item or one of
    // another class; each use tests them.
    m_titleBox = dynamic_cast<RlqUxItemTextBoxEx*>(Item(u"TopPage_DVDTitleEditText"));
    m_startButton = dynamic_cast<RlqUxItemButtonEx*>(Item(u"TopPage_StartWritingButton"));
    if (m_startButton != nullptr) {
        // The start and edit buttons stay disabled until the core is ready: OnCoreReady enables
        // the edit button, and UpdateDiscTypeTabs the start button once m_coreReady is set.
        m_startButton->SetEnable(FALSE);
    }
    Enable(u"TopPage_GoToEditModeButton", false);
    // The one-touch caption draws the text of its text module; its modes change the item's text.
    CIITextBox::CreateModule(Item(u"TopPage_EasyrunText"));
    if (Item(u"TopPage_TapeLengthSpin") && Item(u"TopPage_TapeLengthText") &&
        Item(u"TopPage_TapeLengthMinText")) {
        Show(u"TopPage_TapeLengthSpin", false);
        Show(u"TopPage_TapeLengthText", false);
        Show(u"TopPage_TapeLengthMinText", false);
    }
    const std::pair<const char16_t*, const char16_t*> labels[] = {
        {u"TopPage_SelectInputMovieDeviceText", u"TopPage_SelectAnalogImportDeviceCombo"},
        {u"TopPage_SelectInputStillDeviceText", u"TopPage_SelectStillImportDriveCombo"},
        {u"TopPage_SelectCategoryText", u"TopPage_SelectThemeCategoryCombo"}};
    for (const auto& [label, combo] : labels) {
        if (CItem* text = Item(label)) {
            // Each label grows to fit its text and its combo box gives up the width.
            FitLabelToText(text->GetText(), text, Item(combo));
        }
    }
    HideAnalogInput();
}

void RlqUxMainTopPagePanel::OnTimer(UINT id) {
    // In place of the base's handler: the gauges are not refreshed on this page.
    if (id != 0 && id == m_infoRetryTimer) {
        UpdateInfoArea();
    } else if (id != 0 && id == m_stillDriveTimer && BurningMode() == 1) {
        RefreshStillDrives();
        UpdateInfoArea();
    }
}

// ---- scene commands

void RlqUxMainTopPagePanel::OnCommand(const CUxCommand& command) {
    // Commands of other senders are ignored. Sender and command names are compared without regard
    // to case.
    if (GetUxStage() == nullptr || command.GetSender().CompareNoCase(u"TopPage") != 0) {
        return;
    }
    const CString& name = command.GetName();
    const auto is = [&](const char16_t* text) { return name.CompareNoCase(text) == 0; };
    if (is(u"MovieDeviceCheck") || is(u"InputAnalogCheck") || is(u"InputQWireCheck")) {
        // The camcorder and the video input are a choice of one: the one clicked is chosen (a click
        // on the chosen one keeps it), the other cleared.
        if (!is(u"MovieDeviceCheck")) {
            // The clicked radio gets true and the other false in the same pass: for
            // InputAnalogCheck the first line sets the analog radio and the second clears the
            // camcorder's. A click on MovieDeviceCheck leaves both as they are.
            SetChecked(u"TopPage_InputAnalogRadio", is(u"InputAnalogCheck"));
            SetChecked(u"TopPage_InputQWireRadio", is(u"InputQWireCheck"));
        }
        // The parameter means "disable", hence the negation: a ticked box passes false and enables
        // the input. EnableStillInput below works the same way.
        EnableMovieInput(!Checked(u"TopPage_MovieDeviceCheck"));
    } else if (is(u"StillDeviceCheck")) {
        EnableStillInput(!Checked(u"TopPage_StillDeviceCheck"));
    } else if (is(u"StillImportComboSelectChanged")) {
        UpdateStillDetailButton();
    } else if (is(u"StillDetailSettings")) {
        ShowSlideShowSettings();
    } else if (is(u"TopPageDVDTitleEditTextChangeText")) {
        OnTitleChanged();
    } else if (is(u"AnalogDeviceComboSelectChanged")) {
        OnAnalogDeviceChosen();
    } else if (is(u"GoToEditTextMouseIn") || is(u"GoToEditTextMouseOut")) {
        FadeEditExplanation(is(u"GoToEditTextMouseIn"));
    } else if (is(u"ChangeToVideoMode") || is(u"ChangeToVRMode") || is(u"ChangeToHDVMode")) {
        if (CWnd* window = GetPanelWindow()) {
            // The tab click becomes a WM_COMMAND for the page's window and so reaches
            // SelectBurningMode through OnPanelCommand, as the menu's commands do. Being posted,
            // it runs after this handler has returned.
            const UINT id = is(u"ChangeToVideoMode") ? ID_VIDEO_MODE
                            : is(u"ChangeToVRMode")  ? ID_DASH_VR_MODE
                                                     : ID_HD_DATA_MODE;
            window->PostMessage(WM_COMMAND, id, 0);
        }
    } else if (is(u"StartBurning")) {
        // StartEasyrun can stay in a modal dialog whose message loop would go on delivering ticks,
        // so the drive polling rests during the run. It resumes only if the page still exists,
        // because the timer id is a member.
        StopStillDriveTimer();
        StartEasyrun();
        if (!IsTopPageDestroyed()) {
            StartStillDriveTimer();
        }
    } else if (is(u"GoToEditMode")) {
        GoToEditMode();
    } else if (is(u"MuteButtonClicked")) {
        if (auto* mute = dynamic_cast<CUxItem*>(Item(u"TopPage_MuteButton"))) {
            // The mode of the button is the mute state itself: "On" turns to "Off" and anything
            // else to "On", after which the music is brought in line.
            mute->SetItemMode(mute->GetItemMode().CompareNoCase(u"On") == 0 ? u"Off" : u"On");
            UpdateThemeMusic();
        }
    } else if (is(u"CategoryComboSelectChanged")) {
        m_themeArea->OnCategoryChosen();
    } else if (is(u"ThemeListSelectChanged")) {
        ApplySelectedTheme();
    }
}

// ---- core results

void RlqUxMainTopPagePanel::update(QelObservable& observable, void* record) {
    // The base handles what all pages share, such as failures and new projects. It accepts a null
    // record, and so does the code below: dynamic_cast passes null through and the test ends the
    // method. A plain LCommandResult also stops there.
    RlqUxMainPanel::update(observable, record);
    const auto* result =
        dynamic_cast<const LBurningCommandResult*>(static_cast<const LCommandResult*>(record));
    CWnd* window = GetPanelWindow();
    if (result == nullptr || window == nullptr || !HasPanelWindow()) {
        return;
    }
    const int32_t command = static_cast<int32_t>(result->GetCommandId());
    const int32_t event = result->GetEventId();
    const auto error = static_cast<int32_t>(result->GetError());
    const bool completed = result->GetResult() == COMMAND_RESULT_COMPLETED;
    // Each event is turned into a message without arguments. OnPanelMessage picks it up on the
    // window's thread and reads the current state from the core, so several reports in a row do no
    // harm beyond repeated updates.
    const auto post = [&](UINT message) { window->PostMessage(message, 0, 0); };
    if (command == 0) {
        if (event == 101 && completed) {
            post(WM_CORE_READY);
        } else if (event == 210 && completed) {
            post(WM_DRIVES_CHANGED);
        } else if (event == 750) {
            post(WM_AUTO_START_REQUEST);
        } else if (event == 754) {
            post(WM_QUIT_REQUEST);
        } else if (event == 107) {
            FatalError(u"Fatal error from DFK/COMMAND_VIDEO_CAPTURING\nErrorID=%d\n", error);
        }
    } else if (command == 3) {
        if (event == 107) {
            FatalError(u"Fatal error from DFK/COMMAND_VIDEO_CAPTURING\nErrorID=%d\n", error);
        } else if (event == 405) {
            post(WM_CAMCORDER_ARRIVED);
        } else if (event == 406 || event == 411 || event == 412 || event == 417) {
            post(WM_CAMCORDER_STATE);
        }
    } else if (command == 4) {
        if (event == 425 && error == 0) {
            post(WM_ANALOG_DEVICES_CHANGED);
        } else if (event == 429) {
            post(WM_ANALOG_STATE);
        } else if (event == 107 && error == 413013) {
            // Event 107 of command 4 splits by error: 413013 has the device list read again,
            // 413001 and 413002 are passed over in silence, and all other errors go to FatalError.
            post(WM_ANALOG_DEVICE_LOST);
        } else if (event == 107 && error != 413001 && error != 413002) {
            FatalError(u"Fatal error from DFK/COMMAND_ANALOG_CAPTURING\nErrorID=%d\n", error);
        }
    }
}

// `format` must take exactly one integer. The error goes to the main window as WM_CORE_ERROR, and
// the page's own window gets a state message whose handler calls UpdateInfoArea.
void RlqUxMainTopPagePanel::FatalError(const char16_t* format, int32_t error) {
    LFILE_LOG(format, error);
    if (CWnd* main = AfxGetMainWnd()) {
        main->PostMessage(Reelcraft::WM_CORE_ERROR, static_cast<WPARAM>(error), 0);
    }
    // The items belong to the page's thread: the area is rebuilt there, never from the notifier.
    if (CWnd* window = GetPanelWindow()) {
        window->PostMessage(WM_CAMCORDER_STATE, 0, 0);
    }
}

// ---- the page window's messages and commands

LRESULT RlqUxMainTopPagePanel::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Assumed handled, so the cases need not say so; the two exits that want further processing
    // set it back to false.
    handled = true;
    switch (message) {
    case Reelcraft::WM_CORE_ERROR:
        return ShowErrorMessage(wParam, lParam);
    case Reelcraft::WM_PAGE_ENTERED:
        OnPageEntered();
        return 0;
    case WM_CORE_READY:
        OnCoreReady();
        return 0;
    case WM_DRIVES_CHANGED:
        OnDrivesChanged();
        return 0;
    case WM_CAMCORDER_STATE:
    case WM_ANALOG_STATE:
        UpdateInfoArea();
        return 0;
    case WM_CAMCORDER_ARRIVED:
        OnCamcorderArrived();
        return 0;
    case WM_ANALOG_DEVICES_CHANGED:
    case WM_ANALOG_DEVICE_LOST:
        OnAnalogDevicesChanged();
        return 0;
    case WM_QUIT_REQUEST:
        OnQuitRequest();
        return 0;
    case WM_AUTO_START_REQUEST:
        OnAutoStartRequest();
        return 0;
    case TClipPreviewerAX::kNotifyMessage:
        m_themeArea->OnMusicNotify(wParam, lParam);
        return 0;
    case WM_DEVICECHANGE:
        OnDeviceChange(wParam);
        // The page merely notes the change. Leaving the message unhandled lets MsgWnd give it the
        // default treatment too.
        handled = false;
        return 0;
    default:
        break;
    }
    // The base sets `handled` to true for its own messages but does not clear it. Without this
    // reset each unknown message would count as handled and miss its default processing.
    handled = false;
    return RlqUxMainPanel::OnPanelMessage(message, wParam, lParam, handled);
}

BOOL RlqUxMainTopPagePanel::OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    if (code == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        auto* ui = static_cast<CCmdUI*>(extra);
        if (ui == nullptr) {
            return FALSE;
        }
        switch (id) {
        case ID_START_EASYRUN:
            // This query does real work: UpdateInfoArea rebuilds the messages and the tabs before
            // it answers. The start command is therefore enabled by the same test that
            // StartEasyrun applies.
            ui->Enable(UpdateInfoArea() ? TRUE : FALSE);
            return TRUE;
        case ID_SETTINGS:
            ui->Enable(m_coreReady ? TRUE : FALSE);
            return TRUE;
        case ID_NEW_PROJECT:
        case ID_OPEN_PROJECT: {
            ILDiscFlowKeeper* core = GetDiscFlowKeeper();
            // Project commands need the edit button in the scene, the custom stage, a core whose
            // state flag is set, and a page outside the collaboration mode.
            ui->Enable(Item(u"TopPage_GoToEditModeButton") != nullptr && GetStageCustom() != nullptr &&
                               !InCollaborationMode() && core != nullptr && core->GetStateFlag()
                           ? TRUE
                           : FALSE);
            return TRUE;
        }
        case ID_VIDEO_MODE:
            ui->SetRadio(BurningMode() == 1 ? TRUE : FALSE);
            return TRUE;
        case ID_DASH_VR_MODE:
            // One capable input is enough, whether the camcorder or the analog device.
            ui->Enable(IsQWireDashVRCapable() || IsAnalogDashVRCapable() ? TRUE : FALSE);
            ui->SetRadio(BurningMode() == 2 ? TRUE : FALSE);
            return TRUE;
        case ID_HD_DATA_MODE:
            ui->SetRadio(BurningMode() == 3 ? TRUE : FALSE);
            return TRUE;
        default:
            return FALSE;
        }
    }
    // A non-null handlerInfo means that the framework is merely asking who handles the command, so
    // nothing may be executed. FALSE passes the query on to MsgWnd.
    if (code != static_cast<int>(CN_COMMAND) || handlerInfo != nullptr) {
        return FALSE;
    }
    switch (id) {
    case ID_START_EASYRUN:
        StartEasyrun();
        return TRUE;
    case ID_VIDEO_MODE:
        SelectVideoMode();
        return TRUE;
    case ID_DASH_VR_MODE:
        SelectDashVRMode();
        return TRUE;
    case ID_HD_DATA_MODE:
        SelectHdDataMode();
        return TRUE;
    default:
        return FALSE;
    }
}

void RlqUxMainTopPagePanel::OnPageEntered() {
    ++m_pageEntered;
    ILDiscFlowKeeper* core = GetDiscFlowKeeper();
    if (core != nullptr) {
        // Observing begins before the state is read, so a core that becomes ready during the rest
        // of this method still reaches the page through update().
        core->AddObserver(this);
    }
    // Computed ahead of the mode selection, because UpdateDashVRInputs and UpdateDiscTypeTabs read
    // this member while a mode is being arranged.
    m_qWireDashVRPossible = IsQWireDashVRCapable() ? 1 : 0;
    // A missing value selects the video mode. A stored number outside 1 to 3 selects nothing and
    // leaves the mode that the settings already have.
    switch (LoadGeneral(kBurningModeValue).value_or(1)) {
    case 1:
        SelectVideoMode();
        break;
    case 2:
        SelectDashVRMode();
        break;
    case 3:
        SelectHdDataMode();
        break;
    default:
        break;
    }
    CloseSplash();
    ILStyleKeeper* style = nullptr;
    if (core != nullptr) {
        try {
            style = &core->GetStyleKeeper();
            // When the theme manager cannot be had, `style` stays null. The theme area is then set
            // up without one, and the closing check at the end of this method does not apply.
            style->AddObserver(this);
        } catch (const std::exception&) {
            style = nullptr;
        }
    }
    FadeEditExplanation(false);
    if (ILEasyrunSettings* settings = EasyrunSettings()) {
        SetChecked(u"TopPage_RewindTapeCheck", settings->GetRewindTape());
    }
    const bool collaboration = InCollaborationMode();
    // In the collaboration mode the movie box is ticked and the still box cleared whatever was
    // stored. Otherwise the choice saved by LeavePage comes back, with movies on and stills off as
    // defaults.
    SetChecked(u"TopPage_MovieDeviceCheck", collaboration || LoadGeneral(kMovieCheckValue).value_or(1) != 0);
    EnableMovieInput(!Checked(u"TopPage_MovieDeviceCheck"));
    SetChecked(u"TopPage_InputQWireRadio", true);
    ILLineInIntake* lineIn = LineIn();
    // With a device manager the names of the devices decide what is shown. Without one, an
    // external input may still be offered, and then the radio appears with no device list.
    if (lineIn != nullptr && lineIn->HasDeviceManager()) {
        OnAnalogDevicesChanged();
    } else if (OffersExternalInput(lineIn)) {
        m_analogDeviceAvailable = 1;
        Show(u"TopPage_InputAnalogRadio", true);
        Show(u"TopPage_Analog_Illust", true);
    }
    SetChecked(u"TopPage_StillDeviceCheck", !collaboration && LoadGeneral(kStillCheckValue).value_or(0) != 0);
    EnableStillInput(!Checked(u"TopPage_StillDeviceCheck"));
    RefreshStillDrives();
    const bool themes = m_themeArea->SetUp(style);
    if (themes) {
        // The list shows the selected category's themes from the start, the preview its theme.
        m_themeArea->OnCategoryChosen();
        m_themeArea->ShowSelectedTheme(BurningMode() == 1);
    }
    // A core that was ready before the page began to observe it will not report that again, so the
    // state flag is asked and the handler called directly.
    if (core != nullptr && core->GetStateFlag()) {
        OnCoreReady();
    }
    if (!themes && style != nullptr) {
        // The program cannot make a disc without a theme.
        Box(IDS_TOP_NO_THEMES, MB_OK | MB_ICONERROR);
        if (CWnd* main = AfxGetMainWnd()) {
            main->PostMessage(WM_CLOSE, 0, 0);
        }
    }
}

void RlqUxMainTopPagePanel::OnCoreReady() {
    if (!InCollaborationMode()) {
        Enable(u"TopPage_GoToEditModeButton", true);
    }
    // Set before the two calls below, as both read it: UpdateInfoArea would otherwise just arm its
    // retry timer, and UpdateDiscTypeTabs would leave the start button disabled.
    m_coreReady = 1;
    UpdateInfoArea();
    UpdateDiscTypeTabs();
    CloseSplash();
}

void RlqUxMainTopPagePanel::OnDrivesChanged() {
    // Ends the pause that OnDeviceChange began. It must come first, because UpdateInfoArea does
    // not look at the drives while the flag is set. During the several-discs dialog the area is
    // left alone.
    m_devicesChanged = 0;
    if (!m_hdDialogRunning) {
        UpdateInfoArea();
    }
    UpdateTapeLengthRange();
}

void RlqUxMainTopPagePanel::OnQuitRequest() {
    // A quit request that arrives during a run is dropped, not kept for later.
    if (m_automaticRunBusy) {
        return;
    }
    if (CWnd* main = AfxGetMainWnd()) {
        main->PostMessage(WM_CLOSE, 0, 0);
    }
}

void RlqUxMainTopPagePanel::OnDeviceChange(WPARAM event) {
    LFILE_LOG(u"WM_DEVICECHANGE@RUMTPP\n");
    constexpr WPARAM kArrival = 0x8000;
    constexpr WPARAM kRemovalComplete = 0x8004;
    // After an arrival or a removal the core's drive list may be out of date. The flag holds
    // UpdateInfoArea back until WM_DRIVES_CHANGED reports the new state; no flag is raised while
    // the several-discs dialog runs.
    if ((event == kArrival || event == kRemovalComplete) && !m_hdDialogRunning) {
        m_devicesChanged = 1;
    }
}

// ---- the disc kinds

void RlqUxMainTopPagePanel::SelectVideoMode() {
    SelectBurningMode(1);
}

void RlqUxMainTopPagePanel::SelectDashVRMode() {
    SelectBurningMode(2);
}

void RlqUxMainTopPagePanel::SelectHdDataMode() {
    SelectBurningMode(3);
}

void RlqUxMainTopPagePanel::SelectBurningMode(int32_t mode) {
    ILEasyrunSettings* settings = EasyrunSettings();
    // Items are rearranged on a real change alone, as ArrangeForMode also pauses or resumes the
    // music and alters check marks. The area is updated and the mode stored in either case.
    if (settings != nullptr && settings->GetBurningMode() != mode) {
        settings->SetBurningMode(mode);
        ArrangeForMode(mode);
    }
    UpdateInfoArea();
    SaveGeneral(kBurningModeValue, static_cast<unsigned long>(mode));
}

void RlqUxMainTopPagePanel::ArrangeForMode(int32_t mode) {
    const bool video = mode == 1;
    SetMode(u"TopPage_EasyrunText", video ? u"Video" : mode == 2 ? u"VR" : u"HD");
    if (Item(u"TopPage_DVD_MenuBase") != nullptr) {
        // `video` decides nearly all that follows: the modes 2 and 3 share one layout without menu
        // preview, still input or edit hint, and differ in the caption and in the video inputs.
        m_themeArea->ShowPreview(video);
    }
    if (video) {
        m_themeArea->ResumeMusic();
    } else {
        m_themeArea->PauseMusic();
    }
    Show(u"TopPage_DVD_MenuBase", video);
    Show(u"TopPage_StillDeviceBase", video);
    Show(u"TopPage_GoToEditMouseOverArea", video);
    Show(u"TopPage_VRTitleHeader", !video);
    Show(u"TopPage_MovieDeviceCheck", video);
    if (!video) {
        // Outside the video mode the box is hidden and cannot be ticked by the user. It is ticked
        // here because StartEasyrun and UpdateInfoArea read it to learn whether movies are wanted.
        SetChecked(u"TopPage_MovieDeviceCheck", true);
    }
    SetMode(u"TopPage_MovieDeviceSelectionBase", video ? u"DVD-Video" : u"DVD-VR");
    Show(u"TopPageMovieDeviceInputText", !video);
    Show(u"TopPage_SelectContentsText", video);
    // In mode 2 the state of the analog input decides whether it can be offered. In mode 1 an
    // available device suffices, and in mode 3 the analog input is hidden and the camcorder
    // chosen.
    if (mode == 2) {
        UpdateDashVRInputs();
    } else {
        const bool analog = video && m_analogDeviceAvailable;
        Show(u"TopPage_InputAnalogRadio", analog);
        Show(u"TopPage_Analog_Illust", analog);
    }
    if (mode == 3) {
        SetChecked(u"TopPage_InputQWireRadio", true);
    }
}

// Derives tabs, start button, camcorder input, title box and explanations afresh from the mode and
// the input flags. UpdateInfoArea ends with this call, so calling UpdateInfoArea from here would
// recurse without end.
void RlqUxMainTopPagePanel::UpdateDiscTypeTabs() {
    const int32_t mode = BurningMode();
    const bool vrUsable = IsQWireDashVRCapable() || IsAnalogDashVRCapable();
    SetMode(u"TopPage_DVD_VideoModeTabButton", mode == 1 ? u"Selected" : u"Normal");
    Show(u"TopPage_DVD_VRModeTabButton", vrUsable);
    SetMode(u"TopPage_DVD_VRModeTabButton", mode == 2 ? u"Selected" : u"Normal");
    // When the VR tab is hidden, the HDV tab switches to the item modes meant for a row without
    // it.
    if (vrUsable) {
        SetMode(u"TopPage_DVD_HDVModeTabButton", mode == 3 ? u"Selected" : u"Normal");
    } else {
        SetMode(u"TopPage_DVD_HDVModeTabButton", mode == 3 ? u"SelectedWithoutVR" : u"NormalWithoutVR");
    }
    const bool anyInput = m_analogDeviceAvailable || m_qWireDashVRPossible;
    if (m_coreReady && m_startButton != nullptr) {
        // The start button depends on the mode and the inputs, not on the messages of the area.
        // With a message showing it can still be pressed, and StartEasyrun then answers with a
        // box.
        m_startButton->SetEnable(mode == 2 && !anyInput ? FALSE : TRUE);
    }
    // The camcorder input.
    bool qWireShown = true;
    bool qWireEnabled = true;
    // In mode 2 a machine that cannot take the camcorder hides that input if an analog device can
    // stand in. With no analog device it stays visible but disabled, next to the explanation that
    // there is no input.
    if (mode == 2 && !m_qWireDashVRPossible) {
        qWireShown = !m_analogDeviceAvailable;
        qWireEnabled = false;
    }
    Show(u"TopPage_InputQWireRadio", qWireShown);
    Show(u"TopPage_qWire_Illust", qWireShown);
    Enable(u"TopPage_InputQWireRadio", qWireEnabled);
    SetMode(u"TopPage_qWire_Illust", qWireEnabled ? u"Normal" : u"Disabled");
    // The disc title.
    if (m_titleBox != nullptr) {
        const bool titleUsable = mode != 2 || anyInput;
        m_titleBox->SetEnable(titleUsable ? TRUE : FALSE);
        // The mode 2 without any input has a third look for the title box, matching the disabled
        // state set above.
        m_titleBox->SetItemMode(mode == 1 ? u"DVD-Video" : titleUsable ? u"DVD-VR" : u"DVD-VR-Disable");
    }
    if (mode >= 1 && mode <= 3) {
        Show(u"TopPage_DVD_VR_NO_INPUT_Explanation", mode == 2 && !anyInput);
        Show(u"TopPage_DVD_VR_Explanation", mode == 2 && anyInput);
        Show(u"TopPage_DVD_HDV_DATA_Explanation", mode == 3);
    }
}

bool RlqUxMainTopPagePanel::IsQWireDashVRCapable() {
    const LString key = DashVRKey();
    // Thresholds come from the registry when stored there, otherwise the defaults apply. With the
    // defaults, family 9 passes at 1700 (at least 1650), a mobile family 3 fails at any speed,
    // families 4 and 7 fail outright, and the rest need 2350.
    const unsigned long threshold = LoadNumber(key, u"DashVRQWireThreshold", 2350);
    const unsigned long pentiumM = LoadNumber(key, u"DashVRQWireThresholdForPentiumM", 1650);
    const TopPageProcessorFacts facts = GetTopPageProcessorFacts();
    switch (facts.family) {
    case kCeleron:
    case kCrusoe:
        return false;
    case kPentiumM:
        return facts.mhz >= pentiumM;
    case kPentium4:
        return facts.mhz >= threshold && !facts.mobile;
    default:
        return facts.mhz >= threshold;
    }
}

bool RlqUxMainTopPagePanel::IsAnalogDashVRCapable() {
    // The member is set by OnAnalogDevicesChanged from the input's state. Without a stored
    // threshold the limit is 0, so the speed then refuses no machine.
    if (!m_analogDashVRPossible) {
        return false;
    }
    return GetTopPageProcessorFacts().mhz >= LoadNumber(DashVRKey(), u"DashVRAnalogThreshold", 0);
}

// ---- the inputs

void RlqUxMainTopPagePanel::HideAnalogInput() {
    Show(u"TopPage_SelectInputMovieDeviceText", false);
    Show(u"TopPage_SelectAnalogImportDeviceCombo", false);
    Show(u"TopPage_InputAnalogRadio", false);
    Show(u"TopPage_Analog_Illust", false);
    // The starting range is 1 to 120 with 60 chosen, the value RunEasyrun also falls back to.
    // UpdateTapeLengthRange passes the spin box on later to have it fitted to the line input.
    if (auto* spin = dynamic_cast<CUxItemSpinBox*>(Item(u"TopPage_TapeLengthSpin"))) {
        spin->SetRange(1, 120);
        spin->SetValue(60);
        spin->SetVisible(FALSE);
    }
}

void RlqUxMainTopPagePanel::EnableMovieInput(bool disable) {
    if (Item(u"TopPage_MovieDeviceCheck") == nullptr) {
        return;
    }
    const auto* combo = dynamic_cast<CItemComboBox*>(Item(u"TopPage_SelectAnalogImportDeviceCombo"));
    // A choice of device makes sense from two entries on. With none or one the list and its label
    // are hidden, even while the input is enabled.
    const bool fewDevices = combo == nullptr || combo->GetStringNumber() < 2;
    const bool hasTapeLength = Item(u"TopPage_TapeLengthSpin") && Item(u"TopPage_TapeLengthText") &&
                               Item(u"TopPage_TapeLengthMinText");
    Enable(u"TopPage_InputMovieDeviceRadio", !disable);
    SetMode(u"TopPage_qWire_Illust", disable ? u"Disabled" : u"Normal");
    SetMode(u"TopPage_Analog_Illust", disable ? u"Disabled" : u"Normal");
    if (disable) {
        for (const char16_t* name :
             {u"TopPage_SelectAnalogImportDeviceCombo", u"TopPage_SelectInputMovieDeviceText"}) {
            if (fewDevices) {
                Show(name, false);
            } else {
                Enable(name, false);
            }
        }
        Show(u"TopPage_TapeLengthSpin", false);
        Show(u"TopPage_TapeLengthText", false);
        Show(u"TopPage_TapeLengthMinText", false);
        Show(u"TopPage_RewindTapeCheck", false);
    } else {
        Enable(u"TopPage_SelectAnalogImportDeviceCombo", true);
        Enable(u"TopPage_SelectInputMovieDeviceText", true);
        // With the input enabled, the radio decides which extras appear: the analog side brings
        // the tape length and perhaps the device list, the camcorder side the rewind box.
        const bool analog = Checked(u"TopPage_InputAnalogRadio");
        if (hasTapeLength) {
            Show(u"TopPage_TapeLengthSpin", analog);
            Show(u"TopPage_TapeLengthText", analog);
            Show(u"TopPage_TapeLengthMinText", analog);
        }
        const bool listShown = analog && !fewDevices;
        Show(u"TopPage_SelectAnalogImportDeviceCombo", listShown);
        Show(u"TopPage_SelectInputMovieDeviceText", listShown);
        Show(u"TopPage_RewindTapeCheck", !analog);
    }
    // The choice of input affects which messages apply, so each path through the method ends with
    // a fresh area.
    UpdateInfoArea();
}

bool RlqUxMainTopPagePanel::OffersExternalInput(ILLineInIntake* lineIn) {
    bool forMce = false;
    try {
        forMce = LUnique::GetInstance()->IsForMCE();
    } catch (...) {
    }
    // Where LHarbora is installed, the MCE flag decides alone. Elsewhere the flag or
    // LBrumelSetting will do, but the line input must also exist and have exactly one external
    // input; with two the offer is not made.
    if (LHarbora::IsInstalled()) {
        return forMce;
    }
    return (forMce || LBrumelSetting::IsInstalled()) && lineIn != nullptr &&
           lineIn->GetExternalInputCount() == 1;
}

void RlqUxMainTopPagePanel::OnAnalogDevicesChanged() {
    ILLineInIntake* lineIn = LineIn();
    if (GetStageCustom() == nullptr || lineIn == nullptr) {
        return;
    }
    // The device's state now: a page entered before the core opened the device learns it from the
    // open result's report.
    const int32_t state = lineIn->GetInputState();
    // States 2 and 3 are the ones in which DashVR recording from the analog input counts as
    // possible; UpdateDashVRInputs uses the same pair.
    m_analogDashVRPossible = state == 2 || state == 3 ? 1 : 0;
    LStringArray names;
    // A return of 0 means that the list is valid. Any other value leaves the shown inputs as they
    // were, though the range, the mode and the tabs are still checked below.
    if (lineIn->GetDeviceNames(names) == 0) {
        if (names.GetCount() == 0) {
            m_analogDashVRPossible = 0;
        } else {
            m_analogDeviceAvailable = 1;
            Show(u"TopPage_InputAnalogRadio", true);
            Show(u"TopPage_Analog_Illust", true);
            // One device shows just the radio and its picture; the label and the list join them
            // from the second device on.
            if (names.GetCount() > 1) {
                Show(u"TopPage_SelectInputMovieDeviceText", true);
                Show(u"TopPage_SelectAnalogImportDeviceCombo", true);
            }
            if (auto* combo = dynamic_cast<CItemComboBox*>(Item(u"TopPage_SelectAnalogImportDeviceCombo"))) {
                combo->DeleteStringAll();
                for (unsigned i = 0; i < names.GetCount(); ++i) {
                    combo->AddString(names.GetString(i).Text().c_str());
                }
                combo->SelectString(0);
            }
            // Called after the list is filled, because it counts the entries to decide whether the
            // list is shown. The mode-specific part follows it and may hide the analog input
            // again.
            EnableMovieInput(!Checked(u"TopPage_MovieDeviceCheck"));
            const int32_t mode = BurningMode();
            if (mode == 2) {
                UpdateDashVRInputs();
            } else if (mode == 3) {
                Show(u"TopPage_InputAnalogRadio", false);
                Show(u"TopPage_Analog_Illust", false);
            }
        }
    }
    UpdateTapeLengthRange();
    // If the loss of the device leaves no input that can record DashVR, the page goes back to the
    // video mode instead of staying in a mode that cannot run.
    if (BurningMode() == 2 && !m_analogDashVRPossible && !IsQWireDashVRCapable() &&
        !IsAnalogDashVRCapable()) {
        SelectVideoMode();
    }
    UpdateDiscTypeTabs();
}

void RlqUxMainTopPagePanel::UpdateDashVRInputs() {
    ILLineInIntake* lineIn = LineIn();
    // Without an analog device the camcorder's radio and the analog items keep their state.
    if (!m_analogDeviceAvailable) {
        return;
    }
    const int32_t state = lineIn ? lineIn->GetInputState() : 0;
    const bool recordable = state == 2 || state == 3;
    // The choice moves to whichever input can work: to the analog one when it can record and the
    // camcorder cannot be used, and back to the camcorder when the chosen analog input cannot
    // record. A usable choice of the user stays.
    if (recordable) {
        if (!m_qWireDashVRPossible && !Checked(u"TopPage_InputAnalogRadio")) {
            SetChecked(u"TopPage_InputQWireRadio", false);
            SetChecked(u"TopPage_InputAnalogRadio", true);
        }
    } else if (Checked(u"TopPage_InputAnalogRadio")) {
        SetChecked(u"TopPage_InputAnalogRadio", false);
        SetChecked(u"TopPage_InputQWireRadio", true);
    }
    Show(u"TopPage_InputAnalogRadio", recordable);
    Show(u"TopPage_Analog_Illust", recordable);
}

void RlqUxMainTopPagePanel::UpdateTapeLengthRange() {
    if (ILLineInIntake* lineIn = LineIn()) {
        FitRecordingLength(*lineIn, dynamic_cast<CUxItemSpinBox*>(Item(u"TopPage_TapeLengthSpin")),
                           Item(u"TopPage_TapeLengthMinText"), LoadText(IDS_TOP_RECORDING_MINUTES));
    }
}

void RlqUxMainTopPagePanel::OnAnalogDeviceChosen() {
    const auto* combo = dynamic_cast<CItemComboBox*>(Item(u"TopPage_SelectAnalogImportDeviceCombo"));
    ILLineInIntake* lineIn = LineIn();
    if (combo == nullptr || lineIn == nullptr) {
        return;
    }
    lineIn->SelectDevice(combo->GetSelectedIndex());
    // Until the core has checked the device (its input-selected report rebuilds the area).
    if (m_startButton != nullptr) {
        m_startButton->SetEnable(FALSE);
    }
}

void RlqUxMainTopPagePanel::OnCamcorderArrived() {
    UpdateInfoArea();
    ILCamcorderIntake* camcorder = Camcorder();
    // DoModal runs a message loop, so another arrival can be delivered while the notice is open.
    // The flag, raised around the dialog, keeps a second notice from stacking on the first.
    // Condition 0 needs no notice.
    if (m_camcorderNoticeOpen || camcorder == nullptr ||
        TopPageCamcorder::CaptureCondition(*camcorder) == 0) {
        return;
    }
    DlgHdvCamArrived notice(GetItemsWnd());
    if (notice.ShouldShow()) {
        m_camcorderNoticeOpen = 1;
        notice.DoModal();
        m_camcorderNoticeOpen = 0;
    }
}

bool RlqUxMainTopPagePanel::EnableStillInput(bool disable) {
    if (Item(u"TopPage_StillDeviceCheck") == nullptr) {
        return false;
    }
    if (disable) {
        Enable(u"TopPage_StillDetailSettings", false);
        Enable(u"TopPage_SelectStillImportDriveCombo", false);
        Enable(u"TopPage_SelectInputStillDeviceText", false);
        StopStillDriveTimer();
    } else {
        // The list is filled before its entries are counted for the detail button. With the box
        // unticked RefreshStillDrives returns at once and the old entries count.
        RefreshStillDrives();
        const auto* combo = dynamic_cast<CItemComboBox*>(Item(u"TopPage_SelectStillImportDriveCombo"));
        Enable(u"TopPage_StillDetailSettings", combo != nullptr && combo->GetStringNumber() > 0);
        Enable(u"TopPage_SelectStillImportDriveCombo", true);
        UpdateStillDetailButton();
        Enable(u"TopPage_SelectInputStillDeviceText", true);
        StartStillDriveTimer();
    }
    return UpdateInfoArea();
}

void RlqUxMainTopPagePanel::RefreshStillDrives() {
    auto* combo = dynamic_cast<CItemComboBox*>(Item(u"TopPage_SelectStillImportDriveCombo"));
    if (!Checked(u"TopPage_StillDeviceCheck") || combo == nullptr) {
        return;
    }
    const int selected = combo->GetSelectedIndex();
    const CString remembered = selected >= 0 ? combo->GetString(selected) : CString();
    // Rebuilding would pull the entries from under a user who has the list open, so the refresh is
    // left to a later tick.
    if (combo->IsDroppedDown()) {
        return;
    }
    combo->DeleteStringAll();
    CString saved;
    if (ILEasyrunSettings* settings = EasyrunSettings()) {
        saved = CString(settings->GetStillDriveLetter().GetString());
    }
    // The writer's own drive is never a card, whatever the writer's state: a disc this program wrote
    // carries a DCIM folder of its own.
    char16_t excluded = 0;
    ILDiscFlowKeeper* core = GetDiscFlowKeeper();
    if (core != nullptr) {
        try {
            if (core->GetStateFlag()) {
                ILDiscScribe* writer = core->GetDiscScribe();
                // Failures in this block are swallowed and leave `excluded` at 0, which matches no
                // letter of the loop, so all drives are then looked at.
                if (writer != nullptr && writer->GetDriveCount() != 0) {
                    const int32_t index = writer->GetSelectedDriveIndex();
                    const LDriveInformation drive = writer->GetDriveInformation(static_cast<uint32_t>(index));
                    CString letter(drive.GetDriveLetter().GetString());
                    if (!letter.IsEmpty()) {
                        // The loop runs over capital letters, so the writer's letter must be one
                        // too for the comparison to hit.
                        letter.MakeUpper();
                        excluded = letter.GetString()[0];
                    }
                }
            }
        } catch (...) {
        }
    }
    int preferred = -1;
    int rememberedIndex = -1;
    for (char16_t letter = u'C'; letter <= u'Y'; ++letter) {
        if (letter == excluded) {
            continue;
        }
        CString path;
        path.Format(u"%c:\\DCIM\\", letter);
        // A drive is listed when it has a DCIM folder at its root, so the entry for drive G reads
        // "G:\DCIM\".
        if (!DriveFolderExists(path)) {
            continue;
        }
        const int index = combo->AddString(path.GetString());
        // The saved letter is kept as "G:"; the first entry of that drive is preferred.
        if (preferred < 0 && !saved.IsEmpty() && (saved.GetString()[0] == letter)) {
            preferred = index;
        }
        if (!remembered.IsEmpty() && path == remembered) {
            rememberedIndex = index;
        }
    }
    if (combo->GetStringNumber() > 0) {
        // Three candidates in rising order: the first entry, the saved drive, the entry selected
        // before the rebuild. With E and G listed and "G:" saved, G is selected at first; if the
        // user had picked E, the second call puts E back, so a timer tick does not undo the
        // choice.
        combo->SelectString(preferred >= 0 ? preferred : 0);
        if (rememberedIndex >= 0) {
            combo->SelectString(rememberedIndex);
        }
    }
    Enable(u"TopPage_StillDetailSettings", combo->GetStringNumber() > 0);
}

void RlqUxMainTopPagePanel::UpdateStillDetailButton() {
    const auto* combo = dynamic_cast<CItemComboBox*>(Item(u"TopPage_SelectStillImportDriveCombo"));
    const int selected = combo ? combo->GetSelectedIndex() : -1;
    const CString path = selected >= 0 ? combo->GetString(selected) : CString();
    // A folder that has gone disables the button even with the box ticked. If the folder exists
    // but the box is not ticked, the button keeps its state.
    if (!DriveFolderExists(path)) {
        Enable(u"TopPage_StillDetailSettings", false);
    } else if (Checked(u"TopPage_StillDeviceCheck")) {
        Enable(u"TopPage_StillDetailSettings", true);
    }
}

void RlqUxMainTopPagePanel::StartStillDriveTimer() {
    // Starting twice keeps the running timer, which lets EnableStillInput and the end of a run
    // both call this freely.
    if (m_stillDriveTimer == 0) {
        m_stillDriveTimer = AddTimer(kStillDriveMs);
    }
}

void RlqUxMainTopPagePanel::StopStillDriveTimer() {
    if (m_stillDriveTimer != 0) {
        ReleaseTimer(m_stillDriveTimer);
        m_stillDriveTimer = 0;
    }
}

void RlqUxMainTopPagePanel::FadeEditExplanation(bool in) {
    CItem* explanation = Item(u"TopPage_GoToEditModeExplanation");
    // A fade already running in the wanted direction is left to finish, so repeated mouse events
    // do not restart it.
    if (explanation == nullptr || (in ? explanation->IsFadingIn() : explanation->IsFadingOut())) {
        return;
    }
    explanation->Fade(TRUE, 200, in ? 80 : 30, explanation->GetColorDepth(), 0.5, FALSE);
}

void RlqUxMainTopPagePanel::OnTitleChanged() {
    ILDiscFlowKeeper* core = GetDiscFlowKeeper();
    if (core == nullptr || m_titleBox == nullptr) {
        return;
    }
    const LString title(m_titleBox->GetText().GetString());
    try {
        ILPageKeeper& pages = core->GetPageKeeper();
        // The title goes both to the disc and to the menus, so that the two stay the same while
        // the user types.
        pages.SetDvdTitle(title);
        pages.SetAllMenuTitleText(title);
    } catch (const std::exception&) {
        // A core without menus yet: the run hands the title over when it starts.
    }
}

void RlqUxMainTopPagePanel::ShowSlideShowSettings() {
    ILDiscFlowKeeper* core = GetDiscFlowKeeper();
    CUxStageCustom* stage = GetStageCustom();
    if (core == nullptr || stage == nullptr) {
        return;
    }
    m_themeArea->PauseMusic();
    ILPhotoKeeper& photos = core->GetPhotoKeeper();
    ILAssetItemManager& catalogue = core->GetAssetItemManager();
    // List 0 is selected next, so one list has to exist; a list is added just when there is none.
    if (photos.GetStillListCount() == 0) {
        photos.AddStillList();
    }
    photos.SelectStillList(0);
    // Core failures during the dialog are not posted as errors by the base's update(). The flag is
    // raised again and the music resumed once the dialog has closed.
    reportFailures = 0;
    RunSlideShowSettingsDialog(stage->GetSlideShowOptionFlag(), photos, catalogue, GetItemsWnd());
    reportFailures = 1;
    m_themeArea->ResumeMusic();
}

INT_PTR RlqUxMainTopPagePanel::RunSlideShowSettingsDialog(bool* firstBrowse, ILPhotoKeeper& photos,
                                                          ILAssetItemManager& catalogue, CWnd* parent) {
    return OpenSlideShowSettings(firstBrowse, photos, catalogue, parent);
}

void RlqUxMainTopPagePanel::GoToEditMode() {
    StopStillDriveTimer();
    // An empty title box leaves the title in the settings alone; RunEasyrun follows the same rule.
    if (m_titleBox != nullptr && !m_titleBox->GetText().IsEmpty()) {
        if (ILEasyrunSettings* settings = EasyrunSettings()) {
            settings->MenuOperation50(LString(m_titleBox->GetText().GetString()));
        }
    }
    CUxStage* stage = GetUxStage();
    if (stage != nullptr && stage->GetSceneChanger() != nullptr) {
        if (CWnd* main = AfxGetMainWnd()) {
            main->PostMessage(Reelcraft::WM_RESET_TITLE, 0, 0);
        }
        stage->GetSceneChanger()->ChangeScene(u"MovieCapturePage");
    }
}

// ---- the one-touch run

int32_t RlqUxMainTopPagePanel::CamcorderRefusal(int32_t condition, int32_t mode, bool qWire,
                                                uint32_t capabilities) {
    // 0 lets the run go on, a positive value is the id of the text to show, and -1 refuses without
    // a text. Condition 3 with mode 2 gives 45105 for the camcorder input but 0 for the analog
    // one. With no camcorder the caller passes condition 0 and flags 0, so mode 3 gives 45110 and
    // the modes 1 and 2 pass.
    switch (condition) {
    case 0:
        return mode == 3 ? ((capabilities & 0x40) != 0 ? 45111 : 45110) : 0;
    case 1:
        return mode == 1 ? 45102 : mode == 2 ? 45103 : mode == 3 ? 45104 : -1;
    case 2:
        return mode == 3 ? 45107 : 0;
    case 3:
        return mode == 2 && qWire ? 45105 : 0;
    case 4:
        return mode == 3 ? 45108 : 0;
    case 5:
        return mode == 3 ? 45106 : 0;
    case 6:
        return mode == 3 ? 45109 : 0;
    default:
        return 0;
    }
}

void RlqUxMainTopPagePanel::StartEasyrun() {
    // Holds the gauge refreshes of the base back during the run. Each way out lowers it again,
    // except the one after the page's destruction, where members must not be touched.
    gaugeSuspended = 1;
    // Nothing to take in: the area says so already (30018); the start does nothing more.
    if (!Checked(u"TopPage_MovieDeviceCheck") && !Checked(u"TopPage_StillDeviceCheck")) {
        UpdateInfoArea();
        gaugeSuspended = 0;
        return;
    }
    // False covers any message in the area as well as a core that is not ready or drives that are
    // being read again.
    if (!UpdateInfoArea()) {
        Box(IDS_TOP_START_REFUSED, MB_OK | MB_ICONWARNING);
        gaugeSuspended = 0;
        return;
    }
    pageBusy = 1;
    ILDiscFlowKeeper* core = GetDiscFlowKeeper();
    ILEasyrunSettings* settings = EasyrunSettings();
    const bool movies = Checked(u"TopPage_MovieDeviceCheck");
    const bool stills = Checked(u"TopPage_StillDeviceCheck");
    if (core != nullptr && settings != nullptr && (movies || stills)) {
        settings->SetCreatingVideoContents(movies);
        if (Item(u"TopPage_RewindTapeCheck") != nullptr) {
            settings->SetRewindTape(Checked(u"TopPage_RewindTapeCheck"));
        }
        bool ok = true;
        const int32_t mode = settings->GetBurningMode();
        ILCamcorderIntake* camcorder = Camcorder();
        const int32_t condition = camcorder ? TopPageCamcorder::CaptureCondition(*camcorder) : 0;
        const int32_t refusal = CamcorderRefusal(condition, mode, Checked(u"TopPage_InputQWireRadio"),
                                                 camcorder ? camcorder->GetDeviceFlags() : 0u);
        if (refusal != 0) {
            // A refusal does not leave the method: the choices are still stored in the settings,
            // and the screen is restored on the common path at the end. The run itself is skipped
            // through `ok`.
            ok = false;
            if (refusal > 0 && !LoadText(static_cast<UINT>(refusal)).IsEmpty()) {
                Box(static_cast<UINT>(refusal), MB_OK | MB_ICONWARNING);
            }
        }
        EasyrunDialogArgs args;
        args.facade = core;
        // Starts as a run with stills alone; wanted movies turn it off and decide the input. Only
        // the analog input has to wait for the video server, and the question is not asked after a
        // refusal.
        args.stillsOnly = 1;
        if (movies) {
            args.stillsOnly = 0;
            if (Item(u"TopPage_InputQWireRadio") != nullptr) {
                args.camcorder = Checked(u"TopPage_InputQWireRadio") ? 1 : 0;
                if (!args.camcorder && ok && !WaitForVideoServer()) {
                    ok = false;
                }
            }
        }
        settings->SetCreatingStillContents(stills);
        bool cardGone = false;
        auto* cards = dynamic_cast<CItemComboBox*>(Item(u"TopPage_SelectStillImportDriveCombo"));
        // The item can be used without a null test, because `stills` is true just when Checked
        // found the box. A ticked box that is not drawable, as in a mode that hides it, skips the
        // card check.
        if (stills && Item(u"TopPage_StillDeviceCheck")->IsDrawable() && cards != nullptr) {
            const int selected = cards->GetSelectedIndex();
            const CString path = selected >= 0 ? cards->GetString(selected) : CString();
            if (!DriveFolderExists(path)) {
                Box(IDS_TOP_CARD_GONE, MB_OK);
                cardGone = true;
            } else {
                // Stored as letter and colon, for example "G:" from "G:\DCIM\", the form whose
                // first character RefreshStillDrives compares.
                const char16_t letter[] = {path.GetString()[0], u':', 0};
                settings->SetStillDriveLetter(LString(letter));
            }
        }
        if (ok && !cardGone) {
            RunEasyrun(*core, *settings, args, mode);
            // The run shows modal dialogs, during which the page can be destroyed. From here on a
            // return without touching any member is the one correct way out.
            if (IsTopPageDestroyed()) {
                return;
            }
        }
        // The theme's preview and music come back.
        ApplySelectedTheme();
    }
    pageBusy = 0;
    UpdateInfoArea();
    gaugeSuspended = 0;
}

bool RlqUxMainTopPagePanel::WaitForVideoServer() {
    LUnique* unique = nullptr;
    try {
        unique = LUnique::GetInstance();
    } catch (...) {
        return true;
    }
    if (!unique->IsForMCE()) {
        return true;
    }
    const unsigned long wait = unique->GetTimeRequiredToCompletePreparationForVideoServer();
    // The difference is taken first and then read as signed, which stays right when the tick
    // counter wraps: a target of 0x100 and a count of 0xFFFFFF00 leave 0x200, or 512 ms. Zero or
    // less means that the time has passed.
    const auto remaining = static_cast<int32_t>(wait - GetTickCount());
    if (remaining <= 0) {
        return true;
    }
    CString text = LoadText(IDS_TOP_VIDEO_SERVER_WAIT);
    CString total;
    total.Format(u"%u", static_cast<unsigned>(wait / 60000));
    CString left;
    // Whole minutes with a floor of one: 150,000 ms shows 2, and 30,000 ms shows 1 instead of 0.
    left.Format(u"%d", std::max<int32_t>(1, remaining / 60000));
    text.Replace(u"%1", total.GetString());
    text.Replace(u"%2", left.GetString());
    AfxMessageBox(text.GetString(), MB_OK | MB_ICONWARNING);
    // Nothing is waited for here. The caller gives up the start and the user has to try again
    // later.
    return false;
}

void RlqUxMainTopPagePanel::RunEasyrun(ILDiscFlowKeeper& core, ILEasyrunSettings& settings,
                                       EasyrunDialogArgs& args, int32_t mode) {
    if (m_titleBox != nullptr && !m_titleBox->GetText().IsEmpty()) {
        settings.MenuOperation50(LString(m_titleBox->GetText().GetString()));
    }
    settings.SetMenuOption(LFirstPlaySetting::IsFirstPlayTopMenu());
    auto* spin = dynamic_cast<CUxItemSpinBox*>(Item(u"TopPage_TapeLengthSpin"));
    // A scene without the spin box gets the same 60 minutes that HideAnalogInput sets at the
    // beginning.
    args.tapeMinutes = spin ? spin->GetValue() : 60;
    // Music and moving preview stop before the run, and the theme's sample picture takes the
    // preview's place. StartEasyrun calls ApplySelectedTheme afterwards, which also covers the
    // early returns below.
    m_themeArea->ReleaseMusic();
    if (ThemePreviewMonitor* monitor = GetPreviewMonitor()) {
        monitor->Stop();
        try {
            ILStyleKeeper& style = core.GetStyleKeeper();
            ILThemeCategory* category = style.GetThemeCategory(style.GetSelectedThemeCategoryIndex());
            if (ILDvdTheme* theme = category ? category->GetSelectedTheme() : nullptr) {
                if (LFile* picture = theme->GetSamplePictureFile()) {
                    monitor->ShowStillImage(*picture);
                }
            }
        } catch (const std::exception&) {
            // No theme chosen: the preview stays empty.
        }
    }
    ILCapacityInformation* capacity = core.GetCapacityInformation();
    const bool large = capacity != nullptr && capacity->IsLargeDisc();
    // Without capacity information the free space counts as 0. The checks here and below come
    // before any flag of the run is raised, so their returns have nothing to restore.
    if (!HasWorkSpace(capacity ? capacity->GetFreeSpace() : 0, large)) {
        CString text;
        text.Format(LoadText(IDS_TOP_WORK_SPACE).GetString(), WorkSpaceGib(large));
        AfxMessageBox(text.GetString(), MB_OK);
        return;
    }
    // A run onto the disc image file: the image's place is checked, and an earlier image's replacing
    // asked, before the run takes anything in (its contents are not known yet: a whole disc's room).
    args.imagePath.clear();
    if (BurnTargets::ImageTargetSelected(&core)) {
        std::u16string title = m_titleBox != nullptr ? m_titleBox->GetText().Str() : std::u16string();
        // A blank title box falls back to the menu title of the settings, so the image path is
        // built from a title where there is one.
        if (BurnTargets::IsBlank(title)) {
            title = settings.GetMenuTitle().Text();
        }
        const std::u16string path = BurnTargets::DefaultImagePath(title);
        if (!BurnTargets::ConfirmImageTarget(GetItemsWnd(), path, BurnTargets::ImageBytesNeeded(&core, false))) {
            return;
        }
        // An empty path means that no image file was chosen; RunEasyrunDialog passes the path to
        // its dialog either way.
        args.imagePath = path;
    }
    args.stage = GetStageCustom();
    args.parent = GetItemsWnd();
    reportFailures = 0;
    // Makes OnQuitRequest ignore requests until the run is over. It is lowered at the end,
    // together with the return of the failure messages.
    m_automaticRunBusy = 1;
    INT_PTR end = IDCANCEL;
    if (mode == 3) {
        // Works on a copy, so `args` keeps what the caller set. This mode takes its input from the
        // camcorder in each case, whatever the radio says.
        EasyrunDialogArgs several = args;
        several.camcorder = 1;
        several.stillsOnly = 0;
        several.hdData = 0;
        // While this is set, device changes do not hold the area back and drive reports do not
        // rebuild it. It is a member, so it may be lowered only after the test that the page still
        // exists.
        m_hdDialogRunning = 1;
        end = RunSeveralDiscsDialog(several);
        if (IsTopPageDestroyed()) {
            return;
        }
        m_hdDialogRunning = 0;
    } else {
        end = RunEasyrunDialog(args);
    }
    if (IsTopPageDestroyed()) {
        return;
    }
    core.StartEasyrun();
    if (end == IDOK || end == IDCANCEL) {
        if (ILDiscScribe* writer = core.GetDiscScribe()) {
            writer->CheckStartAuthoring();
        }
    }
    m_automaticRunBusy = 0;
    reportFailures = 1;
}

INT_PTR RlqUxMainTopPagePanel::RunEasyrunDialog(const EasyrunDialogArgs& args) {
    DlgEasyrunBurnProgress dialog(args.facade, args.camcorder, args.stillsOnly, args.stage, args.tapeMinutes,
                                  args.parent);
    dialog.SetImageFile(CString(args.imagePath.c_str()));
    return dialog.DoModal();
}

INT_PTR RlqUxMainTopPagePanel::RunSeveralDiscsDialog(const EasyrunDialogArgs& args) {
    DlgEasyrunBurnProgressPlural dialog(args.facade, args.camcorder, args.stillsOnly, args.hdData, args.stage,
                                        args.tapeMinutes, args.parent);
    return dialog.DoModal();
}

void RlqUxMainTopPagePanel::OnAutoStartRequest() {
    // An automatic start shows no box when something is missing: the area holds the message and
    // the request is dropped.
    if (!UpdateInfoArea()) {
        return;
    }
    const int32_t mode = BurningMode();
    // The modes 0 and 3, and mode 2 on a machine whose camcorder input cannot record it, are
    // replaced by the video mode. The input then moves from analog to the camcorder. In the
    // remaining cases mode and input stay as chosen.
    if (mode == 0 || mode == 3 || (mode == 2 && !IsQWireDashVRCapable())) {
        SelectVideoMode();
        if (Checked(u"TopPage_InputAnalogRadio")) {
            SetChecked(u"TopPage_InputAnalogRadio", false);
            SetChecked(u"TopPage_InputQWireRadio", true);
        }
    }
    StartEasyrun();
}

// ---- the information area

bool RlqUxMainTopPagePanel::UpdateInfoArea() {
    bool result = false;
    bool writerOk = true;
    // The state is read only when the core is ready and no device change is pending. Otherwise the
    // shown messages stay, a retry timer is armed once, and the result is false outside the
    // collaboration mode.
    if (m_coreReady && !m_devicesChanged) {
        std::vector<CString> messages;
        CItem* movieCheck = Item(u"TopPage_MovieDeviceCheck");
        CItem* stillCheck = Item(u"TopPage_StillDeviceCheck");
        // A box that is ticked but not drawable does not count, as the still input is hidden
        // outside the video mode.
        const bool stillChosen =
            stillCheck != nullptr && Checked(u"TopPage_StillDeviceCheck") && stillCheck->IsDrawable();
        if (movieCheck != nullptr && !Checked(u"TopPage_MovieDeviceCheck") && stillCheck != nullptr &&
            !stillChosen) {
            messages.push_back(LoadText(IDS_TOP_NOTHING_CHOSEN));
        }
        if (Checked(u"TopPage_MovieDeviceCheck") && Checked(u"TopPage_InputQWireRadio")) {
            ILCamcorderIntake* camcorder = Camcorder();
            const int32_t kind = camcorder ? TopPageCamcorder::Kind(*camcorder) : 0;
            // At most one message comes from the camcorder. Kind 1 can pass without any, depending
            // on its mode and transport; kind 2 and a missing camcorder each have a message of
            // their own.
            if (kind == 1) {
                const int32_t mode = TopPageCamcorder::Mode(*camcorder);
                const int32_t transport = TopPageCamcorder::TransportState(*camcorder);
                if (mode == 0 || mode == 1) {
                    messages.push_back(LoadText(IDS_TOP_TAPE_NOT_READY));
                } else if (mode == 2 && (transport == 4 || transport == 5)) {
                    messages.push_back(LoadText(IDS_TOP_TAPE_RUNNING));
                }
            } else if (kind == 2) {
                messages.push_back(LoadText(IDS_TOP_CAMERA_WITHOUT_TAPE));
            } else {
                messages.push_back(LoadText(IDS_TOP_NO_CAMCORDER));
            }
        }
        if (stillChosen) {
            const auto* combo = dynamic_cast<CItemComboBox*>(Item(u"TopPage_SelectStillImportDriveCombo"));
            if (combo == nullptr || combo->GetStringNumber() == 0) {
                messages.push_back(LoadText(IDS_TOP_NO_CARD));
            }
        }
        bool writerProblem = false;
        ILDiscFlowKeeper* core = GetDiscFlowKeeper();
        ILDiscScribe* writer = core ? core->GetDiscScribe() : nullptr;
        const uint32_t drives = writer ? writer->GetDriveCount() : 0;
        const int32_t selected = writer ? writer->GetSelectedDriveIndex() : -1;
        // The index must lie within the drive count before a drive is asked for. An index of -1 or
        // one past the end is treated like a machine without a writer.
        if (drives > 0 && selected >= 0 && static_cast<uint32_t>(selected) < drives) {
            const LDriveInformation drive = writer->GetDriveInformation(static_cast<uint32_t>(selected));
            if (drive.GetMediaInformation().state == LMediaInfo::MEDIA_NOTPRESENT) {
                messages.push_back(LoadText(IDS_TOP_NO_DISC));
                writerProblem = true;
            }
        } else {
            messages.push_back(LoadText(IDS_TOP_NO_WRITER));
            if (ILEasyrun* easyrun = core ? core->GetEasyrun() : nullptr) {
                // Reported to the one-touch run on each pass that finds no writer, so a repeated
                // update repeats the call.
                easyrun->SendCamcorderError();
            }
            writerOk = false;
            writerProblem = true;
        }
        m_writerProblemShown = writerProblem ? 1 : 0;
        // ShowInfoArea has three rows. The order above sets the priority: inputs first, the writer
        // last.
        if (messages.size() > 3) {
            messages.resize(3);
        }
        result = ShowInfoArea(messages);
        // A successful pass ends the retries; a later pause arms the timer anew because the id is
        // 0 again.
        if (m_infoRetryTimer != 0) {
            ReleaseTimer(m_infoRetryTimer);
            m_infoRetryTimer = 0;
        }
    } else if (m_infoRetryTimer == 0) {
        m_infoRetryTimer = AddTimer(kInfoRetryMs);
    }
    if (InCollaborationMode()) {
        // In the collaboration mode a missing writer is the one message that still prevents the
        // start; absent tapes, cards or discs are shown but do not.
        result = writerOk ? true : result;
    }
    UpdateDiscTypeTabs();
    return result;
}

} // namespace Velmora
