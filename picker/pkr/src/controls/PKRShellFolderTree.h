// The shell-folder tree: a system tree view ("SysTreeView32") of the shell's folders from the desktop
// down, each folder's children read when it first opens, their icons fetched by a worker thread of
// their own, the chosen folder's path kept once the user has paused for 200 ms. The Explorer's
// simple-folder view ("FriendlyTree" of the user's settings) trades lines for hot labels and one open
// branch. With drag and drop on (the picker leaves it off), folders drag out as files and folder
// rows take dropped files and described file contents.
#pragma once

#include "controls/PKRFolderIconWorker.h"
#include "controls/ScrollBarPainter.h"

#include "CommonControls/CommonControlsEx.h"
#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxOle.h"
#include "Shell/Shell.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class PKRShellFolderNode;

class PKRShellFolderTree : public CTreeCtrl {
public:
    static constexpr UINT_PTR kSelectionTimer = 350;
    static constexpr UINT kSelectionDelay = 200;
    static constexpr int kIndent = 16;
    // The most of a dropped file's contents written at a time.
    static constexpr size_t kCopyBlock = 65535;

    explicit PKRShellFolderTree(bool dragDrop);
    ~PKRShellFolderTree() override;

    virtual BOOL CreateTree(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Deletes the item's children and lists its sub-folders; true when the item has a node.
    virtual bool PopulateChildren(HTREEITEM item);
    // The desktop alone at the top, opened.
    virtual void ResetToDesktop();
    // Selects `item` as the caret; null also forgets the current path.
    virtual void SelectItem(HTREEITEM item);
    // The top-level child of the root that is the special folder (CSIDL_DRIVES, CSIDL_NETWORK); 0 for
    // none.
    virtual HTREEITEM FindSpecialFolder(int folder);
    // The first item at or below `start` (0: the root's) whose path is `path`, without case; nothing is
    // opened.
    HTREEITEM FindItemByPath(const char16_t* path, HTREEITEM start);
    // The item of the folder at `path`, opening folders down to it; 0 when it cannot be reached.
    HTREEITEM OpenPath(const char16_t* path);
    // Lists the existing folder's item again and opens the path once more; true when it was listed.
    bool RefreshPath(const char16_t* path);
    const std::u16string& GetCurrentPath() const { return m_currentPath; }

    bool IsSimpleFolderView() const { return m_simpleFolderView; }
    bool IsDragDrop() const { return m_dragDrop; }
    PKRShellFolderNode* NodeOf(HTREEITEM item) const;
    PKRShellFolderNode* GetRootNode() const { return m_root; }
    // The path of the item's folder (its node's); empty for a virtual folder.
    virtual std::u16string PathOf(HTREEITEM item) const;
    PKRFolderIconWorker* GetIconWorker() const { return m_iconWorker.get(); }
    int GetClosedFolderIcon() const { return m_closedIcon; }
    int GetOpenFolderIcon() const { return m_openIcon; }
    // Whether the delayed report of a selection runs (timer 350); off, the path follows at once.
    void SetDelayedSelection(bool delayed) { m_delayedSelection = delayed; }

    // Drag and drop (with the flag): the data a drag of `item` offers (CF_HDROP of its path and an
    // ID-list array of it), null for an item without a path; the caller owns it.
    COleDataSource* MakeDragData(HTREEITEM item);
    // Drops `data` on the folder of `item` (the files of CF_HDROP copied, or moved with `move`; the
    // described files of "FileGroupDescriptorW" written from "FileContents"); true when something was
    // dropped.
    bool DropOn(HTREEITEM item, COleDataObject* data, bool move);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    virtual void OnCreated();
    virtual void OnDestroying();
    // TVN_ITEMEXPANDINGW: true refuses the change.
    virtual bool OnItemExpanding(const NMTREEVIEWW& change);
    virtual void OnSelectionChanged(const NMTREEVIEWW& change);
    // Timer 350: the caret's folder becomes the current path.
    virtual void OnSelectionTimer();
    // TVN_DELETEITEMW: the item's data goes.
    virtual void DeleteItemData(HTREEITEM item, LPARAM data);
    // An item below `parent` after `after`, its closed and open folder icons, `data` its data.
    HTREEITEM InsertFolder(HTREEITEM parent, HTREEITEM after, const std::u16string& text, LPARAM data,
                           bool hasChildren);
    void SetHasChildren(HTREEITEM item, bool hasChildren);
    // Asks the worker for the icons of `name` (a path or parsing name) for `item`.
    void QueueIcons(HTREEITEM item, const std::u16string& name);
    // The item whose label or icon is under the cursor; 0 for none.
    HTREEITEM ItemUnderCursor(UINT* where = nullptr) const;
    void TakeIconAnswers();
    void RestartSelectionTimer();

    bool m_suppressSelection = false;
    bool m_delayedSelection = true;
    std::u16string m_currentPath;

private:
    class DropTarget : public COleDropTarget {
    public:
        explicit DropTarget(PKRShellFolderTree& tree) : m_tree(tree) {}
        DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keys, CPoint point) override;
        DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keys, CPoint point) override;
        BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    private:
        PKRShellFolderTree& m_tree;
    };
    void BeginDrag(const NMTREEVIEWW& drag);
    bool DropFiles(const std::u16string& folder, const std::vector<std::u16string>& paths, bool move);
    bool DropDescribedFiles(const std::u16string& folder, COleDataObject* data);
    static int CompareThroughDesktop(LPARAM first, LPARAM second, LPARAM tree);

    bool m_dragDrop;
    bool m_simpleFolderView = false;
    IMalloc* m_allocator = nullptr;
    std::unique_ptr<PKRFolderIconWorker> m_iconWorker;
    HIMAGELIST m_images = nullptr;
    COLORREF m_imagesBackground = CLR_NONE;
    int m_closedIcon = 0;
    int m_openIcon = 0;
    PKRShellFolderNode* m_root = nullptr;
    HTREEITEM m_previousCaret = 0;
    bool m_selectionTimer = false;
    ScrollBarPainter m_scrollPainter;
    DropTarget m_dropTarget{*this};
    bool m_dropRegistered = false;
};

// The "FriendlyTree" value of the user's Explorer settings (the simple-folder view); false when it
// cannot be read.
bool PKRReadSimpleFolderView();

} // namespace Velmora
