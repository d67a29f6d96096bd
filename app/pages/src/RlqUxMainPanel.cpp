// The page panel base and the spin lock guard.
#include "ReelcraftPages/RlqUxMainPanel.h"

#include "ReelcraftPages/AssetItemObserver.h"

#include "ReelcraftPages/RlqUxBurnDVDPanel.h"
#include "ReelcraftPages/RlqUxMainHDVProjectPanel.h"
#include "ReelcraftPages/RlqUxMovieCapturePanel.h"
#include "ReelcraftPages/RlqUxMainTopPagePanel.h"
#include "ReelcraftPages/MouseHookRegistry.h"
#include "ReelcraftPages/RlqUxMenuThemePanel.h"
#include "ReelcraftPages/RlqUxMovieEditPanel.h"
#include "ReelcraftPages/RlqUxMenuEditPanel.h"
#include "ReelcraftPages/RlqUxStillEditPanel.h"
#include "ReelcraftPages/RlqUxSuperChapterSelectListView.h"

#include "ReelcraftShell/DVDPreviewNavigatorButton.h"
#include "ReelcraftShell/DnDListViews.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UIMouseHookRegistry.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "CoreKit/Log.h"
#include "Mfc/AfxGdi.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"
#include "Utility/LDvdThemeSetting.h"
#include "DiscFlowKeeper/ILCapacityInformation.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "Utility/LCommandResult.h"

#include <chrono>
#include <thread>

namespace Velmora {
namespace {
// Posted to the panel's window when the core made a new project: the gauges refresh on the UI thread.
constexpr UINT kRefreshGaugesMessage = 0x8000 + 129; // WM_APP + 129

// The band of five per cent that holds `percent`, as "low-high".
CString GaugeBand(int64_t percent) {
    // Integer division drops the remainder: 47 gives 47 / 5 * 5 = 45 and the mode "45-50", while
    // 50 already opens "50-55".
    const int64_t low = percent / 5 * 5;
    CString mode;
    mode.Format(u"%d-%d", static_cast<int>(low), static_cast<int>(low + 5));
    return mode;
}

void SetGaugeMode(CItem* item, const CString& mode) {
    // A missing item, an item of another class and an empty mode all leave the gauge as it is. The
    // two mode functions below count on this when they return an empty string for a value out of
    // range.
    if (auto* scene = dynamic_cast<CUxItem*>(item); scene && !mode.IsEmpty()) {
        scene->SetItemMode(mode);
    }
}
} // namespace

// The panel's message-only window: every message goes to the panel first.
class RlqUxMainPanel::PanelWnd : public MsgWnd {
public:
    explicit PanelWnd(RlqUxMainPanel& panel) : m_panel(panel) {}

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override {
        return m_panel.OnPanelCommand(id, code, extra, handlerInfo) ||
               MsgWnd::OnCmdMsg(id, code, extra, handlerInfo);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The result counts when OnPanelMessage sets `handled`; otherwise MsgWnd processes the
        // message as well. A panel can thus react to a message and still leave it the default
        // treatment.
        bool handled = false;
        const LRESULT result = m_panel.OnPanelMessage(message, wParam, lParam, handled);
        return handled ? result : MsgWnd::WindowProc(message, wParam, lParam);
    }

private:
    RlqUxMainPanel& m_panel;
};

RlqUxMainPanel::RlqUxMainPanel() = default;

RlqUxMainPanel::~RlqUxMainPanel() {
    // After DestroyPanelWindow the PanelWnd object is still there but its handle is gone, so the
    // handle is tested to avoid a second destroy. A handle that is left must go here, because
    // PanelWnd refers to this panel.
    if (m_window && m_window->m_hWnd) {
        m_window->DestroyWindow();
    }
}

void RlqUxMainPanel::OnSettingsChanged() {}

BOOL RlqUxMainPanel::OnPanelCommand(UINT, int, void*, AFX_CMDHANDLERINFO*) {
    return FALSE;
}

// Shows up to three messages, one per row, and returns true when there is nothing to report. A
// scene without the area item still answers by the list alone.
bool RlqUxMainPanel::ShowInfoArea(const std::vector<CString>& messages) {
    CItem* area = SearchChildCItem(u"TopPage_InfoArea", nullptr, TRUE);
    if (area == nullptr) {
        return messages.empty();
    }
    const auto item = [&](const char16_t* name) { return SearchChildCItem(name, nullptr, TRUE); };
    if (CItem* info = item(u"TopPage_Info1_Icon_Info")) {
        info->SetVisible(FALSE);
    }
    if (CItem* warning = item(u"TopPage_Info1_Icon_Warning")) {
        warning->SetVisible(TRUE);
    }
    if (messages.empty()) {
        area->SetVisible(FALSE);
        return true;
    }
    area->SetVisible(TRUE);
    // The first row has no item of its own to toggle: it is seen whenever the area is. With two
    // messages TopPage_Info2 is shown and TopPage_Info3 hidden.
    const char16_t* const rows[] = {nullptr, u"TopPage_Info2", u"TopPage_Info3"};
    const char16_t* const texts[] = {u"TopPage_Info1_Text", u"TopPage_Info2_Text", u"TopPage_Info3_Text"};
    for (size_t i = 0; i < 3; ++i) {
        if (rows[i] != nullptr) {
            if (CItem* row = item(rows[i])) {
                row->SetVisible(i < messages.size() ? TRUE : FALSE);
            }
        }
        if (i < messages.size()) {
            if (CItem* text = item(texts[i])) {
                text->SetText(messages[i]);
            }
        }
    }
    return false;
}

LRESULT RlqUxMainPanel::ShowErrorMessage(WPARAM error, LPARAM) {
    // The error message handler of the program maps the code to its message.
    LFILE_LOG(u"RlqUxMainPanel: core error %u\n", static_cast<unsigned>(error));
    return 0;
}

CWnd* RlqUxMainPanel::GetPanelWindow() {
    return m_windowCreated && m_window ? m_window.get() : nullptr;
}

void RlqUxMainPanel::GetClassNames(std::vector<CString>& names) {
    CUxItemPlain::GetClassNames(names);
    names.emplace_back(u"RlqUxMainPanel");
}

BOOL RlqUxMainPanel::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxMainPanel") || CUxItemPlain::ExistClassName(className);
}

CUxStageCustom* RlqUxMainPanel::GetStageCustom() const {
    return dynamic_cast<CUxStageCustom*>(GetUxStage());
}

ILDiscFlowKeeper* RlqUxMainPanel::GetDiscFlowKeeper() {
    CUxStageCustom* stage = GetStageCustom();
    return stage ? stage->GetDiscFlowKeeper() : nullptr;
}

// Returns true just when this call created the window, which lets EnterPage post its entry message
// once per window. After a failed creation m_windowCreated stays 0 and the next call builds a
// fresh PanelWnd.
bool RlqUxMainPanel::EnterPanel() {
    bool created = false;
    if (!m_windowCreated) {
        m_window = std::make_unique<PanelWnd>(*this);
        if (m_window->CreateMessageWindow()) {
            m_windowCreated = 1;
            created = true;
        }
    }
    // OnTimer compares against this id and DestroyPanelWindow releases it, so each entry is to be
    // paired with that call. The gauges are updated at once so that they need not wait for the
    // first tick.
    m_gaugeTimer = AddTimer(10000);
    UpdateHddGauge();
    UpdateDiscGauge();
    if (CWnd* main = AfxGetMainWnd()) {
        main->PostMessage(Reelcraft::WM_UPDATE_RESIZE_BOX, 1, 1);
    }
    return created;
}

void RlqUxMainPanel::ReleasePendingPictures(PendingObserverSet& pending) {
    pending.ReleaseAll(m_window && m_window->m_hWnd ? m_window->m_hWnd : HWND{});
}

bool RlqUxMainPanel::DestroyPanelWindow() {
    bool existed = false;
    if (m_windowCreated) {
        // The flag falls before the window does, so that GetPanelWindow and update() already treat
        // the window as gone while it is torn down.
        m_windowCreated = 0;
        m_window->DestroyWindow();
        existed = true;
    }
    if (m_gaugeTimer) {
        ReleaseTimer(m_gaugeTimer);
        m_gaugeTimer = 0;
    }
    return existed;
}

void RlqUxMainPanel::OnTimer(UINT id) {
    CUxItemPlain::OnTimer(id);
    if (id == m_gaugeTimer && m_gaugeTimer != 0 && !gaugeSuspended) {
        UpdateHddGauge();
        UpdateDiscGauge();
    }
}

// Widens a label that is too narrow for its text and takes the room from the neighbour. Text that
// fits changes nothing, and without a window there is no device context to measure with.
void RlqUxMainPanel::FitLabelToText(const CString& text, CItem* label, CItem* neighbour) {
    CUxStage* stage = GetUxStage();
    CItemsWnd* items = label ? label->GetItemsWnd() : nullptr;
    if (!stage || !items || !items->m_hWnd) {
        return;
    }
    CClientDC dc(items);
    CFont font;
    font.CreateFontIndirect(&label->GetLogfont());
    CFont* old = dc.SelectObject(&font);
    const CSize extent = dc.GetTextExtent(text);
    // The old font goes back before `font` is destroyed at the end of the method, since a GDI font
    // must not be deleted while it is selected into a device context.
    dc.SelectObject(old);
    CRect rect = label->GetRect();
    if (extent.cx <= rect.Width()) {
        return;
    }
    // The new width is the text's width plus 5. For a label from 10 to 60 and a text 70 wide,
    // moved = 10 + 70 + 5 - 60 = 25, so the right edge lands on 85. The neighbour's left edge
    // moves by the same 25 while its right edge stays.
    const int moved = rect.left + extent.cx + 5 - rect.right;
    rect.right += moved;
    label->SetRect(rect);
    if (neighbour) {
        CRect next = neighbour->GetRect();
        next.left += moved;
        neighbour->SetRect(next);
    }
}

bool RlqUxMainPanel::SaveSelectedTheme() {
    try {
        ILDiscFlowKeeper* core = GetDiscFlowKeeper();
        if (!core) {
            return false;
        }
        ILStyleKeeper& themes = core->GetStyleKeeper();
        ILThemeCategory* category = themes.GetSelectedThemeCategory();
        ILDvdTheme* theme = category ? category->GetSelectedTheme() : nullptr;
        if (!theme) {
            return false;
        }
        const LGuid categoryGuid = category->GetGuid();
        const LGuid themeGuid = theme->GetGuid();
        // Nothing counts as changed while the remembered ids are null, so the first call merely
        // records the selection. Later calls mark the disc structure modified when either id
        // differs from the one recorded last.
        const bool themeChanged = !m_rememberedTheme.IsNullGuid() && !(m_rememberedTheme == themeGuid);
        const bool categoryChanged =
            !m_rememberedCategory.IsNullGuid() && !(m_rememberedCategory == categoryGuid);
        if (themeChanged || categoryChanged) {
            themes.MarkDvdStructModified();
        }
        m_rememberedTheme = themeGuid;
        m_rememberedCategory = categoryGuid;
        LDvdThemeSetting setting;
        if (!setting.SaveSelectedThemeCategoryGuidString(categoryGuid.GetGuidString())) {
            return false;
        }
        return setting.SaveSelectedThemeGuidString(themeGuid.GetGuidString());
    } catch (...) {
        return false;
    }
}

bool RlqUxMainPanel::RestoreSelectedTheme() {
    try {
        ILDiscFlowKeeper* core = GetDiscFlowKeeper();
        LDvdThemeSetting setting;
        LString category;
        LString theme;
        // Both strings are read before anything is selected, so a missing entry leaves the current
        // selection as it was.
        if (!core || !setting.LoadSelectedThemeCategoryGuidString(category) ||
            !setting.LoadSelectedThemeGuidString(theme)) {
            return false;
        }
        ILStyleKeeper& themes = core->GetStyleKeeper();
        themes.SelectThemeCategoryByGuid(LGuid(category));
        themes.SelectThemeByGuid(LGuid(theme));
        return true;
    } catch (...) {
        return false;
    }
}

// Maps the fill percentage to an item mode: 3 gives "0-5", 100 gives "95-100", 101 gives "100-105"
// and 250 gives "200-". Zero has a mode of its own.
CString RlqUxMainPanel::DiscGaugeMode(int32_t fill) {
    if (fill < 0) {
        return CString();
    }
    if (fill == 0) {
        return u"0";
    }
    if (fill >= 95 && fill <= 100) {
        return u"95-100"; // an exactly full disc still shows the last band below 100
    }
    if (fill >= 200) {
        return u"200-";
    }
    return GaugeBand(fill);
}

CString RlqUxMainPanel::HddGaugeMode(int64_t usedPercent) {
    if (usedPercent < 0 || usedPercent > 100) {
        return CString();
    }
    // Without the first case 100 would become "100-105". An unused drive gives "0-5" here, not the
    // separate "0" of the disc gauge.
    return usedPercent >= 95 ? CString(u"95-100") : GaugeBand(usedPercent);
}

void RlqUxMainPanel::UpdateDiscGauge() {
    CUxStageCustom* stage = GetStageCustom();
    // While the stage is busy the gauge keeps its last reading; update() clears the flag on
    // command 9001 and then posts a refresh.
    if (stage && stage->busy) {
        return;
    }
    CItem* indicator = SearchChildCItem(u"AllScene_DVD_Indicater", u"CUxItemPlain");
    CItem* numbers = SearchChildCItem(u"AllScene_DVD_CapaNumText", u"CUxItemTextBox");
    CItem* full = SearchChildCItem(u"AllScene_DVD_IndicaterFull", u"CUxItemPlain");
    CItem* bitRateText = SearchChildCItem(u"AllScene_DVD_AverageBitrateText", u"CUxItemTextBox");
    ILDiscFlowKeeper* core = indicator && numbers && full ? GetDiscFlowKeeper() : nullptr;
    ILCapacityInformation* capacity = core ? core->GetCapacityInformation() : nullptr;
    if (!capacity) {
        return;
    }
    const uint64_t total = capacity->GetDiscCapacity();
    if (total == 0) {
        return;
    }
    const uint64_t used = capacity->GetContentsSize();
    // Whole per cent, rounded down, which may exceed 100 when the contents outgrow the disc.
    // 2.35e9 of 4.7e9 bytes gives 50 and the mode "50-55". The text counts in units of 10^9 bytes,
    // the hard disk gauge in units of 2^30.
    const auto fill = static_cast<int32_t>(used * 100 / total);
    CString format;
    format.LoadString(30030);
    CString text;
    text.Format(format, static_cast<double>(used) * 1e-9, static_cast<double>(total) * 1e-9);
    numbers->SetText(text);
    if (bitRateText) {
        int32_t rate = capacity->GetMovieBitRate();
        // The rate is clamped and then cut to whole millions: 3,200,000 shows 4 and 8,700,000
        // shows 8.
        rate = rate < 4000000 ? 4000000 : (rate > 9000000 ? 9000000 : rate);
        format.LoadString(30019);
        text.Format(format, static_cast<int>(rate / 1000000));
        bitRateText->SetText(text);
    }
    SetGaugeMode(full, capacity->IsBitRateSufficient() ? u"Invisible" : u"Visible");
    SetGaugeMode(indicator, DiscGaugeMode(fill));
}

void RlqUxMainPanel::UpdateHddGauge() {
    CItem* indicator = SearchChildCItem(u"AllScene_HDD_Indicater", u"CUxItemPlain");
    CItem* numbers = SearchChildCItem(u"AllScene_HDD_CapaNumText", u"CUxItemTextBox");
    ILDiscFlowKeeper* core = indicator && numbers ? GetDiscFlowKeeper() : nullptr;
    ILCapacityInformation* capacity = core ? core->GetCapacityInformation() : nullptr;
    if (!capacity) {
        return;
    }
    const uint64_t total = capacity->GetTotalSpace();
    if (total == 0) {
        return;
    }
    const uint64_t freeBytes = capacity->GetFreeSpace();
    // The free share is rounded down, so the used share rounds up: 1 part free of 3 is 33 per cent
    // free and 67 used, mode "65-70".
    const int64_t used = 100 - static_cast<int64_t>(freeBytes * 100 / total);
    const double gib = static_cast<double>(uint64_t(1) << 30);
    CString format;
    format.LoadString(30030);
    CString text;
    text.Format(format, static_cast<double>(total - freeBytes) / gib, static_cast<double>(total) / gib);
    numbers->SetText(text);
    SetGaugeMode(indicator, HddGaugeMode(used));
}

LRESULT RlqUxMainPanel::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (message == Reelcraft::WM_CORE_ERROR) {
        handled = true;
        return ShowErrorMessage(wParam, lParam);
    }
    if (message == kRefreshGaugesMessage) {
        // As a tick of the gauge timer does.
        if (!gaugeSuspended) {
            UpdateHddGauge();
            UpdateDiscGauge();
        }
        handled = true;
        return 0;
    }
    if (message == kRefreshGaugesMessage) {
        // As a tick of the gauge timer does.
        if (!gaugeSuspended) {
            UpdateHddGauge();
            UpdateDiscGauge();
        }
        handled = true;
        return 0;
    }
    return 0;
}

// `record` must point to an LCommandResult. Without a window there is nobody to post to and the
// report is dropped. Work on the items is posted instead of done here, which leaves it to the
// window's own thread.
void RlqUxMainPanel::update(QelObservable&, void* record) {
    if (!m_windowCreated || !record) {
        return;
    }
    const auto* result = static_cast<const LCommandResult*>(record);
    const int32_t command = static_cast<int32_t>(result->GetCommandId());
    if (command == 9003) {
        std::this_thread::yield();
        m_saving = 0;
    }
    if (command == 9001) {
        // The flag has to be clear before the refresh is handled, since UpdateDiscGauge returns at
        // once while it is set.
        if (CUxStageCustom* stage = GetStageCustom()) {
            stage->busy = false;
        }
        m_window->PostMessage(kRefreshGaugesMessage, 0, 0);
        m_window->PostMessage(kRefreshGaugesMessage, 0, 0);
        m_window->PostMessage(Reelcraft::WM_PROJECT_RENEWED, 0, 0);
    }
    if (result->GetResult() == COMMAND_RESULT_FAILED && reportFailures) {
        m_window->PostMessage(Reelcraft::WM_CORE_ERROR, static_cast<WPARAM>(result->GetError()), 0);
    }
}

// Retries until the exchange finds 0, sleeping a millisecond between tries. The lock is not
// recursive: a thread that already holds it would wait here for ever. The guard keeps the pointer,
// so the lock variable must outlive it.
SpinLockGuard::SpinLockGuard(volatile int32_t* lock) : m_lock(lock) {
    while (__atomic_exchange_n(m_lock, 1, __ATOMIC_ACQUIRE) != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

SpinLockGuard::~SpinLockGuard() {
    // Release pairs with the acquire above: what this thread wrote under the lock is visible to
    // the next holder.
    __atomic_exchange_n(m_lock, 0, __ATOMIC_RELEASE);
}

void RegisterPageClasses() {
    RegisterPreviewNavigatorClasses();
    RegisterDnDListClasses();
    CUxClassFactoryCustom::RegisterItemClass(u"RlqUxBurnDVDPanel",
                                             [] { return static_cast<CUxItem*>(new RlqUxBurnDVDPanel()); });
    CUxClassFactoryCustom::RegisterItemClass(
        u"RlqUxMainHDVProjectPanel", [] { return static_cast<CUxItem*>(new RlqUxMainHDVProjectPanel()); });
    CUxClassFactoryCustom::RegisterItemClass(
        u"RlqUxMovieCapturePanel", [] { return static_cast<CUxItem*>(new RlqUxMovieCapturePanel()); });
    CUxClassFactoryCustom::RegisterItemClass(
        u"RlqUxMainTopPagePanel", [] { return static_cast<CUxItem*>(new RlqUxMainTopPagePanel()); });
    RegisterMenuPageClasses();
    RegisterMovieEditPageClasses();
    RegisterStillPageClasses();
    RegisterMenuEditPageClasses();
    RegisterSuperChapterClasses();
    // The shell's in-place editor watches the mouse through the pages' hook registry.
    static const UIMouseHookRegistry mouseHooks{&AddMouseHookClient, &RemoveMouseHookClient};
    // The registry's address is passed on, which is why the object above is static: it stays valid
    // after this function returns.
    UISetMouseHookRegistry(&mouseHooks);
}

} // namespace Velmora
