#include "controls/UIExplorerTreeCtrl.h"

#include "sources/PKRContentsManager.h"
#include "sources/PKRExplorerSource.h"
#include "sources/PKRPath.h"
#include "sources/PKRPropertySet.h"
#include "sources/PKRText.h"
#include "sources/PKRUrl.h"

#include "UiRuntime/Cursors.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdlib>
#include <map>

namespace Velmora {

namespace {

PKRExplorerSource* ExplorerSource() {
    return dynamic_cast<PKRExplorerSource*>(
        PKRContentsManager::GetInstance()->SourceOfUrl(UIExplorerTreeCtrl::kRootUrl));
}

std::u16string ParentUrlOf(const std::u16string& url) {
    std::u16string parent;
    return PKRMakeContentsUrl(url.c_str(), parent) ? parent : std::u16string();
}

// Whether a listed URL is a container: a folder's class code or the other container kind's.
bool IsContainerUrl(const std::u16string& url) {
    std::u16string code;
    if (!PKRContentsManager::GetInstance()->GetProperty(&code, PKRPropertyId::ClassCode, url.c_str())) {
        return false;
    }
    return PKRIsFolderClassCode(code.c_str()) || (!code.empty() && code.back() == u'4');
}

// What the icon worker asks the shell about for an item: its path, or the parsing name of the
// namespace's own folder it is (none for the top, which keeps the folder icon).
std::u16string IconNameOf(const PKRShellFolderItem& object) {
    if (!object.GetPath().empty()) {
        return object.GetPath();
    }
    PKRExplorerSource* source = ExplorerSource();
    if (!source) {
        return {};
    }
    if (object.url == source->GetComputerUrl()) {
        return kShellComputerParsingName;
    }
    if (object.url == source->GetNetworkUrl()) {
        return kShellNetworkParsingName;
    }
    if (object.url == source->GetDocumentsUrl()) {
        return kShellPersonalParsingName;
    }
    return {};
}

bool Contains(const std::list<std::u16string>& urls, const std::u16string& url) {
    return std::find(urls.begin(), urls.end(), url) != urls.end();
}

} // namespace

UIExplorerTreeCtrl::UIExplorerTreeCtrl() : PKRShellFolderTree(false) {}

const PKRShellFolderItem* UIExplorerTreeCtrl::ObjectOfUrl(const std::u16string& url) {
    std::u16string handle;
    PKRExplorerSource* source = ExplorerSource();
    if (url.empty() || !source ||
        !PKRContentsManager::GetInstance()->GetProperty(&handle, PKRItemHandleProperty, url.c_str())) {
        return nullptr;
    }
    return source->FindItemByHandle(std::atoi(Os::Utf16ToUtf8(handle).c_str()));
}

const PKRShellFolderItem* UIExplorerTreeCtrl::ObjectOf(HTREEITEM item) const {
    PKRExplorerSource* source = item ? ExplorerSource() : nullptr;
    return source ? source->FindItemByHandle(static_cast<int32_t>(GetItemData(item))) : nullptr;
}

std::u16string UIExplorerTreeCtrl::UrlOf(HTREEITEM item) const {
    const PKRShellFolderItem* object = ObjectOf(item);
    return object ? object->url : std::u16string();
}

std::u16string UIExplorerTreeCtrl::PathOf(HTREEITEM item) const {
    const PKRShellFolderItem* object = ObjectOf(item);
    return object ? object->GetPath() : std::u16string();
}

void UIExplorerTreeCtrl::DeleteItemData(HTREEITEM, LPARAM) {
    // The objects are the explorer source's.
}

void UIExplorerTreeCtrl::ResetToDesktop() {
    DeleteAllItems();
    m_pending.clear();
    m_chain.clear();
    const PKRShellFolderItem* top = ObjectOfUrl(kRootUrl);
    if (!top) {
        return;
    }
    // Its child count is not known until it is listed: it has a button.
    InsertFolder(TVI_ROOT, TVI_LAST, top->GetDisplayName(), static_cast<LPARAM>(top->handle), true);
}

HTREEITEM UIExplorerTreeCtrl::FindChildOf(HTREEITEM parent, int32_t handle) {
    for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child)) {
        if (static_cast<int32_t>(GetItemData(child)) == handle) {
            return child;
        }
    }
    return 0;
}

HTREEITEM UIExplorerTreeCtrl::FindByHandle(HTREEITEM from, int32_t handle) {
    for (HTREEITEM item = from; item; item = GetNextSiblingItem(item)) {
        if (static_cast<int32_t>(GetItemData(item)) == handle) {
            return item;
        }
        if (const HTREEITEM below = FindByHandle(GetChildItem(item), handle)) {
            return below;
        }
    }
    return 0;
}

HTREEITEM UIExplorerTreeCtrl::FindItemByUrl(const std::u16string& url) {
    const PKRShellFolderItem* object = ObjectOfUrl(url);
    return object ? FindByHandle(GetRootItem(), object->handle) : 0;
}

bool UIExplorerTreeCtrl::ContainsUrl(const char16_t* url) {
    return url && FindItemByUrl(url) != 0;
}

bool UIExplorerTreeCtrl::IsDriveRootItem(HTREEITEM item) const {
    const std::u16string path = PathOf(item);
    return !path.empty() && PKRIsDriveRootPath(path.c_str());
}

void UIExplorerTreeCtrl::RefreshDriveRoot(HTREEITEM item) {
    const PKRShellFolderItem* object = ObjectOf(item);
    if (!object) {
        return;
    }
    SetItemText(item, object->GetDisplayName().c_str());
    QueueIcons(item, IconNameOf(*object));
}

HTREEITEM UIExplorerTreeCtrl::AddChildUrl(HTREEITEM parent, const std::u16string& url) {
    if (!parent || !PKRUrlEndsWithSlash(url.c_str())) {
        return 0;
    }
    const PKRShellFolderItem* object = ObjectOfUrl(url);
    if (!object) {
        return 0;
    }
    if (const HTREEITEM existing = FindChildOf(parent, object->handle)) {
        if (IsDriveRootItem(existing)) {
            RefreshDriveRoot(existing);
        }
        return existing;
    }
    const HTREEITEM made =
        InsertFolder(parent, TVI_LAST, object->GetDisplayName(), static_cast<LPARAM>(object->handle), true);
    if (made) {
        SetHasChildren(parent, true);
        QueueIcons(made, IconNameOf(*object));
    }
    return made;
}

bool UIExplorerTreeCtrl::PopulateChildren(HTREEITEM item) {
    const PKRShellFolderItem* object = ObjectOf(item);
    if (!object) {
        return false;
    }
    std::list<std::u16string> children;
    PKRContentsManager::GetInstance()->GetChildren(&children, object->url.c_str(), false);
    for (const std::u16string& child : children) {
        if (!child.empty()) {
            AddChildUrl(item, child);
        }
    }
    if (GetChildItem(item)) {
        SetHasChildren(item, true);
    }
    return true;
}

void UIExplorerTreeCtrl::SelectItem(HTREEITEM item) {
    if (!item) {
        m_currentUrl.clear();
    }
    PKRShellFolderTree::SelectItem(item);
}

void UIExplorerTreeCtrl::AddSkipUrl(const char16_t* url) {
    if (url && *url) {
        m_skip.emplace_back(url);
    }
}

void UIExplorerTreeCtrl::ReportUrl(const std::u16string& url) {
    const auto skipped = std::find(m_skip.begin(), m_skip.end(), url);
    if (skipped != m_skip.end()) {
        m_skip.erase(skipped);
        return;
    }
    CWnd* parent = GetParent();
    if (parent) {
        parent->PostMessage(kUrlChangedMessage, static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
    }
}

void UIExplorerTreeCtrl::OnSelectionChanged(const NMTREEVIEWW&) {
    if (m_suppressSelection) {
        return;
    }
    RestartSelectionTimer();
}

void UIExplorerTreeCtrl::OnSelectionTimer() {
    const HTREEITEM caret = GetSelectedItem();
    const std::u16string url = UrlOf(caret);
    m_currentPath = PathOf(caret);
    if (url.empty() || url == m_currentUrl) {
        return;
    }
    m_currentUrl = url;
    ReportUrl(url);
    // A chosen folder opens to its sub-folders at once (no second click on its button).
    if (caret && url != kRootUrl && (GetItemState(caret, TVIS_EXPANDED) & TVIS_EXPANDED) == 0) {
        Expand(caret, TVE_EXPAND);
    }
}

int UIExplorerTreeCtrl::NavigateTo(const char16_t* url, bool force) {
    if (!url || !*url) {
        m_currentUrl.clear();
        SelectItem(0);
        return 1;
    }
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    if (!manager->Exists(url)) {
        return 0;
    }
    std::u16string target(url);
    if (!PKRUrlEndsWithSlash(url)) {
        target = ParentUrlOf(target);
    }
    const PKRShellFolderItem* object = ObjectOfUrl(target);
    if (!object) {
        return 0;
    }
    HTREEITEM reached = 0;
    if (m_navigated && !force) {
        reached = FindByHandle(GetRootItem(), object->handle);
    }
    if (!reached) {
        m_navigated = true;
        // A drive with no medium shows its parent (the computer) instead.
        if (PKRIsDriveRootPath(object->GetPath().c_str()) && !PKRPathExists(object->GetPath().c_str())) {
            target = ParentUrlOf(target);
            object = ObjectOfUrl(target);
            if (!object) {
                return 0;
            }
        }
        m_currentPath = object->GetPath();
        // The levels from the top down, each found or added at once; their listings follow one by one.
        std::vector<std::u16string> levels;
        for (std::u16string level = target; !level.empty() && level != kRootUrl; level = ParentUrlOf(level)) {
            levels.insert(levels.begin(), level);
        }
        HTREEITEM at = GetRootItem();
        for (const std::u16string& level : levels) {
            at = at ? AddChildUrl(at, level) : 0;
        }
        reached = levels.empty() ? GetRootItem() : at;
        if (!levels.empty()) {
            std::list<std::u16string> ignored;
            manager->GetChildren(&ignored, levels.front().c_str(), false);
            m_chain.assign(levels.begin() + 1, levels.end());
        }
    }
    if (reached) {
        m_currentUrl = object->url;
        ReportUrl(m_currentUrl);
        SelectItem(reached);
        if (object->GetPath().empty()) {
            Expand(reached, TVE_EXPAND);
        }
    }
    return 1;
}

int UIExplorerTreeCtrl::CompareObjects(LPARAM first, LPARAM second, LPARAM ranks) {
    const auto& order = *reinterpret_cast<const std::map<LPARAM, size_t>*>(ranks);
    const auto a = order.find(first);
    const auto b = order.find(second);
    const size_t rankA = a == order.end() ? 0 : a->second;
    const size_t rankB = b == order.end() ? 0 : b->second;
    return rankA < rankB ? -1 : rankA > rankB ? 1 : 0;
}

void UIExplorerTreeCtrl::SortByShell(HTREEITEM item) {
    if (item == GetRootItem()) {
        // The user's places keep their source's order (home, its folders, the volumes, "/").
        PKRExplorerSource* source = ExplorerSource();
        const std::vector<std::u16string> places =
            source ? source->GetPlaceUrls() : std::vector<std::u16string>();
        std::map<LPARAM, size_t> ranks;
        for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
            const auto at = std::find(places.begin(), places.end(), UrlOf(child));
            ranks.emplace(static_cast<LPARAM>(GetItemData(child)),
                          static_cast<size_t>(std::distance(places.begin(), at)));
        }
        TVSORTCB sort{item, &UIExplorerTreeCtrl::CompareObjects, reinterpret_cast<LPARAM>(&ranks)};
        SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
        return;
    }
    // The shell's own order of the children (the namespace's folders first, then by name as the shell
    // orders them), through the desktop folder's comparison of their lists.
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) {
        return;
    }
    struct Entry {
        LPARAM data;
        LPITEMIDLIST list;
    };
    std::vector<Entry> entries;
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        const PKRShellFolderItem* object = ObjectOf(child);
        LPITEMIDLIST list = nullptr;
        if (object && !object->GetPath().empty()) {
            desktop->ParseDisplayName(nullptr, nullptr, object->GetPath().c_str(), nullptr, &list, nullptr);
        }
        entries.push_back(Entry{static_cast<LPARAM>(GetItemData(child)), list});
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (!a.list || !b.list) {
            return !a.list && b.list;
        }
        const HRESULT order = desktop->CompareIDs(0, a.list, b.list);
        return SUCCEEDED(order) && static_cast<int16_t>(static_cast<uint32_t>(order) & 0xFFFF) < 0;
    });
    std::map<LPARAM, size_t> ranks;
    for (size_t i = 0; i < entries.size(); ++i) {
        ranks.emplace(entries[i].data, i);
        if (entries[i].list) {
            ILFree(entries[i].list);
        }
    }
    desktop->Release();
    TVSORTCB sort{item, &UIExplorerTreeCtrl::CompareObjects, reinterpret_cast<LPARAM>(&ranks)};
    SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}

void UIExplorerTreeCtrl::UpdateHasChildren(HTREEITEM item) {
    SetHasChildren(item, GetChildItem(item) != 0);
}

void UIExplorerTreeCtrl::AddChildren(HTREEITEM item, const std::list<std::u16string>& children,
                                     const PKRNotification& change) {
    const std::list<std::u16string>& urls = change.urls.empty() ? children : change.urls;
    for (const std::u16string& url : urls) {
        AddChildUrl(item, url);
    }
    UpdateHasChildren(item);
    SortByShell(item);
}

void UIExplorerTreeCtrl::RemoveChildren(HTREEITEM item, const std::list<std::u16string>& children,
                                        const PKRNotification& change) {
    std::vector<HTREEITEM> going;
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        const std::u16string url = UrlOf(child);
        const bool removed = change.urls.empty() ? !Contains(children, url) : Contains(change.urls, url);
        if (removed) {
            going.push_back(child);
        }
    }
    for (HTREEITEM child : going) {
        const std::u16string url = UrlOf(child);
        // A folder that goes with the chosen one in it leaves the choice on its parent.
        if (!url.empty() && m_currentUrl.find(url) != std::u16string::npos) {
            SelectItem(item);
        }
        DeleteItem(child);
    }
    UpdateHasChildren(item);
}

void UIExplorerTreeCtrl::Synchronise(HTREEITEM item, const std::list<std::u16string>& children,
                                     const char16_t* url, bool countListed) {
    size_t present = 0;
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        ++present;
    }
    if (PKRContentsManager::GetInstance()->IsSourceState2(url)) {
        return;
    }
    size_t listed = 0;
    if (countListed) {
        listed = static_cast<size_t>(std::count_if(children.begin(), children.end(), IsContainerUrl));
    }
    const PKRNotification none(0);
    if (listed > present) {
        AddChildren(item, children, none);
    } else if (listed < present) {
        RemoveChildren(item, children, none);
    } else {
        AddChildren(item, children, none);
        RemoveChildren(item, children, none);
    }
    if (listed == 0 && IsDriveRootItem(item)) {
        Expand(item, TVE_COLLAPSE);
    }
}

bool UIExplorerTreeCtrl::OnContentsChanged(const std::list<std::u16string>& children, const char16_t* url,
                                           const PKRNotification& change) {
    if (!url || change.param == 602) {
        return false;
    }
    const HTREEITEM item = FindItemByUrl(url);
    if (!item) {
        return false;
    }
    SendMessage(WM_SETREDRAW, FALSE, 0);
    switch (change.code) {
    case PKRNotifyItemsChanged:
    case PKRNotifyChildrenFound:
        AddChildren(item, children, change);
        break;
    case PKRNotifyItemsRemoved:
        RemoveChildren(item, children, change);
        break;
    case PKRNotifyReadAgain:
        if (change.param == 401 || !change.urls.empty()) {
            AddChildren(item, children, change);
            RemoveChildren(item, children, change);
        }
        if (IsDriveRootItem(item)) {
            RefreshDriveRoot(item);
        }
        break;
    case PKRNotifyRequestEnded:
        Synchronise(item, children, url, false);
        break;
    case PKRNotifyListingEnded: {
        Synchronise(item, children, url, true);
        // The folders listed are its rows even when the manager held the folder as read already.
        AddChildren(item, children, PKRNotification(0));
        if (std::u16string_view(url) == kRootUrl) {
            Expand(item, TVE_EXPAND); // the top (the user's places) is always open
        }
        const auto pending = std::find_if(m_pending.begin(), m_pending.end(),
                                          [&](const auto& entry) { return entry.first == url; });
        if (pending != m_pending.end()) {
            const HTREEITEM opened = pending->second;
            m_pending.erase(pending);
            Expand(opened, TVE_EXPAND);
        }
        if (!m_chain.empty() && ParentUrlOf(m_chain.front()) == url) {
            std::list<std::u16string> ignored;
            PKRContentsManager::GetInstance()->GetChildren(&ignored, m_chain.front().c_str(), false);
            m_chain.erase(m_chain.begin());
        }
        if (const HTREEITEM caret = GetSelectedItem()) {
            SendMessage(TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(caret));
            if (caret == item) {
                Expand(item, TVE_EXPAND);
            }
        }
        break;
    }
    default:
        break;
    }
    SendMessage(WM_SETREDRAW, TRUE, 0);
    ::Velmora::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
    return true;
}

bool UIExplorerTreeCtrl::CollapseAllowed(HTREEITEM item) {
    const HTREEITEM caret = GetSelectedItem();
    if (m_keyboardCollapse && item == caret) {
        m_keyboardCollapse = false;
        return true;
    }
    if (!IsSimpleFolderView()) {
        return true;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    ::Velmora::ScreenToClient(GetSafeHwnd(), &cursor);
    TVHITTESTINFO hit{cursor, 0, 0};
    const auto under = static_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (hit.flags & TVHT_ONITEMBUTTON) {
        return under == item;
    }
    if (hit.flags & TVHT_ONITEM) {
        return item != caret && UrlOf(item) == m_currentUrl &&
               PKREqualNoCase(ParentUrlOf(UrlOf(caret)), ParentUrlOf(UrlOf(item)));
    }
    return false;
}

bool UIExplorerTreeCtrl::OnItemExpanding(const NMTREEVIEWW& change) {
    const HTREEITEM item = change.itemNew.hItem;
    const std::u16string url = UrlOf(item);
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    if ((change.action & TVE_COLLAPSE) == 0) {
        const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        manager->NotifyExpanding(url.c_str());
        if (!manager->IsSourceState2(url.c_str())) {
            m_pending.emplace_back(url, item);
            std::list<std::u16string> ignored;
            manager->GetChildren(&ignored, url.c_str(), false);
        }
        SetCursor(previous);
        return false;
    }
    // The top never closes.
    if (url == kRootUrl || !CollapseAllowed(item)) {
        return true;
    }
    manager->NotifyCollapsing(url.c_str());
    return false;
}

LRESULT UIExplorerTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_LEFT && GetSelectedItem()) {
            // Left on the chosen folder closes it whatever the pointer says.
            m_keyboardCollapse = true;
            const LRESULT result = PKRShellFolderTree::WindowProc(message, wParam, lParam);
            m_keyboardCollapse = false;
            return result;
        }
        break;
    case WM_SHOWWINDOW:
        if (wParam) {
            if (const HTREEITEM top = GetRootItem()) {
                Expand(top, TVE_EXPAND);
            }
        }
        break;
    default:
        break;
    }
    return PKRShellFolderTree::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
