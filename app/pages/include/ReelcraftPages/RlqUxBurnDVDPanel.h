// The burn page (scene "BurnDVDPage"): the disc's preview in a small player with an on-screen remote,
// and the start of the writing under the burn progress dialog.
#pragma once

#include "ReelcraftPages/RlqUxMainPanel.h"

#include "os/Win32Types.h"

#include <atomic>
#include <memory>

namespace Velmora {

class DVDPreviewWnd;
class LErrorFileList;

class RLQPAGES_API RlqUxBurnDVDPanel : public RlqUxMainPanel {
public:
    // The page window's private messages.
    static constexpr UINT WM_PREVIEW_READY = 1531;
    static constexpr UINT WM_PREVIEW_PROGRESS = 1540;
    static constexpr UINT WM_BURN_REQUEST = 2625;
    static constexpr UINT WM_SHOW_ERROR_FILES = 2627;
    // How long leaving the page waits for the preview to report its stop.
    static constexpr DWORD kPreviewStopWaitMs = 15000;

    RlqUxBurnDVDPanel();
    ~RlqUxBurnDVDPanel() override;

    bool EnterPage() override;
    bool LeavePage() override;
    CString GetSceneName() override { return u"BurnDVDPage"; }
    CWnd* GetMenuBarWindow() override;
    LRESULT ShowErrorMessage(WPARAM error, LPARAM ignored) override;
    void OnChangedRect() override;
    void OnCommand(const CUxCommand& command) override;
    void update(QelObservable& observable, void* record) override;
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;

    DVDPreviewWnd* GetPreviewWindow() const { return m_preview.get(); }
    bool IsPreviewActive() const { return m_previewActive != 0; }
    bool IsPreviewGenerating() const { return m_previewGenerating != 0; }
    bool IsBurning() const { return m_burning != 0; }

protected:
    LRESULT OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    BOOL OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    // Runs the burn progress dialog modally (the tests' pages run their own).
    virtual INT_PTR RunBurnDialog(CUxStageCustom* stage, CWnd* parent);

private:
    void OnPageEntered();
    void OnBurnRequest();
    void OnPreviewReady();
    void OnShowErrorFiles(LPARAM payload);
    void StartPreview();
    void StopPreview();
    void ShowPreviewControls(bool shown);
    void EnableRemote(bool enable);
    void FadeExplanation(bool in);
    // Forwards a remote key to the preview window (nothing without one).
    void Remote(void (DVDPreviewWnd::*key)());
    void PostErrorFiles(const LErrorFileList& files);
    CItem* Find(LPCTSTR name, LPCTSTR className = nullptr) const;

    std::unique_ptr<DVDPreviewWnd> m_preview;
    HANDLE m_previewStopped;
    std::atomic<uint8_t> m_previewActive{0};
    std::atomic<uint8_t> m_previewGenerating{0};
    std::atomic<uint8_t> m_burning{1};
    bool m_observing = false;
};

} // namespace Velmora
