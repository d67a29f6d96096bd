// The burn page: the disc's preview with its remote, the targets, and the burn request.
#include "ReelcraftPages/RlqUxBurnDVDPanel.h"

#include "BurnTargets.h"

#include "ReelcraftPages/DVDPreviewWnd.h"
#include "ReelcraftPages/DlgBurnProgress.h"
#include "ReelcraftPages/FitSizeToBox.h"

#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "AsLayoutBuilder/LGenerationResult.h"
#include "BurningSdk/DiscImageFile.h"
#include "CoreKit/Log.h"
#include "DiscFlowKeeper/ILCapacityInformation.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILDiscScribe.h"
#include "DiscFlowKeeper/ILPreviewer.h"
#include "Items/ItemControls.h"
#include "Mfc/AfxDlgs.h"
#include "PageKeeper/ILPageKeeper.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "Utility/LDriveInformation.h"
#include "os/Path.h"
#include "os/Win32Handles.h"

#include <exception>

namespace Velmora {
namespace {

// The remote's buttons.
constexpr const char16_t* kRemoteButtons[] = {u"BurnDVD_RemoCon_TopMenuButton",
                                              u"BurnDVD_RemoCon_MenuButton",
                                              u"BurnDVD_RemoCon_TitleButton",
                                              u"BurnDVD_RemoCon_AudioButton",
                                              u"BurnDVD_RemoCon_PreviewNavigationButton",
                                              u"BurnDVD_RemoCon_PlayButton",
                                              u"BurnDVD_RemoCon_StopButton",
                                              u"BurnDVD_RemoCon_PauseButton",
                                              u"BurnDVD_RemoCon_PrevButton",
                                              u"BurnDVD_RemoCon_NextButton"};
constexpr const char16_t* kExplanation = u"BurnDVD_NaviPrevStepExplanation";

// The main menu's commands the page rules.
enum : UINT {
    ID_SETTINGS = 32844,
    ID_GO_BURN = 32889,
    ID_NEW_PROJECT = 32890,
    ID_OPEN_PROJECT = 32891,
    ID_SAVE = 32892,
    ID_SAVE_AS = 32894,
    // The values from here to ID_MENU run without a gap, and OnPanelCommand tests them as one
    // range. A command given a number between them would be enabled and disabled along with the
    // remote.
    ID_PLAY = 32925,
    ID_STOP = 32926,
    ID_PAUSE = 32927,
    ID_NEXT = 32928,
    ID_PREVIOUS = 32929,
    ID_TOP_MENU = 32930,
    ID_MENU = 32931,
};

// The preview's abort or failure, heard on the core's thread: the controls are hidden on the page's.
constexpr UINT kHidePreviewControls = WM_APP + 0x61;

constexpr const char16_t* kTargetList = u"BurnDVD_TargetListView";
constexpr const char16_t* kImagePath = u"BurnDVD_ImagePath";
constexpr const char16_t* kChooseImagePath = u"BurnDVD_ChooseImagePath";
constexpr UINT IDS_SAVE_IMAGE_TITLE = 45148;
constexpr UINT IDS_SAVE_IMAGE_FILTER = 45149;

CString BurnPageText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

void InstallDiscImageTarget() {
    BurningSdk::OfferDiscImageFile(true);
}

// The event is auto-reset and starts unsignalled: one successful wait in StopPreview takes the
// signal away, and it has to be set again for the next.
RlqUxBurnDVDPanel::RlqUxBurnDVDPanel() : m_previewStopped(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

RlqUxBurnDVDPanel::~RlqUxBurnDVDPanel() {
    if (m_preview && m_preview->m_hWnd) {
        m_preview->DestroyWindow();
    }
    if (m_previewStopped) {
        CloseHandle(m_previewStopped);
    }
}

void RlqUxBurnDVDPanel::GetClassNames(std::vector<CString>& names) {
    RlqUxMainPanel::GetClassNames(names);
    names.emplace_back(u"RlqUxBurnDVDPanel");
}

BOOL RlqUxBurnDVDPanel::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxBurnDVDPanel") || RlqUxMainPanel::ExistClassName(className);
}

CItem* RlqUxBurnDVDPanel::Find(LPCTSTR name, LPCTSTR className) const {
    return SearchChildCItem(name, className, TRUE);
}

CWnd* RlqUxBurnDVDPanel::GetMenuBarWindow() {
    auto* bar = dynamic_cast<RlqUxMenuBar*>(SearchChildCItem(u"BurnDVD_Menu", u"RlqUxMenuBar", TRUE));
    return bar ? bar->GetMenuWindow() : nullptr;
}

// The entering message is posted, not sent, so OnPageEntered runs from the message loop after this
// method has returned. It is posted only when the panel was created.
bool RlqUxBurnDVDPanel::EnterPage() {
    const bool created = EnterPanel();
    if (created) {
        GetPanelWindow()->PostMessage(Reelcraft::WM_PAGE_ENTERED, 0, 0);
    }
    return created;
}

// The order matters: the preview is stopped while the page still observes the core, so that the
// result of the stop can reach update and set m_previewStopped. Only then are the window, the
// observer and the timer given up, and the panel's window goes last.
bool RlqUxBurnDVDPanel::LeavePage() {
    if (!GetPanelWindow()) {
        return false;
    }
    StopPreview();
    if (CItem* previewer = Find(u"BurnDVD_Previewer")) {
        if (auto* module = dynamic_cast<CIIWindow*>(previewer->GetHookModule(CIIWindow::GetModuleName()))) {
            // The item was handed the preview's window in OnPageEntered and lets go of it here,
            // before that window is destroyed.
            module->ReleaseWindow();
        }
    }
    if (m_preview) {
        if (m_preview->m_hWnd) {
            m_preview->DestroyWindow();
        }
        m_preview.reset();
    }
    // m_observing pairs this with the AddObserver in StartPreview; a page that never started a
    // preview has nothing to remove.
    if (ILDiscFlowKeeper* facade = GetDiscFlowKeeper(); facade && m_observing) {
        facade->RemoveObserver(this);
        m_observing = false;
    }
    if (m_targetRetryTimer) {
        ReleaseTimer(m_targetRetryTimer);
        m_targetRetryTimer = 0;
    }
    return DestroyPanelWindow();
}

// The preparation display is taken down first, so it does not stay behind the message shown by the
// base class.
LRESULT RlqUxBurnDVDPanel::ShowErrorMessage(WPARAM error, LPARAM ignored) {
    if (m_preview && m_preview->m_hWnd) {
        m_preview->HidePreparation();
    }
    return RlqUxMainPanel::ShowErrorMessage(error, ignored);
}

void RlqUxBurnDVDPanel::OnChangedRect() {
    RlqUxMainPanel::OnChangedRect();
    CItem* baseBase = Find(u"BurnDVD_PreviewerBaseBase");
    if (baseBase == nullptr || Find(u"BurnDVD_Previewer") == nullptr) {
        return;
    }
    CRect area = baseBase->GetRect();
    // Only the size matters from here on, so the area is moved to the origin. A base 500 wide
    // shrinks to 490 and leaves a box of 480.
    area.OffsetRect(-area.left, -area.top);
    area.DeflateRect(5, 5);
    const int boxWidth = area.Width() - 10, boxHeight = area.Height() - 10;
    int32_t width = 0, height = 0;
    FitSizeToBox(1600, 1200, boxWidth, boxHeight, width, height);
    if (CItem* frame = Find(u"BurnDVD_PreviewerBase")) {
        // The extra pixel keeps the space left over even, so the frame can be centred exactly.
        // With a fitted width of 480 in a box of 485 the frame is 491; the area of 495 then has 4
        // pixels left, 2 a side.
        const int frameWidth = width + 10 + ((boxWidth - width) % 2 != 0 ? 1 : 0);
        const int frameHeight = height + 10 + ((boxHeight - height) % 2 != 0 ? 1 : 0);
        frame->SetRect(CRect(0, 0, frameWidth, frameHeight));
    }
}

// The one gate for every key of the remote, whether it comes from a page button or from the main
// menu: without a preview window the key is dropped.
void RlqUxBurnDVDPanel::Remote(void (DVDPreviewWnd::*key)()) {
    if (m_preview && m_preview->m_hWnd) {
        (m_preview.get()->*key)();
    }
}

// The command's name chooses the group and its first text the action, both compared without regard
// to case. A BurnDVDTarget command is acted on whatever its text; an unknown name or text does
// nothing.
void RlqUxBurnDVDPanel::OnCommand(const CUxCommand& command) {
    const CString& name = command.GetName();
    const CString& value = command.GetText1();
    const auto is = [&](const char16_t* text) { return value.CompareNoCase(text) == 0; };
    if (name.CompareNoCase(u"TaskBar") == 0) {
        if (is(u"MouseInToTaskBar")) {
            FadeExplanation(true);
        } else if (is(u"MouseOutToTaskBar")) {
            FadeExplanation(false);
        }
        return;
    }
    if (name.CompareNoCase(u"BurnDVDTarget") == 0) {
        OnTargetChosen();
        return;
    }
    if (name.CompareNoCase(u"BurnDVD") != 0) {
        return;
    }
    if (is(u"BurnDVD")) {
        if (CWnd* window = GetPanelWindow()) {
            // Posted so that the modal burn dialog opens from OnPanelMessage and not in the middle
            // of the item's own command call.
            window->PostMessage(WM_BURN_REQUEST, 0, 0);
        }
    } else if (is(u"StartPreviewing")) {
        StartPreview();
    } else if (is(u"ChooseImagePath")) {
        ChooseImagePath();
    } else if (is(u"RemoCon_Left")) {
        Remote(&DVDPreviewWnd::Left);
    } else if (is(u"RemoCon_Up")) {
        Remote(&DVDPreviewWnd::Up);
    } else if (is(u"RemoCon_Right")) {
        Remote(&DVDPreviewWnd::Right);
    } else if (is(u"RemoCon_Down")) {
        Remote(&DVDPreviewWnd::Down);
    } else if (is(u"RemoCon_Enter")) {
        Remote(&DVDPreviewWnd::Enter);
    } else if (is(u"RemoCon_TopMenu")) {
        Remote(&DVDPreviewWnd::TopMenu);
    } else if (is(u"RemoCon_Menu")) {
        Remote(&DVDPreviewWnd::Menu);
    } else if (is(u"RemoCon_Title")) {
        Remote(&DVDPreviewWnd::Title);
    } else if (is(u"RemoCon_Audio")) {
        Remote(&DVDPreviewWnd::Audio);
    } else if (is(u"RemoCon_Play")) {
        Remote(&DVDPreviewWnd::Play);
    } else if (is(u"RemoCon_Stop")) {
        Remote(&DVDPreviewWnd::Stop);
    } else if (is(u"RemoCon_Pause")) {
        Remote(&DVDPreviewWnd::Pause);
    } else if (is(u"RemoCon_Prev") || is(u"RemoCon_Prev_LButtonDblClk")) {
        Remote(&DVDPreviewWnd::Previous);
    } else if (is(u"RemoCon_Next")) {
        Remote(&DVDPreviewWnd::Next);
    }
}

// A fade already running in the wanted direction is left alone, so repeated mouse messages do not
// start it over.
void RlqUxBurnDVDPanel::FadeExplanation(bool in) {
    CItem* explanation = Find(kExplanation);
    if (explanation == nullptr || (in ? explanation->IsFadingIn() : explanation->IsFadingOut())) {
        return;
    }
    explanation->Fade(TRUE, 200, in ? 80 : 30, explanation->GetColorDepth(), 0.5, FALSE);
}

// The main menu follows these buttons: OnPanelCommand reads the state of the top menu button to
// enable the play commands.
void RlqUxBurnDVDPanel::EnableRemote(bool enable) {
    for (const char16_t* name : kRemoteButtons) {
        if (CItem* button = Find(name)) {
            button->SetEnable(enable ? TRUE : FALSE);
        }
    }
}

// Swaps the start button and the remote, of which one is visible at a time. Hiding also disables
// the remote, but showing does not enable it: that waits for OnPreviewReady.
void RlqUxBurnDVDPanel::ShowPreviewControls(bool shown) {
    if (!shown) {
        EnableRemote(false);
    }
    if (CItem* start = Find(u"BurnDVD_StartPreviewing")) {
        start->SetVisible(shown ? FALSE : TRUE);
    }
    if (CItem* remote = Find(u"BurnDVD_PreviewRemoConBase")) {
        remote->SetVisible(shown ? TRUE : FALSE);
    }
}

void RlqUxBurnDVDPanel::OnPageEntered() {
    m_previewActive = 0;
    m_previewGenerating = 0;
    m_burning = 0;
    // No preview runs yet, so the event is set at once; leaving the page without starting one then
    // does not wait in StopPreview.
    SetEvent(m_previewStopped);
    FadeExplanation(false);
    ShowPreviewControls(false);
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade) {
        facade->PrepareAuthoring();
    }
    // LeavePage resets m_preview, so each visit normally builds a new one. It is built even
    // without a previewer, with a null player, because the code below uses it unchecked.
    if (!m_preview) {
        ILPreviewer* previewer = facade ? facade->GetPreviewer() : nullptr;
        m_preview = std::make_unique<DVDPreviewWnd>(previewer ? previewer->GetPreviewPlayer() : nullptr);
    }
    CUxStage* stage = GetUxStage();
    CWnd* items = stage ? stage->GetItemsWnd(0) : nullptr;
    if (!m_preview->m_hWnd && items) {
        m_preview->Create(WS_CHILD | WS_VISIBLE, CRect(), items);
    }
    if (CItem* previewer = Find(u"BurnDVD_Previewer")) {
        if (CIIWindow* module = CIIWindow::CreateModule(previewer)) {
            module->SetWindow(m_preview->m_hWnd);
            module->RefreshWindow();
        }
    }
    if (!m_imagePathChosen) {
        // Named after the disc's title, else after the saved project's file, else the program.
        std::u16string title;
        try {
            if (facade) {
                title = facade->GetPageKeeper().GetDvdTitle().GetUnicodeString();
            }
        } catch (const std::exception&) {
            // no pages yet
        }
        // Runs at each entry until SetImagePath has stored a path of the user's, so a title
        // changed between two visits still changes the proposed name.
        m_imagePath = BurnTargets::DefaultImagePathOf(facade, title);
    }
    RefreshTargets();
}

// ---- the targets

void RlqUxBurnDVDPanel::OnTimer(UINT id) {
    RlqUxMainPanel::OnTimer(id);
    // The field is 0 while no timer runs; the second test keeps an id of 0 from counting as the
    // retry timer.
    if (id == m_targetRetryTimer && m_targetRetryTimer != 0) {
        RefreshTargets();
    }
}

// Rebuilds the target list from the core's drives and repairs the selection. It is called when the
// page is entered and again by the retry timer as long as no drive is known.
void RlqUxBurnDVDPanel::RefreshTargets() {
    auto* list = dynamic_cast<CItemListView*>(Find(kTargetList));
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    ILDiscScribe* scribe = facade ? facade->GetDiscScribe() : nullptr;
    const uint32_t count = scribe ? scribe->GetDriveCount() : 0;
    if (count == 0 && !m_targetRetryTimer && HasPanelWindow()) {
        // One timer at most: it starts on the first empty count, looks again every second and is
        // released as soon as a drive turns up.
        m_targetRetryTimer = AddTimer(1000);
    } else if (count > 0 && m_targetRetryTimer) {
        ReleaseTimer(m_targetRetryTimer);
        m_targetRetryTimer = 0;
    }
    // A count above 0 also proves that scribe is not null, since a missing scribe gives 0; the
    // calls below rely on that.
    int32_t selected = count > 0 ? scribe->GetSelectedDriveIndex() : -1;
    if (count > 0 && (selected < 0 || static_cast<uint32_t>(selected) >= count)) {
        scribe->SelectDrive(0); // nothing chosen yet: the first writer (the image file when it is the only one)
        selected = scribe->GetSelectedDriveIndex();
    }
    // The image path is brought up to date even when the page has no target list.
    if (list == nullptr) {
        ShowImagePath();
        return;
    }
    list->DeleteElementAll();
    for (uint32_t i = 0; i < count; ++i) {
        LDriveInformation drive;
        try {
            drive = scribe->GetDriveInformation(i);
        } catch (const std::exception&) {
            break; // the list changed meanwhile: the next refresh shows it whole
        }
        CItemListViewElement* element = list->CreateElement();
        if (element == nullptr) {
            break;
        }
        element->SetText(u"Name", BurnTargets::TargetName(drive));
        element->SetSelect(static_cast<int32_t>(i) == selected ? TRUE : FALSE);
    }
    list->RefreshItems();
    ShowImagePath();
}

void RlqUxBurnDVDPanel::OnTargetChosen() {
    auto* list = dynamic_cast<CItemListView*>(Find(kTargetList));
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    ILDiscScribe* scribe = facade ? facade->GetDiscScribe() : nullptr;
    if (list == nullptr || scribe == nullptr) {
        return;
    }
    const int index = list->GetSelectedElementIndex();
    // A row's number is the drive's index, because RefreshTargets adds the rows in the scribe's
    // order from 0. The negative case must be tested before the cast, which would turn -1 into a
    // huge number.
    if (index >= 0 && static_cast<uint32_t>(index) < scribe->GetDriveCount()) {
        scribe->SelectDrive(static_cast<uint32_t>(index));
    } else if (const int32_t current = scribe->GetSelectedDriveIndex(); current >= 0) {
        list->SetElementSelect(current, TRUE); // a click beside the rows keeps the choice
    }
    ShowImagePath();
}

bool RlqUxBurnDVDPanel::ImageTargetSelected() {
    return BurnTargets::ImageTargetSelected(GetDiscFlowKeeper());
}

// The path and its button are visible only while the image file is the target. The text is set
// even when hidden, so it is right as soon as the target changes.
void RlqUxBurnDVDPanel::ShowImagePath() {
    const bool image = ImageTargetSelected();
    if (CItem* path = Find(kImagePath)) {
        // The folder on its first line, the file's name on the next.
        const std::u16string folder = BurnTargets::FolderOf(m_imagePath);
        const std::u16string name = m_imagePath.substr(std::min(m_imagePath.size(), folder.size() + 1));
        const std::u16string shown = folder == u"/" ? u"/" + name : folder + u"/\n" + name;
        // DT_NOPREFIX draws an ampersand in a file name as it is, instead of underlining the
        // letter after it.
        path->SetTextDrawFormat(DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
        path->SetText(shown.c_str());
        path->SetVisible(image ? TRUE : FALSE);
    }
    if (CItem* choose = Find(kChooseImagePath)) {
        choose->SetVisible(image ? TRUE : FALSE);
    }
}

void RlqUxBurnDVDPanel::SetImagePath(const std::u16string& path) {
    m_imagePath = path;
    // From now on OnPageEntered keeps this path and no longer proposes one from the title.
    m_imagePathChosen = true;
    ShowImagePath();
}

void RlqUxBurnDVDPanel::ChooseImagePath() {
    CUxStage* stage = GetUxStage();
    CWnd* owner = stage ? stage->GetItemsWnd(0) : nullptr;
    BurnTargets::MakeDefaultFolder(m_imagePath); // the dialog opens in the folder of the path
    const CString filter = BurnPageText(IDS_SAVE_IMAGE_FILTER);
    const CString title = BurnPageText(IDS_SAVE_IMAGE_TITLE);
    // No overwrite prompt here: the write asks before it replaces an image.
    CFileDialog dialog(FALSE, u"iso", m_imagePath.c_str(), OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, filter.GetString(),
                       owner);
    // The dialog keeps only a pointer to the text, so title has to live until DoModal has
    // returned.
    dialog.m_ofn.lpstrTitle = title.GetString();
    if (dialog.DoModal() == IDOK) {
        SetImagePath(dialog.GetPathName().Str());
    }
}

void RlqUxBurnDVDPanel::StartPreview() {
    if (m_preview && m_preview->m_hWnd) {
        m_preview->StartIdleTimer();
    }
    // Clears a signal left over from entering the page or from an earlier stop, which would end
    // the wait in StopPreview too soon. It must come before the start, or a quick abort's signal
    // could be wiped out.
    ResetEvent(m_previewStopped);
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade && !m_observing) {
        // Added before the preview starts, so that its first results are heard, and only once
        // however often the preview is started.
        facade->AddObserver(this);
        m_observing = true;
    }
    // Set here as well as on the started result, so the menu's settings and save commands are
    // disabled without waiting for the core.
    m_previewActive = 1;
    m_previewGenerating = 1;
    if (ILPreviewer* previewer = facade ? facade->GetPreviewer() : nullptr) {
        previewer->StartPreview();
    }
    EnableRemote(false);
    // Without contents there is nothing to burn either: the burn button is disabled and text 45000
    // takes the place of the picture.
    const bool contents = facade && facade->HasPendingContent();
    if (CItem* burn = Find(u"BurnDVD_BurnDVD")) {
        burn->SetEnable(contents ? TRUE : FALSE);
    }
    if (m_preview && m_preview->m_hWnd) {
        if (contents) {
            m_preview->ClearMessage();
        } else {
            CString message;
            message.LoadString(45000);
            m_preview->SetMessage(message);
        }
    }
    ShowPreviewControls(true);
}

void RlqUxBurnDVDPanel::StopPreview() {
    if (m_preview && m_preview->m_hWnd) {
        m_preview->StopIdleTimer();
    }
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (ILPreviewer* previewer = facade ? facade->GetPreviewer() : nullptr) {
        previewer->StopPreview();
    }
    // The event comes from update when the preview was aborted or failed, or from OnPageEntered
    // when none was started. The time limit lets the page be left even if no result arrives.
    WaitForSingleObject(m_previewStopped, kPreviewStopWaitMs);
}

void RlqUxBurnDVDPanel::PostErrorFiles(const LErrorFileList& files) {
    if (CWnd* window = GetPanelWindow()) {
        // The list is owned by the message on its way; OnShowErrorFiles takes it over with
        // AdoptMessagePayload.
        PostMessageOwned(window->m_hWnd, WM_SHOW_ERROR_FILES, 0,
                         std::make_unique<ErrorFileListPayload>(files));
    }
}

// Results are heard on the core's thread, so this method only sets flags and the event and posts
// messages; the page's items are changed later, in OnPanelMessage. Results that come without a
// panel window are ignored.
void RlqUxBurnDVDPanel::update(QelObservable& observable, void* record) {
    RlqUxMainPanel::update(observable, record);
    if (record == nullptr || !HasPanelWindow()) {
        return;
    }
    // A void pointer carries no type to test, so it is first taken as the common base; the dynamic
    // casts then tell the kinds of result apart.
    auto* base = static_cast<LCommandResult*>(record);
    if (auto* generation = dynamic_cast<LGenerationResult*>(base)) {
        if (generation->GetResult() == COMMAND_RESULT_FAILED) {
            PostErrorFiles(generation->GetFailedFiles());
        }
        return;
    }
    auto* result = dynamic_cast<LBurningCommandResult*>(base);
    if (result == nullptr || static_cast<int>(result->GetCommandId()) != 2) {
        return;
    }
    CWnd* window = GetPanelWindow();
    switch (result->GetResult()) {
    case COMMAND_RESULT_STARTED:
        m_previewActive = 1;
        m_previewGenerating = 1;
        break;
    case COMMAND_RESULT_PROGRESS:
        window->PostMessage(WM_PREVIEW_PROGRESS, static_cast<WPARAM>(result->GetProgress()), 0);
        break;
    case COMMAND_RESULT_COMPLETED:
        // m_previewActive stays set: the preview is ready but still open, and settings and saving
        // remain disabled.
        m_previewGenerating = 0;
        window->PostMessage(WM_PREVIEW_READY, 0, 0);
        break;
    case COMMAND_RESULT_ABORTED:
        m_previewActive = 0;
        m_previewGenerating = 0;
        // Frees a page that is waiting in StopPreview, whose thread cannot handle the message
        // posted next until that wait is over.
        SetEvent(m_previewStopped);
        window->PostMessage(kHidePreviewControls, 0, 0);
        break;
    case COMMAND_RESULT_FAILED:
        m_previewActive = 0;
        m_previewGenerating = 0;
        // A failed preview has stopped as well: leaving the page does not wait for it.
        SetEvent(m_previewStopped);
        if (static_cast<int>(result->GetError()) == 10006) {
            PostErrorFiles(result->GetErrorFileList());
        }
        window->PostMessage(kHidePreviewControls, 0, 0);
        break;
    default:
        break;
    }
}

void RlqUxBurnDVDPanel::OnPreviewReady() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    // The contents are asked for again, as they may have changed since the preview was started.
    // Without any the remote stays disabled, but the preparation display is hidden all the same.
    if (facade && facade->HasPendingContent()) {
        EnableRemote(true);
        // A main window minimised during the preparation is brought back before playing starts.
        if (CWnd* main = AfxGetMainWnd(); main && main->IsIconic()) {
            main->ShowWindow(SW_RESTORE);
        }
        Remote(&DVDPreviewWnd::Play);
    }
    if (m_preview && m_preview->m_hWnd) {
        m_preview->HidePreparation();
    }
}

void RlqUxBurnDVDPanel::OnShowErrorFiles(LPARAM payload) {
    // Taking ownership first means the list is freed on every way out of this method.
    std::unique_ptr<ErrorFileListPayload> files = AdoptMessagePayload<ErrorFileListPayload>(payload);
    if (!files) {
        return;
    }
    CString format, text;
    format.LoadString(45092);
    text.Format(format.GetString(), ErrorFileNames(files->files).GetString());
    // The text already holds the names, so the list need not stay in memory while the modal box is
    // open.
    files.reset();
    CUxStage* stage = GetUxStage();
    CWnd* owner = stage ? stage->GetItemsWnd(0) : nullptr;
    if (owner) {
        owner->MessageBox(text.GetString(), nullptr, MB_OK | MB_ICONWARNING);
    } else {
        AfxMessageBox(text.GetString(), MB_OK | MB_ICONWARNING);
    }
}

// An empty imagePath stands for a burn to a drive. The cancelled state is read after DoModal,
// while the dialog object still exists.
INT_PTR RlqUxBurnDVDPanel::RunBurnDialog(CUxStageCustom* stage, CWnd* parent, const std::u16string& imagePath,
                                         bool& cancelled) {
    DlgBurnProgress dialog(GetDiscFlowKeeper(), nullptr, 0, stage, 0, parent);
    dialog.SetImageFile(CString(imagePath.c_str()));
    const INT_PTR result = dialog.DoModal();
    cancelled = dialog.WasCancelled();
    return result;
}

// Checks in turn the work space, the selected target and, for an image file, its place; the first
// check that fails ends the request. Only then is the preview halted and the modal burn dialog
// run.
void RlqUxBurnDVDPanel::OnBurnRequest() {
    CUxStageCustom* stage = GetStageCustom();
    if (stage == nullptr) {
        return;
    }
    if (m_preview && m_preview->m_hWnd) {
        m_preview->StopIdleTimer();
    }
    CWnd* items = stage->GetItemsWnd(0);
    const auto box = [&](const CString& text, UINT style) { BurnTargets::Box(items, text, style); };
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    ILCapacityInformation* capacity = facade ? facade->GetCapacityInformation() : nullptr;
    ILDiscScribe* scribe = facade ? facade->GetDiscScribe() : nullptr;
    const bool largeDisc = capacity && capacity->IsLargeDisc();
    const int neededGib = WorkSpaceGib(largeDisc);
    // The space is tested only when the core offers capacity information; without it the request
    // goes on to the target check.
    if (capacity && !HasWorkSpace(capacity->GetFreeSpace(), largeDisc)) {
        CString format, text;
        format.LoadString(45023);
        text.Format(format.GetString(), neededGib);
        box(text, MB_OK);
    } else if (scribe == nullptr || scribe->GetDriveCount() == 0 || scribe->GetSelectedDriveIndex() < 0 ||
               static_cast<uint32_t>(scribe->GetSelectedDriveIndex()) >= scribe->GetDriveCount()) {
        // Reached with no drives, with none selected, or with a selection beyond the present
        // count, as after a drive was removed.
        CString text;
        text.LoadString(30015);
        box(text, MB_OK | MB_ICONWARNING);
    } else if (const bool image = ImageTargetSelected();
               !image || BurnTargets::ConfirmImageTarget(items, m_imagePath,
                                                         BurnTargets::ImageBytesNeeded(facade, true))) {
        // The image's place is checked, and a replaced image confirmed, before the conversion starts.
        gaugeSuspended = 1;
        // While this is 0, OnPanelMessage shows no preview progress, which would otherwise appear
        // behind the burn dialog. It is set back once the dialog has closed.
        reportFailures = 0;
        if (m_preview && m_preview->m_hWnd) {
            m_preview->Stop();
            m_preview->HidePreparation();
        }
        EnableRemote(false);
        // Keeps Save and Save As disabled while the dialog runs its own message loop.
        m_burning = 1;
        bool cancelled = false;
        RunBurnDialog(stage, items, image ? m_imagePath : std::u16string(), cancelled);
        reportFailures = 1;
        m_burning = 0;
        gaugeSuspended = 0;
        // Only a cancelled image gets this note, as the message speaks of the image's path.
        if (image && cancelled) {
            box(BurnTargets::CancelledMessage(m_imagePath), MB_OK | MB_ICONINFORMATION);
        }
    }
    // Runs after a refused request as well as after a burn, so the page goes back to its start
    // button either way.
    ShowPreviewControls(false);
    UpdateItem();
}

// A message dealt with here returns with handled true. The device change is only logged and
// returns with it false, and an unknown message is left to the base class, which sets handled
// itself.
LRESULT RlqUxBurnDVDPanel::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    switch (message) {
    case WM_DEVICECHANGE:
        LFILE_LOG(u"RlqUxBurnDVDPanel: WM_DEVICECHANGE %d\n", static_cast<int>(wParam));
        handled = false;
        return 0;
    case WM_PREVIEW_READY:
        OnPreviewReady();
        return 0;
    case WM_PREVIEW_PROGRESS: {
        ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
        // Progress is posted from another thread and can arrive after the preview has ended; the
        // m_previewGenerating test keeps such a late message from bringing the preparation display
        // back.
        if (reportFailures && facade && facade->HasPendingContent() && m_previewGenerating && m_preview &&
            m_preview->m_hWnd) {
            m_preview->ShowPreparation(static_cast<int>(wParam));
        }
        return 0;
    }
    case Reelcraft::WM_PAGE_ENTERED:
        OnPageEntered();
        return 0;
    case WM_BURN_REQUEST:
        OnBurnRequest();
        return 0;
    case WM_SHOW_ERROR_FILES:
        OnShowErrorFiles(lParam);
        return 0;
    case kHidePreviewControls:
        ShowPreviewControls(false);
        return 0;
    default:
        break;
    }
    handled = false;
    return RlqUxMainPanel::OnPanelMessage(message, wParam, lParam, handled);
}

BOOL RlqUxBurnDVDPanel::OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    // In MFC's command routing a handlerInfo only asks who would handle the command, so nothing
    // may be carried out for it.
    if (handlerInfo != nullptr) {
        return FALSE;
    }
    const bool preview = m_previewActive != 0;
    // State queries are answered here and never reach the commands below. TRUE means the state was
    // set; FALSE lets the routing go on to other targets.
    if (code == static_cast<int>(CN_UPDATE_COMMAND_UI) && extra != nullptr) {
        auto* ui = static_cast<CCmdUI*>(extra);
        switch (id) {
        case ID_GO_BURN:
        case ID_NEW_PROJECT:
        case ID_OPEN_PROJECT:
            ui->Enable(FALSE);
            return TRUE;
        case ID_SETTINGS:
            ui->Enable(preview ? FALSE : TRUE);
            return TRUE;
        case ID_SAVE:
        case ID_SAVE_AS:
            // The test covers both conditions: a preview or a running burn each disable saving,
            // while the settings above look at the preview alone.
            ui->Enable(preview || m_burning ? FALSE : TRUE);
            return TRUE;
        default:
            break;
        }
        if (id >= ID_PLAY && id <= ID_MENU) {
            CItem* topMenu = Find(u"BurnDVD_RemoCon_TopMenuButton");
            // A missing button counts as disabled, so the menu never offers a key that the page's
            // own remote does not.
            ui->Enable(topMenu != nullptr && topMenu->IsEnable() ? TRUE : FALSE);
            return TRUE;
        }
        return FALSE;
    }
    if (code != static_cast<int>(CN_COMMAND)) {
        return FALSE;
    }
    // Menu commands take the same way as the page's buttons, through Remote, and are dropped in
    // the same case.
    switch (id) {
    case ID_PLAY:
        Remote(&DVDPreviewWnd::Play);
        return TRUE;
    case ID_STOP:
        Remote(&DVDPreviewWnd::Stop);
        return TRUE;
    case ID_PAUSE:
        Remote(&DVDPreviewWnd::Pause);
        return TRUE;
    case ID_NEXT:
        Remote(&DVDPreviewWnd::Next);
        return TRUE;
    case ID_PREVIOUS:
        Remote(&DVDPreviewWnd::Previous);
        return TRUE;
    case ID_TOP_MENU:
        Remote(&DVDPreviewWnd::TopMenu);
        return TRUE;
    case ID_MENU:
        Remote(&DVDPreviewWnd::Menu);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace Velmora
