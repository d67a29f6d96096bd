// The burn progress dialog: it starts the writing through the workflow facade, follows the
// workflow's reports (the observer only posts to the dialog), shows the step, the percentage, the
// remaining time and a picture of the phase, asks the workflow's questions (insert a disc,
// overwrite one, fit the contents to the disc, one more disc) and handles cancelling.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "CoreKit/LErrorFileList.h"
#include "Kvq/Kvq.h"
#include "Mfc/AfxWin.h"
#include "QelThread/QelObserver.h"
#include "UiRuntime/Messages.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class TImage;

namespace Velmora {

class CUxStageCustom;
class ILDiscFlowKeeper;
class LBurningCommandResult;
class LCommandResult;

// The burn dialogs' private messages.
inline constexpr UINT WM_BURN_PROGRESS = 2024; // lParam: a BurnProgressRecord
inline constexpr UINT WM_BURN_ERROR = 2025;    // wParam: the code; lParam: its value
inline constexpr UINT WM_BURN_FINISHED = 2026;
inline constexpr UINT WM_BURN_CANCELLED = 2027;
inline constexpr UINT WM_BURN_CONFIRM_RESTART = 2029;
inline constexpr UINT WM_BURN_DISC_RELEASED = 2030;
inline constexpr UINT WM_SHOW_ERROR_FILES = 2627; // lParam: an ErrorFileListPayload
inline constexpr UINT WM_DEVICE_KEY_YES = 2724;
inline constexpr UINT WM_DEVICE_KEY_ONE_MORE = 2725;
inline constexpr UINT WM_DEVICE_KEY_NO = 2726;
inline constexpr UINT WM_DEVICE_KEY_CANCEL = 2727;

// One progress report, owned by the message that carries it.
struct RLQPAGES_API BurnProgressRecord : UiPayload {
    BurnProgressRecord(int32_t progressPercent, int32_t step, int32_t secondsLeft)
        : progress(progressPercent), stepKind(step), remainingSeconds(secondsLeft) {}
    int32_t progress = 0; // 0 to 100
    int32_t stepKind = 0;
    int32_t remainingSeconds = 0; // 0: unknown
};

// The files a step could not use, owned by the message that carries them.
struct RLQPAGES_API ErrorFileListPayload : UiPayload {
    explicit ErrorFileListPayload(const LErrorFileList& list) : files(list) {}
    LErrorFileList files;
};

// The name part of each path, one per line, in list order.
RLQPAGES_API CString ErrorFileNames(const LErrorFileList& files);

class RLQPAGES_API DlgBurnProgress : public TolvaneDialog2 {
    DECLARE_MESSAGE_MAP()
public:
    // The control ids of template 138.
    static constexpr int kOneMoreDiscButton = 1052;
    static constexpr int kProgressBar = 1077;
    static constexpr int kCaption = 1044;
    static constexpr int kPercent = 1211;
    static constexpr int kRemaining = 1212;
    static constexpr int kRemainingLabel = 1266;
    static constexpr int kQuestion = 1262;
    static constexpr UINT_PTR kPictureTimer = 101;
    static constexpr UINT_PTR kBarTimer = 102;
    static constexpr int kPictureTop = 8;

    // The phases: 0 to 2 the one-touch run's import, authoring and writing, 3 authoring, 4 writing,
    // 5 writing onto DVD-VR, 6 finished.
    enum Phase {
        kAutoImport = 0,
        kAutoAuthoring = 1,
        kAutoWriting = 2,
        kAuthoring = 3,
        kWriting = 4,
        kDashVR = 5,
        kFinished = 6
    };

    // Turns the workflow's reports into the dialog's messages, on the notifying thread; reads only
    // the cancel-requested and automatic flags.
    class RLQPAGES_API BurnProgressObserver : public QelObserver {
    public:
        BurnProgressObserver(const std::atomic<uint8_t>* cancelRequested, bool automatic)
            : m_cancelRequested(cancelRequested), m_automatic(automatic ? 1 : 0) {}
        void update(QelObservable& observable, void* record) override;
        void SetWindow(HWND window) { m_window.store(window); }
        void SetAutomatic(bool automatic) { m_automatic.store(automatic ? 1 : 0); }

    protected:
        bool Idle() const { return m_cancelRequested == nullptr || m_cancelRequested->load() == 0; }
        bool Automatic() const { return m_automatic.load() != 0; }
        void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
        void PostOwned(UINT message, std::unique_ptr<UiPayload> payload) const;
        // A failure of the burn: its files (error 10006) or the error, with the GiB that 120001 needs.
        void PostFailure(const LBurningCommandResult& result) const;
        // A generation's failure posts its files; true when `record` was a generation's report.
        bool PostGenerationFailure(LCommandResult& record) const;
        HWND Window() const { return m_window.load(); }

    private:
        const std::atomic<uint8_t>* m_cancelRequested;
        std::atomic<uint8_t> m_automatic;
        std::atomic<HWND> m_window{HWND()};
    };

    // The pointer and the integers are not read (the burn page passes null, 0 and 0).
    DlgBurnProgress(ILDiscFlowKeeper* facade, void* unused, int unusedValue, CUxStageCustom* stage,
                    int unusedImport, CWnd* parent);
    ~DlgBurnProgress() override;

    virtual LRESULT OnBurnError(WPARAM code, LPARAM value);
    virtual void OnDestroy();
    virtual void OnCancelButton();
    virtual void OnOneMoreDisc();
    virtual void OnTimer(UINT_PTR id);
    virtual void UpdateLayout();
    // Shows `control` (when hidden) with `format` taking the time left: its minutes rounded up, to the
    // significant digits their size asks, as "N hr N min"; the text is set only when it changes.
    static void ShowRemainingTime(CWnd& control, int seconds, const CString& format);
    // The significant digits of `minutes` left, and the minutes the text shows (whole hours from 600 on).
    static int RemainingTimeDigits(int minutes, int* shownMinutes = nullptr);
    virtual void StartBurning(bool overwrite, bool fitToDisc, bool flag1, bool flag2);
    virtual void AbortBurning();

    // The disc goes into this image file (a POSIX path): the finished state names it (string 45147)
    // and offers no further disc. Set before DoModal; empty (the default) for a drive.
    void SetImageFile(const CString& path) { m_imageFile = path; }
    // Whether the dialog ended because the user's cancel (or a device's) was carried out.
    bool WasCancelled() const { return m_cancelled != 0; }

    int GetPhase() const { return m_phase; }
    int GetFrame() const { return m_frame; }
    const CString& GetCaption() const { return m_caption; }
    // The picture shown now (index into the 25), and where InnerPainter draws it.
    int GetPictureIndex() const;
    CRect GetPictureRect() const;
    HWND GetInsertDiscBox() const { return m_insertDiscBox; }
    HWND GetOverwriteBox() const { return m_overwriteBox; }
    BurnProgressObserver* GetObserver() const { return m_observer.get(); }

    TolvaneButton2 m_cancelButton;
    TolvaneButton2 m_oneMoreDiscButton;
    TolvaneProgressCtrl m_progress;
    CStatic m_captionText;
    CStatic m_percentText;
    CStatic m_remainingText;
    CStatic m_remainingLabel;
    CStatic m_questionText;

protected:
    // A variant on a template of its own (the several-discs dialog's 246).
    DlgBurnProgress(UINT templateId, ILDiscFlowKeeper* facade, CUxStageCustom* stage, CWnd* parent);
    // The observer the dialog registers with the facade.
    virtual std::unique_ptr<BurnProgressObserver> CreateObserver();
    // The caption and phase a step kind asks for; false for a step kind outside the table.
    virtual bool CaptionOfStep(int stepKind, UINT& caption, int& phase) const;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { OnCancelButton(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnBurnProgress(WPARAM, LPARAM record);
    LRESULT OnBurnFinished(WPARAM, LPARAM);
    LRESULT OnBurnCancelled(WPARAM, LPARAM);
    LRESULT OnConfirmRestart(WPARAM, LPARAM);
    LRESULT OnDiscReleased(WPARAM, LPARAM);
    LRESULT OnShowErrorFiles(WPARAM, LPARAM payload);
    LRESULT OnDeviceKeyYes(WPARAM, LPARAM);
    LRESULT OnDeviceKeyOneMore(WPARAM, LPARAM);
    LRESULT OnDeviceKeyNo(WPARAM, LPARAM);
    LRESULT OnDeviceKeyCancel(WPARAM, LPARAM);
    LRESULT OnDeviceChange(WPARAM event, LPARAM data);
    void OnCancelClicked() { OnCancelButton(); }
    void OnOneMoreDiscClicked() { OnOneMoreDisc(); }

    // The boxes of the workflow's questions.
    void AskInsertDisc(UINT text);
    void AskOverwrite(UINT text);
    // Report to the camcorder, a warning box, withdraw the report, end with IDCANCEL.
    void ShowAndClose(const CString& text);
    void ShowAndClose(UINT text) { ShowAndClose(LoadText(text)); }
    void Close() { EndDialog(IDCANCEL); }
    void SetCaption(const CString& text);
    void ReportToDevice();
    void WithdrawReport();
    void StartTimers();
    void KillTimers();
    void ShowControl(CWnd& control, bool shown);
    static CString LoadText(UINT id);
    CString AppTitle() const { return LoadText(57344); }

    ILDiscFlowKeeper* m_facade;
    CUxStageCustom* m_stage;
    CString m_percentFormat, m_remainingFormat, m_title, m_cancelText;
    CString m_caption;
    std::array<std::unique_ptr<TImage>, 25> m_pictures;
    CSize m_pictureSize;
    int m_frame = 0;
    int m_phase = kAuthoring;
    int m_lastStepKind = 0;
    HWND m_insertDiscBox;
    HWND m_overwriteBox;
    std::atomic<uint8_t> m_cancelRequested{0};
    uint8_t m_cancelWithoutAsking = 0, m_fitToDisc = 0, m_overwrite = 0, m_oneMoreDisc = 0,
            m_restartPending = 0, m_automatic = 0, m_discMayBeRemoved = 0, m_closeMainWindow = 0;
    UINT_PTR m_pictureTimer = 0, m_barTimer = 0;
    UINT m_autoPlayMessage = 0;
    std::unique_ptr<BurnProgressObserver> m_observer;
    CString m_imageFile;
    uint8_t m_cancelled = 0;

private:
    class InnerPainter;
    std::unique_ptr<InnerPainter> m_innerPainter;
};

} // namespace Velmora
