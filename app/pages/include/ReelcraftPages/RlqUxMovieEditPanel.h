// The movie edit page (scene "MovieEditPage"): the movie folders (one disc title each), the chapters of
// the selected folder with their pictures and lengths, moving, combining, dividing and removing
// chapters, their titles, the movie trash, the drops of files and capsules, and the preview's playback
// with its remote-control bar, all over the workflow core's movie manager and clip previewer.
#pragma once

#include "ReelcraftPages/AssetItemObserver.h"
#include "ReelcraftPages/PagesExport.h"
#include "ReelcraftPages/RlqUxMovieBasePanel.h"

#include "Utility/LVideoTime.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Velmora {

class CCmdUI;
class EditMonitorWnd;
class ILClipKeeper;
class ILClipPreviewerManager;
class ILMoviePlayController;
class ILStructCut;
class ILStructCutList;
class RlqUxMovieEditChapterListView;

class RLQPAGES_API RlqUxMovieEditPanel : public RlqUxMovieBasePanel {
public:
    static constexpr const char16_t* kSceneName = u"MovieEditPage";
    // The page's private messages (wParam and lParam 0 unless said).
    enum : UINT {
        WM_PLAY_STATE = 1526, // wParam the chapter played, lParam the state
        WM_CHAPTERS_ON_TRASH = 1527,
        WM_CHAPTERS_ON_FOLDER = 1528, // wParam the folder index
        WM_FILES_DROPPED = 1536,
        WM_CAPSULES_DROPPED = 1537,
        WM_DISC_GAUGE = 2075,
        WM_CUTS_MADE = 2126,
        WM_FOLDER_NOT_EMPTY = 2145,
        WM_DIVIDE_REFUSED = 2146,
        WM_FOLDER_MOVED = 2147, // wParam the new index
        WM_CHAPTER_DIVIDED = 2149,
        WM_PLAY_REQUEST = 2150,
        WM_SYNC_SELECTION = 2151, // wParam restart the timer, lParam copy into the model
        WM_FOLDER_DELETED = 2154,
    };
    // Menu commands.
    enum : UINT {
        ID_SELECT_ALL = 32855,
        ID_ADD_TITLE = 32863,
        ID_NOTHING_HERE = 32884,
        ID_MOVE_LATER = 32922,
        ID_MOVE_EARLIER = 32923,
        ID_REMOVE = 32924,
        ID_PLAY = 32925,
        ID_STOP = 32926,
        ID_PAUSE = 32927,
        ID_FAST_REWIND = 32950,
        ID_FRAME_FORWARD = 32951,
        ID_FRAME_BACK = 32952,
        ID_DIVIDE = 32953,
        ID_PLAY_ALL = 32954,
        ID_FAST_FORWARD = 32955,
        ID_SLOW_FORWARD = 32956,
        ID_DELETE_TITLES = 32957,
        ID_SKIP_FORWARD = 32959,
        ID_SKIP_BACK = 32960,
        ID_COMBINE = 32962,
        ID_TO_FOLDER = 32963,
        ID_TO_FOLDER_FIRST = 32964,
        ID_TO_FOLDER_LAST = 32987,
        ID_SHOW_TRASH = 32990,
        ID_REMOVE_TOO = 32995,
        ID_SLOW_REWIND = 33013,
    };

    RlqUxMovieEditPanel();
    ~RlqUxMovieEditPanel() override;

    bool EnterPage() override;
    bool LeavePage() override;
    CString GetSceneName() override { return kSceneName; }
    CWnd* GetMenuBarWindow() override;
    void OnCommand(const CUxCommand& command) override;
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnTimer(UINT id) override;
    void OnChangedRect() override;
    void update(QelObservable& observable, void* record) override;

    void RefreshFolderList();
    bool CreateFolder();
    bool DeleteSelectedFolder();
    void RefreshChapterList();
    void SyncChapterSelection(bool restartTimer, bool copyToModel);
    bool SelectAllChapters();
    void EditTitle(int cutIndex);
    void DivideAtPlayPosition(bool force);
    void UpdateTrashCanIcon();
    void ShowTrashCan();
    void ShowTrashCanMenu();
    // The chapter menu (213) for the element clicked (null: beside the elements).
    void ShowChapterContextMenu(CItemListViewElement* element);
    // What that menu greys, and the other folders' indices its folder sub-menu offers.
    std::set<UINT> ChapterMenuGreyed(CItemListViewElement* element, std::vector<int32_t>& otherFolders);
    // Runs a menu command; false for one the page does not know.
    bool RunCommand(UINT id);
    // Whether the command's update handler enables it; false for one without a handler too.
    bool IsCommandEnabled(UINT id);

    UINT GetSelectionTimer() const { return m_selectionTimer; }
    UINT GetHeldFrameTimer() const { return m_heldFrameTimer; }
    bool IsPlayPending() const { return m_playPending != 0; }
    size_t GetPendingThumbnails() const { return m_pending.Size(); }
    EditMonitorWnd* GetMonitor() const { return m_monitor.get(); }
    RlqUxMovieEditChapterListView* ChapterList() const;

protected:
    LRESULT OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    BOOL OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    // A box of the program's string `textId` (formatted with `argument` when it holds a "%s").
    virtual int AskText(UINT textId, UINT style, const CString& argument = CString());
    // Runs a title dialog of the chapter; IDOK or IDCANCEL.
    virtual INT_PTR RunTitleDialog(int cutIndex, bool hasTitle);
    // Runs the chapter trash dialog.
    virtual void RunTrashDialog();
    // Shows the chapter menu with `greyed` and a sub-menu of `otherFolders`; the command chosen, or 0.
    virtual UINT TrackChapterMenu(const std::set<UINT>& greyed, const std::vector<int32_t>& otherFolders,
                                  CPoint cursor);

private:
    void OnPageEntered();
    ILClipKeeper* Clips();
    ILClipPreviewerManager* Previewer();
    ILMoviePlayController* Player();
    CItem* Find(LPCTSTR name, LPCTSTR className = nullptr) const;
    void SetMode(LPCTSTR name, LPCTSTR mode);
    // The selected folder, or null when none can be had.
    ILStructCutList* SelectedFolder();
    int FirstSelectedChapter();
    int SelectedChapterCount();
    void SetSliderRange();
    void OnImageExtracted(WPARAM observer, LPARAM element);
    void OnPlayStateChanged(uint32_t chapter, int32_t state);
    // "MovieEdit_Duration" and "MovieEdit_ShootDate": the chapter's length and shooting date.
    void ShowChapterFacts(ILStructCut* cut);
    void LookForHeldFrame();
    void StopLookingForHeldFrame();
    void OnPlayRequest();
    void OnPlayAll();
    void OnRemoteControl(const CString& name);
    void OnFilesDropped();
    void OnCapsulesDropped();
    void OnDeleteFolderRefused();
    void DeleteTitles();
    void RemoveChapters();
    void FadeExplanation(bool in);
    void Redraw();
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    std::unique_ptr<EditMonitorWnd> m_monitor;
    PendingObserverSet m_pending;
    UINT m_selectionTimer = 0;
    // Held (after a stop, a step, a skip or a seek), the player decodes the picture of its new
    // position after telling its state: this timer looks for it until it is drawn.
    UINT m_heldFrameTimer = 0;
    int m_heldFrameLooks = 0;
    uint8_t m_playPending = 0;
    CPoint m_chapterScroll{0, 0};
    bool m_observing = false;
    bool m_observingThemes = false;
};

// Gives the program's item factory the movie edit page and its chapter list.
RLQPAGES_API void RegisterMovieEditPageClasses();

} // namespace Velmora
