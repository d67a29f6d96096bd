// The panel of the scene "StillEditPage": the still folders (each one slide show on the disc), the
// stills of the selected folder, picture import from the picker or shell drops (spread over new
// folders when the selected one is full), rotating, sorting, moving and trashing stills, the photo
// view, the slide-show settings and the still trash. Every change goes through the still manager;
// the lists are rebuilt from the model after each one.
#pragma once

#include "ReelcraftPages/AssetItemObserver.h"
#include "ReelcraftPages/RlqUxMainPanel.h"
#include "ReelcraftPages/RlqUxStillImageListView.h"

#include <memory>
#include <vector>

namespace Velmora {

class ILPhotoKeeper;
class LFileList;

class RLQPAGES_API RlqUxStillEditPanel : public RlqUxMainPanel {
public:
    static constexpr const char16_t* kSceneName = u"StillEditPage";

    // The page window's private messages.
    enum : UINT {
        WM_ITEMS_TO_TRASH = 1527,
        WM_ITEMS_TO_FOLDER = 1528, // wParam: the target folder
        WM_FILES_DROPPED = 1536,
        WM_CHOOSING_MEDIA = 2148,
        WM_VIEW_IMAGE = 2324,
        WM_FOLDER_ORDER = 2325, // wParam: the new index
    };
    // Menu commands.
    enum : UINT {
        ID_SELECT_ALL = 32855,
        ID_EMPTY_TRASH = 32846,
        ID_SORT_BY_DATE = 32893,
        ID_SORT_MENU_BY_NAME = 32896,
        ID_IMPORT = 32915,
        ID_PHOTO_VIEW = 32916,
        ID_SLIDE_SHOW = 32917,
        ID_ROTATE_RIGHT = 32918,
        ID_ROTATE_LEFT = 32919,
        ID_SORT_BY_NAME = 32921,
        ID_STILL_LATER = 32922,
        ID_STILL_EARLIER = 32923,
        ID_REMOVE = 32924,
        ID_REMOVE_KEY = 32995,
        ID_NEW_FOLDER = 32936,
        ID_OPEN_FOLDER = 32937,
        ID_RENAME_FOLDER = 32938,
        ID_FOLDER_UP = 32939,
        ID_FOLDER_DOWN = 32940,
        ID_DELETE_FOLDER = 32941,
        ID_MOVE_TO_FOLDER = 32963,
        ID_TO_FOLDER_FIRST = 32964,
        ID_TO_FOLDER_LAST = 32987,
        ID_TRASH_DIALOG = 32990,
        ID_GO_STILL_EDITING = 32885,
    };
    // Menu resources.
    enum : UINT { IDR_FOLDER_MENU = 211, IDR_TRASH_MENU = 212, IDR_STILL_MENU = 214, IDR_SORT_MENU = 140 };
    // Rotation steps in tenths of a degree.
    static constexpr int32_t kRotateLeft = 900;
    static constexpr int32_t kRotateRight = 2700;

    RlqUxStillEditPanel();
    ~RlqUxStillEditPanel() override;

    bool EnterPage() override;
    bool LeavePage() override;
    CString GetSceneName() override { return kSceneName; }
    CWnd* GetMenuBarWindow() override;
    void OnCommand(const CUxCommand& command) override;
    void update(QelObservable& observable, void* record) override;
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnChangedRect() override;
    void OnXMLLoadEnd() override;

    // The folder list again from the model, then the still list.
    void RefreshFolderList();
    // The still list again from the selected folder, one thumbnail request per still.
    void RebuildStillList();
    // The buttons and information texts from the model.
    void UpdateControls();
    // With `fromView` the list's selection goes into the model first; then the list shows the model's.
    void SyncStillSelection(bool fromView);
    // Fills the selected folder and spreads the rest over new folders (at most the manager's limits),
    // warning first when not everything fits into the selected folder.
    void ImportStillFiles(const LFileList& files);
    // The selected stills into folder `target`, as many as it has room for.
    void MoveSelectedStillsToFolder(unsigned target);
    // Whether the command is enabled now; false for one the page does not know.
    bool IsCommandEnabled(UINT id);
    // Runs a menu command of the page; false for one it does not know.
    bool RunCommand(UINT id);

    const std::vector<std::unique_ptr<StillElementData>>& GetElementData() const { return m_elements; }
    const PendingObserverSet& GetPendingObservers() const { return m_pending; }
    RlqUxStillImageListView* GetStillListView() const;

protected:
    LRESULT OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    BOOL OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

private:
    ILPhotoKeeper* Keeper();
    CUxItemListView* FolderList() const;
    void OnPageEntered();
    void DrawStillElement(CItemListViewElement* element);
    void OnImageExtracted(WPARAM wParam, LPARAM lParam);
    void UpdateTrashIcon();
    void OnFolderSelectChanged();
    void NewFolder();
    void RenameFolder();
    void MoveFolder(int step);
    void MoveFolderTo(unsigned target);
    void DeleteFolder();
    void SelectAllStills();
    void MoveStill(int step);
    void Rotate(int32_t step);
    void RemoveToTrash();
    void EmptyTrash();
    void ShowTrashDialog();
    void ShowPhotoView();
    void ShowSlideShowSettings();
    void ShowFolderMenu(const CString& elementReference);
    void ShowStillMenu(const CString& elementReference);
    void ShowTrashMenu();
    void ShowSortMenu();
    UINT TrackMenu(class FlatPopupMenu* menu, CPoint screen);
    void SetViewMode(int mode);
    void Explain(bool in);
    // The import (the picker's start and its return, and dropped files).
    void StartImport();
    void OnChoosingMedia();
    void OnFilesDropped();
    int Box(const CString& text, UINT style);

    std::vector<std::unique_ptr<StillElementData>> m_elements;
    PendingObserverSet m_pending;
};

// Gives the program's item factory the still page's classes.
RLQPAGES_API void RegisterStillPageClasses();

} // namespace Velmora
