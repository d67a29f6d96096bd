// The HDV project page (scene "HDVProject"): the disc title, the core's estimate of the HD data
// project (its size, and the discs of which capacity it needs), the writer's state in the information
// area, and the start of the writing over several discs.
#pragma once

#include "ReelcraftPages/RlqUxMainPanel.h"

#include <atomic>
#include <cstdint>

namespace Velmora {

class CDC;

// The width and height of `text` in the context's current font.
RLQPAGES_API CSize MeasureText(CDC* dc, const CString& text);

class RLQPAGES_API RlqUxMainHDVProjectPanel : public RlqUxMainPanel {
public:
    static constexpr UINT WM_DRIVES_CHANGED = 2075;
    static constexpr UINT kInfoRetryMs = 1000;

    RlqUxMainHDVProjectPanel();
    ~RlqUxMainHDVProjectPanel() override;

    bool EnterPage() override;
    bool LeavePage() override;
    CString GetSceneName() override { return u"HDVProject"; }
    CWnd* GetMenuBarWindow() override;
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnTimer(UINT id) override;
    void OnCommand(const CUxCommand& command) override;
    // The core's estimates and drive-list renewals, posted to the page window; nothing else.
    void update(QelObservable& observable, void* record) override;

    // Whether the writing may start now; shows the writer's problems.
    bool UpdateInfoArea();
    bool AreDevicesChanging() const { return m_devicesChanged != 0; }
    bool IsDialogRunning() const { return m_dialogRunning != 0; }
    UINT GetInfoRetryTimer() const { return m_infoRetryTimer; }

protected:
    LRESULT OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    // Runs the series dialog modally; answers its result.
    virtual INT_PTR RunWritingDialog(CUxStageCustom* stage, CWnd* parent);

private:
    void OnPageEntered();
    void OnDrivesChanged();
    void ShowEstimate(int32_t discs, int64_t capacity, int64_t total);
    void StartWriting();
    // With the disc image file as the writer: its place checked and an earlier image's replacing asked
    // (~/Videos/<disc title>.iso); false when the writing does not start.
    bool ConfirmImageTarget(CWnd* owner);
    void RequestEstimate();

    uint8_t m_devicesChanged = 0;
    UINT m_infoRetryTimer = 0;
    uint8_t m_dialogRunning = 0;
    bool m_observing = false;
};

} // namespace Velmora
