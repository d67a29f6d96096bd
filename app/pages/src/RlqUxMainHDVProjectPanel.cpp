// The HDV project page.
#include "ReelcraftPages/RlqUxMainHDVProjectPanel.h"

#include "ReelcraftPages/DlgBurnProgressPlural.h"

#include "BurnTargets.h"

#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "CoreKit/Log.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILDiscScribe.h"
#include "DiscFlowKeeper/ILEasyrun.h"
#include "DiscFlowKeeper/ILEasyrunSettings.h"
#include "Mfc/AfxGdi.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "UiRuntime/SystemEvents.h"
#include "UiRuntime/Text.h"

namespace Velmora {
namespace {

// The estimate, from the core's thread to the page's window.
constexpr UINT kShowEstimate = WM_APP + 0x62;

// Plain copies of the figures, so the window's thread never has to read the core's result object,
// which it does not own. Discs is a count; capacity and total are byte counts that ShowEstimate
// scales to gigabytes.
struct EstimatePayload : UiPayload {
    int32_t discs = 0;
    int64_t capacity = 0;
    int64_t total = 0;
};

// Joins two 32-bit words, low one first, into a 64-bit count. Each goes through uint32_t so that a
// low word with its top bit set is not sign-extended over the high half: low -2147483648 and high
// 1 give 4294967296 + 2147483648 = 6442450944. The caller must leave room for low + 1.
int64_t WordPair(const LBurningCommandResult::ProgressDetails& words, size_t low) {
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(words[low])) |
                                static_cast<uint64_t>(static_cast<uint32_t>(words[low + 1])) << 32);
}

} // namespace

// A null device context yields a size of 0 by 0, because size starts zeroed and the measuring call
// is skipped.
CSize MeasureText(CDC* dc, const CString& text) {
    SIZE size{};
    if (dc != nullptr) {
        GetTextExtentPoint32W(dc->m_hDC, text.GetString(), text.GetLength(), &size);
    }
    return CSize(size.cx, size.cy);
}

RlqUxMainHDVProjectPanel::RlqUxMainHDVProjectPanel() = default;
RlqUxMainHDVProjectPanel::~RlqUxMainHDVProjectPanel() = default;

void RlqUxMainHDVProjectPanel::GetClassNames(std::vector<CString>& names) {
    RlqUxMainPanel::GetClassNames(names);
    names.emplace_back(u"RlqUxMainHDVProjectPanel");
}

// Matches this class's own name first, then defers to the base, so the names of the whole chain
// are accepted, as GetClassNames lists them.
BOOL RlqUxMainHDVProjectPanel::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxMainHDVProjectPanel") ||
           RlqUxMainPanel::ExistClassName(className);
}

// Returns null both when the item is not found and when it is found but is not a RlqUxMenuBar, so
// callers must test the result.
CWnd* RlqUxMainHDVProjectPanel::GetMenuBarWindow() {
    auto* bar = dynamic_cast<RlqUxMenuBar*>(SearchChildCItem(u"MenuTheme_Menu", u"RlqUxMenuBar", TRUE));
    return bar ? bar->GetMenuWindow() : nullptr;
}

bool RlqUxMainHDVProjectPanel::EnterPage() {
    const bool created = EnterPanel();
    if (created) {
        if (CItem* icon = SearchChildCItem(u"TopPage_Info1_Icon", nullptr, TRUE)) {
            icon->UpdateItem();
        }
        // Posted rather than called, so OnPageEntered runs from the message loop after this
        // function has returned, with the panel already created.
        GetPanelWindow()->PostMessage(Reelcraft::WM_PAGE_ENTERED, 0, 0);
    }
    return created;
}

// Returns false and changes nothing if the panel has no window. Otherwise the page stops observing
// before its window is destroyed, so update is not left registered for a page that has been left.
bool RlqUxMainHDVProjectPanel::LeavePage() {
    if (!GetPanelWindow()) {
        return false;
    }
    if (ILDiscFlowKeeper* facade = GetDiscFlowKeeper(); facade && m_observing) {
        facade->RemoveObserver(this);
        m_observing = false;
    }
    return DestroyPanelWindow();
}

void RlqUxMainHDVProjectPanel::OnTimer(UINT id) {
    // In place of the base's: the gauges are not refreshed on this page.
    if (id != 0 && id == m_infoRetryTimer) {
        UpdateInfoArea();
    }
}

// Only starts the request and returns no figures: what the page shows comes in through update and
// is drawn by ShowEstimate. Without a core or its easyrun object this does nothing.
void RlqUxMainHDVProjectPanel::RequestEstimate() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (ILEasyrun* easyrun = facade ? facade->GetEasyrun() : nullptr) {
        easyrun->EndHdDataDisc();
    }
}

void RlqUxMainHDVProjectPanel::OnPageEntered() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    // The flag keeps the page from registering twice. Registration comes before RequestEstimate so
    // that an answer cannot arrive while nobody is listening.
    if (facade && !m_observing) {
        facade->AddObserver(this);
        m_observing = true;
    }
    RequestEstimate();
    ILEasyrun* easyrun = facade ? facade->GetEasyrun() : nullptr;
    if (ILEasyrunSettings* settings = easyrun ? easyrun->GetSettings() : nullptr) {
        const LString& title = settings->GetMenuTitle();
        CItem* box = SearchChildCItem(u"HDVProject_DVDTitleEditText", nullptr, TRUE);
        // An empty stored title leaves the box as it is instead of clearing it.
        if (!title.Text().empty() && box != nullptr) {
            box->SetText(title.Text().c_str());
        }
    }
    UpdateInfoArea();
}

// Runs on the core's thread, so it touches no items and only posts to the window. The record must
// point to an LCommandResult, since the first cast is unchecked; results of other derived types
// become null in the second cast and are ignored, as is anything that arrives while the page has
// no window.
void RlqUxMainHDVProjectPanel::update(QelObservable&, void* record) {
    auto* result = dynamic_cast<LBurningCommandResult*>(static_cast<LCommandResult*>(record));
    CWnd* window = GetPanelWindow();
    if (result == nullptr || window == nullptr) {
        return;
    }
    const int command = static_cast<int>(result->GetCommandId());
    if (command == 8501) {
        // The texts are set on the page's thread.
        auto estimate = std::make_unique<EstimatePayload>();
        const LBurningCommandResult::ProgressDetails& words = result->GetProgressDetails();
        // The disc count is word 1, the capacity words 2 and 3, the total words 8 and 9.
        estimate->discs = words[1];
        estimate->capacity = WordPair(words, 2);
        estimate->total = WordPair(words, 8);
        // Ownership travels with the message; the kShowEstimate case in OnPanelMessage takes it
        // back into a unique_ptr, which frees it.
        PostMessageOwned(window->m_hWnd, kShowEstimate, 0, std::move(estimate));
    } else if (command == 0 && result->GetEventId() == 210 &&
               result->GetResult() == COMMAND_RESULT_COMPLETED) {
        window->PostMessage(WM_DRIVES_CHANGED, 0, 0);
    }
}

void RlqUxMainHDVProjectPanel::ShowEstimate(int32_t discs, int64_t capacity, int64_t total) {
    // Decimal gigabytes, not binary ones: a capacity of 4700000000 bytes is shown as 4.7.
    const double totalGb = static_cast<double>(total) * 1e-9;
    const double capacityGb = static_cast<double>(capacity) * 1e-9;
    if (CItem* size = SearchChildCItem(u"HDVProject_DVD_CapaNumText", nullptr, TRUE)) {
        CString format, text;
        format.LoadString(30031);
        text.Format(format.GetString(), totalGb);
        size->SetText(text);
    }
    if (CItem* count = SearchChildCItem(u"HDVProject_DVD_NumOfDiscText", nullptr, TRUE)) {
        CString capacityText, countText, format;
        capacityText.Format(u"%.1f", capacityGb);
        countText.Format(u"%d", static_cast<int>(discs));
        format.LoadString(50215);
        // The order of the inserts is fixed by the text resource: capacity first, then the number
        // of discs.
        count->SetText(FillInserts(format, {capacityText, countText}));
    }
}

void RlqUxMainHDVProjectPanel::OnDrivesChanged() {
    // Cleared before anything else, because UpdateInfoArea refuses to work while it is set.
    m_devicesChanged = 0;
    RequestEstimate();
    // While the writing dialog runs the info area is left alone; StartWriting refreshes it once
    // the dialog has closed.
    if (!m_dialogRunning) {
        UpdateInfoArea();
    }
}

// Shows the drive and disc messages and tells whether burning may start. After a device change the
// drive list may be stale, so until OnDrivesChanged clears m_devicesChanged it returns false,
// leaves the shown messages alone and keeps one timer running to try again.
bool RlqUxMainHDVProjectPanel::UpdateInfoArea() {
    if (m_devicesChanged) {
        if (m_infoRetryTimer == 0) {
            m_infoRetryTimer = AddTimer(kInfoRetryMs);
        }
        return false;
    }
    std::vector<CString> messages;
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    ILDiscScribe* scribe = facade ? facade->GetDiscScribe() : nullptr;
    const uint32_t count = scribe ? scribe->GetDriveCount() : 0;
    const int32_t selected = scribe ? scribe->GetSelectedDriveIndex() : -1;
    const auto add = [&](UINT id) {
        CString text;
        text.LoadString(id);
        messages.push_back(text);
    };
    // A missing scribe gives count 0 and so ends in this branch, which is what lets the next one
    // use scribe without a test. An index equal to the count is out of range too: with 2 drives,
    // only 0 and 1 pass.
    if (count == 0 || selected < 0 || static_cast<uint32_t>(selected) >= count) {
        add(30015);
    } else if (scribe->GetDriveInformation(static_cast<uint32_t>(selected)).GetMediaInformation().state ==
               0) {
        add(30016);
    }
    const bool ready = ShowInfoArea(messages);
    // The retry timer is dropped only after a pass that got through to ShowInfoArea; the early
    // return above keeps it.
    if (m_infoRetryTimer != 0) {
        ReleaseTimer(m_infoRetryTimer);
        m_infoRetryTimer = 0;
    }
    return ready;
}

INT_PTR RlqUxMainHDVProjectPanel::RunWritingDialog(CUxStageCustom* stage, CWnd* parent) {
    DlgEasyrunBurnProgressPlural dialog(GetDiscFlowKeeper(), 1, 0, 1, stage, 60, parent);
    return dialog.DoModal();
}

// True means writing may go on, which is immediately so when the target is not an image file.
// Otherwise the answer comes from BurnTargets, given the default path and the bytes needed.
bool RlqUxMainHDVProjectPanel::ConfirmImageTarget(CWnd* owner) {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (!BurnTargets::ImageTargetSelected(facade)) {
        return true;
    }
    // Named after the disc's title as the page shows it, else as the core holds it.
    CItem* box = SearchChildCItem(u"HDVProject_DVDTitleEditText", nullptr, TRUE);
    std::u16string title = box != nullptr ? box->GetText().Str() : std::u16string();
    ILEasyrun* easyrun = facade ? facade->GetEasyrun() : nullptr;
    ILEasyrunSettings* settings = easyrun ? easyrun->GetSettings() : nullptr;
    // A title of nothing but blanks counts as missing here, so the settings' title replaces it.
    if (BurnTargets::IsBlank(title) && settings != nullptr) {
        title = settings->GetMenuTitle().Text();
    }
    const std::u16string path = BurnTargets::DefaultImagePathOf(facade, title);
    return BurnTargets::ConfirmImageTarget(owner, path, BurnTargets::ImageBytesNeeded(facade, false));
}

void RlqUxMainHDVProjectPanel::StartWriting() {
    CUxStageCustom* stage = GetStageCustom();
    CWnd* parent = stage ? stage->GetItemsWnd(0) : nullptr;
    // The image file's place and an earlier image's replacing, before the data disc is made.
    if (!ConfirmImageTarget(parent)) {
        return;
    }
    const char16_t* const texts[] = {u"HDVProject_DVD_CapaNumText", u"HDVProject_DVD_NumOfDiscText"};
    for (const char16_t* name : texts) {
        if (CItem* text = SearchChildCItem(name, nullptr, TRUE)) {
            text->SetVisible(FALSE);
        }
    }
    // The modal dialog pumps messages, so this page's handlers still run during it. The flag makes
    // WM_DEVICECHANGE leave m_devicesChanged alone and OnDrivesChanged skip the info area until
    // the dialog returns.
    m_dialogRunning = 1;
    const INT_PTR answer = RunWritingDialog(stage, parent);
    m_dialogRunning = 0;
    // Asked for again after the dialog, whatever its answer, so the figures are renewed for the
    // texts about to reappear.
    RequestEstimate();
    for (const char16_t* name : texts) {
        // The items are looked up again by name instead of being kept as pointers across the modal
        // dialog.
        if (CItem* text = SearchChildCItem(name, nullptr, TRUE)) {
            text->SetVisible(TRUE);
        }
    }
    if (answer == IDCANCEL) {
        ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
        if (ILDiscScribe* scribe = facade ? facade->GetDiscScribe() : nullptr) {
            scribe->CheckStartAuthoring();
        }
    }
    UpdateInfoArea();
}

void RlqUxMainHDVProjectPanel::OnCommand(const CUxCommand& command) {
    if (GetUxStage() == nullptr || command.GetName().CompareNoCase(u"HDVProject") != 0) {
        return;
    }
    const CString& value = command.GetText1();
    if (value.CompareNoCase(u"StartBurning") == 0) {
        // Checked afresh at the click, so the decision rests on the current drive and disc. A
        // device change still waiting to settle also gives false and leads to the warning.
        if (UpdateInfoArea()) {
            StartWriting();
        } else {
            CString text;
            text.LoadString(45071);
            CUxStage* stage = GetUxStage();
            if (CWnd* owner = stage->GetItemsWnd(0)) {
                owner->MessageBox(text.GetString(), nullptr, MB_OK | MB_ICONWARNING);
            } else {
                AfxMessageBox(text.GetString(), MB_OK | MB_ICONWARNING);
            }
        }
    } else if (value.CompareNoCase(u"HDVProjectDVDTitleEditTextChangeText") == 0) {
        CItem* box = SearchChildCItem(u"HDVProject_DVDTitleEditText", nullptr, TRUE);
        ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
        ILEasyrun* easyrun = facade ? facade->GetEasyrun() : nullptr;
        if (ILEasyrunSettings* settings = easyrun ? easyrun->GetSettings() : nullptr; settings && box) {
            // The whole current text of the box is handed over on each change notice, not just the
            // edit.
            settings->MenuOperation50(LString(box->GetText().GetString()));
        }
    }
}

LRESULT RlqUxMainHDVProjectPanel::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (message) {
    case Reelcraft::WM_PAGE_ENTERED:
        handled = true;
        OnPageEntered();
        return 0;
    case WM_DRIVES_CHANGED:
        handled = true;
        OnDrivesChanged();
        return 0;
    case kShowEstimate: {
        handled = true;
        // The payload is owned here and freed at the end of the block, even if the items to be
        // filled are not found.
        if (const std::unique_ptr<EstimatePayload> estimate = AdoptMessagePayload<EstimatePayload>(lParam)) {
            ShowEstimate(estimate->discs, estimate->capacity, estimate->total);
        }
        return 0;
    }
    case WM_DEVICECHANGE:
        LFILE_LOG(u"WM_DEVICECHANGE@RUMHPP\n");
        // Only arrival and completed removal count. The flag holds the info area back until the
        // core reports its drives through update, which posts WM_DRIVES_CHANGED.
        if ((wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) && !m_dialogRunning) {
            m_devicesChanged = 1;
        }
        return 0; // default processing
    case Reelcraft::WM_CORE_ERROR:
        // This page shows no core error: the writing dialog reports its own.
        handled = true;
        return 0;
    default:
        return RlqUxMainPanel::OnPanelMessage(message, wParam, lParam, handled);
    }
}

} // namespace Velmora
