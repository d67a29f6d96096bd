// The panel of the scene "TopPage", the first page of the main window: the disc kind (DVD-Video,
// DVD-VR or HD data disc, mirrored as General "BurningMode"), the sources of the one-touch run (a
// camcorder or an analog input for movies, a memory card's "X:\DCIM\" folder for stills), the disc
// title, and the information area of up to three messages that also decides whether the one-touch
// run may start (menu command 32778).
#pragma once

#include "ReelcraftPages/RlqUxMainPanel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TClipPreviewerAX;

namespace Velmora {

class ILCamcorderIntake;
class ILAssetItemManager;
class ILLineInIntake;
class ILPhotoKeeper;
class ThemeArea;
class ThemePreviewMonitor;
class CUxStageCustom;
class ILDiscFlowKeeper;
class ILEasyrunSettings;
class RlqUxItemButtonEx;
class RlqUxItemTextBoxEx;

class RLQPAGES_API RlqUxMainTopPagePanel : public RlqUxMainPanel {
public:
    // What the one-touch run's dialog is made with.
    struct EasyrunDialogArgs {
        ILDiscFlowKeeper* facade = nullptr;
        // The camcorder input is chosen (the several-discs dialog: always 1).
        int camcorder = 0;
        // Only the card's stills are taken in (the several-discs dialog: always 0).
        int stillsOnly = 0;
        // The several-discs dialog's HD data argument: 0 from the top page.
        int hdData = 0;
        CUxStageCustom* stage = nullptr;
        // The analog recording's minutes.
        int tapeMinutes = 60;
        CWnd* parent = nullptr;
        // The disc image file the run writes (checked and confirmed before it), empty for a drive.
        std::u16string imagePath;
    };

    // The page window's messages.
    static constexpr UINT WM_CORE_READY = 2074;
    static constexpr UINT WM_DRIVES_CHANGED = 2075;
    static constexpr UINT WM_AUTO_START_REQUEST = 2076;
    static constexpr UINT WM_ANALOG_DEVICE_LOST = 2078;
    static constexpr UINT WM_CAMCORDER_STATE = 2124;
    static constexpr UINT WM_CAMCORDER_ARRIVED = 2127;
    static constexpr UINT WM_ANALOG_DEVICES_CHANGED = 2134;
    static constexpr UINT WM_ANALOG_STATE = 2136;
    static constexpr UINT WM_QUIT_REQUEST = 2727;
    // The menu commands of the page.
    static constexpr UINT ID_START_EASYRUN = 32778;
    static constexpr UINT ID_SETTINGS = 32844;
    static constexpr UINT ID_NEW_PROJECT = 32890;
    static constexpr UINT ID_OPEN_PROJECT = 32891;
    static constexpr UINT ID_VIDEO_MODE = 33009;
    static constexpr UINT ID_DASH_VR_MODE = 33010;
    static constexpr UINT ID_HD_DATA_MODE = 33011;
    // The item timers' periods.
    static constexpr UINT kInfoRetryMs = 1000;
    static constexpr UINT kStillDriveMs = 3000;

    RlqUxMainTopPagePanel();
    ~RlqUxMainTopPagePanel() override;

    bool EnterPage() override;
    bool LeavePage() override;
    CString GetSceneName() override { return u"TopPage"; }
    CWnd* GetMenuBarWindow() override;
    void OnSettingsChanged() override;
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnXMLLoadEnd() override;
    void OnTimer(UINT id) override;
    void OnCommand(const CUxCommand& command) override;
    // Core results, on the notifying thread: only the log and posted messages.
    void update(QelObservable& observable, void* record) override;

    // Set by the destructor, cleared by the constructor.
    static bool IsTopPageDestroyed();

    // The one-touch run: the checks, the settings handed to the core, the free-space rule and the
    // run's modal dialog.
    void StartEasyrun();
    // The core's automatic start request (message 2076).
    void OnAutoStartRequest();
    // The message that refuses the start for the camcorder's capture condition in a burning mode (0:
    // none; -1: refused without a message); `qWire` the camcorder input is chosen, `capabilities` its
    // capability bits.
    static int32_t CamcorderRefusal(int32_t condition, int32_t mode, bool qWire, uint32_t capabilities);
    // The theme list's selection into the theme manager, the preview and the music.
    void ApplySelectedTheme();
    void UpdateThemeMusic();
    // Rebuilds the information area (unless the core is not ready or devices are changing, when it
    // retries every second); whether the one-touch run may start.
    bool UpdateInfoArea();
    void UpdateDiscTypeTabs();
    void SelectVideoMode();
    void SelectDashVRMode();
    void SelectHdDataMode();
    // The processor tests for DVD-VR from the camcorder and from the analog input.
    bool IsQWireDashVRCapable();
    bool IsAnalogDashVRCapable();
    // The analog devices as the core now has them (messages 2134 and 2078): the analog input offered
    // or not, the device list, the DVD-VR inputs and the recording length.
    void OnAnalogDevicesChanged();
    // In DVD-VR, the analog input offered only while its input state allows DVD-VR recording.
    void UpdateDashVRInputs();
    // The recording length limited to what fits the disc at the device's bit rates (string 50214).
    void UpdateTapeLengthRange();
    // The camcorder's arrival (message 2127): the area rebuilt, and the notice of a camcorder whose
    // formats cannot be taken in.
    void OnCamcorderArrived();

    // What the page holds, for the tests and the screenshot program.
    ThemePreviewMonitor* GetPreviewMonitor() const;
    TClipPreviewerAX* GetThemeMusic() const;
    bool IsCoreReady() const { return m_coreReady != 0; }
    bool AreDevicesChanging() const { return m_devicesChanged != 0; }
    bool IsAutomaticRunBusy() const { return m_automaticRunBusy != 0; }
    bool IsWriterProblemShown() const { return m_writerProblemShown != 0; }
    bool IsAnalogDeviceAvailable() const { return m_analogDeviceAvailable != 0; }
    bool IsThemeWarningShown() const;
    bool IsAnalogDashVRPossible() const { return m_analogDashVRPossible != 0; }
    bool IsCamcorderNoticeOpen() const { return m_camcorderNoticeOpen != 0; }
    UINT GetInfoRetryTimer() const { return m_infoRetryTimer; }
    UINT GetStillDriveTimer() const { return m_stillDriveTimer; }
    // How often the page's set-up on entry (message 1542) ran.
    int GetPageEnteredCount() const { return m_pageEntered; }

protected:
    LRESULT OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    BOOL OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    // The one-touch run's modal dialog (DlgEasyrunBurnProgress), and the several-discs one of the HD
    // data disc (DlgEasyrunBurnProgressPlural); their end (IDOK, IDCANCEL, ...).
    virtual INT_PTR RunEasyrunDialog(const EasyrunDialogArgs& args);
    virtual INT_PTR RunSeveralDiscsDialog(const EasyrunDialogArgs& args);
    // The slide-show settings of still folder 0 (DlgSlideShowSettings); its end.
    virtual INT_PTR RunSlideShowSettingsDialog(bool* firstBrowse, ILPhotoKeeper& photos,
                                               ILAssetItemManager& catalogue, CWnd* parent);

private:
    // Items by name, and the small steps every handler takes on them; a missing item is skipped.
    CItem* Item(LPCTSTR name) const;
    void Show(LPCTSTR name, bool shown);
    void Enable(LPCTSTR name, bool enabled);
    void SetMode(LPCTSTR name, LPCTSTR mode);
    bool Checked(LPCTSTR name) const;
    void SetChecked(LPCTSTR name, bool checked);
    // Whether the camcorder collaboration flag of the stage is set.
    bool InCollaborationMode() const;
    int32_t BurningMode();
    ILEasyrunSettings* EasyrunSettings();
    ILCamcorderIntake* Camcorder();
    ILLineInIntake* LineIn();
    CWnd* MessageOwner();
    int Box(UINT textId, UINT type);

    void OnPageEntered();
    void OnCoreReady();
    void OnDrivesChanged();
    void OnQuitRequest();
    void OnDeviceChange(WPARAM event);
    void FatalError(const char16_t* format, int32_t error);
    // The three mode commands: the items rearranged for `mode` unless it is the core's already.
    void SelectBurningMode(int32_t mode);
    void ArrangeForMode(int32_t mode);

    void HideAnalogInput();
    void EnableMovieInput(bool disable);
    bool EnableStillInput(bool disable);
    void RefreshStillDrives();
    void UpdateStillDetailButton();
    void StartStillDriveTimer();
    void StopStillDriveTimer();
    void GoToEditMode();
    // Fades the way to the editing pages' explanation in (level 80) or out (30) unless it is already.
    void FadeEditExplanation(bool in);
    // The disc title typed into the title box, to the menus.
    void OnTitleChanged();
    void ShowSlideShowSettings();
    void OnAnalogDeviceChosen();
    // Whether the analog input is offered without an analog device manager (the TV application's
    // external input).
    static bool OffersExternalInput(ILLineInIntake* lineIn);
    // False, after telling the user, while the media platform's video server is still getting ready.
    bool WaitForVideoServer();
    // The space check and the run's dialog, once the settings are handed over.
    void RunEasyrun(ILDiscFlowKeeper& core, ILEasyrunSettings& settings, EasyrunDialogArgs& args,
                    int32_t mode);

    std::unique_ptr<ThemeArea> m_themeArea;
    uint8_t m_coreReady = 0;
    uint8_t m_devicesChanged = 0;
    UINT m_infoRetryTimer = 0;
    UINT m_stillDriveTimer = 0;
    uint8_t m_qWireDashVRPossible = 0;
    uint8_t m_analogDashVRPossible = 1;
    uint8_t m_automaticRunBusy = 0;
    uint8_t m_analogDeviceAvailable = 0;
    uint8_t m_writerProblemShown = 1;
    uint8_t m_camcorderNoticeOpen = 0;
    RlqUxItemTextBoxEx* m_titleBox = nullptr;
    RlqUxItemButtonEx* m_startButton = nullptr;
    uint8_t m_hdDialogRunning = 0;
    int m_pageEntered = 0;
};

} // namespace Velmora
