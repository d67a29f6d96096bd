// The window that fills the picker dialog and does the browsing (ContentsSelectionWnd): navigation and
// view buttons at the top, the source categories and their trees on the left, the header strip and
// the item list on the right, the command buttons and the file-type filter at the bottom and the
// status line. It follows the contents manager's records one posted message at a time, keeps the
// manager's chosen URLs in step with the list's selection and ends its dialog with OK or Cancel.
// PKRItemListSource is what the list view reads a folder through: a view item list of the folder.
#pragma once

#include "browser/PKRViewItemList.h"
#include "browser/PKRViewSource.h"
#include "controls/UIDialog.h"
#include "controls/UIHeaderWnd.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRNavHistory.h"

#include "Mfc/AfxWin.h"

#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace Velmora {

class PKRFlatButton;
class PKRNavButton;
class UICategoryList;
class UIComboBox;
class UIExplorerTreeCtrl;
class UIListViewCtrl;
class UIPathField;
class UISourceTreeCtrl;
class UISplitPane;

// The list view's view of one folder: a view item list that it owns.
class PKRItemListSource : public PKRViewSource {
public:
    explicit PKRItemListSource(const char16_t* url);
    int Attach(HWND window, PKRDiskCache* cache) override;
    int Stop() override;
    void Reread() override;
    bool TakeRemoved(PKRViewItemArray& out) override;
    bool TakeAdded(PKRViewItemArray& out) override;
    DROPEFFECT RunDrag(PKRViewItemArray* selected, PKRViewItemArray* all, COleDataSource* data,
                       UINT credit) override;
    bool CanPaste() override;
    void Paste() override;
    bool QueryCapability() override { return true; }
    PKRViewItemList& GetList() { return m_list; }

private:
    PKRViewItemList m_list;
};

class ContentsSelectionWnd : public CWnd,
                             public PKRContentsObserver,
                             public UIStatusOwner,
                             public IUIDropSink {
    DECLARE_DYNAMIC(ContentsSelectionWnd)
public:
    // Messages of the window.
    static constexpr UINT kNotificationMessage = 3125;
    static constexpr UINT kStartMessage = 3126;
    static constexpr UINT kParentFolderMessage = 2181;
    static constexpr UINT kReloadMessage = 2182;
    static constexpr UINT kOpenMessage = 2195;
    static constexpr UINT kSelectionMessage = 3024;
    static constexpr UINT kTreeUrlMessage = 4031;
    static constexpr UINT kCategoryMessage = 5049;
    static constexpr UINT_PTR kServerTimer = 413;
    static constexpr UINT_PTR kRecorderTimer = 414;
    // Control ids.
    static constexpr UINT kListId = 1;
    static constexpr UINT kStatusId = 2;
    static constexpr UINT kHeaderId = 3;
    static constexpr UINT kPaneId = 1000;
    static constexpr UINT kFilterId = 2000;
    static constexpr UINT kPathId = 2002;
    static constexpr int kStatusHeight = 21;
    static constexpr int kCategoryWidth = 185;
    static constexpr int kCategoryHeight = 24;
    static constexpr int kBottomRow = 51;

    ContentsSelectionWnd();
    ~ContentsSelectionWnd() override;

    virtual BOOL CreateInParent(const RECT& rect, CWnd* parent);
    virtual void SetViewMode(int mode);
    virtual void LayoutControls();
    virtual void Navigate(const char16_t* url, bool addToHistory, bool force);
    virtual void ApplySettings();
    virtual void SaveUIProperties();
    bool IsBusy(const char16_t* url);
    void SetOwnerWindow(CWnd* owner) { m_ownerWindow = owner; }

    // PKRContentsObserver: any thread; the record waits in the queue for the window's thread.
    using CWnd::OnNotify;
    void OnNotify(PKRNotification notification) override;
    // UIStatusOwner.
    bool IsLoadingUrl(const char16_t* url) override;

    // What the window shows, for the program that drives it.
    const std::u16string& GetCurrentUrl() const { return m_currentUrl; }
    int GetLastStatus() const { return m_lastStatus; }
    UIListViewCtrl* GetListView() const { return m_listView.get(); }
    UIHeaderWnd* GetHeader() const { return m_header.get(); }
    UIStatusWnd* GetStatus() const { return m_status.get(); }
    PKRFlatButton* GetOkButton() const { return m_okButton.get(); }
    PKRFlatButton* GetCancelButton() const { return m_cancelButton.get(); }
    PKRFlatButton* GetSelectAllButton() const { return m_selectAllButton.get(); }
    UIComboBox* GetFilterCombo() const { return m_filterCombo.get(); }
    // The path field above the list (with the explorer's folders only): Enter goes to the folder typed
    // there ("~" and "~/x" below the home folder); a file's path opens its folder with the file chosen.
    UIPathField* GetPathField() const { return m_pathField.get(); }
    // Goes to `typed` as the path field does; false (after a message box) when it names nothing.
    bool GoToTypedPath(const std::u16string& typed);
    UIExplorerTreeCtrl* GetExplorerTree() const { return m_explorerTree.get(); }
    UICategoryList* GetCategoryList() const { return m_categoryList.get(); }
    PKRNavHistory& GetHistory() { return m_history; }
    size_t QueuedNotifications();
    // The folder the list shows drops go to (null when it shows none).
    PKRItemListSource* ShownSource() const;

    // IUIDropSink: drops of files on the list reach the shown folder.
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keys, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keys, CPoint point) override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    DROPEFFECT OnDropEx(COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) override { return DROPEFFECT(-1); }
    void OnDragLeave() override {}
    DROPEFFECT OnDragScroll(DWORD, CPoint) override { return DROPEFFECT_NONE; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int OnCreateWindow();
    void OnDestroyWindow();
    void Paint(HDC dc);
    // The dialog's ground, the white band above the status line with its edge and, with a select-all
    // button, the separator of the bottom row.
    void PaintFrame(HDC dc);
    static COLORREF Colour(const char16_t* name);
    // A text of the resource module.
    static std::u16string Text(UINT id);
    // The list view, the shared part of both windows' creation.
    void CreateListView();
    // A text button of the bottom row (disabled colours, sized to its caption).
    std::unique_ptr<PKRFlatButton> MakeTextButton(UINT caption, SIZE& size);
    void OnStart();
    // The root of the first category that can be shown; empty for none.
    std::u16string FirstCategory();
    void ShowPane(const char16_t* name);
    void SelectPaneOfUrl(const std::u16string& url);
    void OnTreeUrlChanged(HWND tree);
    void Refresh();
    void Reload();
    void ParentFolder();
    void Step(bool back);
    void OnSelectionChanged(int selected, int total);
    void Accept();
    void Open();
    void OnFilterChanged();
    void SortBy(int32_t property);
    virtual void HandleNotification(const PKRNotification& record);
    void UpdateTrees(const PKRNotification& record);
    void OnTimerFired(UINT_PTR id);
    void StartWait();
    void EndWait();
    void EnableSelectAll(bool enable);
    UISourceTreeCtrl* TreeOfUrl(const std::u16string& url) const;
    void ApplyColumns(const PKRUIProperty* bag);
    void FillFilterCombo();
    // The path field shows where the list is: the POSIX path of an explorer URL, else nothing.
    void ShowPathOf(const std::u16string& url);
    void ShowPathMessage(UINT textId, const std::u16string& path);
    // The row of the file typed into the path field, chosen once its folder's listing shows it.
    void SelectPendingFile();

    std::unique_ptr<PKRNavButton> m_backButton;
    std::unique_ptr<PKRNavButton> m_forwardButton;
    std::unique_ptr<PKRNavButton> m_upButton;
    std::unique_ptr<PKRFlatButton> m_viewButtons[4]; // modes 0, 3, 5, 4
    std::unique_ptr<PKRFlatButton> m_selectAllButton;
    std::unique_ptr<PKRFlatButton> m_okButton;
    std::unique_ptr<PKRFlatButton> m_cancelButton;
    std::unique_ptr<UISplitPane> m_paneContainer;
    std::unique_ptr<UICategoryList> m_categoryList;
    std::unique_ptr<UIExplorerTreeCtrl> m_explorerTree;
    std::unique_ptr<UISourceTreeCtrl> m_cameraTree;
    std::unique_ptr<UISourceTreeCtrl> m_serverTree;
    std::unique_ptr<UISourceTreeCtrl> m_videoTree;
    std::unique_ptr<UIListViewCtrl> m_listView;
    std::unique_ptr<UIComboBox> m_filterCombo;
    std::unique_ptr<UIPathField> m_pathField;
    std::u16string m_pendingFileUrl;
    std::unique_ptr<UIHeaderWnd> m_header;
    std::unique_ptr<UIStatusWnd> m_status;
    UIDropTarget m_dropTarget;
    bool m_dropRegistered = false;
    bool m_busy = false;
    bool m_serverSearchDone = false;
    bool m_videoSeen = false;
    int m_lastStatus = 0;
    std::u16string m_currentUrl;
    std::deque<PKRNotification> m_queue;
    std::mutex m_queueLock;
    std::list<std::u16string> m_loadedUrls;
    PKRNavHistory m_history;
    CWnd* m_ownerWindow = nullptr;
    bool m_handlingFailure = false;
    bool m_observing = false;
    SIZE m_selectAllSize{86, 22};
    SIZE m_okSize{86, 22};
    SIZE m_cancelSize{86, 22};
    SIZE m_backSize{73, 20};
    SIZE m_forwardSize{73, 20};
    SIZE m_upSize{73, 20};
};

// The DVD title picker's window: a drive drop-down, the disc's kind and its titles as title rows.
class VOBSelectionWnd : public ContentsSelectionWnd {
    DECLARE_DYNAMIC(VOBSelectionWnd)
public:
    static constexpr UINT kDriveId = 2001;
    static constexpr const char16_t* kRootUrl = u"vob:///";

    VOBSelectionWnd();
    ~VOBSelectionWnd() override;

    void SetViewMode(int mode) override;
    void LayoutControls() override;
    void Navigate(const char16_t* url, bool addToHistory, bool force) override;
    void ApplySettings() override;
    void SaveUIProperties() override {}
    // A volume arrived or went (WM_DEVICECHANGE of the dialog).
    void OnDeviceChange(WPARAM event, LPARAM data);

    int GetDriveIndex() const { return m_driveIndex; }
    int GetDiscKind() const { return m_discKind; }
    UIComboBox* GetDriveCombo() const { return m_driveCombo.get(); }
    PKRFlatButton* GetClearButton() const { return m_clearButton.get(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void HandleNotification(const PKRNotification& record) override;

private:
    int OnCreateVob();
    void PaintVob(HDC dc);
    void FillDriveList();
    void ChooseDrive(bool force);
    void ReadDiscKind(const std::u16string& driveUrl);

    std::unique_ptr<PKRFlatButton> m_clearButton;
    std::unique_ptr<UIComboBox> m_driveCombo;
    SIZE m_clearSize{86, 22};
    int m_driveIndex = -1;
    std::u16string m_caption;
    std::u16string m_kindTexts[5];
    int m_discKind = 0;
    RECT m_captionRect{};
    RECT m_kindRect{};
};

} // namespace Velmora
