// The capture page (scene "MovieCapturePage"): movies come in from a camcorder on the IEEE 1394 bus
// (its tape played and wound from the page, captured by hand or automatically), from the analog and
// TV inputs and from imports, and each becomes a chapter of the selected movie folder. The page shows
// the project's movie folders, the chapters of the selected one with their thumbnails and lengths, the
// folder's total, the trash can and the input's live picture.
#pragma once

#include "ReelcraftPages/AssetItemObserver.h"
#include "ReelcraftPages/DlgProgress.h"
#include "ReelcraftPages/RlqUxMovieBasePanel.h"

#include "CoreKit/LErrorFileList.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace Velmora {

class CaptureMonitorWnd;
class CItemListViewElement;
class CUxItemListView;
class ILCamcorderIntake;
class ILClipKeeper;
class ILLineInIntake;
class DlgProgressForQavePlusAllProgress;
class ILStructCutList;
class PKRContentsSelectionComponent;
class PKRContentsSelectionDialog;
class PKRVOBSelectionDialog;
class QaveCopyItems;
class RlqUxMovieEditChapterListView;

class RLQPAGES_API RlqUxMovieCapturePanel : public RlqUxMovieBasePanel {
public:
    // The page window's messages.
    enum : UINT {
        WM_THUMBNAIL_READY = 1525,
        WM_DROPPED_ON_TRASH = 1527,
        WM_DROPPED_ON_FOLDER = 1528,
        WM_CAPTURE_FAILED = 1531,
        WM_FILES_DROPPED = 1536,
        WM_CAPSULES_DROPPED = 1537,
        WM_QUALITY_CHOICES_CHANGED = 2075,
        WM_CAMCORDER_STATE = 2124,
        WM_CAPTURED_MOVIE_ADDED = 2125,
        WM_MOVIES_ADDED = 2126,
        WM_CAMCORDER_CONNECTED = 2127,
        WM_ANALOG_DEVICES_READY = 2134,
        WM_ANALOG_CAPTURE_STARTED = 2135,
        WM_ANALOG_STATE = 2136,
        WM_ANALOG_CAPTURE_STARTING = 2137,
        WM_FOLDER_NOT_DELETED = 2145,
        WM_FOLDER_ORDER_CHANGED = 2147,
        WM_CHOOSE_MEDIA = 2148,
        WM_CAMCORDER_CAPTURE_FINISHED = 2152,
    };
    // The page's menu commands (menu 130, the context menus 210 and 212).
    enum : UINT {
        ID_SELECT_ALL_CHAPTERS = 32855,
        ID_CHAPTER_LATER = 32922,
        ID_CHAPTER_EARLIER = 32923,
        ID_REMOVE_CHAPTERS = 32924,
        ID_REMOVE_CHAPTERS_KEY = 32995,
        ID_PLAY = 32925,
        ID_STOP = 32926,
        ID_PAUSE = 32927,
        ID_FAST_FORWARD = 32949,
        ID_FAST_REWIND = 32950,
        ID_FRAME_FORWARD = 32951,
        ID_FRAME_REWIND = 32952,
        ID_IMPORT_FROM_FILE = 32946,
        ID_START_CAPTURING = 32947,
        ID_STOP_CAPTURING = 32948,
        ID_MOVE_TO_FOLDER = 32963,
        ID_MOVE_TO_FOLDER_FIRST = 32964,
        ID_MOVE_TO_FOLDER_LAST = 32987,
        ID_SHOW_TRASH = 32990,
        ID_GO_TO_EDITING = 33004,
        ID_LOAD_FROM_DISC = 33016,
        ID_IMPORT_FROM_MEDIA_SERVER = 33018,
    };
    // The context menus: sub-menu 16 of menu 210 (chapters) and of menu 212 (the trash can).
    static constexpr UINT kChapterMenu = 210;
    static constexpr UINT kTrashMenu = 212;
    static constexpr int kContextSubMenu = 16;
    static constexpr UINT kPageTimerMs = 100;
    // The camcorder's bit rates offered, best first.
    static constexpr uint32_t kCamcorderBitRates[] = {9000000, 8000000, 6000000, 4000000};

    RlqUxMovieCapturePanel();
    ~RlqUxMovieCapturePanel() override;

    bool EnterPage() override;
    bool LeavePage() override;
    CString GetSceneName() override { return u"MovieCapturePage"; }
    CWnd* GetMenuBarWindow() override;
    void OnSettingsChanged() override;
    void OnXMLLoadEnd() override;
    void OnChangedRect() override;
    void OnTimer(UINT id) override;
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnCommand(const CUxCommand& command) override;
    // Core results, on the notifying thread: flags and posted messages only.
    void update(QelObservable& observable, void* record) override;

    // The page's states by the chosen input and the camcorder or analog device.
    void UpdateCaptureControls();
    void SetCapturingMode(bool on);
    bool IsCapturing() const { return m_capturing; }
    void OnCaptureMethodChanged();
    // Fills the quality combo with the camcorder's (false) or the analog device's (true) bit rates.
    void FillQualityCombo(bool analog);
    const std::vector<uint32_t>& GetBitRateList() const { return m_bitRates; }
    // The camcorder capture's quality code of the chosen entry (0 to 3; 1 when none is chosen).
    int32_t CamcorderQualityCode();
    void StartCapturing();
    void StopCapturing();
    // The analog inputs: the device list (message 2134), the recording length's limit by the device's
    // bit rates, and the elapsed time of a recording as the time item shows it.
    void OnAnalogDevicesReady();
    void UpdateRecordingLength();
    static CString ElapsedText(uint32_t ms);
    bool IsSecondAnalogDeviceChosen() const { return m_secondAnalogDevice; }
    // The answer to the import button (message 2148): the wait cursor ends, the button is enabled, the
    // movies picked are imported within the free movie folders (the others named in 46000), and the
    // choice of media ends with the editing of movies going on.
    void ImportPickedMedia();
    // Command 33018: movies picked on media servers are copied under the copy dialog, each made cuts
    // at once; one movie folder per group.
    void OnImportFromMediaServer();
    // The movie picker (and the media-server picker) set up and run; true on OK.
    bool RunMoviePicker(PKRContentsSelectionDialog& picker);
    // The extensions of the picker's "Movie files" filter: every container the media engine opens.
    static std::list<const char16_t*> MovieFileExtensions();
    bool RunMediaServerPicker(PKRVOBSelectionDialog& picker);
    // The movie folders still free: the most a project holds less those it has, one more when the
    // selected folder holds nothing.
    int32_t FreeMovieFolders();
    // Warning 46000 with the most folders and at most three refused titles in quotes, then 46001
    // with the number of the others.
    static CString RefusedText(int32_t maximum, const std::vector<CString>& titles);
    // Loads the project of an HD data disc the program wrote (command 33016): the drive is asked for,
    // the load runs under a progress dialog and the page is entered again with the loaded movies.
    void LoadFromDisc();
    // The progress dialog's callback of a load from a disc: watches the load's command and asks the
    // core to stop it on Cancel, the dialog staying open until the core reports the end.
    class RLQPAGES_API IDlgProgressCallbackLoadFromDisc : public IDlgProgressCallback {
    public:
        IDlgProgressCallbackLoadFromDisc(RlqUxMovieCapturePanel* page, ILDiscFlowKeeper* facade)
            : m_page(page), m_facade(facade) {}
        void Start(DlgProgress* dialog) override;
        void OnProgress(LCommandResult*, DlgProgress*) override {}
        void OnCompleted(LCommandResult* result, DlgProgress* dialog) override;
        void OnFailed(LCommandResult* result, DlgProgress* dialog) override;
        bool OnCancel(DlgProgress* dialog) override;

    private:
        RlqUxMovieCapturePanel* m_page;
        ILDiscFlowKeeper* m_facade;
    };
    // The "RemoCon_" transport commands; false for a name of none.
    bool RunTransport(const CString& name);

    // Folders and chapters.
    void RefreshFolderList();
    void CreateFolder();
    void DeleteSelectedFolder();
    void RefreshChapterList();
    void SyncChapterSelection(bool fromView);
    void SelectAllChapters();
    void UpdateTrashCanIcon();
    void ShowTrashCan();
    void GoToMovieEditPage();
    // The chapter menu's commands that are greyed for `element` (null: opened on empty space), and
    // the folders the move-to-folder sub-menu offers (folder indexes, the selected one left out).
    std::set<UINT> ChapterMenuGreyed(CItemListViewElement* element, std::vector<int32_t>& otherFolders);
    void ShowChapterContextMenu(CItemListViewElement* element);
    void ShowTrashCanMenu();
    // Whether a menu command is enabled now (the update handlers' rules); false for a command the page
    // does not update.
    bool IsCommandEnabled(UINT id);
    // Runs a menu command; false when the page does not handle it.
    bool RunCommand(UINT id);

    CaptureMonitorWnd* GetCamcorderMonitor() const { return m_camcorderMonitor.get(); }
    CaptureMonitorWnd* GetAnalogMonitor() const { return m_analogMonitor.get(); }
    UINT GetPageTimer() const { return m_pageTimer; }
    bool IsReadyWithoutKind() const { return m_readyWithoutKind.load(); }
    const PendingObserverSet& GetPendingObservers() const { return m_pending; }
    // The thread that ran the last folder-list refresh.
    std::thread::id GetFolderRefreshThread() const { return m_folderRefreshThread; }

protected:
    LRESULT OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    BOOL OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    // Runs the movie trash dialog modally over the movie manager.
    virtual INT_PTR RunTrashCanDialog();
    // Runs the HD-disc drive choice modally; the chosen drive's letter index, -1 for none.
    virtual int ChooseLoadDrive();
    // The picker's selection window over `picker`, with the stage's items window as its parent; true
    // on OK. The window is the picker's own and not part of this build: nothing is picked.
    virtual bool RunPickerWindow(PKRContentsSelectionDialog& picker);
    // The items chosen in `picker`, as the page reads and copies them.
    virtual std::unique_ptr<QaveCopyItems> PickedItems(PKRContentsSelectionComponent& picker);
    // Runs the media-server copy dialog modally.
    virtual INT_PTR RunServerCopy(DlgProgressForQavePlusAllProgress& dialog);
    // Runs the load's progress dialog modally.
    virtual INT_PTR RunLoadProgress(DlgProgress& dialog);
    // Runs the flat pop-up menu `menu` at the cursor and answers the command chosen (0: none).
    virtual UINT TrackContextMenu(UINT resource, const std::set<UINT>& greyed,
                                  const std::vector<std::pair<UINT, CString>>& folderItems);
    // A box over the stage's items window.
    int Box(UINT textId, UINT style);

private:
    ILDiscFlowKeeper* Facade();
    ILCamcorderIntake* Camcorder();
    ILLineInIntake* LineIn();
    CItem* Find(LPCTSTR name, LPCTSTR className = nullptr) const;
    CUxItem* FindUx(LPCTSTR name) const;
    RlqUxMovieEditChapterListView* ChapterList() const;
    CUxItemListView* FolderList() const;
    bool Checked(LPCTSTR name, bool missing = false) const;
    void SetChecked(LPCTSTR name, bool check);
    void Show(LPCTSTR name, bool show);
    void Enable(LPCTSTR name, bool enable);
    void SetMode(LPCTSTR name, LPCTSTR mode);
    CString ModeOf(LPCTSTR name) const;
    bool QWireChosen() const;

    void OnPageEntered();
    void OnImageExtracted(AssetItemObserver* observer, CItemListViewElement* element);
    // Messages 1536 and 1537: the files and capsules the chapter list kept from its last drop.
    void OnFilesDropped();
    void OnVideoCapsulesDropped();
    void OnCaptureFailed();
    void OnCamcorderCaptureFinished();
    void AttachCamcorderPreview();
    void StartAnalogCapture();
    void StopAnalogCapture();
    void OnAnalogCaptureStarted();
    void StartCamcorderCapture();
    void StopCamcorderCapture();
    void UpdateTimeCode();
    void FitLiveLayout();
    void FitQualityLabel();
    void OnImportFromFile();
    void MoveChapter(bool later);
    void RemoveSelectedChapters();
    void MoveFolder(bool down);
    void RenameFolder();
    void MoveChaptersToFolder(uint32_t folder);
    void ShowFolderNotDeleted();
    void ShowRefused(const std::vector<CString>& titles);
    // The selected folder, null when there is none (the movie manager's NoSuchElementException).
    ILStructCutList* SelectedFolder(ILClipKeeper& clips);
    void Fade(bool in);

    PendingObserverSet m_pending;
    std::unique_ptr<CaptureMonitorWnd> m_camcorderMonitor;
    std::unique_ptr<CaptureMonitorWnd> m_analogMonitor;
    UINT m_pageTimer = 0;
    bool m_secondAnalogDevice = false;
    std::vector<uint32_t> m_bitRates;
    int m_analogQualityIndex = 0;
    int m_camcorderQualityIndex = 1;
    bool m_analogListShown = false;
    bool m_capturing = false;
    uint32_t m_captureStartTick = 0;
    std::atomic<bool> m_collectFailedFiles{false};
    // Written by the core's thread while the media-server copy runs.
    std::mutex m_collectLock;
    LErrorFileList m_collectedFailedFiles;
    std::atomic<bool> m_readyWithoutKind{false};
    bool m_observing = false;
    std::thread::id m_folderRefreshThread;
};

} // namespace Velmora
