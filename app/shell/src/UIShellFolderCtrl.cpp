#include "ReelcraftShell/UIShellFolderCtrl.h"

#include "UIWorkerThread.h"

#include "CommonControls/ImageList.h"
#include "Shell/Shell.h"
#include "TBaseU/TAutoLock.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/DriveMap.h"
#include "os/Path.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cwctype>
#include <thread>
#include <vector>

namespace Velmora {

namespace {

// Sent by the builder once the tree is filled: the pending selection is made on the UI thread.
constexpr UINT kTreeBuilt = WM_APP + 0x123;

// The system image list's small icons and a folder's closed or open index in it.
HIMAGELIST FolderIcons(int& closed, int& open) {
    LPITEMIDLIST documents = nullptr;
    SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &documents);
    SHFILEINFOW info{};
    const auto* item = reinterpret_cast<const char16_t*>(documents);
    const auto list = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(item, 0, &info, sizeof info, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    closed = info.iIcon;
    SHGetFileInfoW(item, 0, &info, sizeof info,
                   SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
    open = info.iIcon;
    ILFree(documents);
    return list;
}

// The folder a path names, as the file system knows it; false when it is no existing folder.
bool FolderIdentity(const char16_t* path, dev_t& device, ino_t& node) {
    if (path == nullptr || path[0] == 0) {
        return false;
    }
    std::u16string resolved;
    const std::u16string_view text(path);
    if (!(text.size() >= 2 && text[1] == u':' ? Os::ResolveDrivePath(text, resolved)
                                              : (resolved = text, true))) {
        return false;
    }
    struct stat info {};
    if (::stat(Os::ToNativePath(resolved).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    device = info.st_dev;
    node = info.st_ino;
    return true;
}

// The same path, case ignored, when both name one folder: two names that differ in case are two
// folders on a file system that tells case apart.
bool SameFolderPath(const CString& a, const char16_t* b) {
    const std::u16string x(a);
    const std::u16string_view y(b);
    const bool sameText =
        x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](char16_t p, char16_t q) {
            return std::towlower(static_cast<wint_t>(p)) == std::towlower(static_cast<wint_t>(q));
        });
    dev_t firstDevice{};
    ino_t firstNode{};
    dev_t secondDevice{};
    ino_t secondNode{};
    return sameText && FolderIdentity(x.c_str(), firstDevice, firstNode) &&
           FolderIdentity(b, secondDevice, secondNode) && firstDevice == secondDevice &&
           firstNode == secondNode;
}

// Whether `ancestor`'s list, without its end, leads `target`'s.
bool LeadsTo(const TShellFolder& ancestor, const TShellFolder& target) {
    const UINT size = ancestor.GetIDListSize();
    const UINT whole = target.GetIDListSize();
    if (size < 2 || size > whole) {
        return false;
    }
    return std::memcmp(ancestor.GetIDList(), target.GetIDList(), size - 2) == 0;
}

} // namespace

BEGIN_MESSAGE_MAP(UIShellFolderCtrl, TolvaneTreeCtrl)
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, &UIShellFolderCtrl::OnItemExpanding)
ON_NOTIFY_REFLECT(TVN_SELCHANGEDW, &UIShellFolderCtrl::OnSelChanged)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &UIShellFolderCtrl::OnCustomDraw)
ON_MESSAGE(kTreeBuilt, &UIShellFolderCtrl::OnBuilt)
END_MESSAGE_MAP()

UIShellFolderCtrl::UIShellFolderCtrl() : m_selectedFolder(static_cast<const char16_t*>(nullptr)) {}

UIShellFolderCtrl::~UIShellFolderCtrl() {
    m_destroying = true;
    if (m_iconThread) {
        SetEvent(m_resume);
        m_iconThread->StopAndJoin();
    }
    if (m_builder) {
        m_builder->StopAndJoin();
    }
    if (m_resume) {
        CloseHandle(m_resume);
    }
}

void UIShellFolderCtrl::PreSubclassWindow() {
    TolvaneTreeCtrl::PreSubclassWindow();
    if (m_builder) {
        return; // made once
    }
    m_tree = m_hWnd;
    ModifyStyle(TVS_EDITLABELS, TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS);
    SetTextColor(RGB(0, 0, 0));
    SetBkColor(RGB(255, 255, 255));
    m_resume = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_iconThread = std::make_unique<UIWorkerThread>();
    m_builder = std::make_unique<UIWorkerThread>();
    if (m_resume) {
        m_iconThread->Start([this] { FetchIcons(); }, true, kIconThreadName);
        m_builder->Start([this] { Build(); }, true, kBuilderThreadName);
    }
}

void UIShellFolderCtrl::OnDestroy() {
    m_destroying = true;
    if (m_iconThread) {
        SetEvent(m_resume);
        if (m_iconThread->WasStarted()) {
            ResetEvent(m_iconThread->WorkEvent());
        }
        m_iconThread->StopAndJoin();
    }
    if (m_builder) {
        m_builder->StopAndJoin();
    }
    {
        TAutoLock lock(&m_mapLock);
        m_folders.clear();
    }
    SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
    DeleteAllItems();
    TolvaneTreeCtrl::OnDestroy();
}

BOOL UIShellFolderCtrl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void UIShellFolderCtrl::OnCustomDraw(NMHDR*, LRESULT* result) {
    *result = CDRF_DODEFAULT;
}

// --- The builder ---

void UIShellFolderCtrl::Build() {
    const auto send = [this](UINT message, WPARAM wParam, LPARAM lParam) {
        return SendMessageW(m_tree, message, wParam, lParam);
    };
    const HIMAGELIST icons = FolderIcons(m_closedIcon, m_openIcon);
    if (icons != nullptr) {
        ImageList_SetBkColor(icons, RGB(255, 255, 255));
    }
    send(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(icons));
    send(TVM_DELETEITEM, 0, static_cast<LPARAM>(TVI_ROOT));
    if (m_builder->StopRequested()) {
        return;
    }
    // The desktop: the root, with its children and those of the drives node.
    auto desktop = std::make_unique<TShellFolder>();
    std::u16string name = desktop->GetDisplayName();
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    insert.item.pszText = name.data();
    insert.item.iImage = insert.item.iSelectedImage = std::max(desktop->GetIconIndex(), 0);
    insert.item.cChildren = 1;
    const HTREEITEM root =
        static_cast<HTREEITEM>(send(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    if (root == 0) {
        return;
    }
    {
        TAutoLock lock(&m_mapLock);
        m_folders[root] = std::move(desktop);
    }
    Enumerate(root);
    send(TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root));
    for (HTREEITEM child =
             static_cast<HTREEITEM>(send(TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(root)));
         child != 0 && !m_builder->StopRequested();
         child = static_cast<HTREEITEM>(send(TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(child)))) {
        TShellFolder* folder = FolderOf(child);
        if (folder != nullptr && folder->GetFolderType(0) == TShellFolder::kFolderTypeDrives) {
            Enumerate(child);
            send(TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(child));
            break;
        }
    }
    if (!m_builder->StopRequested()) {
        send(kTreeBuilt, 0, 0);
    }
}

LRESULT UIShellFolderCtrl::OnBuilt(WPARAM, LPARAM) {
    if (m_destroying) {
        return 0;
    }
    m_built = true;
    if (m_pendingPath.IsEmpty()) {
        if (m_selectedFolder.IsValid() && m_selectedFolder.IsFolder()) {
            SendMessage(WM_SETREDRAW, FALSE);
            ++m_suppress;
            SelectByIdList(GetRootItem(), m_selectedFolder);
            --m_suppress;
            SendMessage(WM_SETREDRAW, TRUE);
        }
    } else {
        const CString pending = m_pendingPath;
        if (SelectFolder(pending)) {
            m_pendingPath.Empty();
        }
    }
    SetEvent(m_resume);
    return 0;
}

// --- Children ---

TShellFolder* UIShellFolderCtrl::FolderOf(HTREEITEM item) {
    TAutoLock lock(&m_mapLock);
    const auto found = m_folders.find(item);
    return found != m_folders.end() ? found->second.get() : nullptr;
}

void UIShellFolderCtrl::Enumerate(HTREEITEM item) {
    TShellFolder* folder = FolderOf(item);
    if (folder == nullptr || !folder->FindFirst(TShellFolder::kFindFolders)) {
        return;
    }
    std::vector<std::unique_ptr<TShellFolder>> children;
    while (TShellFolder* child = folder->FindNext()) {
        if (!child->IsLink() && child->IsFile()) {
            children.emplace_back(child);
        } else {
            delete child;
        }
    }
    folder->FindLast();
    // The namespace's order: the low 16 bits of the comparison as a signed number.
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
        return static_cast<int16_t>(a->Compare(*b) & 0xFFFF) < 0;
    });
    for (std::unique_ptr<TShellFolder>& child : children) {
        std::u16string name = child->GetDisplayName().substr(0, kNameUnits - 1);
        TVINSERTSTRUCTW insert{};
        insert.hParent = item;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
        insert.item.pszText = name.data();
        insert.item.iImage = m_closedIcon;
        insert.item.iSelectedImage = m_openIcon;
        insert.item.cChildren = child->HasSubFolder() ? 1 : 0;
        const HTREEITEM inserted = static_cast<HTREEITEM>(
            SendMessageW(m_tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        if (inserted == 0) {
            continue;
        }
        TVITEMW data{};
        data.mask = TVIF_PARAM | TVIF_HANDLE;
        data.hItem = inserted;
        data.lParam = static_cast<LPARAM>(inserted);
        SendMessageW(m_tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
        {
            TAutoLock lock(&m_mapLock);
            m_folders[inserted] = std::move(child);
        }
        TAutoLock lock(&m_queueLock);
        m_iconQueue.push_back(inserted);
    }
    if (m_iconThread && m_iconThread->WasStarted()) {
        SetEvent(m_iconThread->WorkEvent());
    }
}

void UIShellFolderCtrl::OnItemExpanding(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
    if (change->action == TVE_EXPAND && GetChildItem(change->itemNew.hItem) == 0) {
        Enumerate(change->itemNew.hItem);
    }
    *result = 0;
}

// --- Icons ---

bool UIShellFolderCtrl::IsFetchingIcons() const {
    TAutoLock lock(&m_queueLock);
    return !m_iconQueue.empty() || m_iconBusy;
}

void UIShellFolderCtrl::FetchIcons() {
    const HANDLE start[] = {m_iconThread->StopEvent(), m_resume};
    if (WaitForMultipleObjects(2, start, FALSE, INFINITE) == WAIT_OBJECT_0 || m_iconThread->StopRequested()) {
        return;
    }
    for (;;) {
        if (m_iconThread->WaitStopOrWork()) {
            return;
        }
        if (!IsWindow(m_tree)) {
            return;
        }
        HTREEITEM item = 0;
        {
            TAutoLock lock(&m_queueLock);
            if (!m_iconQueue.empty()) {
                item = m_iconQueue.front();
                m_iconQueue.pop_front();
                m_iconBusy = true;
            }
        }
        TShellFolder* folder = item != 0 ? FolderOf(item) : nullptr;
        const int index = folder != nullptr ? folder->GetIconIndex(FALSE) : -1;
        if (index >= 0 && index != m_closedIcon) {
            // Setting the item repaints it.
            TVITEMW icon{};
            icon.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
            icon.hItem = item;
            icon.iImage = icon.iSelectedImage = index;
            SendMessageW(m_tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&icon));
        }
        {
            TAutoLock lock(&m_queueLock);
            m_iconBusy = false;
            if (m_iconQueue.empty()) {
                ResetEvent(m_iconThread->WorkEvent());
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// --- Selection ---

bool UIShellFolderCtrl::SelectByIdList(HTREEITEM first, const TShellFolder& target) {
    for (HTREEITEM item = first; item != 0; item = GetNextSiblingItem(item)) {
        const TShellFolder* folder = FolderOf(item);
        if (folder == nullptr) {
            continue;
        }
        if (folder->GetIDListSize() == target.GetIDListSize() &&
            std::memcmp(folder->GetIDList(), target.GetIDList(), target.GetIDListSize()) == 0) {
            SelectItem(item);
            SendMessage(TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(item));
            return true;
        }
        TVITEMW info{};
        info.mask = TVIF_CHILDREN | TVIF_HANDLE;
        info.hItem = item;
        SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info));
        if (info.cChildren != 0 && LeadsTo(*folder, target)) {
            if (GetChildItem(item) == 0) {
                Enumerate(item);
            }
            return SelectByIdList(GetChildItem(item), target);
        }
    }
    return false;
}

BOOL UIShellFolderCtrl::SelectFolder(const char16_t* path) {
    dev_t device{};
    ino_t node{};
    if (!FolderIdentity(path, device, node)) {
        return FALSE;
    }
    if (!m_selectedPath.IsEmpty() && SameFolderPath(m_selectedPath, path)) {
        return TRUE;
    }
    if (!m_built) {
        m_pendingPath = path;
        return FALSE;
    }
    TShellFolder target(path);
    if (!target.IsValid()) {
        return FALSE;
    }
    SendMessage(WM_SETREDRAW, FALSE);
    const bool visible = IsWindowVisible();
    m_suppress += visible ? 1 : 0;
    const bool found = SelectByIdList(GetRootItem(), target);
    m_suppress -= visible ? 1 : 0;
    if (found) {
        m_selectedFolder = target;
        m_selectedPath = path;
    } else {
        m_pendingPath = path;
    }
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
    return found ? TRUE : FALSE;
}

void UIShellFolderCtrl::OnSelChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
    const TShellFolder* folder = FolderOf(change->itemNew.hItem);
    if (folder == nullptr) {
        return;
    }
    m_selectedPath = folder->GetPath().substr(0, kNameUnits - 1).c_str();
    m_selectedFolder = *folder;
    if (m_suppress == 0) {
        Notify();
    }
}

void UIShellFolderCtrl::Notify() {
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(kSelectionChanged, 0, 0);
    }
}

} // namespace Velmora
