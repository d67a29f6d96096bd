// The movie edit page.
#include "ReelcraftPages/RlqUxMovieEditPanel.h"

#include "ReelcraftPages/DlgMovieTitleSettings.h"
#include "ReelcraftPages/DlgMovieTitleSettingsEdit.h"
#include "ReelcraftPages/DlgVideoTrashCan.h"
#include "ReelcraftPages/EditMonitorWnd.h"
#include "ReelcraftPages/FitSizeToBox.h"
#include "ReelcraftPages/RlqUxMovieEditChapterListView.h"

#include "ReelcraftShell/DnDListViews.h"
#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/FlatPopupMenu.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "ClipKeeper/ClipKeeperCommandId.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "ClipKeeper/LClipKeeperCommandResult.h"
#include "ClipPreviewer/ClipPlayInfo.h"
#include "ClipPreviewer/ILClipPreviewerManager.h"
#include "ClipPreviewer/ILMoviePlayController.h"
#include "ClipPreviewer/LClipPreviewerPlayState.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LWindow.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "Items/ItemControls.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Input.h"
#include "Utility/LVideoCapsuleIdList.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"

#include <exception>

namespace Velmora {
namespace {

constexpr UINT kTrashMenu = 212;
constexpr UINT kChapterMenu = 213;
constexpr int kMenuCell = 16;
constexpr const char16_t* kNextStepExplanation = u"MovieCapture_NaviNextStepExplanation";
constexpr const char16_t* kChapterListName = u"MovieEdit_MovieChapterListView";
constexpr const char16_t* kFolderListName = u"MovieEdit_MovieFolderListView";

// The slider and the division arithmetic count in frames, while Seek and DivideCut take a time.
// This turns a frame number back into the time they want.
LVideoTime AtFrame(long long frame) {
    LVideoTime time;
    time.SetFrameIndex(frame);
    return time;
}

// Each field has at least two digits and frames come last: 1 hour, 2 minutes, 3 seconds and frame
// 4 give 01:02:03:04. A field above 99 just grows wider.
CString TimeCodeText(const LVideoTime& time) {
    int hours = 0, minutes = 0, seconds = 0, frames = 0;
    time.GetTimeCode(hours, minutes, seconds, frames);
    CString text;
    text.Format(u"%02d:%02d:%02d:%02d", hours, minutes, seconds, frames);
    return text;
}

// A folder's name on one line: its carriage returns and line feeds left out.
CString OneLine(const LString& name) {
    std::u16string text;
    // The breaks are dropped with nothing put in their place, so a name of "A", a line break and
    // "B" becomes "AB". An empty name stays empty.
    for (char16_t unit : name.Text()) {
        if (unit != u'\r' && unit != u'\n') {
            text.push_back(unit);
        }
    }
    return CString(text.c_str());
}

// How often and how many times the page looks for a held picture (two seconds in all).
constexpr UINT kHeldFrameLookMs = 20;
constexpr int kHeldFrameLooks = 100;

// The states after which the player decodes the picture it holds at its new position.
bool HoldsANewFrame(int32_t state) {
    switch (state) {
    case PLAY_STATE_STOPPED:
    case PLAY_STATE_STEPPED_FORWARD:
    case PLAY_STATE_STEPPED_BACKWARD:
    case PLAY_STATE_SEEKED:
    case PLAY_STATE_SKIPPED_FORWARD:
    case PLAY_STATE_SKIPPED_BACKWARD:
    case PLAY_STATE_NEW_PLAY_LIST:
        return true;
    // For the remaining states OnPlayStateChanged ends the look for a held picture, so a state
    // added to the list above also changes when that timer runs.
    default:
        return false;
    }
}

// The state icon's mode of a play state.
const char16_t* StateIconMode(int32_t state) {
    switch (state) {
    case 0:
        return u"Play";
    case 1:
        return u"Pause";
    case 6:
        return u"SlowForward";
    case 7:
        return u"SlowRewind";
    case 8:
        return u"Forward";
    case 9:
        return u"Rewind";
    // States without an icon of their own, such as 2, 13 and 14, show the stop icon.
    default:
        return u"Stop";
    }
}

// The player's operations by menu command and by remote-control command, and whether the picture is
// redrawn after each.
struct PlayerKey {
    UINT command;
    // OnRemoteControl compares incoming names with this text, ignoring case. The spelling is
    // therefore the key itself and has to stay the same as the name the scene sends.
    const char16_t* remote;
    // The operation as a member pointer, called on whichever player is current at that moment.
    // OnRemoteControl does not use the bool it returns.
    bool (ILMoviePlayController::*run)();
    bool redraw;
};
// One table serves three methods: OnRemoteControl looks a row up by name, IsCommandEnabled and
// RunCommand look it up by id. The play row is found the same way, but OnRemoteControl then goes
// through OnPlayRequest instead of calling the row's own pointer, because a play may have to wait
// for a new play list.
constexpr PlayerKey kPlayerKeys[] = {
    {RlqUxMovieEditPanel::ID_PLAY, u"RemoCon_Play", &ILMoviePlayController::Play, true},
    {RlqUxMovieEditPanel::ID_STOP, u"RemoCon_Stop", &ILMoviePlayController::Stop, false},
    {RlqUxMovieEditPanel::ID_PAUSE, u"RemoCon_Pause", &ILMoviePlayController::Pause, false},
    {RlqUxMovieEditPanel::ID_FAST_FORWARD, u"RemoCon_FastFoward", &ILMoviePlayController::FastForward, true},
    {RlqUxMovieEditPanel::ID_FAST_REWIND, u"RemoCon_FastRewind", &ILMoviePlayController::FastRewind, true},
    {RlqUxMovieEditPanel::ID_SLOW_FORWARD, u"RemoCon_SlowForward", &ILMoviePlayController::SlowForward, true},
    {RlqUxMovieEditPanel::ID_SLOW_REWIND, u"RemoCon_SlowRewind", &ILMoviePlayController::SlowRewind, true},
    {RlqUxMovieEditPanel::ID_FRAME_FORWARD, u"RemoCon_FrameForward", &ILMoviePlayController::StepForward,
     false},
    {RlqUxMovieEditPanel::ID_FRAME_BACK, u"RemoCon_FrameRewind", &ILMoviePlayController::StepBackward, false},
    {RlqUxMovieEditPanel::ID_SKIP_FORWARD, u"RemoCon_15SFoward", &ILMoviePlayController::SkipForward, false},
    {RlqUxMovieEditPanel::ID_SKIP_BACK, u"RemoCon_15SRewind", &ILMoviePlayController::SkipBackward, false},
};

// The items whose mode follows the folder count: the mode below two folders, and from two on.
struct FolderModeRow {
    const char16_t* item;
    const char16_t* single;
    const char16_t* several;
};
// With fewer than two folders the folder list and the delete button are inactive and the chapter
// list takes its full form. From two on the folder list appears and the chapter items become
// short. The two new-folder buttons take turns, so one of them is active in either case.
constexpr FolderModeRow kFolderModes[] = {
    {u"MovieEdit_NewFolder1", u"Active", u"InActive"},
    {u"MovieEdit_NewFolder2", u"InActive", u"Active"},
    {u"MovieEdit_DeleteFolder", u"InActive", u"Active"},
    {u"MovieEdit_MovieFolderListView", u"InActive", u"Active"},
    {u"MovieEdit_MovieFolderListViewFrame", u"InActive", u"Active"},
    {u"MovieEdit_MovieFolderListViewFrame2", u"InActive", u"Active"},
    {u"MovieEdit_MovieChapterListView", u"Full", u"Short"},
    {u"MovieEdit_TotalTime", u"Full", u"Short"},
    {u"MovieEdit_ClipList", u"Full", u"Short"},
    {u"MovieEdit_PlayAll", u"Full", u"Short"},
};

} // namespace

RlqUxMovieEditPanel::RlqUxMovieEditPanel() = default;

// LeavePage normally destroys the monitor and clears the pointer. This covers a page that goes
// away with its monitor still there, and the handle test skips a window that was never created.
RlqUxMovieEditPanel::~RlqUxMovieEditPanel() {
    ReleasePendingPictures(m_pending);
    if (m_monitor && m_monitor->m_hWnd) {
        m_monitor->DestroyWindow();
    }
}

void RlqUxMovieEditPanel::GetClassNames(std::vector<CString>& names) {
    RlqUxMovieBasePanel::GetClassNames(names);
    names.emplace_back(u"RlqUxMovieEditPanel");
}

BOOL RlqUxMovieEditPanel::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxMovieEditPanel") ||
           RlqUxMovieBasePanel::ExistClassName(className);
}

// Returns null when the scene has no such item, and callers count on that: they test the pointer
// or wrap it in a dynamic_cast, which turns both a missing item and one of another type into null.
CItem* RlqUxMovieEditPanel::Find(LPCTSTR name, LPCTSTR className) const {
    return SearchChildCItem(name, className, TRUE);
}

// An item that is missing, or that has no modes, is passed over, so callers can set modes without
// asking first whether the scene has the item.
void RlqUxMovieEditPanel::SetMode(LPCTSTR name, LPCTSTR mode) {
    if (auto* item = dynamic_cast<CUxItem*>(Find(name))) {
        item->SetItemMode(mode);
    }
}

// The list under its own type, needed for its drag format, its dropped files and its title icon.
// Where the general list calls are enough, other methods look the same name up as a CItemListView.
RlqUxMovieEditChapterListView* RlqUxMovieEditPanel::ChapterList() const {
    return dynamic_cast<RlqUxMovieEditChapterListView*>(
        Find(kChapterListName, u"RlqUxMovieEditChapterListView"));
}

CWnd* RlqUxMovieEditPanel::GetMenuBarWindow() {
    auto* bar = dynamic_cast<RlqUxMenuBar*>(Find(u"MovieEdit_Menu", u"RlqUxMenuBar"));
    return bar ? bar->GetMenuWindow() : nullptr;
}

// Clips, Previewer and Player form a chain in which each returns null when the one before it did.
// Nothing is cached: the objects are fetched again on each call, so a caller tests the result each
// time.
ILClipKeeper* RlqUxMovieEditPanel::Clips() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    return facade ? &facade->GetClipKeeper() : nullptr;
}

ILClipPreviewerManager* RlqUxMovieEditPanel::Previewer() {
    ILClipKeeper* clips = Clips();
    return clips ? clips->GetClipPreviewerManager() : nullptr;
}

ILMoviePlayController* RlqUxMovieEditPanel::Player() {
    ILClipPreviewerManager* previewer = Previewer();
    return previewer ? previewer->GetPlayController() : nullptr;
}

ILStructCutList* RlqUxMovieEditPanel::SelectedFolder() {
    ILClipKeeper* clips = Clips();
    if (clips == nullptr) {
        return nullptr;
    }
    try {
        // The keeper reports a missing selection by an exception. Turning it into null lets
        // callers treat no keeper and no selected folder alike.
        return clips->GetSelectedMovieFolder();
    } catch (const NoSuchElementException&) {
        return nullptr;
    }
}

// Reads the marks on the cuts, not on the list's rows, so a click in the list counts here after
// SyncChapterSelection has copied it over. The result is -1 when there is no folder or nothing is
// selected, and callers have to test for that before using it as an index.
int RlqUxMovieEditPanel::FirstSelectedChapter() {
    ILStructCutList* folder = SelectedFolder();
    const unsigned count = folder ? folder->GetCutCount() : 0;
    for (unsigned i = 0; i < count; ++i) {
        if (folder->GetStructCut(i)->IsSelected()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int RlqUxMovieEditPanel::SelectedChapterCount() {
    ILStructCutList* folder = SelectedFolder();
    const unsigned count = folder ? folder->GetCutCount() : 0;
    int selected = 0;
    for (unsigned i = 0; i < count; ++i) {
        selected += folder->GetStructCut(i)->IsSelected() ? 1 : 0;
    }
    return selected;
}

// The message is handled later, on the thread that owns the window, which is how results from
// update reach the controls. Without a panel window it is dropped without notice.
void RlqUxMovieEditPanel::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd* window = GetPanelWindow()) {
        window->PostMessage(message, wParam, lParam);
    }
}

// Marks the monitor as needing a repaint. The painting itself comes with a later paint message,
// not during this call.
void RlqUxMovieEditPanel::Redraw() {
    if (m_monitor && m_monitor->m_hWnd) {
        RedrawWindow(m_monitor->m_hWnd, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ERASE);
    }
}

bool RlqUxMovieEditPanel::EnterPage() {
    const bool created = EnterPanel();
    if (CUxStageCustom* stage = GetStageCustom()) {
        stage->busy = false;
    }
    if (created) {
        // Posted instead of called, so that OnPageEntered runs after the caller has returned to
        // the message loop. When the panel was not created nothing is posted.
        Post(Reelcraft::WM_PAGE_ENTERED);
    }
    return created;
}

void RlqUxMovieEditPanel::FadeExplanation(bool in) {
    CItem* explanation = Find(kNextStepExplanation);
    // A fade already running in the wanted direction is left alone, so repeated mouse messages
    // from the task bar do not start it over. A new fade begins at the colour depth the item has
    // now, so turning round midway does not jump.
    if (explanation == nullptr || (in ? explanation->IsFadingIn() : explanation->IsFadingOut())) {
        return;
    }
    explanation->Fade(TRUE, 200, in ? 80 : 30, explanation->GetColorDepth(), 0.5, FALSE);
}

// The order matters. The monitor's window has to exist before its handle goes to the picture item
// and to the previewer, the observers are registered before the first folder may be made, and a
// folder has to exist before the lists are filled. Without a keeper the method ends after the
// window is set up.
void RlqUxMovieEditPanel::OnPageEntered() {
    FadeExplanation(false);
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (!m_monitor) {
        m_monitor = std::make_unique<EditMonitorWnd>(facade);
    }
    CUxStage* stage = GetUxStage();
    CWnd* items = stage ? stage->GetItemsWnd(0) : nullptr;
    // The window is created as a child of the stage's items window, so without a stage there is
    // none yet and the handle stays null. A monitor that already has its window is kept as it is.
    if (!m_monitor->m_hWnd && items != nullptr) {
        m_monitor->Create(CRect(), items, 0xFFFF);
    }
    if (CItem* picture = Find(u"MovieEdit_ClipPreviewerWindow")) {
        if (CIIWindow* module = CIIWindow::CreateModule(picture)) {
            module->SetWindow(m_monitor->m_hWnd);
            module->RefreshWindow();
        }
    }
    ILClipKeeper* clips = Clips();
    if (facade == nullptr || clips == nullptr) {
        return;
    }
    facade->StartEditingMovie();
    // Keeps the page from being registered twice when it is entered again without LeavePage, which
    // would deliver each result twice. LeavePage tests the same flag before it takes the observers
    // off.
    if (!m_observing) {
        clips->AddObserver(this);
        facade->AddObserver(this);
        try {
            facade->GetStyleKeeper().AddObserver(this);
            // Set after AddObserver has returned, so when the style keeper throws the flag stays
            // false and LeavePage does not ask for that keeper again.
            m_observingThemes = true;
        } catch (const std::exception&) {
            // A core without a theme manager tells the page nothing of themes.
        }
        if (ILClipPreviewerManager* previewer = Previewer(); previewer && m_monitor->m_hWnd) {
            previewer->SetOutputWindow(LWindow(m_monitor->m_hWnd));
            previewer->AddObserver(this);
        }
        m_observing = true;
    }
    // The chapter methods work on the selected folder and return early without one, so an empty
    // project gets its first folder before the lists are filled.
    if (clips->GetMovieFolderCount() == 0) {
        clips->MakeMovieFolder();
    }
    RefreshFolderList();
    if (auto* list = dynamic_cast<CItemListView*>(Find(kChapterListName, u"CUxItemListView"))) {
        // Put back before RefreshChapterList below, which reads the view position it finds and
        // sets it again after rebuilding the rows. The value comes from the last LeavePage.
        list->SetViewPosition(m_chapterScroll);
    }
    UpdateTrashCanIcon();
    if (RlqUxMovieEditChapterListView* list = ChapterList()) {
        // The rectangles give left, top, right and bottom. The picture takes 80 by 60 pixels from
        // 6, 6 to 86, 66, and the text 88 by 12 from 2, 72 to 90, 84, which leaves 6 pixels
        // between them. Changing one means moving the other.
        list->SetColumnElementRect(u"Chapter", 1, CRect(6, 6, 86, 66));
        list->SetColumnElementRect(u"Name", 1, CRect(2, 72, 90, 84));
        list->SetViewMode(1);
        list->SetRemoveSelectionOnClickExceptElement(FALSE);
        if (auto* trash =
                dynamic_cast<RlqUxDndTargetButton*>(Find(u"MovieEdit_TrashCan", u"RlqUxDndTargetButton"))) {
            // The trash can and the folder list are both given the chapter list's own drag format,
            // so that chapters dragged out of the list match what these two targets expect.
            trash->SetDragFormat(list->GetChapterFormat());
        }
        if (auto* folders =
                dynamic_cast<RlqUxFolderListView*>(Find(kFolderListName, u"RlqUxFolderListView"))) {
            folders->SetDragFormat(list->GetChapterFormat());
            folders->SetElementRectSize(0, CSize(150, 24));
            folders->SetViewMode(0);
            folders->SetRemoveSelectionOnClickExceptElement(FALSE);
        }
    }
    if (CItem* timeCode = Find(u"MovieEdit_TimeCode")) {
        timeCode->SetText(u"00:00:00:00");
    }
    if (auto* slider = dynamic_cast<CItemSlider*>(Find(u"MovieEdit_PlayPositionSlider"))) {
        // A starting range that stands until SetSliderRange puts in the length of the play list in
        // frames.
        slider->SetRange(0, 1);
        slider->SetPos(0);
    }
    RefreshChapterList();
}

// Undoes OnPageEntered in an order that matters: timers first, so that no tick works on a page
// being taken down, then the observers, then the pictures and the monitor, and the panel window
// last. Returns false when there is no panel window, so a second call does nothing.
bool RlqUxMovieEditPanel::LeavePage() {
    if (!HasPanelWindow()) {
        return false;
    }
    if (m_selectionTimer != 0) {
        ReleaseTimer(m_selectionTimer);
        m_selectionTimer = 0;
    }
    StopLookingForHeldFrame();
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade != nullptr && m_observing) {
        if (ILClipPreviewerManager* previewer = Previewer()) {
            // The page stops observing before the player is stopped, so whatever the stop reports
            // no longer comes back to update.
            previewer->RemoveObserver(this);
            if (ILMoviePlayController* player = previewer->GetPlayController()) {
                player->Stop();
            }
            previewer->ClearPlaySourceList();
        }
        facade->RemoveObserver(this);
        facade->GetClipKeeper().RemoveObserver(this);
        if (m_observingThemes) {
            facade->GetStyleKeeper().RemoveObserver(this);
            m_observingThemes = false;
        }
        m_observing = false;
    }
    if (CItem* picture = Find(u"MovieEdit_ClipPreviewerWindow")) {
        if (auto* module = dynamic_cast<CIIWindow*>(picture->GetHookModule(CIIWindow::GetModuleName()))) {
            // The picture item gives up the monitor's window before that window is destroyed
            // below, so it is not left holding a dead handle.
            module->ReleaseWindow();
        }
    }
    ReleasePendingPictures(m_pending);
    if (m_monitor) {
        if (m_monitor->m_hWnd) {
            m_monitor->DestroyWindow();
        }
        m_monitor.reset();
    }
    if (auto* list = dynamic_cast<CItemListView*>(Find(kChapterListName, u"CUxItemListView"))) {
        // Read while the list still exists, since DestroyPanelWindow follows. OnPageEntered puts
        // the position back.
        m_chapterScroll = list->GetViewofMap().TopLeft();
    }
    return DestroyPanelWindow();
}

void RlqUxMovieEditPanel::OnChangedRect() {
    RlqUxMovieBasePanel::OnChangedRect();
    CItem* base = Find(u"MovieEdit_ClipPreviewerBase");
    if (base == nullptr || Find(u"MovieEdit_ClipPreviewerWindow") == nullptr) {
        return;
    }
    CRect area = base->GetRect();
    area.OffsetRect(-area.left, -area.top);
    // Leaves a margin of 5 on three sides and 50 at the bottom. A base of 1010 by 655 gives an
    // area from 5, 5 to 1005, 605, that is 1000 by 600. If the 4:3 picture is fitted into it at
    // 800 by 600, spareX is 100 and the fitted rectangle runs from 105, 5 to 905, 605.
    area = CRect(area.left + 5, area.top + 5, area.right - 5, area.bottom - 50);
    int32_t width = 0, height = 0;
    FitSizeToBox(1600, 1200, area.Width(), area.Height(), width, height);
    const int spareX = (area.Width() - width) / 2;
    const int spareY = (area.Height() - height) / 2;
    CRect fitted(area.left + spareX, area.top + spareY, area.right - spareX, area.bottom - spareY);
    if (CItem* frame = Find(u"MovieEdit_VideoCaptureWindowBase")) {
        // Adds the same margins again, so the frame surrounds the picture and the strip below it:
        // 105, 5 to 905, 605 becomes 100, 0 to 910, 655. The two margins here and the ones taken
        // off above have to change together.
        CRect grown(fitted.left - 5, fitted.top - 5, fitted.right + 5, fitted.bottom + 50);
        // Moves the frame to the top edge, which undoes the vertical centring but keeps the
        // horizontal one. A frame from 100 to 755 ends up from 0 to 655, and spare height is left
        // below it.
        grown.OffsetRect(0, -grown.top);
        frame->SetRect(grown);
    }
}

// Turns results from the core into messages posted to the panel, where OnPanelMessage does the
// work on the controls. A play state is told apart first, then a clip keeper result, and the rest
// goes to the base. Results that come with no record, or while there is no panel window, are
// dropped.
void RlqUxMovieEditPanel::update(QelObservable& observable, void* record) {
    if (record == nullptr || !HasPanelWindow()) {
        return;
    }
    auto* result = static_cast<LCommandResult*>(record);
    if (auto* state = dynamic_cast<LClipPreviewerPlayState*>(result)) {
        if (state->GetPlayState() == 14 && state->GetErrorFileList().GetCount() > 0) {
            // The list is stored in the member before the message is posted, because the message
            // carries no list and its handler runs later. The import and restore failures below
            // keep the same order.
            errorFiles = state->GetErrorFileList();
            Post(WM_UNREADABLE_FILES);
        }
        // The chapter's tag travels in wParam and the state in lParam, and OnPanelMessage takes
        // them apart in the same way. The position is left out, as OnPlayStateChanged asks the
        // previewer for it when it runs.
        Post(WM_PLAY_STATE, state->GetPlayInfo().tag, static_cast<LPARAM>(state->GetPlayState()));
        return;
    }
    auto* clips = dynamic_cast<LClipKeeperCommandResult*>(result);
    if (clips == nullptr) {
        // The movie manager's failures are shown only as the table below says; the rest as the base does.
        RlqUxMovieBasePanel::update(observable, record);
        auto* burning = dynamic_cast<LBurningCommandResult*>(result);
        if (burning != nullptr && burning->GetCommandId() == 0 && burning->GetEventId() == 210 &&
            burning->GetResult() == COMMAND_RESULT_COMPLETED) {
            Post(WM_DISC_GAUGE);
        }
        return;
    }
    const int32_t command = static_cast<int32_t>(clips->GetCommandId());
    const bool completed = clips->GetResult() == COMMAND_RESULT_COMPLETED;
    const bool failed = clips->GetResult() == COMMAND_RESULT_FAILED;
    const int32_t error = static_cast<int32_t>(clips->GetError());
    // Success in this range leads to a rebuild of both lists. Failures divide in two: when some
    // movies failed, their list is kept and the error code goes along for TranscodeFailedImports,
    // while running out of folders is sent as a core error. Other failures post nothing here.
    if (command >= 2001 && command <= 2004) {
        if (completed) {
            Post(WM_CUTS_MADE);
        } else if (failed && error == CLIPKEEPER_ERROR_SOME_MOVIES_FAILED) {
            errorFiles = clips->GetErrorFileList();
            Post(WM_IMPORT_FAILED, CLIPKEEPER_ERROR_SOME_MOVIES_FAILED);
        } else if (failed && error == CLIPKEEPER_ERROR_NO_MORE_FOLDERS) {
            Post(Reelcraft::WM_CORE_ERROR, CLIPKEEPER_ERROR_NO_MORE_FOLDERS);
        }
    } else if (command == CLIPKEEPER_DELETE_MOVIE_FOLDER) {
        // The lists are the user-interface thread's: the refresh is posted there.
        if (completed) {
            Post(WM_FOLDER_DELETED);
        } else if (failed && error == CLIPKEEPER_ERROR_FOLDER_NOT_EMPTY) {
            Post(WM_FOLDER_NOT_EMPTY);
        }
    } else if (command == CLIPKEEPER_DIVIDE_CUT) {
        if (completed) {
            Post(WM_CHAPTER_DIVIDED);
        } else if (failed && error == CLIPKEEPER_ERROR_MOVIE_TOO_SHORT) {
            // Not the end of the division: the handler asks the user and on yes calls
            // DivideAtPlayPosition again with force set.
            Post(WM_DIVIDE_REFUSED);
        }
    } else if (command == CLIPKEEPER_RESTORE_CUTS && failed) {
        errorFiles = clips->GetErrorFileList();
        Post(WM_CUTS_RESTORE_FAILED);
    }
    // Stands apart from the chain above, so a command matched there can also get here. The test
    // relies on the numeric order of the command ids, and an id added between the two ends is
    // taken in as well. The message it posts makes the page update the trash can's icon.
    if (command >= CLIPKEEPER_REMOVE_CUTS && command <= CLIPKEEPER_EMPTY_MOVIE_TRASH && completed) {
        Post(Reelcraft::WM_PROJECT_RENEWED);
    }
}

// Folders.

void RlqUxMovieEditPanel::RefreshFolderList() {
    ILClipKeeper* clips = Clips();
    if (clips == nullptr) {
        return;
    }
    const int32_t count = clips->GetMovieFolderCount();
    // The modes are set even when the folder list itself is missing, because the table also covers
    // the chapter list, the total time and the buttons.
    for (const FolderModeRow& row : kFolderModes) {
        SetMode(row.item, count < 2 ? row.single : row.several);
    }
    auto* list = dynamic_cast<CItemListView*>(Find(kFolderListName, u"RlqUxFolderListView"));
    if (list == nullptr) {
        return;
    }
    list->DeleteElementAll();
    const int32_t again = clips->GetMovieFolderCount();
    int selected = -1;
    for (int32_t i = 0; i < again; ++i) {
        ILStructCutList* folder = clips->GetMovieFolder(i);
        CItemListViewElement* element = list->CreateElement();
        if (folder == nullptr || element == nullptr) {
            // The row was created before this test, so a missing folder still leaves a blank row.
            // Later rows then keep the index of their folder, which the selection and rename
            // commands rely on.
            continue;
        }
        element->SetText(u"Name", OneLine(folder->GetCutListName()));
        const bool current = clips->GetSelectedMovieFolderIndex() == i;
        element->SetSelect(current ? TRUE : FALSE);
        if (current) {
            selected = i;
        }
    }
    list->RefreshItems();
    if (selected >= 0) {
        list->MoveViewForElement(selected);
    }
}

bool RlqUxMovieEditPanel::CreateFolder() {
    ILClipKeeper* clips = Clips();
    if (clips == nullptr) {
        return false;
    }
    clips->MakeMovieFolder();
    RefreshFolderList();
    return true;
}

// True means that the deletion was asked for, not that it happened. The outcome comes back through
// update: WM_FOLDER_DELETED rebuilds the lists, and WM_FOLDER_NOT_EMPTY leads to
// OnDeleteFolderRefused. With no folders at all the list is just refreshed.
bool RlqUxMovieEditPanel::DeleteSelectedFolder() {
    ILClipKeeper* clips = Clips();
    if (clips == nullptr) {
        return false;
    }
    if (clips->GetMovieFolderCount() == 0) {
        RefreshFolderList();
        return false;
    }
    clips->DeleteMovieFolder();
    return true;
}

void RlqUxMovieEditPanel::OnDeleteFolderRefused() {
    ILStructCutList* folder = SelectedFolder();
    if (folder == nullptr) {
        return;
    }
    AskText(45025, MB_OK | MB_ICONWARNING, OneLine(folder->GetCutListName()));
}

// Chapters.

void RlqUxMovieEditPanel::RefreshChapterList() {
    ILStructCutList* folder = SelectedFolder();
    RlqUxMovieEditChapterListView* list = ChapterList();
    if (folder == nullptr || list == nullptr) {
        return;
    }
    const int count = static_cast<int>(folder->GetCutCount());
    // The rebuild below empties the list, so the scroll position is taken now and set again once
    // the new rows exist.
    const CPoint view = list->GetViewofMap().TopLeft();
    // Has to come before the rows are deleted. Each waiting picture carries the address of its
    // row, and a new row could be given the same address. Once its observer is out of m_pending,
    // OnImageExtracted drops a late picture instead of putting it on the wrong chapter.
    m_pending.ReleaseAll();
    list->DeleteElementAll();
    list->SetElementRowX(1, count);
    list->CreateElements(count, nullptr);
    list->SetViewPosition(view);
    LVideoTime total(0);
    CWnd* window = GetPanelWindow();
    CNodeData* icon = list->GetTitlerIconNode();
    for (int i = 0; i < count; ++i) {
        ILStructCut* cut = folder->GetStructCut(static_cast<unsigned>(i));
        // Row i stands for cut i throughout the page. When either is missing the row is skipped,
        // not removed, so the later indexes still agree.
        auto* element = dynamic_cast<RlqUxMovieEditChapterListViewElement*>(list->GetElement(i));
        if (cut == nullptr || element == nullptr) {
            continue;
        }
        const LVideoTime length = cut->GetDuration();
        total += length;
        element->SetText(u"Name", TimeCodeText(length));
        if (cut->GetTitlerTransition() != nullptr && icon != nullptr) {
            element->SetTitlerIcon(icon);
        }
        if (window != nullptr) {
            auto* observer = new AssetItemObserverForCut(window->m_hWnd, reinterpret_cast<LPARAM>(element));
            // Entered in the pending list before the picture is requested, so that even a quick
            // answer finds its observer there. The row's address comes back as the message's
            // lParam.
            m_pending.Add(observer);
            observer->RequestCutExtract(cut);
        }
    }
    list->RefreshItems();
    if (CItem* totalText = Find(u"MovieEdit_TotalTime")) {
        int hours = 0, minutes = 0, seconds = 0, frames = 0;
        total.GetTimeCode(hours, minutes, seconds, frames);
        CString format, text;
        format.LoadString(30001);
        // The frames are worked out but not shown, so a total of 10 minutes, 5 seconds and 29
        // frames reads as 10 minutes and 5 seconds. The text is cut off, not rounded.
        text.Format(format.GetString(), hours, minutes, seconds);
        totalText->SetText(text);
    }
    // The new rows know nothing of the selection, so they take it from the cuts. Copying the other
    // way here would clear the marks of the selected chapters. The timer is restarted so that the
    // player gets a play list that fits the changed chapters.
    SyncChapterSelection(true, false);
}

void RlqUxMovieEditPanel::SetSliderRange() {
    auto* slider = dynamic_cast<CItemSlider*>(Find(u"MovieEdit_PlayPositionSlider"));
    ILClipPreviewerManager* previewer = Previewer();
    if (slider == nullptr) {
        return;
    }
    // One slider step is one frame, which lets the slider's position be used directly for Seek.
    // Without a previewer the range is 0 to 0. OnTimer calls this again after loading the play
    // list, since the duration changes with it.
    const long long length = previewer ? LVideoTime(previewer->GetPlayListDuration()).GetFrameIndex() : 0;
    slider->SetRange(0, static_cast<int>(length));
    slider->SetPos(0);
}

// Brings rows and cuts into agreement. With copyToModel the user's clicks in the list are written
// to the cuts first. Without it the cuts decide. Either way the rows, the title buttons and the
// player's controls are then set from the cuts, so the two sides agree afterwards. Just the
// indexes both sides have are touched.
void RlqUxMovieEditPanel::SyncChapterSelection(bool restartTimer, bool copyToModel) {
    ILStructCutList* folder = SelectedFolder();
    auto* list = dynamic_cast<CItemListView*>(Find(kChapterListName, u"CUxItemListView"));
    if (folder == nullptr || list == nullptr) {
        return;
    }
    const int elements = list->GetElementCount();
    const int cuts = static_cast<int>(folder->GetCutCount());
    if (copyToModel) {
        for (int i = 0; i < cuts && i < elements; ++i) {
            ILStructCut* cut = folder->GetStructCut(static_cast<unsigned>(i));
            if (list->GetElement(i)->IsSelected()) {
                cut->SetSelected();
            } else {
                cut->ClearSelected();
            }
        }
    }
    // Loading the play list waits until the selection has been still for one double-click time.
    // With 500 ms, a change at 0 and another at 300 ms give a single load at about 800 ms. While
    // m_selectionTimer is not 0 the player still has the earlier list, and play requests are held
    // back.
    if (restartTimer) {
        if (m_selectionTimer != 0) {
            ReleaseTimer(m_selectionTimer);
        }
        m_selectionTimer = AddTimer(GetDoubleClickTime());
    }
    SetSliderRange();
    int selected = 0;
    bool firstHasTitle = false;
    for (int i = 0; i < elements && i < cuts; ++i) {
        ILStructCut* cut = folder->GetStructCut(static_cast<unsigned>(i));
        const bool chosen = cut->IsSelected();
        list->GetElement(i)->SetSelect(chosen ? TRUE : FALSE);
        // Counts each chosen chapter but enters the block for the first one alone. With chapters 2
        // and 4 chosen, the count goes from 0 to 1 at chapter 2 and the block runs. At chapter 4
        // it goes from 1 to 2 and the block is skipped.
        if (chosen && selected++ == 0) {
            firstHasTitle = cut->GetTitlerTransition() != nullptr;
            // The length and date of the chapter chosen first, where the play starts, until it plays.
            ShowChapterFacts(cut);
        }
    }
    list->UpdateItem();
    if (CItem* add = Find(u"MovieEdit_AddTitle")) {
        // The first selected chapter decides between editing and adding, in keeping with
        // RunCommand, which hands that same chapter to EditTitle.
        SetMode(u"MovieEdit_AddTitle", selected > 0 && firstHasTitle ? u"Edit" : u"Add");
        add->SetEnable(selected > 0 ? TRUE : FALSE);
    }
    if (CItem* remove = Find(u"MovieEdit_DeleteTitle")) {
        // Needs exactly one selected chapter, and one with a title. IsCommandEnabled reads this
        // button's state for the delete command, so the rule lives here.
        remove->SetEnable(selected == 1 && firstHasTitle ? TRUE : FALSE);
    }
    for (const char16_t* name : {u"MovieEdit_ShootDate", u"MovieEdit_DurationText", u"MovieEdit_Duration"}) {
        if (CItem* item = Find(name)) {
            item->SetVisible(selected > 0 ? TRUE : FALSE);
        }
    }
    for (const char16_t* name :
         {u"MovieEdit_PlayPositionSlider", u"MovieEdit_RemoCon_ButtonsBase", u"MovieEdit_DivideCuts"}) {
        if (CItem* item = Find(name)) {
            item->SetEnable(selected > 0 ? TRUE : FALSE);
        }
    }
    if (CItem* playAll = Find(u"MovieEdit_PlayAll")) {
        // Depends on there being chapters, not on a selection, since OnPlayAll selects them all
        // itself.
        playAll->SetEnable(cuts > 0 ? TRUE : FALSE);
    }
}

// Returns whether at least one chapter was not selected before. OnPlayAll needs to know this,
// because a change restarts the selection timer and the play then has to wait for it. If all were
// selected already, neither the timer nor the play list is touched.
bool RlqUxMovieEditPanel::SelectAllChapters() {
    ILStructCutList* folder = SelectedFolder();
    if (folder == nullptr) {
        return false;
    }
    bool changed = false;
    const unsigned count = folder->GetCutCount();
    for (unsigned i = 0; i < count; ++i) {
        ILStructCut* cut = folder->GetStructCut(i);
        // The old mark has to be read before the next line sets it, or no change would ever be
        // seen.
        changed = changed || !cut->IsSelected();
        cut->SetSelected();
    }
    if (auto* list = dynamic_cast<CItemListView*>(Find(kChapterListName, u"CUxItemListView"))) {
        list->SetSelectAll(TRUE);
    }
    if (changed) {
        SyncChapterSelection(true, false);
    }
    return changed;
}

void RlqUxMovieEditPanel::OnTimer(UINT id) {
    if (id != 0 && id == m_heldFrameTimer) {
        ILClipPreviewerManager* previewer = Previewer();
        // Each tick tries once to show the picture. The look ends when there is no previewer, when
        // the picture was shown, or at the hundredth try, so a picture that does not come cannot
        // keep the timer going.
        if (previewer == nullptr || previewer->PresentPendingFrame() || ++m_heldFrameLooks >= kHeldFrameLooks) {
            StopLookingForHeldFrame();
        }
        return;
    }
    // The base's gauge timer does nothing on this page.
    if (id == 0 || id != m_selectionTimer) {
        return;
    }
    // The timer is released at its first tick, so it acts as a single delay. Clearing the id also
    // tells OnPlayRequest that it need not wait any more.
    ReleaseTimer(m_selectionTimer);
    m_selectionTimer = 0;
    if (ILClipKeeper* clips = Clips()) {
        clips->SetPlayListOnClipPreviewer();
    }
    SetSliderRange();
    // A play asked for during the delay starts now, after the new list is loaded. The flag is
    // cleared before posting, so one request leads to one play.
    if (m_playPending) {
        m_playPending = 0;
        Post(WM_PLAY_REQUEST);
    }
}

void RlqUxMovieEditPanel::OnImageExtracted(WPARAM wParam, LPARAM cookie) {
    auto* observer = reinterpret_cast<AssetItemObserver*>(wParam);
    if (observer == nullptr) {
        return;
    }
    // The message holds a reference of its own; a picture of an element a rebuild removed is dropped.
    const auto* wanted = reinterpret_cast<const CItemListViewElement*>(cookie);
    // An observer that a rebuild has taken out of m_pending gets no list, and the loop below does
    // not run. The cookie is just compared with the rows of today, not followed, because the row
    // it pointed to may be gone.
    RlqUxMovieEditChapterListView* list = m_pending.Contains(observer) ? ChapterList() : nullptr;
    TImage* image = observer->GetImage();
    for (int i = 0; list != nullptr && image != nullptr && i < list->GetElementCount(); ++i) {
        CItemListViewElement* element = list->GetElement(i);
        if (element == wanted && image->GetBITMAPINFOHEADER() != nullptr && image->GetBits() != nullptr) {
            element->SetDIB(u"Chapter", image->GetBITMAPINFOHEADER(), image->GetBits(),
                            CSize(image->GetWidth(), image->GetHeight()), 0);
            element->UpdateItem();
            break;
        }
    }
    // Runs whether or not the picture was used. The observer is taken off the pending list first,
    // while the message's own reference still keeps it alive, and that reference is given up last.
    // Leaving the Release out would leak an observer for each picture.
    m_pending.Remove(observer);
    observer->Release();
}

void RlqUxMovieEditPanel::DivideAtPlayPosition(bool force) {
    ILClipKeeper* clips = Clips();
    ILMoviePlayController* player = Player();
    if (clips == nullptr || player == nullptr) {
        return;
    }
    // The play list holds the selected chapters in folder order, each source tagged with its chapter's
    // index: the place in the chapter is the list's position less the selected chapters before it.
    ClipPlayInfo info;
    player->GetPlayInfo(info);
    const uint32_t chapter = info.tag;
    long long frame = info.position.GetFrameIndex();
    ILStructCutList* folder = SelectedFolder();
    // With chapters of 300, 200 and 400 frames of which 0 and 2 are selected, position 450 in
    // chapter 2 becomes 450 - 300 = 150. Chapter 1 is not in the play list and takes nothing off.
    // DivideCut then gets chapter 2 and frame 150.
    for (uint32_t i = 0; folder != nullptr && i < chapter && i < folder->GetCutCount(); ++i) {
        ILStructCut* cut = folder->GetStructCut(i);
        if (cut->IsSelected()) {
            frame -= cut->GetDuration().GetFrameIndex();
        }
    }
    clips->DivideCut(static_cast<int32_t>(chapter), AtFrame(frame), force);
}

// The index may come straight from FirstSelectedChapter, so -1 for no selection ends here, as does
// an index past the last chapter. The rows are rebuilt when the dialog was closed with OK.
void RlqUxMovieEditPanel::EditTitle(int cutIndex) {
    ILStructCutList* folder = SelectedFolder();
    if (folder == nullptr || cutIndex < 0 || static_cast<unsigned>(cutIndex) >= folder->GetCutCount()) {
        return;
    }
    const bool hasTitle =
        folder->GetStructCut(static_cast<unsigned>(cutIndex))->GetTitlerTransition() != nullptr;
    // Held at 0 while the modal dialog is open and set to 1 again after it, whether or not the
    // title was accepted.
    liveUpdate = 0;
    if (RunTitleDialog(cutIndex, hasTitle) == IDOK) {
        RefreshChapterList();
    }
    liveUpdate = 1;
}

INT_PTR RlqUxMovieEditPanel::RunTitleDialog(int cutIndex, bool hasTitle) {
    if (hasTitle) {
        DlgMovieTitleSettingsEdit dialog(GetDiscFlowKeeper(), cutIndex, nullptr);
        return dialog.DoModal();
    }
    DlgMovieTitleSettings dialog(GetDiscFlowKeeper(), cutIndex, nullptr);
    return dialog.DoModal();
}

void RlqUxMovieEditPanel::DeleteTitles() {
    ILClipKeeper* clips = Clips();
    ILStructCutList* folder = SelectedFolder();
    // The question comes last in the test, so the user is not asked when there is no keeper or
    // folder to work on.
    if (clips == nullptr || folder == nullptr || AskText(51007, MB_YESNO | MB_ICONINFORMATION) != IDYES) {
        return;
    }
    for (unsigned i = 0; i < folder->GetCutCount(); ++i) {
        if (folder->GetStructCut(i)->IsSelected()) {
            clips->RemoveTitlerCut(static_cast<int32_t>(i));
        }
    }
    RefreshChapterList();
}

// RemoveCuts is given no index, so the caller has to have the selection in the cuts already. The
// trash can's icon is not touched here: it follows when update hears that the command has
// completed.
void RlqUxMovieEditPanel::RemoveChapters() {
    ILClipKeeper* clips = Clips();
    if (clips == nullptr) {
        return;
    }
    clips->RemoveCuts();
    UpdateDiscGauge();
    RefreshChapterList();
}

void RlqUxMovieEditPanel::UpdateTrashCanIcon() {
    ILClipKeeper* clips = Clips();
    ILStructCutList* trash = clips ? clips->GetMovieTrash() : nullptr;
    if (clips == nullptr) {
        return;
    }
    if (auto* can = dynamic_cast<CUxItem*>(Find(u"MovieEdit_TrashCan", u"RlqUxDndTargetButton"))) {
        can->SetItemMode(trash != nullptr && trash->GetCutCount() > 0 ? u"Full" : u"Empty");
    }
}

void RlqUxMovieEditPanel::RunTrashDialog() {
    DlgVideoTrashCan dialog(Clips(), nullptr);
    dialog.DoModal();
}

void RlqUxMovieEditPanel::ShowTrashCan() {
    ILStructCutList* folder = SelectedFolder();
    if (folder == nullptr) {
        return;
    }
    const unsigned before = folder->GetCutCount();
    RunTrashDialog();
    // The folder is fetched again because the dialog may have changed the project. A count that
    // went from 5 to 7 means chapters came back and the rows need rebuilding. With an equal count
    // the list and its pictures are kept.
    ILStructCutList* after = SelectedFolder();
    if (after != nullptr && after->GetCutCount() != before) {
        RefreshChapterList();
    }
    UpdateTrashCanIcon();
}

void RlqUxMovieEditPanel::ShowTrashCanMenu() {
    FlatMenuRegistry* registry = FlatMenuRegistry::GetInstance();
    FlatPopupMenu* menu = registry->GetMenu(kTrashMenu, kMenuCell);
    if (menu == nullptr) {
        return;
    }
    CUxStage* stage = GetUxStage();
    CWnd* items = stage ? stage->GetItemsWnd(0) : nullptr;
    UINT chosen = 0;
    if (items != nullptr) {
        ILClipKeeper* clips = Clips();
        ILStructCutList* trash = clips ? clips->GetMovieTrash() : nullptr;
        if (trash == nullptr || trash->GetCutCount() == 0) {
            menu->EnableItem(ID_EMPTY_MOVIE_TRASH, FALSE);
        }
        POINT cursor{};
        GetCursorPos(&cursor);
        chosen = menu->TrackPopupMenu(cursor.x, cursor.y, items->m_hWnd, TRUE, FALSE, FALSE, FALSE);
    }
    // The menu is destroyed whether or not something was chosen, and the choice is carried out
    // after that, so no dialog opens while the menu is still held.
    registry->DestroyMenu(menu);
    if (chosen == ID_EMPTY_MOVIE_TRASH) {
        RunCommand(ID_EMPTY_MOVIE_TRASH);
    } else if (chosen == ID_SHOW_TRASH) {
        ShowTrashCan();
    }
}

// Works out which entries are greyed and which folders the submenu offers. With five chapters and
// the last one alone selected and clicked, moving later and combining are greyed, as no chapter
// follows it. With two selected, both moves and combining are greyed. otherFolders is emptied
// first and stays empty unless there are at least two folders.
std::set<UINT> RlqUxMovieEditPanel::ChapterMenuGreyed(CItemListViewElement* element,
                                                      std::vector<int32_t>& otherFolders) {
    std::set<UINT> greyed;
    otherFolders.clear();
    ILClipKeeper* clips = Clips();
    ILStructCutList* folder = SelectedFolder();
    const int count = folder ? static_cast<int>(folder->GetCutCount()) : 0;
    // A null element means the click was not on a chapter. Just selecting all is left, and that
    // needs at least one chapter.
    if (element == nullptr) {
        greyed = {ID_COMBINE, ID_MOVE_EARLIER, ID_MOVE_LATER, ID_TO_FOLDER, ID_REMOVE};
        if (count == 0) {
            greyed.insert(ID_SELECT_ALL);
        }
        return greyed;
    }
    const int selected = SelectedChapterCount();
    const int index = element->GetElementIndex();
    if (selected != 1) {
        greyed.insert(ID_MOVE_EARLIER);
        greyed.insert(ID_MOVE_LATER);
    }
    if (index < 1) {
        greyed.insert(ID_MOVE_EARLIER);
    }
    if (index >= count - 1) {
        greyed.insert(ID_MOVE_LATER);
    }
    if (selected > 1 || index + 1 == count) {
        greyed.insert(ID_COMBINE);
    }
    const int32_t folders = clips ? clips->GetMovieFolderCount() : 0;
    if (folders < 2) {
        greyed.insert(ID_TO_FOLDER);
        return greyed;
    }
    // Stays -1 when no folder is selected. No folder equals it then, and all of them are offered.
    int32_t current = -1;
    try {
        current = clips->GetSelectedMovieFolderIndex();
    } catch (const NoSuchElementException&) {
    }
    // Each folder's command id is the first id plus its index, so the list stops where the
    // reserved ids end. Folders beyond that cannot be reached from this menu.
    for (int32_t i = 0; i < folders && i <= static_cast<int32_t>(ID_TO_FOLDER_LAST - ID_TO_FOLDER_FIRST);
         ++i) {
        if (i != current) {
            otherFolders.push_back(i);
        }
    }
    return greyed;
}

UINT RlqUxMovieEditPanel::TrackChapterMenu(const std::set<UINT>& greyed,
                                           const std::vector<int32_t>& otherFolders, CPoint cursor) {
    FlatMenuRegistry* registry = FlatMenuRegistry::GetInstance();
    FlatPopupMenu* menu = registry->GetMenu(kChapterMenu, kMenuCell);
    if (menu == nullptr) {
        return 0;
    }
    CUxStage* stage = GetUxStage();
    CWnd* items = stage ? stage->GetItemsWnd(0) : nullptr;
    ILClipKeeper* clips = Clips();
    UINT chosen = 0;
    if (items != nullptr) {
        for (const UINT id : greyed) {
            menu->EnableItem(id, FALSE);
        }
        if (!otherFolders.empty() && clips != nullptr) {
            FlatPopupMenu* folders = FlatPopupMenu::CloneTemplate();
            for (const int32_t index : otherFolders) {
                ILStructCutList* folder = clips->GetMovieFolder(index);
                const CString name = folder ? OneLine(folder->GetCutListName()) : CString();
                // The folder's index is hidden in the id: folder 3 becomes ID_TO_FOLDER_FIRST + 3,
                // and RunCommand subtracts the base again. The index has to be the folder's own,
                // not its place in this submenu, which leaves out the current folder.
                folders->AppendItem(0, name.GetString(), ID_TO_FOLDER_FIRST + static_cast<UINT>(index));
            }
            char16_t text[128] = {};
            // The entry's text is copied before the entry is deleted, because the submenu that
            // takes its place is inserted under the same wording.
            menu->GetItemText(ID_TO_FOLDER, text, 128, FALSE);
            menu->DeleteItem(ID_TO_FOLDER, FALSE);
            menu->InsertItem(4, 0, text, folders);
        }
        chosen = menu->TrackPopupMenu(cursor.x, cursor.y, items->m_hWnd, TRUE, FALSE, FALSE, FALSE);
    }
    registry->DestroyMenu(menu);
    return chosen;
}

void RlqUxMovieEditPanel::ShowChapterContextMenu(CItemListViewElement* element) {
    std::vector<int32_t> otherFolders;
    const std::set<UINT> greyed = ChapterMenuGreyed(element, otherFolders);
    POINT cursor{};
    GetCursorPos(&cursor);
    const UINT chosen = TrackChapterMenu(greyed, otherFolders, CPoint(cursor.x, cursor.y));
    // 0 means that the menu was closed without a choice. A greyed id is turned away here as well,
    // whatever the menu returned.
    if (chosen == 0 || greyed.count(chosen) != 0) {
        return;
    }
    if (chosen == ID_SELECT_ALL || chosen == ID_MOVE_LATER || chosen == ID_MOVE_EARLIER ||
        chosen == ID_REMOVE || chosen == ID_COMBINE ||
        (chosen >= ID_TO_FOLDER_FIRST && chosen <= ID_TO_FOLDER_LAST)) {
        // Posted so that the command runs after the list's own event has finished, since it may
        // rebuild the rows the event came from. The lParam of 0 is needed: OnPanelMessage runs a
        // WM_COMMAND itself just in that case.
        Post(WM_COMMAND, chosen, 0);
    }
}

void RlqUxMovieEditPanel::OnFilesDropped() {
    if (RlqUxMovieEditChapterListView* list = ChapterList()) {
        ImportDroppedFiles(list->GetDroppedFiles());
    }
}

void RlqUxMovieEditPanel::OnCapsulesDropped() {
    if (RlqUxMovieEditChapterListView* list = ChapterList()) {
        ImportDroppedCapsules(list->GetDroppedCapsules());
    }
}

// Playback.

void RlqUxMovieEditPanel::OnPlayRequest() {
    // A running selection timer means the player still holds the play list of the earlier
    // selection. The request is remembered, and OnTimer posts it again once the new list is
    // loaded.
    if (m_selectionTimer != 0) {
        m_playPending = 1;
        return;
    }
    if (ILMoviePlayController* player = Player()) {
        player->Play();
        Redraw();
    }
}

void RlqUxMovieEditPanel::OnPlayAll() {
    const bool changed = SelectAllChapters();
    m_playPending = 1;
    // Selecting the missing chapters has restarted the selection timer, so OnTimer will load the
    // list and start the play. If all chapters were selected already, no new load is coming from
    // here, and the list is set and played at once.
    if (changed) {
        return;
    }
    m_playPending = 0;
    if (ILClipKeeper* clips = Clips()) {
        clips->SetPlayAllListOnClipPreviewer();
    }
    if (ILMoviePlayController* player = Player()) {
        player->Play();
        Redraw();
    }
}

void RlqUxMovieEditPanel::OnRemoteControl(const CString& name) {
    ILMoviePlayController* player = Player();
    if (player == nullptr) {
        return;
    }
    // The first row with the name wins, and an unknown name does nothing. RunCommand passes its
    // player commands through here too, so both ways follow the same rules for waiting and
    // redrawing.
    for (const PlayerKey& key : kPlayerKeys) {
        if (name.CompareNoCase(key.remote) == 0) {
            if (key.command == ID_PLAY) {
                // A play waits for the selection timer's new play list.
                OnPlayRequest();
                return;
            }
            (player->*key.run)();
            if (key.redraw) {
                Redraw();
            }
            return;
        }
    }
}

void RlqUxMovieEditPanel::ShowChapterFacts(ILStructCut* cut) {
    if (cut == nullptr) {
        return;
    }
    if (CItem* duration = Find(u"MovieEdit_Duration")) {
        duration->SetText(TimeCodeText(cut->GetDuration()));
    }
    if (CItem* date = Find(u"MovieEdit_ShootDate")) {
        const LDateTime& shot = cut->GetRecordingDateTime();
        // Stays empty for a date that is not valid, and setting the empty text wipes the date of
        // the chapter shown before.
        LString text;
        if (shot.IsValid()) {
            shot.ToString(text);
        }
        date->SetText(CString(text.Text().c_str()));
    }
}

// The chapter and state are those of the time the message was posted, while the position and
// length are read from the previewer now. Several messages waiting in a row therefore show the
// latest position, not a series of old ones.
void RlqUxMovieEditPanel::OnPlayStateChanged(uint32_t chapter, int32_t state) {
    ILClipPreviewerManager* previewer = Previewer();
    if (previewer == nullptr) {
        return;
    }
    // The position moved: the picture the player decoded for it goes into the monitor; held, it comes
    // a little later.
    if (!previewer->PresentPendingFrame() && HoldsANewFrame(state)) {
        LookForHeldFrame();
    } else if (!HoldsANewFrame(state)) {
        StopLookingForHeldFrame(); // playing, each picture comes with its position
    }
    ClipPlayInfo info;
    previewer->GetPlayInfo(info);
    auto* slider = dynamic_cast<CItemSlider*>(Find(u"MovieEdit_PlayPositionSlider"));
    const int length = static_cast<int>(LVideoTime(previewer->GetPlayListDuration()).GetFrameIndex());
    if (slider != nullptr) {
        slider->SetRange(0, length);
        slider->SetPos(static_cast<int>(info.position.GetFrameIndex()));
    }
    if (CItem* timeCode = Find(u"MovieEdit_TimeCode")) {
        timeCode->SetText(TimeCodeText(info.position));
    }
    ILStructCutList* folder = SelectedFolder();
    // A new play list (13) or none (14) carries no chapter of its own yet: the chosen chapter's facts
    // stay until the list plays.
    const bool noChapter = state == 2 || state == 13 || state == 14;
    // The chapter number may be out of date, since chapters can be removed between the posting and
    // now, so it is checked against the folder before use. In this branch the slider goes back to
    // the start but keeps its range, and the facts already shown remain.
    if (folder == nullptr || chapter >= folder->GetCutCount() || noChapter) {
        if (slider != nullptr) {
            slider->SetRange(0, length);
            slider->SetPos(0);
        }
    } else {
        ShowChapterFacts(folder->GetStructCut(chapter));
    }
    if (Find(u"MovieEdit_StateIcon") != nullptr) {
        SetMode(u"MovieEdit_StateIcon", StateIconMode(state));
        // State 0 lights the play button and state 1 the pause button, matching the icon chosen by
        // StateIconMode. In any other state both are normal.
        SetMode(u"MovieEdit_RemoCon_Play", state == 0 ? u"Select" : u"Normal");
        SetMode(u"MovieEdit_RemoCon_Pause", state == 1 ? u"Select" : u"Normal");
    }
}

void RlqUxMovieEditPanel::LookForHeldFrame() {
    // Reset even when the timer is already running, so a new position gets its full hundred looks
    // instead of what the last one left over.
    m_heldFrameLooks = 0;
    if (m_heldFrameTimer == 0) {
        m_heldFrameTimer = AddTimer(kHeldFrameLookMs);
    }
}

void RlqUxMovieEditPanel::StopLookingForHeldFrame() {
    if (m_heldFrameTimer != 0) {
        ReleaseTimer(m_heldFrameTimer);
        m_heldFrameTimer = 0;
    }
}

// Commands.

bool RlqUxMovieEditPanel::IsCommandEnabled(UINT id) {
    ILClipKeeper* clips = Clips();
    if (clips == nullptr) {
        return false;
    }
    // Answered before the counts are taken, since these ids come from a submenu built from the
    // folders that exist.
    if (id >= ID_TO_FOLDER_FIRST && id <= ID_TO_FOLDER_LAST) {
        return true;
    }
    ILStructCutList* folder = SelectedFolder();
    const int count = folder ? static_cast<int>(folder->GetCutCount()) : 0;
    const int selected = SelectedChapterCount();
    const int first = FirstSelectedChapter();
    const int32_t folders = clips->GetMovieFolderCount();
    int32_t current = -1;
    try {
        current = clips->GetSelectedMovieFolderIndex();
    } catch (const NoSuchElementException&) {
    }
    switch (id) {
    case ID_EMPTY_MOVIE_TRASH: {
        ILStructCutList* trash = clips->GetMovieTrash();
        return trash != nullptr && trash->GetCutCount() > 0;
    }
    case ID_SELECT_ALL:
    case ID_PLAY_ALL:
        return count > 0;
    case ID_ADD_TITLE:
        return selected > 0 && Find(u"MovieEdit_AddTitle") != nullptr;
    case ID_NOTHING_HERE:
        return false;
    case ID_MOVE_LATER:
    case ID_COMBINE:
        // The last chapter has none after it: with three chapters, first is 2 and 2 < 2 fails.
        // Chapters 0 and 1 pass.
        return selected == 1 && first < count - 1;
    case ID_MOVE_EARLIER:
        return selected == 1 && first > 0;
    case ID_REMOVE:
    case ID_REMOVE_TOO:
    case ID_DIVIDE:
        return selected > 0;
    case ID_DELETE_TITLES: {
        CItem* button = Find(u"MovieEdit_DeleteTitle");
        // Takes its answer from the button that SyncChapterSelection enables, so the menu and the
        // button cannot disagree.
        return button != nullptr && button->IsEnable();
    }
    case ID_NEW_FOLDER:
        return folders < clips->GetMaxMovieFolderCount();
    case ID_RENAME_FOLDER:
    case ID_DELETE_FOLDER:
        // Needs a second folder, so the last one left is not offered for deletion. This matches
        // the folder list, which is active from two folders on.
        return folders >= 2 && current >= 0;
    case ID_FOLDER_UP:
        return current > 0;
    case ID_FOLDER_DOWN:
        return current >= 0 && current < folders - 1;
    default:
        break;
    }
    for (const PlayerKey& key : kPlayerKeys) {
        if (key.command == id) {
            return selected > 0;
        }
    }
    return false;
}

// True means that the id belongs to this page, even if there was nothing to do, such as moving the
// first chapter earlier. False lets the caller pass the id on. The method does not ask
// IsCommandEnabled, and so several cases test their own bounds again.
bool RlqUxMovieEditPanel::RunCommand(UINT id) {
    ILClipKeeper* clips = Clips();
    if (clips == nullptr) {
        return false;
    }
    if (id >= ID_TO_FOLDER_FIRST && id <= ID_TO_FOLDER_LAST) {
        clips->MoveCutsToAnotherFolder(id - ID_TO_FOLDER_FIRST);
        RefreshChapterList();
        return true;
    }
    ILStructCutList* folder = SelectedFolder();
    const int count = folder ? static_cast<int>(folder->GetCutCount()) : 0;
    const int first = FirstSelectedChapter();
    switch (id) {
    case ID_SELECT_ALL:
        SelectAllChapters();
        return true;
    case ID_MOVE_LATER:
        if (first >= 0 && first < count - 1) {
            // The target is counted with the chapter still in its old place. For chapter 1, target
            // 2 is the spot right behind itself and 3 the one behind chapter 2, hence the step of
            // two. Moving earlier needs one step, as nothing before the chapter shifts.
            clips->MoveCutsTo(first + 2);
            RefreshChapterList();
        }
        return true;
    case ID_MOVE_EARLIER:
        if (first > 0) {
            clips->MoveCutsTo(first - 1);
            RefreshChapterList();
        }
        return true;
    case ID_COMBINE:
        if (first >= 0) {
            clips->CombineCuts(first + 1, first);
            RefreshChapterList();
        }
        return true;
    case ID_DIVIDE:
        DivideAtPlayPosition(false);
        return true;
    case ID_REMOVE:
    case ID_REMOVE_TOO:
        RemoveChapters();
        return true;
    case ID_ADD_TITLE:
        EditTitle(first);
        return true;
    case ID_DELETE_TITLES:
        DeleteTitles();
        return true;
    case ID_EMPTY_MOVIE_TRASH:
        if (ConfirmAndRun32846()) {
            RefreshChapterList();
        }
        return true;
    case ID_PLAY_ALL:
        OnPlayAll();
        return true;
    case ID_NEW_FOLDER:
        clips->MakeMovieFolder();
        RefreshFolderList();
        return true;
    case ID_DELETE_FOLDER:
        DeleteSelectedFolder();
        RefreshFolderList();
        return true;
    default:
        break;
    }
    if (id == ID_RENAME_FOLDER || id == ID_FOLDER_UP || id == ID_FOLDER_DOWN) {
        int32_t current = -1;
        try {
            current = clips->GetSelectedMovieFolderIndex();
        } catch (const NoSuchElementException&) {
            // With no folder selected there is nothing to rename or move, but the id is still this
            // page's own.
            return true;
        }
        const int32_t folders = clips->GetMovieFolderCount();
        if (id == ID_RENAME_FOLDER) {
            auto* list = dynamic_cast<CItemListView*>(Find(kFolderListName, u"RlqUxFolderListView"));
            if (folders >= 2 && list != nullptr) {
                // Just opens the row for typing. The new name is stored later, when the list sends
                // TextChanged to OnCommand.
                list->DoTextEditMode(current, u"Name");
            }
        } else if (id == ID_FOLDER_UP && current > 0) {
            clips->MoveMovieFolderTo(current - 1);
            RefreshFolderList();
        } else if (id == ID_FOLDER_DOWN && current < folders - 1) {
            // A folder's target is its new index, so one step down is current + 1, while a
            // chapter's move later passes first + 2. The bound keeps the target at folders - 1 or
            // below.
            clips->MoveMovieFolderTo(current + 1);
            RefreshFolderList();
        }
        return true;
    }
    for (const PlayerKey& key : kPlayerKeys) {
        if (key.command == id) {
            // Sent by name so that play takes the waiting path in OnRemoteControl here as well.
            OnRemoteControl(key.remote);
            return true;
        }
    }
    return false;
}

BOOL RlqUxMovieEditPanel::OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    // A caller that passes handlerInfo is asking who would handle the command, not for it to be
    // run. FALSE leaves the answer to others.
    if (handlerInfo != nullptr) {
        return FALSE;
    }
    // An id missing from this test reaches neither RunCommand nor IsCommandEnabled through this
    // method. A new command therefore has to fall into one of these ranges or be added by name.
    // The ranges depend on the numeric order of the ids.
    const bool known = id == ID_EMPTY_MOVIE_TRASH || (id >= ID_NEW_FOLDER && id <= ID_DELETE_FOLDER) ||
                       id == ID_SELECT_ALL || id == ID_ADD_TITLE || id == ID_NOTHING_HERE ||
                       (id >= ID_MOVE_LATER && id <= ID_PAUSE) ||
                       (id >= ID_FAST_REWIND && id <= ID_SKIP_BACK) || id == ID_COMBINE ||
                       (id >= ID_TO_FOLDER_FIRST && id <= ID_TO_FOLDER_LAST) || id == ID_REMOVE_TOO ||
                       id == ID_SLOW_REWIND;
    // These two ids are turned away even if one of the ranges above takes them in.
    if (!known || id == ID_OPEN_FOLDER || id == 32958) {
        return FALSE;
    }
    // Here extra points to the CCmdUI of the menu entry or button being updated. The entry's state
    // is set and nothing is run.
    if (code == static_cast<int>(CN_UPDATE_COMMAND_UI) && extra != nullptr) {
        static_cast<CCmdUI*>(extra)->Enable(IsCommandEnabled(id) ? TRUE : FALSE);
        return TRUE;
    }
    if (code == static_cast<int>(CN_COMMAND)) {
        return RunCommand(id) ? TRUE : FALSE;
    }
    return FALSE;
}

int RlqUxMovieEditPanel::AskText(UINT textId, UINT style, const CString& argument) {
    CString format;
    format.LoadString(textId);
    CString text = format;
    // The text is used as a format just when it has a place for the argument. Otherwise a percent
    // sign in a plain message would be read as the start of a format code.
    if (format.Find(u"%s") >= 0) {
        text.Format(format.GetString(), argument.GetString());
    }
    return ShowBox(text, style);
}

LRESULT RlqUxMovieEditPanel::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Set to true beforehand, so each case that returns 0 counts as handled. Cases that break out
    // set it to false below and leave the decision to the base.
    handled = true;
    switch (message) {
    case Reelcraft::WM_PAGE_ENTERED:
        OnPageEntered();
        return 0;
    case Reelcraft::WM_THUMBNAIL_READY:
        OnImageExtracted(wParam, lParam);
        return 0;
    case WM_PLAY_STATE:
        OnPlayStateChanged(static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam));
        return 0;
    case WM_CHAPTERS_ON_TRASH:
        RemoveChapters();
        return 0;
    case WM_CHAPTERS_ON_FOLDER:
        if (ILClipKeeper* clips = Clips()) {
            clips->MoveCutsToAnotherFolder(static_cast<uint32_t>(wParam));
            RefreshChapterList();
        }
        return 0;
    case WM_FILES_DROPPED:
        OnFilesDropped();
        return 0;
    case WM_CAPSULES_DROPPED:
        OnCapsulesDropped();
        return 0;
    case WM_UNREADABLE_FILES:
        ReportUnreadableFiles();
        return 0;
    case WM_DISC_GAUGE:
        UpdateDiscGauge();
        return 0;
    case WM_CUTS_MADE:
    case WM_FOLDER_DELETED:
        RefreshFolderList();
        RefreshChapterList();
        return 0;
    case Reelcraft::WM_PROJECT_RENEWED:
        UpdateTrashCanIcon();
        return 0;
    case WM_IMPORT_FAILED:
        TranscodeFailedImports(wParam);
        RefreshFolderList();
        RefreshChapterList();
        return 0;
    case WM_FOLDER_NOT_EMPTY:
        OnDeleteFolderRefused();
        return 0;
    case WM_DIVIDE_REFUSED:
        // The first try was turned down, so the question stands between it and the forced one. The
        // position is read again after the answer, not kept from the first try.
        if (AskText(45053, MB_YESNO | MB_ICONWARNING) == IDYES) {
            DivideAtPlayPosition(true);
        }
        return 0;
    case WM_FOLDER_MOVED:
        if (ILClipKeeper* clips = Clips()) {
            clips->MoveMovieFolderTo(static_cast<int32_t>(wParam));
            RefreshFolderList();
        }
        return 0;
    case WM_CHAPTER_DIVIDED:
        RefreshChapterList();
        return 0;
    case WM_PLAY_REQUEST:
        OnPlayRequest();
        return 0;
    case WM_SYNC_SELECTION:
        SyncChapterSelection(wParam != 0, lParam != 0);
        return 0;
    case WM_CUTS_RESTORE_FAILED:
        ReportFailedFiles();
        return 0;
    case WM_COMMAND:
        // An lParam of 0 marks a command from a menu or a shortcut, while one sent by a control
        // carries that control's handle. Ids that RunCommand does not know go on to the base.
        if (lParam == 0 && RunCommand(LOWORD(wParam))) {
            return 0;
        }
        break;
    default:
        break;
    }
    handled = false;
    return RlqUxMovieBasePanel::OnPanelMessage(message, wParam, lParam, handled);
}

void RlqUxMovieEditPanel::OnCommand(const CUxCommand& command) {
    // A scene's own commands name the page as their name and the action as their first text; the lists'
    // commands name the list as their sender and the action as their name.
    const auto is = [&](const char16_t* target, const char16_t* name) {
        // Either the sender is the target and the name is the action, or the name is the target
        // and the first text is the action. Letter case is ignored in both forms, so one call
        // covers commands from a scene and from a list.
        return (command.GetSender().CompareNoCase(target) == 0 &&
                command.GetName().CompareNoCase(name) == 0) ||
               (command.GetName().CompareNoCase(target) == 0 && command.GetText1().CompareNoCase(name) == 0);
    };
    const auto element = [&]() { return dynamic_cast<CItemListViewElement*>(command.GetItem()); };
    const auto remote = [&](const CString& target, const CString& name) {
        // "RemoCon_" has 8 characters, so just the prefix is compared. The rest of the name is
        // looked up in the player table by OnRemoteControl.
        return target.CompareNoCase(u"MovieEdit") == 0 && name.Left(8).CompareNoCase(u"RemoCon_") == 0;
    };
    if (remote(command.GetName(), command.GetText1())) {
        OnRemoteControl(command.GetText1());
    } else if (remote(command.GetSender(), command.GetName())) {
        OnRemoteControl(command.GetName());
    } else if (is(u"MovieEdit", u"CreateMovieFolder")) {
        CreateFolder();
        RefreshFolderList();
    } else if (is(u"MovieEdit", u"DeleteMovieFolder")) {
        DeleteSelectedFolder();
        RefreshFolderList();
    } else if (is(u"MovieEdit", u"MovieFolderSelectChanged")) {
        auto* list = dynamic_cast<CItemListView*>(Find(kFolderListName, u"RlqUxFolderListView"));
        ILClipKeeper* clips = Clips();
        // An index below 0 means no row is selected, and the keeper then stays with the folder it
        // has.
        if (list != nullptr && clips != nullptr && list->GetSelectedElementIndex() >= 0) {
            clips->SelectMovieFolder(list->GetSelectedElementIndex());
            RefreshChapterList();
        }
    } else if (is(u"MovieEdit", u"PlayAll")) {
        RunCommand(ID_PLAY_ALL);
    } else if (is(u"MovieEdit", u"DivideCuts")) {
        DivideAtPlayPosition(false);
    } else if (is(u"MovieEdit", u"MovieChapterSelectChanged")) {
        // The first 1 restarts the selection timer and the second copies the rows' selection to
        // the cuts, because here the user's click is the newer truth. Posting lets the list finish
        // its own event before its rows are set again.
        Post(WM_SYNC_SELECTION, 1, 1);
    } else if (is(u"MovieEdit", u"PlayerSliderPosChanged")) {
        auto* slider = dynamic_cast<CItemSlider*>(Find(u"MovieEdit_PlayPositionSlider"));
        if (ILMoviePlayController* player = Player(); player && slider) {
            player->Seek(AtFrame(slider->GetPos()));
        }
    } else if (is(u"MovieEdit", u"TrashCanClicked")) {
        ShowTrashCan();
    } else if (is(u"MovieEdit", u"TrashCanContextMenu")) {
        ShowTrashCanMenu();
    } else if (is(u"MovieEdit", u"AddTitle")) {
        RunCommand(ID_ADD_TITLE);
    } else if (is(u"MovieEdit", u"DeleteTitle")) {
        RunCommand(ID_DELETE_TITLES);
    } else if (is(RlqUxMovieEditChapterListView::kCommandTarget, u"Combine")) {
        if (ILClipKeeper* clips = Clips(); clips && ChapterList()) {
            clips->CombineCuts(command.GetNumber() + 1, command.GetNumber());
            RefreshChapterList();
        }
    } else if (is(RlqUxMovieEditChapterListView::kCommandTarget, u"EditTitler")) {
        if (ChapterList() != nullptr) {
            EditTitle(command.GetNumber());
            RefreshChapterList();
        }
    } else if (is(RlqUxMovieEditChapterListView::kCommandTarget, u"OrderChanged")) {
        if (ILClipKeeper* clips = Clips(); clips && ChapterList()) {
            clips->MoveCutsTo(command.GetNumber());
            // The new order goes to the previewer at once, without waiting for the selection
            // timer, as the selection itself has not changed.
            clips->SetPlayListOnClipPreviewer();
        }
    } else if (is(RlqUxMovieEditChapterListView::kCommandTarget, u"OnVideoCapsuleDroped")) {
        if (ChapterList() != nullptr) {
            // The message carries no list. The dropped capsules stay with the chapter list until
            // OnCapsulesDropped fetches them, and files dropped on it are fetched in the same way.
            Post(WM_CAPSULES_DROPPED);
        }
    } else if (is(RlqUxMovieEditChapterListView::kCommandTarget, u"OnFileDroped")) {
        if (ChapterList() != nullptr) {
            Post(WM_FILES_DROPPED);
        }
    } else if (is(u"RlqUxDndTargetButton", u"OnDrop")) {
        Post(WM_CHAPTERS_ON_TRASH);
    } else if (is(u"RlqUxFolderListView", u"ElementDroped")) {
        if (ILClipKeeper* clips = Clips()) {
            try {
                // Chapters dropped on the folder they are already in need no move, so nothing is
                // posted. If no folder is selected, the keeper throws and the drop is ignored.
                if (command.GetNumber() != clips->GetSelectedMovieFolderIndex()) {
                    Post(WM_CHAPTERS_ON_FOLDER, static_cast<WPARAM>(command.GetNumber()));
                }
            } catch (const NoSuchElementException&) {
            }
        }
    } else if (is(u"RlqUxFolderListView", u"OrderChanged")) {
        Post(WM_FOLDER_MOVED, static_cast<WPARAM>(command.GetNumber()));
    } else if (is(u"RlqUxDnDListView", u"TextChanged")) {
        ILClipKeeper* clips = Clips();
        // The sender's name is shared by lists of this kind, so the item itself is compared to
        // make sure the edited text is a folder's name. The number is the row's index, which is
        // also the folder's.
        if (clips != nullptr && command.GetItem() == Find(kFolderListName, u"RlqUxFolderListView")) {
            if (ILStructCutList* folder = clips->GetMovieFolder(command.GetNumber())) {
                folder->SetCutListName(LString(command.GetText2().GetString()));
            }
        }
    } else if (is(u"ThumbnailViewer", u"ContentsDoubleClicked")) {
        // The play has to wait while the timer runs, or it would start with the earlier
        // selection's list. OnPlayRequest makes the same test when the message arrives, which
        // covers a timer that started or ended in between.
        if (m_selectionTimer != 0) {
            m_playPending = 1;
        }
        Post(WM_PLAY_REQUEST);
    } else if (is(u"ThumbnailViewer", u"ShowContextMenu")) {
        // The cast gives null when the click was not on a row, and the chapter menu then offers no
        // more than selecting all.
        ShowChapterContextMenu(element());
    } else if (is(u"FolderListView", u"ShowContextMenu")) {
        ShowClipContextMenu(element());
    } else if (is(u"TaskBar", u"MouseInToTaskBar")) {
        FadeExplanation(true);
    } else if (is(u"TaskBar", u"MouseOutToTaskBar")) {
        FadeExplanation(false);
    }
}

// Has to be called before a scene can create the page by its class name. The name is the same one
// that GetClassNames and ExistClassName give, so the three have to change together. Each call of
// the factory makes a new page with nothing shared between them.
void RegisterMovieEditPageClasses() {
    RegisterChapterListClasses();
    CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMovieEditPanel",
                                             [] { return static_cast<CUxItem*>(new RlqUxMovieEditPanel()); });
}

} // namespace Velmora
