// UIShellFolderCtrl: the folder tree of the folder selection dialog — the shell namespace from the
// desktop down, folders enumerated when first expanded. A builder thread fills the tree after
// creation (the desktop's children and the drives); an icon thread then gives each item its own shell
// icon in place of the generic folder icon, one item a round. The parent hears of each selection the
// user makes as message 3024 (wParam 0, lParam 0).
//
// Both threads work on the tree through messages sent to it. WM_DESTROY stops them and joins them
// while still answering what they send; the folders are freed only after.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Kvq/Kvq.h"
#include "TBaseU/TCriticalSection.h"
#include "TBaseUShell/TShellFolder.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>

namespace Velmora {

class UIWorkerThread;

class RLQSHELL_API UIShellFolderCtrl : public TolvaneTreeCtrl {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kSelectionChanged = WM_USER + 2000; // 3024, to the parent
    static constexpr UINT kControlId = 100;
    static constexpr int kNameUnits = 520;
    // The threads as the system lists them.
    static constexpr const char* kBuilderThreadName = "UIShellBuild";
    static constexpr const char* kIconThreadName = "UIShellIcons";

    UIShellFolderCtrl();
    ~UIShellFolderCtrl() override;
    UIShellFolderCtrl(const UIShellFolderCtrl&) = delete;
    UIShellFolderCtrl& operator=(const UIShellFolderCtrl&) = delete;

    // Selects the folder of `path`: 1 when it is the selected path already (case ignored) or was
    // selected; 0 for a null path, one that is not an existing folder, or one the tree cannot show yet
    // (it becomes the pending path, selected once the tree is built). A selection made here while the
    // control is visible is not reported to the parent.
    BOOL SelectFolder(const char16_t* path);
    // The selected folder's path (empty before any selection, and for the namespace's own nodes).
    CString GetSelectedPath() const { return m_selectedPath; }
    const TShellFolder& GetSelectedFolder() const { return m_selectedFolder; }
    CString GetPendingPath() const { return m_pendingPath; }

    // Whether the builder has filled the tree, and whether items still wait for their icons.
    bool IsBuilt() const { return m_built; }
    bool IsFetchingIcons() const;
    // The closed and open folder icons' indexes in the system image list.
    int GetClosedFolderIcon() const { return m_closedIcon; }
    int GetOpenFolderIcon() const { return m_openIcon; }

protected:
    // The framework meets a system control once it is made: what WM_CREATE does for the tree (the
    // threads, the style, the colours) happens here.
    void PreSubclassWindow() override;
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnItemExpanding(NMHDR* header, LRESULT* result);
    void OnSelChanged(NMHDR* header, LRESULT* result);
    void OnCustomDraw(NMHDR* header, LRESULT* result);
    LRESULT OnBuilt(WPARAM, LPARAM);

private:
    void Build();
    void FetchIcons();
    // Lists the folders below `item` into the tree, sorted by the namespace's order.
    void Enumerate(HTREEITEM item);
    TShellFolder* FolderOf(HTREEITEM item);
    // Selects the item of `target` among `first` and its following siblings, going down through
    // ancestors of the target; false when it is not there.
    bool SelectByIdList(HTREEITEM first, const TShellFolder& target);
    void Notify();

    std::map<HTREEITEM, std::unique_ptr<TShellFolder>> m_folders;
    TCriticalSection m_mapLock;
    CString m_selectedPath;
    TShellFolder m_selectedFolder;
    CString m_pendingPath;
    std::deque<HTREEITEM> m_iconQueue;
    mutable TCriticalSection m_queueLock;
    bool m_iconBusy = false; // an item taken off the queue is being given its icon (queue lock)
    std::unique_ptr<UIWorkerThread> m_iconThread;
    std::unique_ptr<UIWorkerThread> m_builder;
    HANDLE m_resume{}; // the icon thread starts when the builder is done
    HWND m_tree{};     // the tree's window as the threads know it
    int m_closedIcon = 0;
    int m_openIcon = 0;
    int m_suppress = 0; // selections made by SelectFolder while visible
    std::atomic<bool> m_built{false};
    std::atomic<bool> m_destroying{false};
};

} // namespace Velmora
