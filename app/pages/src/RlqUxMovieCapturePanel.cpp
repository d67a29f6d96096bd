// The capture page: entry and leaving, the commands and messages, the core's results, the page's
// states by input and device, and the camcorder's capture and transport. The folders, chapters and
// trash are in MovieCaptureFolders.cpp.
#include "ReelcraftPages/RlqUxMovieCapturePanel.h"

#include "ReelcraftPages/CaptureMonitorWnd.h"
#include "ReelcraftPages/DlgLoadHdvDataFromDisc.h"
#include "ReelcraftPages/FitSizeToBox.h"
#include "ReelcraftPages/RlqUxMovieEditChapterListView.h"
#include "AnalogRecordingLength.h"

#include "ReelcraftShell/DnDListViews.h"
#include "ReelcraftShell/ErrorMessageHandler.h"
#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "ClipKeeper/ClipKeeperCommandId.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "ClipKeeper/LClipKeeperCommandResult.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscFlowKeeper/ILCamcorderIntake.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILLineInIntake.h"
#include "DiscFlowKeeper/ILProjectManagement.h"
#include "Mfc/AfxGdi.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "UiRuntime/Text.h"
#include "CoreKit/LStringArray.h"
#include "Utility/LDirectMpegCaptureSetting.h"
#include "Utility/LUnique.h"
#include "Utility/LHdvSourceTranscodeSetting.h"
#include "Ux/UxControls.h"

#include <algorithm>
#include <cmath>

namespace Velmora {
namespace {

// The page's own posts: the lists refreshed on the page's thread after a core result (wParam 1 the
// chapters too).
constexpr UINT kRefreshLists = WM_APP + 0x71;

// Command id that update() compares with a burning result's GetCommandId(): 3 leads to the
// camcorder's events, and kCommandAnalog, 4, to the analog input's. The same event number can come
// under both, such as 107, and each branch treats it in its own way.
constexpr UINT kCommandCapture = 3;
constexpr UINT kCommandAnalog = 4;

// The text comes back by value. A caller that passes CaptureText(id).GetString() straight into a
// call may do so, because the temporary lives until that call has returned; storing the pointer
// for later would leave it dangling.
CString CaptureText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Ignores letter case, so the senders and names compared in OnCommand match however the page
// writes them. The "RemoCon_" prefix is tested with Find instead and must match exactly.
bool SameText(const CString& a, const char16_t* b) {
    return a.CompareNoCase(b) == 0;
}

// String 30020 with each "%s" read as "%d", formatted with the rate in whole Mbit/s (rounded up) and
// the minutes.
CString QualityEntry(uint32_t bitRate, int32_t minutes) {
    CString format = CaptureText(30020);
    // The arguments below are integers. Formatting them through "%s" would make Format read
    // numbers as string pointers, so the placeholders are changed before the text is used as a
    // format.
    format.Replace(u"%s", u"%d");
    // Rounding up keeps a broken rate from looking lower than it is: 8000000 gives 8, while
    // 8500000 is 8.5 and shows as 9.
    const int mbps = static_cast<int>(std::ceil(static_cast<double>(bitRate) * 1e-6));
    CString text;
    text.Format(format.GetString(), mbps, static_cast<int>(minutes));
    return text;
}

} // namespace

RlqUxMovieCapturePanel::RlqUxMovieCapturePanel() = default;

// LeavePage destroys the analog monitor but merely hides the camcorder's, so the camcorder
// monitor's window normally lives until here. The m_hWnd tests pass over a monitor whose window
// was not made or is already gone.
RlqUxMovieCapturePanel::~RlqUxMovieCapturePanel() {
    if (m_camcorderMonitor && m_camcorderMonitor->m_hWnd) {
        m_camcorderMonitor->DestroyWindow();
    }
    if (m_analogMonitor && m_analogMonitor->m_hWnd) {
        m_analogMonitor->DestroyWindow();
    }
    ReleasePendingPictures(m_pending);
}

// Appends to the caller's list, base classes first, so the page's own name comes last.
// ExistClassName answers for the same chain of names, and a renamed class has to be changed in
// both.
void RlqUxMovieCapturePanel::GetClassNames(std::vector<CString>& names) {
    RlqUxMovieBasePanel::GetClassNames(names);
    names.emplace_back(u"RlqUxMovieCapturePanel");
}

BOOL RlqUxMovieCapturePanel::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxMovieCapturePanel") ||
           RlqUxMovieBasePanel::ExistClassName(className);
}

// Null when the item is missing or is not a RlqUxMenuBar, since the cast then fails.
CWnd* RlqUxMovieCapturePanel::GetMenuBarWindow() {
    auto* bar = dynamic_cast<RlqUxMenuBar*>(SearchChildCItem(u"MovieCapture_Menu", u"RlqUxMenuBar", TRUE));
    return bar ? bar->GetMenuWindow() : nullptr;
}

// UpdateCaptureControls reads the direct MPEG and HDV transcode settings to choose between the
// selectable and the fixed quality combo, so a changed setting shows after another run of it.
void RlqUxMovieCapturePanel::OnSettingsChanged() {
    UpdateCaptureControls();
}

// ---- lookups

ILDiscFlowKeeper* RlqUxMovieCapturePanel::Facade() {
    return GetDiscFlowKeeper();
}

// Null both when there is no facade and when the facade has no camcorder intake. Callers therefore
// test one pointer; the same goes for LineIn.
ILCamcorderIntake* RlqUxMovieCapturePanel::Camcorder() {
    ILDiscFlowKeeper* facade = Facade();
    return facade ? facade->GetCamcorderIntake() : nullptr;
}

ILLineInIntake* RlqUxMovieCapturePanel::LineIn() {
    ILDiscFlowKeeper* facade = Facade();
    return facade ? facade->GetLineInIntake() : nullptr;
}

CItem* RlqUxMovieCapturePanel::Find(LPCTSTR name, LPCTSTR className) const {
    return SearchChildCItem(name, className, TRUE);
}

// dynamic_cast passes a null through, so an item that is not on the page and one of another kind
// both come out as null.
CUxItem* RlqUxMovieCapturePanel::FindUx(LPCTSTR name) const {
    return dynamic_cast<CUxItem*>(Find(name));
}

RlqUxMovieEditChapterListView* RlqUxMovieCapturePanel::ChapterList() const {
    return dynamic_cast<RlqUxMovieEditChapterListView*>(
        Find(u"MovieCapture_MovieChapterListView", u"RlqUxMovieEditChapterListView"));
}

CUxItemListView* RlqUxMovieCapturePanel::FolderList() const {
    return dynamic_cast<CUxItemListView*>(Find(u"MovieCapture_MovieFolderListView", u"RlqUxFolderListView"));
}

// The second parameter is the answer for a page without the check box. OnCaptureMethodChanged
// passes true, so that a layout lacking the automatic radio counts as automatic there.
bool RlqUxMovieCapturePanel::Checked(LPCTSTR name, bool missing) const {
    auto* box = dynamic_cast<CItemCheckBox*>(Find(name));
    return box ? box->GetCheck() != FALSE : missing;
}

void RlqUxMovieCapturePanel::SetChecked(LPCTSTR name, bool check) {
    if (auto* box = dynamic_cast<CItemCheckBox*>(Find(name))) {
        box->SetCheck(check ? TRUE : FALSE);
    }
}

// A missing item is passed over silently, as in SetChecked, Enable and SetMode. The state methods
// can thus name items that a given page layout does not have.
void RlqUxMovieCapturePanel::Show(LPCTSTR name, bool show) {
    if (CItem* item = Find(name)) {
        item->SetVisible(show ? TRUE : FALSE);
    }
}

void RlqUxMovieCapturePanel::Enable(LPCTSTR name, bool enable) {
    if (CItem* item = Find(name)) {
        item->SetEnable(enable ? TRUE : FALSE);
    }
}

void RlqUxMovieCapturePanel::SetMode(LPCTSTR name, LPCTSTR mode) {
    if (CUxItem* item = FindUx(name)) {
        item->SetItemMode(mode);
    }
}

// An absent item gives an empty mode. In UpdateCaptureControls an empty mode contains no "Start",
// so the start button's mode is then not rewritten.
CString RlqUxMovieCapturePanel::ModeOf(LPCTSTR name) const {
    CUxItem* item = FindUx(name);
    return item ? item->GetItemMode() : CString();
}

// This one radio decides between camcorder and analog input across the page: which capture starts
// or stops, which quality list is filled and where the time code comes from. OnCommand keeps the
// analog radio at the opposite value.
bool RlqUxMovieCapturePanel::QWireChosen() const {
    return Checked(u"MovieCapture_InputQWireRadio");
}

int RlqUxMovieCapturePanel::Box(UINT textId, UINT style) {
    return ShowBox(CaptureText(textId), style);
}

void RlqUxMovieCapturePanel::Fade(bool in) {
    CItem* item = Find(u"MovieCapture_NaviNextStepExplanation");
    // A fade already running in the wanted direction is left alone, so repeated mouse messages
    // from the task bar do not start it over.
    if (item == nullptr || (in ? item->IsFadingIn() : item->IsFadingOut())) {
        return;
    }
    item->Fade(TRUE, 200, in ? 80 : 30, item->GetColorDepth(), 0.5, FALSE);
}

// ---- set-up

void RlqUxMovieCapturePanel::OnXMLLoadEnd() {
    RlqUxMovieBasePanel::OnXMLLoadEnd();
    // A first list for the time before the panel window exists. FillQualityCombo later replaces
    // it, and it saves the index selected here, 1, before clearing, so the choice carries over as
    // a position in the list.
    if (auto* quality = dynamic_cast<CItemComboBox*>(Find(u"MovieCapture_SelectMovieQualityCombo"))) {
        quality->DeleteStringAll();
        for (UINT id : {30008u, 30004u, 30005u, 30006u}) {
            quality->AddString(CaptureText(id).GetString());
        }
        quality->SelectString(1);
    }
    if (auto* fixed = dynamic_cast<CItemComboBox*>(Find(u"MovieCapture_SelectMovieQualityComboAuto"))) {
        fixed->DeleteStringAll();
        fixed->AddString(CaptureText(30007).GetString());
        fixed->SelectString(0);
    }
    if (auto* spin = dynamic_cast<CUxItemSpinBox*>(Find(u"MovieCapture_TapeLengthSpin"))) {
        // The range is set before the value so that 60 is set within 1 to 120. The spin box stays
        // hidden until UpdateCaptureControls shows it for automatic analog capture.
        spin->SetRange(1, 120);
        spin->SetValue(60);
        spin->SetVisible(FALSE);
    }
    // The start button begins ready to start.
    SetMode(u"MovieCapture_Start_Capturing", u"Start");
    // The page starts on the camcorder. The analog radio and picture are hidden just below and
    // come into view in OnAnalogDevicesReady, once at least one input name is known.
    SetChecked(u"MovieCapture_InputQWireRadio", true);
    SetChecked(u"MovieCapture_RewindTapeCheck", true);
    for (const char16_t* name : {u"MovieCapture_AnalogDeviceComboText", u"MovieCapture_AnalogDeviceCombo",
                                 u"MovieCapture_InputAnalogRadio", u"MovieCapture_Analog_Illust"}) {
        Show(name, false);
    }
    // Checked before the call that follows, because OnCaptureMethodChanged reads this radio to
    // choose between the transport buttons and the rewind check box.
    SetChecked(u"MovieCapture_AutoCapturingRadio", true);
    OnCaptureMethodChanged();

    if (CUxItemListView* chapters = ChapterList()) {
        chapters->SetViewMode(1);
        chapters->SetColumnElementRect(u"Chapter", 1, CRect(6, 6, 86, 66));
        chapters->SetColumnElementRect(u"Name", 1, CRect(2, 72, 90, 84));
        chapters->SetRemoveSelectionOnClickExceptElement(FALSE);
        // The trash can and the folder list must carry the same clipboard format as the chapter
        // list's drags to take them as drops. The list's drag format is preferred, its chapter
        // format stands in when that is 0, and if both are 0 the targets are left as they are.
        CLIPFORMAT format = 0;
        if (auto* dnd = dynamic_cast<RlqUxDnDListView*>(chapters)) {
            format = dnd->GetDragFormat() != 0 ? dnd->GetDragFormat() : dnd->GetChapterFormat();
        }
        if (format != 0) {
            if (auto* trash = dynamic_cast<RlqUxDndTargetButton*>(Find(u"MovieCapture_TrashCan"))) {
                trash->SetDragFormat(format);
            }
            if (auto* folders = dynamic_cast<RlqUxDnDListView*>(FolderList())) {
                folders->SetDragFormat(format);
            }
        }
    }
    if (CUxItemListView* folders = FolderList()) {
        folders->SetElementRectSize(folders->GetViewMode(), CSize(150, 24));
        folders->SetColumnElementRect(u"Name", folders->GetViewMode(), CRect(6, 2, 146, 22));
        folders->SetRemoveSelectionOnClickExceptElement(FALSE);
    }
    CItem* label = Find(u"MovieCapture_AnalogDeviceComboText");
    CItem* combo = Find(u"MovieCapture_AnalogDeviceCombo");
    if (label != nullptr && combo != nullptr) {
        FitLabelToText(label->GetText(), label, combo);
    }
    FitQualityLabel();
}

// Makes room for texts that are wider than their items, as can happen with a longer translation or
// another font. Text is measured in pixels with the item's own font, and rectangles change just
// where the text does not fit.
void RlqUxMovieCapturePanel::FitQualityLabel() {
    CItem* base = Find(u"MovieCapture_SelectInputMethodBase");
    CItem* label = Find(u"MovieCapture_MovieQualityText");
    CItem* combo = Find(u"MovieCapture_SelectMovieQualityCombo");
    CItem* fixed = Find(u"MovieCapture_SelectMovieQualityComboAuto");
    CUxStage* stage = GetUxStage();
    CWnd* items = stage ? stage->GetItemsWnd(0) : nullptr;
    // Must not be called with a null items window, which is why both uses below test items first.
    // The old font goes back into the device context before the local font is destroyed, as GDI
    // cannot delete a font that is still selected.
    const auto measure = [&](CItem* item) {
        CClientDC dc(items);
        CFont font;
        font.CreateFontIndirect(&item->GetLogfont());
        CFont* old = dc.SelectObject(&font);
        SIZE size{};
        const CString text = item->GetText();
        GetTextExtentPoint32W(dc.m_hDC, text.GetString(), text.GetLength(), &size);
        dc.SelectObject(old);
        return static_cast<int>(size.cx);
    };
    if (base != nullptr && label != nullptr && combo != nullptr && fixed != nullptr && items != nullptr) {
        const int width = measure(label);
        if (label->GetRect().Width() < width) {
            // The label goes on a line of its own above the combos.
            const int rise = combo->GetRect().Height() + 5;
            // Worked example: a label 80 wide with text of 100, and a combo 20 high. The rise is
            // 25; both combos stretch left to the label's left edge, the label becomes 105 wide
            // and moves up 25, and the base frame moves up by the same 25.
            for (CItem* box : {combo, fixed}) {
                CRect rect = box->GetRect();
                rect.left = label->GetRect().left;
                box->SetRect(rect);
            }
            CRect rect = label->GetRect();
            rect.right = rect.left + width + 5;
            rect.OffsetRect(0, -rise);
            label->SetRect(rect);
            CRect frame = base->GetRect();
            frame.OffsetRect(0, -rise);
            base->SetRect(frame);
        }
    }
    if (CItem* mark = Find(u"MovieCapture_RecordStateIcon"); mark != nullptr && items != nullptr) {
        const int width = measure(mark);
        const int margin = mark->GetTextDrawBlank().left;
        // The text starts after a left blank, so the room is the width less that margin. With a
        // width of 60, a margin of 20 and text of 50, the room is 40; the left edge moves out by
        // 50 + 20 + 5 - 60 = 15, giving a width of 75 with the right edge unmoved.
        if (mark->GetRect().Width() - margin < width) {
            CRect rect = mark->GetRect();
            rect.left -= width + margin + 5 - mark->GetRect().Width();
            mark->SetRect(rect);
        }
    }
}

// ---- entering and leaving

bool RlqUxMovieCapturePanel::EnterPage() {
    const bool created = EnterPanel();
    if (CUxStageCustom* stage = GetStageCustom()) {
        stage->cameFromCapture = true;
    }
    // Posted instead of called, so OnPageEntered runs from the message loop after the window's
    // creation has finished. When EnterPanel reports false nothing is posted, although the stage's
    // flag above is set in either case.
    if (created) {
        GetPanelWindow()->PostMessage(Reelcraft::WM_PAGE_ENTERED, 0, 0);
    }
    return created;
}

// Sets the page up in a fixed order: monitors and their hooks, observers, preview, lists, analog
// devices, controls, timer. Each later step uses what the earlier ones made. Without a facade it
// stops after the monitors, with no observer registered and no timer running.
void RlqUxMovieCapturePanel::OnPageEntered() {
    // Event 409 during an earlier visit says nothing about the device now, so the flag starts
    // afresh with each entry.
    m_readyWithoutKind = false;
    CUxStage* stage = GetUxStage();
    CWnd* items = stage ? stage->GetItemsWnd(0) : nullptr;
    // LeavePage keeps the camcorder monitor's window and hides it, so a second visit shows it
    // again instead of making a new one. A monitor object whose window is gone is replaced.
    if (m_camcorderMonitor && m_camcorderMonitor->m_hWnd) {
        m_camcorderMonitor->ShowWindow(SW_SHOW);
    } else if (items != nullptr) {
        m_camcorderMonitor = std::make_unique<CaptureMonitorWnd>();
        m_camcorderMonitor->Create(CRect(0, 0, 0, 0), items, 0xFFFF);
    }
    Fade(false);
    // The hook ties the monitor's window to the item that holds its place in the layout. LeavePage
    // finds the same hook by its module name and releases it before it hides the monitor.
    if (CItem* place = Find(u"MovieCapture_VideoCaptureWindow"); place && m_camcorderMonitor) {
        CIIWindow* hook = CIIWindow::CreateModule(place);
        hook->SetWindow(m_camcorderMonitor->m_hWnd);
        hook->RefreshWindow();
    }
    if (!m_analogMonitor && items != nullptr) {
        m_analogMonitor = std::make_unique<CaptureMonitorWnd>();
        m_analogMonitor->Create(CRect(0, 0, 0, 0), items, 0xFFFF);
    }
    if (CItem* place = Find(u"MovieCapture_VideoCaptureWindowForAnalog"); place && m_analogMonitor) {
        CIIWindow* hook = CIIWindow::CreateModule(place);
        hook->SetWindow(m_analogMonitor->m_hWnd);
        hook->RefreshWindow();
        // Just one of the two picture areas may be seen at a time. The camcorder's is first, and
        // UpdateCaptureControls swaps them by the chosen input.
        place->SetVisible(FALSE);
    }
    ILDiscFlowKeeper* facade = Facade();
    if (facade == nullptr) {
        return;
    }
    facade->StartEditingMovie();
    ILClipKeeper& clips = facade->GetClipKeeper();
    // Guards against registering twice with the clip keeper, the facade and the style keeper.
    // LeavePage tests the same flag and removes the page from the same three, so a subject added
    // here has to be removed there too.
    if (!m_observing) {
        clips.AddObserver(this);
        facade->AddObserver(this);
        facade->GetStyleKeeper().AddObserver(this);
        m_observing = true;
    }
    ILCamcorderIntake* camcorder = Camcorder();
    if (camcorder && camcorder->HasDevice() && m_camcorderMonitor) {
        camcorder->SetPreviewWindow(m_camcorderMonitor->m_hWnd);
    }
    if (CUxItemListView* chapters = ChapterList(); chapters && GetStageCustom()) {
        // The scroll position is kept on the stage, where LeavePage stored it, because it has to
        // outlast the panel's window.
        chapters->SetViewPosition(GetStageCustom()->chapterListScroll);
    }
    // A project with no folder gets one before the lists are read, so there is a place for
    // captured and imported movies.
    if (clips.GetMovieFolderCount() == 0) {
        clips.MakeMovieFolder();
    }
    RefreshFolderList();
    // The selected folder's chapters show from the start (the folder list's selection does not
    // notify the page when it is set from the model).
    RefreshChapterList();
    UpdateTrashCanIcon();
    ILLineInIntake* lineIn = LineIn();
    // SendMessage runs the handler before going on, so the analog items are set up by the time
    // UpdateCaptureControls reads them. Without a device manager the start button is disabled
    // instead, and event 425 brings the ready message later.
    GetPanelWindow()->SendMessage(
        lineIn && lineIn->HasDeviceManager() ? WM_ANALOG_DEVICES_READY : WM_ANALOG_CAPTURE_STARTING, 0, 0);
    UpdateCaptureControls();
    // Started last, when the items and intakes read by the time code are in place. The id is kept
    // because OnTimer compares with it and LeavePage releases it.
    m_pageTimer = AddTimer(kPageTimerMs);
}

// Takes down what OnPageEntered set up and ends by destroying the panel window. Without a panel
// window it returns false and touches nothing, so a second call does no harm.
bool RlqUxMovieCapturePanel::LeavePage() {
    LFILE_LOG(u"RlqUxMovieCapturePanel::LeavePage\n");
    if (!HasPanelWindow()) {
        return false;
    }
    // The timer goes first, so that no time code update runs while the monitors and observers are
    // being taken away.
    if (m_pageTimer != 0) {
        ReleaseTimer(m_pageTimer);
        m_pageTimer = 0;
    }
    // Unties a monitor's window from its place in the layout. It runs before that window is hidden
    // or destroyed, so the hook is not left holding a window that has gone. An item without a hook
    // is passed over.
    const auto releaseHook = [this](LPCTSTR name) {
        if (CItem* place = Find(name)) {
            if (auto* hook = dynamic_cast<CIIWindow*>(place->GetHookModule(CIIWindow::GetModuleName()))) {
                hook->ReleaseWindow();
            }
        }
    };
    releaseHook(u"MovieCapture_VideoCaptureWindow");
    LFILE_LOG(u"STOP ANALOG CAPTURING \n");
    // Called whether or not a recording is running; the page does not leave a line-in capture
    // going behind it.
    if (ILLineInIntake* lineIn = LineIn()) {
        lineIn->StopCapture();
    }
    if (m_camcorderMonitor && m_camcorderMonitor->m_hWnd) {
        m_camcorderMonitor->ShowWindow(SW_HIDE);
        if (ILCamcorderIntake* camcorder = Camcorder(); camcorder && camcorder->HasDevice()) {
            // An empty handle takes the preview off the monitor while it is hidden. OnPageEntered
            // or UpdateCaptureControls attaches it again.
            camcorder->SetPreviewWindow(HWND());
        }
    }
    releaseHook(u"MovieCapture_VideoCaptureWindowForAnalog");
    if (m_analogMonitor) {
        if (m_analogMonitor->m_hWnd) {
            m_analogMonitor->DestroyWindow();
        }
        m_analogMonitor.reset();
    }
    // Must come before the panel window is destroyed, as update() posts to that window. The flag
    // also covers an entry that ended early for want of a facade and registered nothing.
    if (ILDiscFlowKeeper* facade = Facade(); facade && m_observing) {
        facade->RemoveObserver(this);
        facade->GetClipKeeper().RemoveObserver(this);
        facade->GetStyleKeeper().RemoveObserver(this);
        m_observing = false;
    }
    ReleasePendingPictures(m_pending);
    // Read while the list still has its view; the next entry puts the chapters back at this
    // position.
    if (CUxItemListView* chapters = ChapterList(); chapters && GetStageCustom()) {
        GetStageCustom()->chapterListScroll = chapters->GetViewofMap().TopLeft();
    }
    return DestroyPanelWindow();
}

// ---- commands

void RlqUxMovieCapturePanel::OnCommand(const CUxCommand& command) {
    // A command is matched by its sender first and then by its name. Work that follows a drop is
    // posted to the panel window, so it runs after the list that sent the command has returned
    // from its own handling.
    const CString& first = command.GetSender();
    const CString& second = command.GetName();
    if (SameText(first, u"MovieCapture")) {
        if (second.Find(u"RemoCon_") == 0) {
            RunTransport(second);
        } else if (SameText(second, u"CreateMovieFolder")) {
            CreateFolder();
        } else if (SameText(second, u"DeleteMovieFolder")) {
            DeleteSelectedFolder();
            RefreshFolderList();
        } else if (SameText(second, u"qWireRadio") || SameText(second, u"AnalogRadio")) {
            // The camcorder and the analog input are a choice of one: the one clicked is chosen (a
            // click on the chosen one keeps it), the other cleared.
            const bool analog = SameText(second, u"AnalogRadio");
            SetChecked(u"MovieCapture_InputAnalogRadio", analog);
            SetChecked(u"MovieCapture_InputQWireRadio", !analog);
            UpdateCaptureControls();
        } else if (SameText(second, u"AnalogDeviceComboSelectChanged")) {
            auto* combo = dynamic_cast<CItemComboBox*>(Find(u"MovieCapture_AnalogDeviceCombo"));
            ILLineInIntake* lineIn = LineIn();
            if (combo != nullptr && lineIn != nullptr) {
                const int selected = combo->GetSelectedIndex();
                // Remembers whether an entry other than the first is chosen. OnAnalogDevicesReady
                // uses this to set the combo again after it has rebuilt the list.
                m_secondAnalogDevice = selected != 0;
                lineIn->SelectInput(selected);
            }
        } else if (SameText(second, u"ImportMovieFromFile")) {
            OnImportFromFile();
        } else if (SameText(second, u"MovieFolderSelectChanged")) {
            CUxItemListView* folders = FolderList();
            ILDiscFlowKeeper* facade = Facade();
            // A negative index means that no folder is selected. The current folder and its
            // chapters then stay as they are.
            if (folders && facade && folders->GetSelectedElementIndex() >= 0) {
                facade->GetClipKeeper().SelectMovieFolder(folders->GetSelectedElementIndex());
                RefreshChapterList();
            }
        } else if (SameText(second, u"MovieChapterSelectChanged")) {
            SyncChapterSelection(true);
        } else if (SameText(second, u"AutoCapturing") || SameText(second, u"ManualCapturing")) {
            OnCaptureMethodChanged();
        } else if (SameText(second, u"TrashCanClicked")) {
            ShowTrashCan();
        } else if (SameText(second, u"TrashCanContextMenu")) {
            ShowTrashCanMenu();
        } else if (SameText(second, u"StopCapturing")) {
            StopCapturing();
        } else if (SameText(second, u"StartCapturing")) {
            StartCapturing();
        }
        return;
    }
    CWnd* window = GetPanelWindow();
    if (SameText(first, u"MovieEditChapterListView")) {
        if (ChapterList() == nullptr) {
            return;
        }
        if (SameText(second, u"OrderChanged")) {
            if (ILDiscFlowKeeper* facade = Facade()) {
                facade->GetClipKeeper().MoveCutsTo(command.GetNumber());
            }
        } else if (SameText(second, u"OnVideoCapsuleDroped") && window) {
            window->PostMessage(WM_CAPSULES_DROPPED, 0, 0);
        } else if (SameText(second, u"OnFileDroped") && window) {
            window->PostMessage(WM_FILES_DROPPED, 0, 0);
        }
    } else if (SameText(first, u"RlqUxDndTargetButton") && SameText(second, u"OnDrop") && window) {
        window->PostMessage(WM_DROPPED_ON_TRASH, 0, 0);
    } else if (SameText(first, u"RlqUxFolderListView") && window) {
        ILDiscFlowKeeper* facade = Facade();
        if (SameText(second, u"ElementDroped") && facade) {
            try {
                // Dropping chapters on the folder they are already shown from changes nothing, so
                // no message is posted. The other folder's index travels in wParam to
                // MoveCutsToAnotherFolder.
                if (command.GetNumber() != facade->GetClipKeeper().GetSelectedMovieFolderIndex()) {
                    window->PostMessage(WM_DROPPED_ON_FOLDER, static_cast<WPARAM>(command.GetNumber()), 0);
                }
            } catch (const NoSuchElementException&) {
                // No selected folder: nothing moves.
            }
        } else if (SameText(second, u"OrderChanged")) {
            window->PostMessage(WM_FOLDER_ORDER_CHANGED, static_cast<WPARAM>(command.GetNumber()), 0);
        }
    } else if (SameText(first, u"RlqUxDnDListView") && SameText(second, u"TextChanged")) {
        ILDiscFlowKeeper* facade = Facade();
        // This sender name is that of the drag and drop list class, so the item itself is
        // compared: a text change renames a folder just when it comes from the folder list.
        if (facade && command.GetItem() != nullptr && command.GetItem() == FolderList()) {
            if (ILStructCutList* folder = facade->GetClipKeeper().GetMovieFolder(command.GetNumber())) {
                folder->SetCutListName(LString(command.GetText2().GetString()));
            }
        }
    } else if (SameText(first, u"ThumbnailViewer")) {
        if (SameText(second, u"ShowContextMenu")) {
            // The command carries the element as text made from its pointer. The text is compared
            // with that of each element now in the list and is not turned back into a pointer, so
            // an element that has since been removed leaves this null and is not touched.
            CItemListViewElement* element = nullptr;
            if (CUxItemListView* chapters = ChapterList()) {
                for (int i = 0; i < chapters->GetElementCount(); ++i) {
                    if (CUxHookCommandSender::ItemPtr2String(chapters->GetElement(i)) == command.GetText1()) {
                        element = dynamic_cast<RlqUxDnDListViewElement*>(chapters->GetElement(i));
                    }
                }
            }
            ShowChapterContextMenu(element);
        } else if (SameText(second, u"ContentsDoubleClicked")) {
            GoToMovieEditPage();
        }
    } else if (SameText(first, u"FolderListView") && SameText(second, u"ShowContextMenu")) {
        // Found by its pointer text in the same way as a chapter above; a click that matches no
        // folder passes null on.
        CItemListViewElement* element = nullptr;
        if (CUxItemListView* folders = FolderList()) {
            for (int i = 0; i < folders->GetElementCount(); ++i) {
                if (CUxHookCommandSender::ItemPtr2String(folders->GetElement(i)) == command.GetText1()) {
                    element = folders->GetElement(i);
                }
            }
        }
        ShowClipContextMenu(element);
    } else if (SameText(first, u"TaskBar")) {
        if (SameText(second, u"MouseInToTaskBar")) {
            Fade(true);
        } else if (SameText(second, u"MouseOutToTaskBar")) {
            Fade(false);
        }
    }
}

// ---- core results

void RlqUxMovieCapturePanel::update(QelObservable& observable, void* record) {
    // The core may notify from another thread, so this method turns results into posted messages
    // and leaves the items and lists to OnPanelMessage. Its own work is limited to a few members
    // that the posted handlers read later.
    RlqUxMovieBasePanel::update(observable, record);
    CWnd* window = GetPanelWindow();
    // Nothing can be posted without a panel window, so a result that arrives after the page has
    // been left is dropped.
    if (!HasPanelWindow() || window == nullptr || record == nullptr) {
        return;
    }
    // The record arrives as a plain pointer, so this cast cannot be checked: the sender has to
    // pass an LCommandResult. The dynamic casts further down then tell a burning result from a
    // clip keeper's.
    auto* base = static_cast<LCommandResult*>(record);
    const int command = static_cast<int>(base->GetCommandId());
    const int kind = static_cast<int>(base->GetResult());
    const int error = static_cast<int>(base->GetError());
    // PostMessage returns at once, so the notifying thread does not wait for the page, not even
    // while the page shows a modal box.
    const auto post = [window](UINT message, WPARAM wParam = 0) { window->PostMessage(message, wParam, 0); };
    if (auto* result = dynamic_cast<LBurningCommandResult*>(base)) {
        const int event = result->GetEventId();
        if (command == 0) {
            // The other outcomes of event 210 are ignored; the quality list and the recording
            // length are worked out again just after a completed one.
            if (event == 210 && kind == COMMAND_RESULT_COMPLETED) {
                post(WM_QUALITY_CHOICES_CHANGED);
            } else if (event == 801) {
                post(WM_CHOOSE_MEDIA);
            }
        } else if (command == static_cast<int>(kCommandCapture)) {
            // The four failure events end in one message, and 107 alone also logs its error
            // number. An event not listed is ignored, so a new core event has no effect until it
            // is added here.
            switch (event) {
            case 107:
                LFILE_LOG(u"Fatal error from DFK/COMMAND_VIDEO_CAPTURING\nErrorID=%d\n", error);
                post(WM_CAPTURE_FAILED);
                break;
            case 109:
            case 422:
            case 423:
                post(WM_CAPTURE_FAILED);
                break;
            case 405:
                post(WM_CAMCORDER_CONNECTED);
                break;
            case 406:
                m_readyWithoutKind = false;
                post(WM_CAMCORDER_CAPTURE_FINISHED);
                break;
            case 409:
                // Marks a device that reports readiness but no kind yet. UpdateCaptureControls
                // then treats kind 0 like kind 2. The flag is set before the post so that the
                // handler sees it; events 410 and 406 and a new page entry clear it.
                m_readyWithoutKind = true;
                post(WM_CAMCORDER_STATE);
                break;
            case 410:
                m_readyWithoutKind = false;
                post(WM_CAMCORDER_STATE);
                break;
            case 411:
            case 412:
            case 417:
                post(WM_CAMCORDER_STATE);
                break;
            case 413:
            case 414:
                post(WM_CAPTURED_MOVIE_ADDED);
                break;
            default:
                break;
            }
        } else if (command == static_cast<int>(kCommandAnalog)) {
            switch (event) {
            case 107:
                // Errors 413001 and 413002 are kept out of the log, yet they end the capture like
                // any other failure.
                if (error != 413001 && error != 413002) {
                    LFILE_LOG(u"Fatal error from DFK/COMMAND_ANALOG_CAPTURING\nErrorID=%d\n", error);
                }
                post(WM_CAPTURE_FAILED);
                break;
            case 425:
                post(WM_ANALOG_DEVICES_READY);
                break;
            case 428:
                post(WM_CAPTURE_FAILED);
                break;
            case 429:
                post(WM_ANALOG_STATE);
                break;
            case 430:
                post(WM_ANALOG_CAPTURE_STARTED);
                break;
            case 431:
                post(WM_ANALOG_CAPTURE_STARTING);
                break;
            default:
                break;
            }
        } else if (command == 9001 && kind == COMMAND_RESULT_COMPLETED) {
            // The lists are rebuilt on the page's thread, never on the notifying one.
            post(kRefreshLists, 1);
        }
        return;
    }
    auto* clipResult = dynamic_cast<LClipKeeperCommandResult*>(base);
    if (clipResult == nullptr) {
        return;
    }
    // Commands 2001 to 2004 share one treatment: success refreshes both lists, 420001 means that
    // files failed, and 420010 goes to the general error message. Other errors are passed over
    // here.
    if (command >= 2001 && command <= 2004) {
        if (kind == COMMAND_RESULT_COMPLETED) {
            post(WM_MOVIES_ADDED);
        } else if (kind == COMMAND_RESULT_FAILED && error == 420001) {
            errorFiles = clipResult->GetErrorFileList();
            // While failures are being collected, they are added to one list under the lock and no
            // message is posted. Otherwise WM_IMPORT_FAILED starts TranscodeFailedImports on the
            // page's thread.
            if (m_collectFailedFiles) {
                std::lock_guard<std::mutex> hold(m_collectLock);
                const LErrorFileList& failed = clipResult->GetErrorFileList();
                for (unsigned i = 0; i < failed.GetCount(); ++i) {
                    m_collectedFailedFiles.AddErrorFile(failed.GetFilePath(i), failed.GetErrorCode(i));
                }
            } else {
                post(WM_IMPORT_FAILED, 420001);
            }
        } else if (kind == COMMAND_RESULT_FAILED && error == 420010) {
            post(Reelcraft::WM_CORE_ERROR, 420010);
        }
    } else if (command == 2007) {
        // A deleted folder refreshes the folder list alone, as wParam is 0. Error 420012 is the
        // one failure reported to the user from here.
        if (kind == COMMAND_RESULT_COMPLETED) {
            post(kRefreshLists, 0);
        } else if (kind == COMMAND_RESULT_FAILED && error == 420012) {
            post(WM_FOLDER_NOT_DELETED);
        }
    } else if (command == 2014 && kind == COMMAND_RESULT_FAILED) {
        // Stored before the post, because ReportFailedFiles runs later and the result object
        // belongs to this notification.
        errorFiles = clipResult->GetErrorFileList();
        post(WM_CUTS_RESTORE_FAILED);
    }
    // A separate test, not an else branch, because 2014 belongs to both: its failure is reported
    // above, while its completion, like that of 2013, 2015 and 2016, leads to a new trash can
    // icon.
    if (command >= 2013 && command <= 2016 && kind == COMMAND_RESULT_COMPLETED) {
        post(Reelcraft::WM_PROJECT_RENEWED);
    }
}

// ---- messages

LRESULT RlqUxMovieCapturePanel::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Assumed true for the cases below, which return directly. A message that matches none falls
    // out of the switch, has this set back to false and goes to the base class, which may set it
    // again.
    handled = true;
    ILDiscFlowKeeper* facade = Facade();
    switch (message) {
    case Reelcraft::WM_PAGE_ENTERED:
        OnPageEntered();
        return 0;
    case WM_THUMBNAIL_READY:
        // Both parameters are pointers sent as numbers, so the observer and the list element must
        // still exist when the message is handled.
        OnImageExtracted(reinterpret_cast<AssetItemObserver*>(wParam),
                         reinterpret_cast<CItemListViewElement*>(lParam));
        return 0;
    case WM_DROPPED_ON_TRASH:
        if (facade) {
            // The cuts are removed first, since both the disc gauge and the chapter list are
            // worked out from what remains.
            facade->GetClipKeeper().RemoveCuts();
            UpdateDiscGauge();
            RefreshChapterList();
        }
        return 0;
    case WM_DROPPED_ON_FOLDER:
        if (facade) {
            facade->GetClipKeeper().MoveCutsToAnotherFolder(static_cast<uint32_t>(wParam));
            RefreshChapterList();
        }
        return 0;
    case WM_CAPTURE_FAILED:
        OnCaptureFailed();
        return 0;
    case WM_FILES_DROPPED:
        OnFilesDropped();
        return 0;
    case WM_CAPSULES_DROPPED:
        OnVideoCapsulesDropped();
        return 0;
    case WM_CAMCORDER_STATE:
    case WM_ANALOG_STATE:
        UpdateCaptureControls();
        return 0;
    case WM_CAPTURED_MOVIE_ADDED:
        RefreshChapterList();
        return 0;
    case WM_MOVIES_ADDED:
        RefreshFolderList();
        // The added movies are chapters of the selected folder: they show at once.
        RefreshChapterList();
        return 0;
    case WM_CAMCORDER_CONNECTED:
        AttachCamcorderPreview();
        return 0;
    case Reelcraft::WM_PROJECT_RENEWED:
        UpdateTrashCanIcon();
        return 0;
    case WM_IMPORT_FAILED:
        // wParam holds the error number, 420001 when it comes from update(). The folder list is
        // refreshed afterwards, once the transcoding step has returned.
        TranscodeFailedImports(wParam);
        RefreshFolderList();
        return 0;
    case WM_FOLDER_NOT_DELETED:
        ShowFolderNotDeleted();
        return 0;
    case WM_FOLDER_ORDER_CHANGED:
        if (facade) {
            facade->GetClipKeeper().MoveMovieFolderTo(static_cast<int32_t>(wParam));
            RefreshFolderList();
        }
        return 0;
    case WM_CAMCORDER_CAPTURE_FINISHED:
        OnCamcorderCaptureFinished();
        return 0;
    case WM_CHOOSE_MEDIA:
        // Raised for the whole import and lowered after it, as LoadFromDisc does around its load.
        gaugeSuspended = 1;
        ImportPickedMedia();
        gaugeSuspended = 0;
        return 0;
    case WM_ANALOG_DEVICES_READY:
        OnAnalogDevicesReady();
        return 0;
    case WM_ANALOG_CAPTURE_STARTED:
        OnAnalogCaptureStarted();
        return 0;
    case WM_ANALOG_CAPTURE_STARTING:
        // A capture cannot be started while the analog device is getting ready. Later messages and
        // UpdateCaptureControls decide when the button may be used again.
        Enable(u"MovieCapture_Start_Capturing", false);
        return 0;
    case WM_QUALITY_CHOICES_CHANGED:
        // The parameter asks for the analog list, so it is the opposite of the camcorder radio.
        // The recording length is fitted afterwards.
        FillQualityCombo(!QWireChosen());
        UpdateRecordingLength();
        return 0;
    case WM_CUTS_RESTORE_FAILED:
        ReportFailedFiles();
        return 0;
    case kRefreshLists:
        RefreshFolderList();
        if (wParam != 0) {
            RefreshChapterList();
        }
        return 0;
    default:
        break;
    }
    handled = false;
    return RlqUxMovieBasePanel::OnPanelMessage(message, wParam, lParam, handled);
}

BOOL RlqUxMovieCapturePanel::OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    // MFC passes a handler info when it merely asks who would handle a command. Nothing may be run
    // then, so the page answers that it does not.
    if (handlerInfo != nullptr) {
        return FALSE;
    }
    // For an update request MFC passes a CCmdUI in extra, which makes the cast valid. TRUE ends
    // the routing with the state set here, and FALSE lets the next command target decide.
    if (code == static_cast<int>(CN_UPDATE_COMMAND_UI) && extra != nullptr) {
        auto* ui = static_cast<CCmdUI*>(extra);
        // These ids are refused on purpose before the switch, so their menu state is settled
        // elsewhere on the command route, though RunCommand may still be asked to run them.
        if ((id >= ID_MOVE_TO_FOLDER_FIRST && id <= ID_MOVE_TO_FOLDER_LAST) || id == ID_GO_TO_EDITING ||
            id == ID_LOAD_FROM_DISC || id == ID_IMPORT_FROM_MEDIA_SERVER) {
            return FALSE;
        }
        switch (id) {
        case 32846:
        case ID_SELECT_ALL_CHAPTERS:
        case ID_CHAPTER_LATER:
        case ID_CHAPTER_EARLIER:
        case ID_REMOVE_CHAPTERS:
        case ID_REMOVE_CHAPTERS_KEY:
        case ID_PLAY:
        case ID_STOP:
        case ID_PAUSE:
        case ID_FAST_FORWARD:
        case ID_FAST_REWIND:
        case ID_FRAME_FORWARD:
        case ID_FRAME_REWIND:
        case 32936:
        case 32938:
        case 32939:
        case 32940:
        case 32941:
        case ID_IMPORT_FROM_FILE:
        case ID_START_CAPTURING:
        case ID_STOP_CAPTURING:
        case 32884:
        case 32885:
        case 32887:
        case 32888:
        case 32889:
        case 32890:
        case 32891:
        case 32892:
        case 32894:
        case 32895:
        case 32844:
        case 32883:
            ui->Enable(IsCommandEnabled(id) ? TRUE : FALSE);
            return TRUE;
        default:
            return FALSE;
        }
    }
    // Codes other than a plain command, such as control notifications, are left to other targets.
    if (code != static_cast<int>(CN_COMMAND)) {
        return FALSE;
    }
    return RunCommand(id) ? TRUE : FALSE;
}

// ---- the page's states

void RlqUxMovieCapturePanel::UpdateCaptureControls() {
    // OnXMLLoadEnd reaches this method through OnCaptureMethodChanged, possibly before the panel
    // window exists. Nothing is changed then, and OnPageEntered calls it again.
    if (GetUxStage() == nullptr || !HasPanelWindow()) {
        return;
    }
    ILCamcorderIntake* camcorder = Camcorder();
    ILLineInIntake* lineIn = LineIn();
    bool tapeReady = false;
    const bool auto_ = Checked(u"MovieCapture_AutoCapturingRadio");
    // True for "Start", "StartAnalogAuto" and "StartAnalogManual", false for "Stop". The button's
    // mode is rewritten further down just when this is true, so a running capture keeps its stop
    // button through state updates.
    const bool startMode = ModeOf(u"MovieCapture_Start_Capturing").Find(u"Start") >= 0;
    if (QWireChosen()) {
        FillQualityCombo(false);
        if (lineIn && lineIn->HasDeviceManager()) {
            Show(u"MovieCapture_AnalogDeviceComboText", false);
            Show(u"MovieCapture_AnalogDeviceCombo", false);
        }
        // With no camcorder the flags are 0, so both frame step buttons are disabled and neither
        // MPEG test further down succeeds.
        const uint32_t flags = camcorder ? camcorder->GetDeviceFlags() : 0;
        Enable(u"MovieCapture_RemoteController_FrameRewind", (flags & 0x10) != 0);
        Enable(u"MovieCapture_RemoteController_FrameFoward", (flags & 0x10) != 0);
        Show(u"MovieCapture_VideoCaptureWindow", true);
        Show(u"MovieCapture_VideoCaptureWindowForAnalog", false);
        if (CItem* radio = Find(u"MovieCapture_AutoCapturingRadio")) {
            radio->SetText(CaptureText(50204).GetString());
        }
        // The transport buttons belong to manual capture and the rewind check box to automatic.
        // This is the starting point; the branches by device kind below may hide or disable them
        // again, so they have to come later.
        Show(u"MovieCapture_RemoteControllerBase", !auto_);
        Enable(u"MovieCapture_RemoteControllerBase", !auto_);
        Show(u"MovieCapture_RewindTapeCheck", auto_);
        Enable(u"MovieCapture_RewindTapeCheck", auto_);
        for (const char16_t* name : {u"MovieCapture_TapeLengthText", u"MovieCapture_TapeLengthSpin",
                                     u"MovieCapture_TapeLengthMinText"}) {
            Show(name, false);
        }
        if (startMode) {
            SetMode(u"MovieCapture_Start_Capturing", u"Start");
        }
        const int32_t kind = camcorder ? camcorder->GetDeviceKind() : 0;
        const int32_t mode = camcorder ? camcorder->GetDeviceMode() : 0;
        CaptureMonitorWnd* monitor = m_camcorderMonitor.get();
        // Enables or disables three things in this order: transport buttons, start button, rewind
        // check box. Visibility is left alone.
        const auto controls = [this](bool transport, bool start, bool rewind) {
            Enable(u"MovieCapture_RemoteControllerBase", transport);
            Enable(u"MovieCapture_Start_Capturing", start);
            Enable(u"MovieCapture_RewindTapeCheck", rewind);
        };
        // Kind 1 in mode 0 or 1 is a connected device that cannot be driven yet: the camera icon
        // shows with a status text, and everything that would start or move it is disabled.
        if (kind == 1 && (mode == 0 || mode == 1)) {
            if (monitor) {
                monitor->SetStatusText(CaptureText(30010));
            }
            Show(u"MovieCapture_CamIcon", true);
            Show(u"MovieCapture_TapeIcon", false);
            Show(u"MovieCapture_ImportMethodRadio", true);
            Enable(u"MovieCapture_ImportMethodRadio", false);
            controls(false, false, false);
        } else if (kind == 1 && mode == 2) {
            // Reaching this branch means that the camcorder pointer is not null, as kind would be
            // 0 without one. tapeReady is set here alone; it shows the time code and is handed to
            // the monitor at the end.
            tapeReady = true;
            if (monitor) {
                monitor->ClearStatusText();
            }
            Show(u"MovieCapture_CamIcon", true);
            Show(u"MovieCapture_TapeIcon", true);
            Show(u"MovieCapture_ImportMethodRadio", true);
            Enable(u"MovieCapture_ImportMethodRadio", true);
            // Until the unit has told a transport state (each one comes as 417) a capture start would
            // play nothing: the captures, and the automatic one's tape scan, wait for it.
            const bool stateKnown = camcorder->GetTransportState() != 0;
            controls(true, stateKnown, stateKnown);
            Enable(u"MovieCapture_SelectMovieQualityCombo", true);
        } else if (kind == 2 || (kind == 0 && m_readyWithoutKind)) {
            // A device of this sort has no tape to wind, so the choice of method, the transport
            // buttons and the rewind check box are hidden. Start is enabled without waiting for a
            // transport state.
            if (monitor) {
                monitor->ClearStatusText();
            }
            Show(u"MovieCapture_CamIcon", true);
            Show(u"MovieCapture_TapeIcon", true);
            Show(u"MovieCapture_ImportMethodRadio", false);
            Show(u"MovieCapture_RemoteControllerBase", false);
            Show(u"MovieCapture_RewindTapeCheck", false);
            if (!Checked(u"MovieCapture_InputManualCapturingRadio")) {
                SetChecked(u"MovieCapture_InputAutoCapturingRadio", true);
            }
            Enable(u"MovieCapture_Start_Capturing", true);
            Enable(u"MovieCapture_SelectMovieQualityCombo", true);
        } else if (kind != 1) {
            // No usable device: a status text takes the place of the picture, both icons are
            // hidden, and the transport buttons, start, rewind and quality are disabled.
            if (monitor) {
                monitor->SetStatusText(CaptureText(30011));
            }
            Show(u"MovieCapture_CamIcon", false);
            Show(u"MovieCapture_TapeIcon", false);
            Show(u"MovieCapture_ImportMethodRadio", true);
            Enable(u"MovieCapture_ImportMethodRadio", false);
            controls(false, false, false);
            Enable(u"MovieCapture_SelectMovieQualityCombo", false);
        }
        // Decides whether the user may choose a quality or sees the fixed entry. Flag 0x01 is
        // tested first, so a device with flags 0x21 is judged by the direct MPEG setting alone.
        // With neither flag the fixed combo shows.
        bool mpeg = false;
        if (HasPanelWindow()) {
            if ((flags & 0x01) != 0) {
                mpeg = LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenEditMode();
            } else if ((flags & 0x20) != 0) {
                mpeg = LHdvSourceTranscodeSetting::IsPreTranscodeSetting();
            }
        }
        Show(u"MovieCapture_SelectMovieQualityCombo", mpeg);
        Show(u"MovieCapture_SelectMovieQualityComboAuto", !mpeg);
        Show(u"MovieCapture_TimeCode", tapeReady);
        // During a capture the record mark takes the place of the transport icon, and the play and
        // pause buttons keep the modes they have.
        if (m_capturing) {
            Show(u"MovieCapture_RecordStateIcon", true);
            SetMode(u"MovieCapture_RecordStateIcon", u"Record");
            Show(u"MovieCapture_StateIcon", false);
        } else {
            Show(u"MovieCapture_RecordStateIcon", false);
            Show(u"MovieCapture_StateIcon", true);
            // Transport states without a case, including 0 for an unknown state or no camcorder,
            // show the stop icon. Two pairs share an icon: 6 and 15 rewind, 7 and 14 forward.
            const int32_t state = camcorder ? camcorder->GetTransportState() : 0;
            const char16_t* icon = u"Stop";
            switch (state) {
            case 1:
                icon = u"Play";
                break;
            case 2:
                icon = u"Pause";
                break;
            case 6:
            case 15:
                icon = u"Rewind";
                break;
            case 7:
            case 14:
                icon = u"Forward";
                break;
            case 8:
                icon = u"PreviewForward";
                break;
            case 10:
                icon = u"PreviewRewind";
                break;
            default:
                break;
            }
            SetMode(u"MovieCapture_StateIcon", icon);
            SetMode(u"MovieCapture_RemoteController_Play", state == 1 ? u"Select" : u"Normal");
            SetMode(u"MovieCapture_RemoteController_Pause", state == 2 ? u"Select" : u"Normal");
        }
        // Attached again on each update, because the analog branch takes the preview away when the
        // input is switched.
        if (camcorder && monitor && monitor->m_hWnd) {
            camcorder->SetPreviewWindow(monitor->m_hWnd);
        }
    } else {
        FillQualityCombo(true);
        Show(u"MovieCapture_VideoCaptureWindow", false);
        Show(u"MovieCapture_VideoCaptureWindowForAnalog", true);
        // A running recording keeps its elapsed time in view through later state updates.
        Show(u"MovieCapture_TimeCode",
             m_capturing && SameText(ModeOf(u"MovieCapture_Start_Capturing"), u"Stop"));
        Show(u"MovieCapture_CamIcon", false);
        Show(u"MovieCapture_TapeIcon", false);
        auto* devices = dynamic_cast<CItemComboBox*>(Find(u"MovieCapture_AnalogDeviceCombo"));
        // The device choice is shown when the combo holds more than one entry; with one there is
        // nothing to choose.
        if (lineIn && lineIn->HasDeviceManager() && devices && devices->GetStringNumber() > 1) {
            Show(u"MovieCapture_AnalogDeviceComboText", true);
            Show(u"MovieCapture_AnalogDeviceCombo", true);
        }
        // The camcorder's picture is taken off its monitor while the analog input is chosen.
        // Switching back attaches it in the branch above.
        if (m_camcorderMonitor && camcorder && camcorder->HasDevice()) {
            camcorder->SetPreviewWindow(HWND());
        }
        Show(u"MovieCapture_ImportMethodRadio", true);
        if (CItem* radio = Find(u"MovieCapture_AutoCapturingRadio")) {
            radio->SetText(CaptureText(50205).GetString());
        }
        if (startMode) {
            // The two analog modes both contain "Start", so the test at the top of this method
            // still recognises an idle button on the next update.
            SetMode(u"MovieCapture_Start_Capturing", auto_ ? u"StartAnalogAuto" : u"StartAnalogManual");
        }
        if (Find(u"MovieCapture_ImportMethodRadio")) {
            Enable(u"MovieCapture_ImportMethodRadio", true);
            for (const char16_t* name : {u"MovieCapture_TapeLengthText", u"MovieCapture_TapeLengthSpin",
                                         u"MovieCapture_TapeLengthMinText"}) {
                // The length matters for automatic recording alone; StartAnalogCapture ignores the
                // spin box when the capture is manual.
                Show(name, auto_);
            }
        }
        Show(u"MovieCapture_RemoteControllerBase", false);
        Show(u"MovieCapture_RewindTapeCheck", false);
        Enable(u"MovieCapture_Start_Capturing", true);
        Show(u"MovieCapture_SelectMovieQualityCombo", true);
        Enable(u"MovieCapture_SelectMovieQualityCombo", true);
        Show(u"MovieCapture_SelectMovieQualityComboAuto", false);
        Show(u"MovieCapture_StateIcon", false);
        Show(u"MovieCapture_RecordStateIcon", m_capturing);
    }
    // This method runs on every state message, so the monitor is repainted just when the value
    // changes. The new value is stored first, as the repaint may read it.
    if (m_camcorderMonitor && m_camcorderMonitor->tapeReady != tapeReady) {
        m_camcorderMonitor->tapeReady = tapeReady;
        if (m_camcorderMonitor->m_hWnd) {
            m_camcorderMonitor->Invalidate();
        }
    }
}

// Switches the page between idle and capturing: the stop area is shown and the rest disabled while
// a capture runs. The member is set first because UpdateCaptureControls chooses the record mark
// and the time code by it.
void RlqUxMovieCapturePanel::SetCapturingMode(bool on) {
    m_capturing = on;
    Show(u"MovieCaptureStopCaptureArea", on);
    // Enabled in both directions, since the stop methods disable this button after one click.
    // Without this the next capture could not be stopped.
    Enable(u"MovieCaptureStopCaptureArea_Stop_Capturing", true);
    Enable(u"MovieCapturePage_SimpleMainArea", !on);
    Enable(u"MovieCapturePage_BlackArea", !on);
    UpdateCaptureControls();
}

void RlqUxMovieCapturePanel::OnCaptureMethodChanged() {
    const bool auto_ = Checked(u"MovieCapture_AutoCapturingRadio", true);
    // UpdateCaptureControls does nothing before the panel window exists, so these two lines are
    // what sets the first view from OnXMLLoadEnd. Later it goes over the same items again.
    Show(u"MovieCapture_RemoteControllerBase", !auto_);
    Show(u"MovieCapture_RewindTapeCheck", auto_);
    UpdateCaptureControls();
}

// Fills the one combo that serves both inputs. m_bitRates is rebuilt beside it so that entry i of
// the combo has its rate at m_bitRates[i]; the start methods rely on this, so an entry must not be
// added to one without the other.
void RlqUxMovieCapturePanel::FillQualityCombo(bool analog) {
    auto* combo = dynamic_cast<CItemComboBox*>(Find(u"MovieCapture_SelectMovieQualityCombo"));
    m_bitRates.clear();
    if (combo == nullptr) {
        m_analogListShown = analog;
        return;
    }
    (m_analogListShown ? m_analogQualityIndex : m_camcorderQualityIndex) = combo->GetSelectedIndex();
    // The selection was saved just above, before it is lost here, under the list that was on show
    // and not the one asked for. If the camcorder's entry 2 is chosen and the input changes to
    // analog, 2 is kept and comes back on the return to the camcorder.
    combo->DeleteStringAll();
    if (!analog) {
        ILCamcorderIntake* camcorder = Camcorder();
        for (uint32_t rate : kCamcorderBitRates) {
            // Each entry shows the rate with the length that fits at that rate. Without a
            // camcorder the length is given as 0.
            combo->AddString(
                QualityEntry(rate, camcorder ? camcorder->GetCaptureLength(rate) : 0).GetString());
            m_bitRates.push_back(rate);
        }
        combo->SelectString(m_camcorderQualityIndex);
        m_analogListShown = false;
        return;
    }
    CWaitCursor wait;
    ILLineInIntake* lineIn = LineIn();
    std::vector<uint32_t> rates;
    // Zero means success. On failure the combo and m_bitRates both stay empty, and
    // StartAnalogCapture then finds no rate for its index.
    if (lineIn != nullptr && lineIn->GetBitRates(rates) == 0) {
        for (uint32_t rate : rates) {
            combo->AddString(QualityEntry(rate, lineIn->GetCaptureLength(rate)).GetString());
            m_bitRates.push_back(rate);
        }
        // The number of analog rates can change between fills. A remembered index beyond the new
        // list becomes -1, no selection, so it cannot point past the end.
        combo->SelectString(m_analogQualityIndex < combo->GetStringNumber() ? m_analogQualityIndex : -1);
    }
    m_analogListShown = true;
}

// ---- the camcorder

int32_t RlqUxMovieCapturePanel::CamcorderQualityCode() {
    auto* combo = dynamic_cast<CItemComboBox*>(Find(u"MovieCapture_SelectMovieQualityCombo"));
    // Code 1, the one for 8000000, is the fallback throughout: for a missing combo, for one whose
    // state has bit 0 clear, for an index without a rate and for a rate not listed in the switch.
    if (combo == nullptr || (combo->GetItemState() & 1) == 0) {
        return 1;
    }
    const int selected = combo->GetSelectedIndex();
    if (selected < 0 || static_cast<size_t>(selected) >= m_bitRates.size()) {
        return 1;
    }
    // Turns the chosen rate into the number that the camcorder intake expects; 6000000 gives 2,
    // for example. A rate added to the camcorder list without a case here would be captured as
    // code 1.
    switch (m_bitRates[static_cast<size_t>(selected)]) {
    case 9000000:
        return 0;
    case 8000000:
        return 1;
    case 6000000:
        return 2;
    case 4000000:
        return 3;
    default:
        return 1;
    }
}

void RlqUxMovieCapturePanel::StartCapturing() {
    if (QWireChosen()) {
        StartCamcorderCapture();
    } else {
        StartAnalogCapture();
    }
}

// The radio is read again at this point, so the input chosen must still be the one that was
// started, or the stop goes to the other intake.
void RlqUxMovieCapturePanel::StopCapturing() {
    if (QWireChosen()) {
        StopCamcorderCapture();
    } else {
        StopAnalogCapture();
    }
}

// ---- the analog and TV inputs

void RlqUxMovieCapturePanel::OnAnalogDevicesReady() {
    ILLineInIntake* lineIn = LineIn();
    if (GetUxStage() == nullptr || lineIn == nullptr) {
        return;
    }
    LStringArray names;
    // With an error or no names the method ends here, and the analog radio stays hidden as
    // OnXMLLoadEnd left it.
    if (lineIn->GetInputNames(names) != 0 || names.GetCount() == 0) {
        return;
    }
    if (m_analogMonitor && m_analogMonitor->m_hWnd) {
        lineIn->SetPreviewWindow(m_analogMonitor->m_hWnd);
    }
    Show(u"MovieCapture_InputAnalogRadio", true);
    Show(u"MovieCapture_Analog_Illust", true);
    if (Checked(u"MovieCapture_InputAnalogRadio") && names.GetCount() > 1) {
        Show(u"MovieCapture_AnalogDeviceComboText", true);
        Show(u"MovieCapture_AnalogDeviceCombo", true);
    }
    if (auto* combo = dynamic_cast<CItemComboBox*>(Find(u"MovieCapture_AnalogDeviceCombo"))) {
        // This can run more than once, on page entry and again on event 425, so the old entries
        // are removed before the names are added.
        combo->DeleteStringAll();
        for (unsigned i = 0; i < names.GetCount(); ++i) {
            combo->AddString(names.GetString(i).Text().c_str());
        }
        combo->SelectString(m_secondAnalogDevice ? 1 : 0);
        if (!m_secondAnalogDevice) {
            lineIn->SelectInput(combo->GetSelectedIndex());
        }
    }
    UpdateRecordingLength();
}

// The limits depend on what the line-in intake allows, so they are fitted again when the devices
// become ready and when the quality choices change. Without an intake the spin box keeps its
// values.
void RlqUxMovieCapturePanel::UpdateRecordingLength() {
    if (ILLineInIntake* lineIn = LineIn()) {
        FitRecordingLength(*lineIn, dynamic_cast<CUxItemSpinBox*>(Find(u"MovieCapture_TapeLengthSpin")),
                           Find(u"MovieCapture_TapeLengthMinText"), CaptureText(50214));
    }
}

void RlqUxMovieCapturePanel::StartAnalogCapture() {
    auto* combo = dynamic_cast<CItemComboBox*>(Find(u"MovieCapture_SelectMovieQualityCombo"));
    // Index 0 is taken when the combo is missing or its state has bit 0 clear. A combo without a
    // selection gives -1, which the range test before StartRecording catches.
    const int chosen = combo != nullptr && (combo->GetItemState() & 1) != 0 ? combo->GetSelectedIndex() : 0;
    CUxStageCustom* stage = GetStageCustom();
    ILLineInIntake* lineIn = LineIn();
    if (stage == nullptr || lineIn == nullptr) {
        return;
    }
    // 120 minutes stands when the page has no spin box, and it is also the length used for manual
    // recording below.
    int32_t minutes = 120;
    if (auto* spin = dynamic_cast<CUxItemSpinBox*>(Find(u"MovieCapture_TapeLengthSpin"))) {
        minutes = spin->GetValue();
    }
    LUnique* unique = LUnique::GetInstance();
    if (unique != nullptr && unique->IsForMCE()) {
        // The video server needs its preparation time after the system's start.
        const uint32_t needed =
            static_cast<uint32_t>(unique->GetTimeRequiredToCompletePreparationForVideoServer());
        // Both values are milliseconds since the system started. With 300000 needed and 210000
        // passed, the text says 5 minutes in total and 90000 / 60000 = 1 left. At 290000 the
        // division gives 0, and the lower limit makes it 1.
        const uint32_t now = GetTickCount();
        if (needed > now) {
            CString text = CaptureText(45067);
            CString total, left;
            total.Format(u"%u", static_cast<unsigned>(needed / 60000));
            left.Format(u"%u", std::max(1u, static_cast<unsigned>((needed - now) / 60000)));
            text.Replace(u"%1", total.GetString());
            text.Replace(u"%2", left.GetString());
            ShowBox(text, MB_OK | MB_ICONWARNING);
            return;
        }
    }
    // Manual needs a radio that exists and is unchecked; a page without it records automatically.
    const bool manual =
        Find(u"MovieCapture_AutoCapturingRadio") != nullptr && !Checked(u"MovieCapture_AutoCapturingRadio");
    if (manual) {
        minutes = 120;
    }
    // This value remains when no bit rate belongs to the chosen index. It is not 0, so nothing is
    // started and the last branch below shows it as an error.
    int32_t result = 10000;
    if (chosen >= 0 && static_cast<size_t>(chosen) < m_bitRates.size()) {
        result = lineIn->StartRecording(
            minutes, static_cast<int32_t>(m_bitRates[static_cast<size_t>(chosen)]), manual);
    }
    const auto started = [this] {
        Enable(u"MovieCapture_Start_Capturing", false);
        SetCapturingMode(true);
    };
    // The same code 413004 is a notice in a manual recording, which goes on after the box, and a
    // refusal in an automatic one. In the refused cases the page stays idle with its settings
    // unchanged.
    if (result == 0) {
        started();
    } else if (result == 413004 && manual) {
        Box(45059, MB_OK | MB_ICONINFORMATION);
        started();
    } else if (result == 413004) {
        Box(45087, MB_OK | MB_ICONWARNING);
    } else if (result == 413011) {
        Box(45088, MB_OK | MB_ICONWARNING);
    } else {
        ErrorMessageHandler(stage).ShowError(result, 0);
    }
}

// Asks for the stop and disables the stop button so that it is not asked twice. m_capturing stays
// set for now; the page leaves capture mode when event 428 or 107 brings OnCaptureFailed.
void RlqUxMovieCapturePanel::StopAnalogCapture() {
    if (ILLineInIntake* lineIn = LineIn()) {
        lineIn->StopCapture();
    }
    Enable(u"MovieCapture_Start_Capturing", false);
    Enable(u"MovieCaptureStopCaptureArea_Stop_Capturing", false);
    UpdateCaptureControls();
}

// The clock starts when the core reports the recording as running, not at the click, so
// preparation time is not counted. The "Stop" mode set here is also what lets
// UpdateCaptureControls keep the time code visible.
void RlqUxMovieCapturePanel::OnAnalogCaptureStarted() {
    SetMode(u"MovieCapture_Start_Capturing", u"Stop");
    Enable(u"MovieCapture_Start_Capturing", true);
    m_captureStartTick = GetTickCount();
    Show(u"MovieCapture_TimeCode", true);
    if (CItem* text = Find(u"MovieCapture_TimeCode")) {
        text->SetText(u"00:00:00");
    }
}

// Each part takes the remainder of the larger unit, and milliseconds are cut off. For 3725000: 1
// hour, 125000 left gives 2 minutes, 5000 left gives 5 seconds, so "01:02:05".
CString RlqUxMovieCapturePanel::ElapsedText(uint32_t ms) {
    CString text;
    text.Format(u"%02d:%02d:%02d", static_cast<int>(ms / 3600000), static_cast<int>((ms % 3600000) / 60000),
                static_cast<int>((ms % 60000) / 1000));
    return text;
}

void RlqUxMovieCapturePanel::StartCamcorderCapture() {
    const int32_t quality = CamcorderQualityCode();
    ILCamcorderIntake* camcorder = Camcorder();
    CUxStageCustom* stage = GetStageCustom();
    if (stage == nullptr || camcorder == nullptr) {
        return;
    }
    // Tested before anything is changed, so a refused start leaves the page idle.
    if (camcorder->GetCaptureCondition() == 1) {
        Box(45101, MB_OK | MB_ICONWARNING);
        return;
    }
    const int32_t kind = camcorder->GetDeviceKind();
    // The automatic way is for kind 1 alone, the kind that has the transport and rewind controls.
    // Other kinds go on to the branches below even with the automatic radio checked.
    if (Checked(u"MovieCapture_AutoCapturingRadio") && kind == 1) {
        const bool rewind = Checked(u"MovieCapture_RewindTapeCheck");
        // On 420010 the error is shown and the method returns before the page enters capture mode,
        // so the start button remains.
        if (camcorder->StartCaptureChecked(rewind, quality) == 420010) {
            ErrorMessageHandler(stage).ShowError(420010, 0);
            return;
        }
    } else if (kind == 2 && camcorder->GetTransportState() == 4) {
        Box(222, MB_OK | MB_ICONWARNING);
    } else {
        SetMode(u"MovieCapture_RemoteController_Play", u"Select");
        SetMode(u"MovieCapture_RemoteController_Pause", u"Normal");
        camcorder->StartCapture(quality);
    }
    // Set before SetCapturingMode, whose update of the controls then finds no "Start" in the mode
    // and leaves the button alone.
    SetMode(u"MovieCapture_Start_Capturing", u"Stop");
    SetCapturingMode(true);
}

// The page does not leave capture mode here. Event 406 does that through
// OnCamcorderCaptureFinished, or a failure event through OnCaptureFailed; until then the stop
// button is disabled against a second request.
void RlqUxMovieCapturePanel::StopCamcorderCapture() {
    if (ILCamcorderIntake* camcorder = Camcorder()) {
        camcorder->StopCapture();
    }
    Enable(u"MovieCapture_Start_Capturing", false);
    Enable(u"MovieCaptureStopCaptureArea_Stop_Capturing", false);
    UpdateCaptureControls();
}

bool RlqUxMovieCapturePanel::RunTransport(const CString& name) {
    ILCamcorderIntake* camcorder = Camcorder();
    if (camcorder == nullptr || name.Find(u"RemoCon_") != 0) {
        return false;
    }
    // "RemoCon_" has 8 characters, so "RemoCon_Play" leaves "Play". The spellings "FastFoward" and
    // "FrameFoward" are the names compared with the page's commands and must stay as they are on
    // both sides.
    const CString what = name.Mid(8);
    if (SameText(what, u"Play")) {
        camcorder->DeviceCommand15();
    } else if (SameText(what, u"Stop")) {
        camcorder->DeviceCommand16();
    } else if (SameText(what, u"Pause")) {
        camcorder->DeviceCommand17();
    } else if (SameText(what, u"FastFoward")) {
        camcorder->DeviceCommand18();
    } else if (SameText(what, u"FastRewind")) {
        camcorder->DeviceCommand19();
    } else if (SameText(what, u"FrameFoward")) {
        camcorder->DeviceCommand20();
    } else if (SameText(what, u"FrameRewind")) {
        camcorder->DeviceCommand21();
    } else {
        // The return value tells the caller whether the name was a transport command; an unknown
        // one sends nothing to the device.
        return false;
    }
    return true;
}

// Runs when a camcorder is connected. The preview is attached whichever input is chosen; with
// analog chosen, the update that follows takes it off again if the camcorder has a device.
void RlqUxMovieCapturePanel::AttachCamcorderPreview() {
    if (GetUxStage() != nullptr && m_camcorderMonitor && m_camcorderMonitor->m_hWnd) {
        if (ILCamcorderIntake* camcorder = Camcorder()) {
            camcorder->SetPreviewWindow(m_camcorderMonitor->m_hWnd);
        }
    }
    UpdateCaptureControls();
}

// The captured chapters are listed first. The button then returns to "Start" before capture mode
// ends, so that the update inside SetCapturingMode already counts it as idle.
void RlqUxMovieCapturePanel::OnCamcorderCaptureFinished() {
    RefreshChapterList();
    SetMode(u"MovieCapture_Start_Capturing", u"Start");
    SetCapturingMode(false);
    UpdateCaptureControls();
}

// The chapter list is refreshed here too, as a capture may have added movies before it failed.
// Hiding the time code is followed by one more update, which decides again whether a ready tape
// shows it.
void RlqUxMovieCapturePanel::OnCaptureFailed() {
    RefreshChapterList();
    SetMode(u"MovieCapture_Start_Capturing", u"Start");
    SetCapturingMode(false);
    Show(u"MovieCapture_TimeCode", false);
    UpdateCaptureControls();
}

void RlqUxMovieCapturePanel::UpdateTimeCode() {
    CItem* text = Find(u"MovieCapture_TimeCode");
    if (text == nullptr) {
        return;
    }
    if (QWireChosen()) {
        LString code;
        // When the camcorder has no time code to give, the last text stays. The text is set just
        // when it differs, so the frequent timer does not cause needless redrawing.
        if (ILCamcorderIntake* camcorder = Camcorder(); camcorder && camcorder->GetTimeCodeText(code)) {
            if (CString(code.Text().c_str()) != text->GetText()) {
                text->SetText(code.Text().c_str());
            }
        }
    } else {
        // The subtraction is unsigned, so it stays right when the 32-bit tick count passes its
        // end: a start at 0xFFFFFF00 and a present count of 0x100 give 0x200, or 512 ms.
        const CString elapsed = ElapsedText(static_cast<uint32_t>(GetTickCount() - m_captureStartTick));
        if (elapsed != text->GetText()) {
            text->SetText(elapsed.GetString());
        }
    }
}

void RlqUxMovieCapturePanel::OnTimer(UINT id) {
    RlqUxMovieBasePanel::OnTimer(id);
    // Base class timers arrive here as well. The test for 0 matters because m_pageTimer is 0 while
    // the page has no timer.
    if (id != 0 && id == m_pageTimer) {
        UpdateTimeCode();
    }
}

// ---- layout

void RlqUxMovieCapturePanel::OnChangedRect() {
    RlqUxMovieBasePanel::OnChangedRect();
    FitLiveLayout();
}

void RlqUxMovieCapturePanel::FitLiveLayout() {
    CItem* base = Find(u"MovieCapture_VideoCaptureBase");
    if (base == nullptr) {
        return;
    }
    CRect area = base->GetRect();
    // Moved to the origin, so all the rectangles below are relative to the base item and not to
    // the page.
    area.OffsetRect(-area.left, -area.top);
    CRect inner(area.left + 5, area.top + 5, area.right - 5, area.bottom - 50);
    int32_t fittedWidth = 0, fittedHeight = 0;
    FitSizeToBox(1600, 1200, area.Width() - 10, area.Height() - 55, fittedWidth, fittedHeight);
    const CSize fitted(fittedWidth, fittedHeight);
    // Centres the fitted picture in the inner area. For a base of 650 by 505 the box is 640 by
    // 450; if the fit gives 600 by 450, the picture starts at x = 5 + (640 - 600) / 2 = 25 and y =
    // 5.
    CRect picture(
        CPoint(inner.left + (inner.Width() - fitted.cx) / 2, inner.top + (inner.Height() - fitted.cy) / 2),
        fitted);
    if (CItem* frame = Find(u"MovieCapture_VideoCaptureWindowBase")) {
        // The frame adds 5 on the left, top and right and 50 below, the same margins that were
        // taken off the area. It is then moved so that its top is at 0, while its left edge stays
        // with the picture.
        CRect grown(picture.left - 5, picture.top - 5, picture.right + 5, picture.bottom + 50);
        grown.OffsetRect(0, -grown.top);
        frame->SetRect(grown);
    }
    if (m_camcorderMonitor && m_camcorderMonitor->m_hWnd) {
        ILCamcorderIntake* camcorder = Camcorder();
        // A visible monitor is handed to the camcorder again after the change of layout. A hidden
        // one loses the preview and is moved to the new picture rectangle, ready for when it is
        // shown.
        if (m_camcorderMonitor->IsWindowVisible()) {
            if (camcorder) {
                camcorder->SetPreviewWindow(m_camcorderMonitor->m_hWnd);
            }
        } else {
            if (camcorder) {
                camcorder->SetPreviewWindow(HWND());
            }
            m_camcorderMonitor->MoveWindow(picture.left, picture.top, picture.Width(), picture.Height(),
                                           TRUE);
        }
    }
    if (m_analogMonitor && m_analogMonitor->m_hWnd) {
        if (ILLineInIntake* lineIn = LineIn()) {
            lineIn->SetPreviewWindow(m_analogMonitor->m_hWnd);
        }
    }
}

// ---- the import button

void RlqUxMovieCapturePanel::OnImportFromFile() {
    if (ILDiscFlowKeeper* facade = Facade()) {
        facade->StartChoosingMedia();
    }
    if (CWinApp* app = AfxGetApp()) {
        // The wait cursor and the disabled button are both still in force when this method
        // returns, so the step that takes up the choice has to undo them. MFC counts
        // BeginWaitCursor calls and needs an EndWaitCursor for each.
        app->BeginWaitCursor();
    }
    Enable(u"MovieCapture_ImportFromFileButton", false);
}

// ---- loading from a disc

void RlqUxMovieCapturePanel::IDlgProgressCallbackLoadFromDisc::Start(DlgProgress* dialog) {
    // The load was started before the dialog was shown.
    dialog->WatchCommand(9005);
}

void RlqUxMovieCapturePanel::IDlgProgressCallbackLoadFromDisc::OnCompleted(LCommandResult* result,
                                                                           DlgProgress*) {
    (void)dynamic_cast<LBurningCommandResult*>(result);
}

void RlqUxMovieCapturePanel::IDlgProgressCallbackLoadFromDisc::OnFailed(LCommandResult* result,
                                                                        DlgProgress*) {
    (void)dynamic_cast<LBurningCommandResult*>(result);
}

// Passes the user's cancel on to the project management that runs the load. The facade pointer
// comes from LoadFromDisc and is borrowed, so it must outlive the dialog.
bool RlqUxMovieCapturePanel::IDlgProgressCallbackLoadFromDisc::OnCancel(DlgProgress*) {
    if (m_facade != nullptr) {
        m_facade->GetProjectManagement()->CancelLoad();
    }
    (void)m_page;
    return false;
}

int RlqUxMovieCapturePanel::ChooseLoadDrive() {
    CUxStage* stage = GetUxStage();
    DlgLoadHdvDataFromDisc dialog(Facade(), stage ? stage->GetItemsWnd(0) : nullptr);
    if (dialog.DoModal() != IDOK) {
        // -1 stands for a cancelled dialog; LoadFromDisc takes any negative index as a reason to
        // stop before it changes anything.
        return -1;
    }
    return dialog.GetSelectedDriveLetterIndex();
}

INT_PTR RlqUxMovieCapturePanel::RunLoadProgress(DlgProgress& dialog) {
    return dialog.DoModal();
}

void RlqUxMovieCapturePanel::LoadFromDisc() {
    ILDiscFlowKeeper* facade = Facade();
    if (facade == nullptr) {
        return;
    }
    const int drive = ChooseLoadDrive();
    if (drive < 0) {
        return;
    }
    CUxStage* stage = GetUxStage();
    DlgProgress progress(true, stage ? stage->GetItemsWnd(0) : nullptr);
    // Registered before the load begins, so no result can be missed. The dialog is a local object,
    // so it has to be removed from the facade again before this method ends.
    facade->AddObserver(&progress);
    IDlgProgressCallbackLoadFromDisc callback(this, facade);
    progress.callback = &callback;
    progress.SetMessage(CaptureText(53015));
    progress.SetTitle(CaptureText(53014));
    // The load starts before the dialog is shown: its commands are watched from now, so that an end
    // reported before the dialog opens still closes it. A disc's project of the DVD kind reports
    // as a project load (9002).
    progress.WatchCommand(9005);
    progress.WatchCommand(9002);
    gaugeSuspended = 1;
    bool loaded = false;
    try {
        // False means that the load did not start. The progress dialog is then not opened, as it
        // would wait for a result that does not come, and a message is shown instead.
        if (facade->GetProjectManagement()->LoadHdDiscProject(drive)) {
            RunLoadProgress(progress);
            // Set once the dialog has closed, whatever its result, so the page is entered again
            // after a cancelled or failed load as well as a good one.
            loaded = true;
        } else {
            Box(46003, MB_OK | MB_ICONWARNING);
        }
    } catch (const std::exception&) {
        // Caught here so that the lines below still lower the flag and remove the dialog from the
        // facade's observers; otherwise the facade would keep a pointer to a destroyed local.
        Box(45005, MB_OK);
    }
    gaugeSuspended = 0;
    facade->RemoveObserver(&progress);
    // Left to the end, after the flag and the observer are cleared, because entering again sets up
    // the whole page from the project now loaded.
    if (loaded) {
        ReenterPage();
    }
}

} // namespace Velmora
