// The base of every page panel: a scene item that is entered and left with its scene, with a
// message-only window of its own while it is shown, the 10 s gauge timer, the saving and
// report-failures flags, and the core's results turned into messages to that window.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "ReelcraftShell/ScenePanel.h"

#include "QelThread/QelObserver.h"
#include "Utility/LGuid.h"
#include "Ux/Ux.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Velmora {

class PendingObserverSet;

class CUxStageCustom;
class ILDiscFlowKeeper;

class RLQPAGES_API RlqUxMainPanel : public CUxItemPlain,
                                    public CUxCommandObserver,
                                    public QelObserver,
                                    public CUxPagePanel {
public:
    RlqUxMainPanel();
    ~RlqUxMainPanel() override;

    bool EnterPage() override = 0;
    bool LeavePage() override = 0;
    CString GetSceneName() override = 0;
    CWnd* GetMenuBarWindow() override = 0;
    void OnCommand(const CUxCommand& command) override = 0;
    virtual void OnSettingsChanged();
    virtual void SetSaving(uint8_t saving) { m_saving = saving; }
    virtual uint8_t IsSaving() { return m_saving; }
    // Shows the message of a core error code; 0.
    virtual LRESULT ShowErrorMessage(WPARAM error, LPARAM ignored);
    CWnd* GetPanelWindow() override;

    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnTimer(UINT id) override;
    // Core results, on the core's thread: only flags and posted messages.
    void update(QelObservable& observable, void* record) override;

    // The facade of the panel's stage (a CUxStageCustom), or null.
    ILDiscFlowKeeper* GetDiscFlowKeeper();
    CUxStageCustom* GetStageCustom() const;
    UINT GetGaugeTimer() const { return m_gaugeTimer; }
    bool HasPanelWindow() const { return m_windowCreated != 0; }

    // Refresh the disc-capacity and work-drive gauges from the core's capacity information.
    void UpdateDiscGauge();
    void UpdateHddGauge();
    // Widens `label` to its text when the text is wider than it (text width + 5), and moves the left
    // edge of `neighbour` right by as much (its right edge stays).
    void FitLabelToText(const CString& text, CItem* label, CItem* neighbour);
    // Saves the theme manager's selected category and theme (SelectedCategory, SelectedTheme), first
    // marking the structure modified when either differs from the one this panel saved last. False
    // when the save fails or the theme manager throws.
    bool SaveSelectedTheme();
    // Selects the saved category and theme; false when either is not saved or the manager throws.
    bool RestoreSelectedTheme();
    // Shows up to three messages in the information area the top page's items make ("TopPage_InfoArea",
    // its rows "TopPage_Info2" and "TopPage_Info3", the texts "TopPage_Info<n>_Text"), the warning
    // icon shown and the information icon hidden; no message hides the area. True when there was no
    // message. Nothing is touched without "TopPage_InfoArea".
    bool ShowInfoArea(const std::vector<CString>& messages);
    // The work space a disc needs on the drive of the work and capture folder, in GiB (2^30 bytes): 12
    // for a large disc (8 000 000 000 bytes and more), else 6; and whether `freeBytes` are enough.
    static int WorkSpaceGib(bool largeDisc) { return largeDisc ? 12 : 6; }
    static bool HasWorkSpace(uint64_t freeBytes, bool largeDisc) {
        return freeBytes >= static_cast<uint64_t>(WorkSpaceGib(largeDisc)) << 30;
    }
    // The gauge's mode for a fill in per cent; empty: the mode stays.
    static CString DiscGaugeMode(int32_t fill);
    static CString HddGaugeMode(int64_t usedPercent);

    uint8_t pageBusy = 0;
    uint8_t gaugeSuspended = 0;
    std::atomic<uint8_t> reportFailures{1};
    uint8_t liveUpdate = 1;
    // Clear while a modal dialog of the page whose results come through the core's observers runs.
    uint8_t pageReady = 1;

protected:
    // Makes the message window when it is missing (true when it was made now); adds the gauge timer
    // and asks the frame to show or hide the current page's resize box.
    bool EnterPanel();
    // Destroys the message window (true when it existed) and releases the gauge timer.
    bool DestroyPanelWindow();
    // Lets go of the page's outstanding picture requests and of the pictures already posted to the
    // message window and not yet taken: the window, and its queue with them, goes next.
    void ReleasePendingPictures(PendingObserverSet& pending);
    // A message of the panel's window; `handled` false passes it on.
    virtual LRESULT OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    // A command or update-command-UI the main frame routes to the panel's window (CWnd::OnCmdMsg's
    // arguments); TRUE when the panel handled it. The base handles none.
    virtual BOOL OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

private:
    class PanelWnd;
    std::unique_ptr<PanelWnd> m_window;
    std::atomic<uint8_t> m_saving{0};
    std::atomic<uint8_t> m_windowCreated{0};
    UINT m_gaugeTimer = 0;
    LGuid m_rememberedTheme;
    LGuid m_rememberedCategory;
};

// A scoped spin lock on a caller's 32-bit word: takes it (1), sleeping 1 ms between tries; gives it
// back (0). Not re-entrant.
class RLQPAGES_API SpinLockGuard {
public:
    explicit SpinLockGuard(volatile int32_t* lock);
    ~SpinLockGuard();
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    volatile int32_t* m_lock;
};

// Registers the pages' classes with the program's item factory (the frame calls it once).
RLQPAGES_API void RegisterPageClasses();

} // namespace Velmora
