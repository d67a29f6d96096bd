// The burn page (scene "BurnDVDPage"): the disc's preview in a small player with an on-screen remote,
// the list of targets the disc can be written to (the writers found and the "Disc image file", with
// the image's path and its save dialog), and the start of the writing under the burn progress dialog.
#pragma once

#include "ReelcraftPages/RlqUxMainPanel.h"

#include "os/Win32Types.h"

#include <atomic>
#include <memory>
#include <string>

namespace Velmora {

class DVDPreviewWnd;
class LErrorFileList;

// What the program's entry installs: the burning SDK's "Disc image file" unit beside the machine's
// drives, so that the target list always holds it (before the workflow lists its writers).
RLQPAGES_API void InstallDiscImageTarget();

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
    // The path the "Disc image file" target writes to: the one chosen in the save dialog, else
    // ~/Videos/<disc title>.iso as the disc is titled at page entry.
    const std::u16string& GetImagePath() const { return m_imagePath; }
    // Sets the image's path as the save dialog does.
    void SetImagePath(const std::u16string& path);
    void OnTimer(UINT id) override;

protected:
    LRESULT OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    BOOL OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    // Runs the burn progress dialog modally (the tests' pages run their own). `imagePath`: the disc
    // image file being written, empty for a drive. `cancelled` gets whether the user's cancel ended it.
    virtual INT_PTR RunBurnDialog(CUxStageCustom* stage, CWnd* parent, const std::u16string& imagePath,
                                  bool& cancelled);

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
    // The target list from the workflow's writers (the first chosen when none is); a list not read yet
    // is asked again every second while the page is shown.
    void RefreshTargets();
    void OnTargetChosen();
    void ChooseImagePath();
    void ShowImagePath();
    // Whether the writer the workflow would write to is the "Disc image file".
    bool ImageTargetSelected();
    CItem* Find(LPCTSTR name, LPCTSTR className = nullptr) const;

    std::unique_ptr<DVDPreviewWnd> m_preview;
    HANDLE m_previewStopped;
    std::atomic<uint8_t> m_previewActive{0};
    std::atomic<uint8_t> m_previewGenerating{0};
    std::atomic<uint8_t> m_burning{1};
    bool m_observing = false;
    std::u16string m_imagePath;
    bool m_imagePathChosen = false;
    UINT m_targetRetryTimer = 0;
};

} // namespace Velmora
