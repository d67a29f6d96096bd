// The explorer category's folder tree: the computer's folders as the contents manager's explorer source
// "expl:///" presents them, on the shell-folder tree. A folder's rows come from the manager: opening
// a folder asks for its children, which arrive with the manager's change records; navigating to a URL
// adds the missing levels above it and lists them one after another. The chosen folder reaches the
// selection window (4031) once the user has paused for 200 ms.
#pragma once

#include "controls/PKRShellFolderTree.h"
#include "sources/PKRNotification.h"

#include <list>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {

class PKRShellFolderItem;

class UIExplorerTreeCtrl : public PKRShellFolderTree {
public:
    static constexpr const char16_t* kRootUrl = u"expl:///";
    // Posted to the parent (wParam the tree's window) when the chosen folder changed.
    static constexpr UINT kUrlChangedMessage = 4031;

    // Drags and drops stay off in the picker.
    UIExplorerTreeCtrl();

    void ResetToDesktop() override;
    bool PopulateChildren(HTREEITEM item) override;
    void SelectItem(HTREEITEM item) override;
    std::u16string PathOf(HTREEITEM item) const override;
    // The child of `parent` for a folder URL with an item object (an existing one, a drive root's text
    // and icons read again); 0 otherwise.
    HTREEITEM AddChildUrl(HTREEITEM parent, const std::u16string& url);
    // Shows the folder of `url` (a file's folder): 1 when done or for an empty URL (which clears the
    // choice), 0 for a URL the manager does not know.
    int NavigateTo(const char16_t* url, bool force);
    // What the manager reported for `url` (its children now and the record).
    bool OnContentsChanged(const std::list<std::u16string>& children, const char16_t* url,
                           const PKRNotification& change);
    bool ContainsUrl(const char16_t* url);
    const std::u16string& GetCurrentUrl() const { return m_currentUrl; }
    // The next selection of `url` is not reported.
    void AddSkipUrl(const char16_t* url);

    // The URL of an item (its object's); empty for none.
    std::u16string UrlOf(HTREEITEM item) const;
    // The first item from the top whose object is the one of `url`; 0 for none.
    HTREEITEM FindItemByUrl(const std::u16string& url);
    const std::vector<std::u16string>& GetNavigationChain() const { return m_chain; }
    size_t PendingExpansions() const { return m_pending.size(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnItemExpanding(const NMTREEVIEWW& change) override;
    void OnSelectionChanged(const NMTREEVIEWW& change) override;
    void OnSelectionTimer() override;
    void DeleteItemData(HTREEITEM item, LPARAM data) override;

private:
    const PKRShellFolderItem* ObjectOf(HTREEITEM item) const;
    static const PKRShellFolderItem* ObjectOfUrl(const std::u16string& url);
    HTREEITEM FindChildOf(HTREEITEM parent, int32_t handle);
    HTREEITEM FindByHandle(HTREEITEM from, int32_t handle);
    void AddChildren(HTREEITEM item, const std::list<std::u16string>& children,
                     const PKRNotification& change);
    void RemoveChildren(HTREEITEM item, const std::list<std::u16string>& children,
                        const PKRNotification& change);
    void Synchronise(HTREEITEM item, const std::list<std::u16string>& children, const char16_t* url,
                     bool countListed);
    void UpdateHasChildren(HTREEITEM item);
    void RefreshDriveRoot(HTREEITEM item);
    bool IsDriveRootItem(HTREEITEM item) const;
    void SortByShell(HTREEITEM item);
    void ReportUrl(const std::u16string& url);
    bool CollapseAllowed(HTREEITEM item);
    static int CompareObjects(LPARAM first, LPARAM second, LPARAM tree);

    std::u16string m_currentUrl;
    std::list<std::pair<std::u16string, HTREEITEM>> m_pending;
    std::vector<std::u16string> m_skip;
    bool m_keyboardCollapse = false;
    std::vector<std::u16string> m_chain;
    bool m_navigated = false;
};

} // namespace Velmora
