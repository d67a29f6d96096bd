/*
 * Shows shell folders in a tree control that is filled one level at a time. An item's lParam owns
 * its PKRShellFolderNode, which is freed when the tree reports the item's deletion. Expanding an
 * item leads to PopulateChildren, which lists the subfolders and queues icon requests for a
 * worker; the answers come back through a window message. A selection change starts a timer, whose
 * tick stores the path in m_currentPath. Drops run a file operation and then list the target
 * folder again.
 */
#include "controls/PKRShellFolderTree.h"

#include "controls/PKRColorScheme.h"
#include "sources/PKREnvironment.h"
#include "sources/PKRPath.h"
#include "sources/PKRShellFolderNode.h"

#include "COM/TaskMemory.h"
#include "CommonControls/Controls.h"
#include "CommonControls/ImageList.h"
#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/GlobalMemory.h"
#include "os/Text.h"
#include "os/Win32Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace Velmora {

namespace {

constexpr char16_t kExplorerAdvanced[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
// Counts the ending zero, so a label keeps at most 259 characters.
constexpr int kMaxLabel = 260;

// The text of a shell name, freed.
std::u16string TextOfName(STRRET& name) {
    std::u16string text;
    // A name of another kind gives an empty text and nothing is freed. The pointer stays in `name`
    // after the free, so a STRRET may pass through here only once.
    if (name.uType == STRRET_WSTR && name.pOleStr) {
        text = name.pOleStr;
        CoTaskMemFree(name.pOleStr);
    }
    return text;
}

// "X:\": a drive's root, whose attributes are never read (its medium may be slow or missing).
bool IsDriveRootName(const std::u16string& name) {
    return name.size() == 3 &&
           ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z')) &&
           name[1] == u':' && name[2] == u'\\';
}

bool FolderExists(const std::u16string& path) {
    std::string native;
    std::error_code error;
    // The error_code form turns a failed lookup into false instead of an exception.
    return !path.empty() && PKRToNativePath(path, native) && std::filesystem::is_directory(native, error);
}

COLORREF SchemeColour(const char16_t* name) {
    PKRColorScheme* scheme = PKRColorScheme::GetInstance();
    // Without a colour scheme the result is 0, which is black.
    return scheme ? scheme->GetColor(name) : 0;
}

// Seconds since 1970 of a Win32 file time.
timespec TimeOf(const FILETIME& time) {
    const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // A file time counts 100 ns ticks from 1601, and this is the count at 1970. A time 15000000
    // ticks later gives 1 s and 500000000 ns; one at or before 1970 stays at zero.
    constexpr uint64_t kEpoch = 116444736000000000ULL;
    timespec spec{};
    if (ticks > kEpoch) {
        spec.tv_sec = static_cast<time_t>((ticks - kEpoch) / 10000000ULL);
        spec.tv_nsec = static_cast<long>((ticks - kEpoch) % 10000000ULL * 100);
    }
    return spec;
}

// Writes `bytes` into a new file at `native` (never over one), in blocks; false when it cannot.
bool WriteNewFile(const std::string& native, const uint8_t* bytes, size_t size) {
    // O_EXCL makes the open fail when the name exists, even as a link. A size of 0 skips the loop,
    // leaves an empty file and returns true.
    const int file = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0) {
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (done < size && ok) {
        const size_t block = std::min(size - done, PKRShellFolderTree::kCopyBlock);
        // write may take less than it is offered, so `done` moves on by what was really taken and
        // the loop offers the rest.
        const ssize_t wrote = ::write(file, bytes + done, block);
        ok = wrote > 0;
        done += ok ? static_cast<size_t>(wrote) : 0;
    }
    ::close(file);
    // A partly written file is removed, so the caller finds either the whole file or none.
    if (!ok) {
        ::unlink(native.c_str());
    }
    return ok;
}

// A list of paths as the file operation takes them: each ended by a zero, then one more.
std::u16string PathList(const std::vector<std::u16string>& paths) {
    // {A, B} becomes A 0 B 0 0. The last zero ends the list, so without it the file operation
    // would read on past the final path.
    std::u16string list;
    for (const std::u16string& path : paths) {
        list += path;
        list.push_back(u'\0');
    }
    list.push_back(u'\0');
    return list;
}

} // namespace

bool PKRReadSimpleFolderView() {
    HKEY key{};
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kExplorerAdvanced, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD kind = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG read =
        RegQueryValueExW(key, u"FriendlyTree", nullptr, &kind, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A missing value, another registry type, a size other than four bytes and a stored 0 all
    // count as off.
    return read == ERROR_SUCCESS && kind == Os::REG_DWORD && size == sizeof value && value != 0;
}

PKRShellFolderTree::PKRShellFolderTree(bool dragDrop)
    : m_dragDrop(dragDrop), m_simpleFolderView(PKRReadSimpleFolderView()) {
    SHGetMalloc(&m_allocator);
}

PKRShellFolderTree::~PKRShellFolderTree() {
    // OnDestroying has already stopped the worker if the window was destroyed, so Stop has to bear
    // a second call.
    if (m_iconWorker) {
        m_iconWorker->Stop();
    }
    if (m_allocator) {
        m_allocator->Release();
    }
}

BOOL PKRShellFolderTree::CreateTree(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    InitCommonControls();
    if (!CWnd::CreateEx(exStyle, WC_TREEVIEWW, u"", style | WS_CHILD, rect, parent, id)) {
        return FALSE;
    }
    // Runs only once the window exists, because the setup sends messages to it and hands its
    // handle to the icon worker.
    OnCreated();
    return TRUE;
}

void PKRShellFolderTree::OnCreated() {
    SHFILEINFOW info{};
    // SHGFI_USEFILEATTRIBUTES asks about folders in general, so nothing named "folder" has to
    // exist. The call returns the system image list, which is shared; this class therefore never
    // destroys it.
    m_images = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(u"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                       SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
    m_closedIcon = info.iIcon;
    SHGetFileInfoW(u"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                   SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON | SHGFI_USEFILEATTRIBUTES);
    m_openIcon = info.iIcon;
    // Made after the first icon query because it is given the closed folder's index.
    m_iconWorker = std::make_unique<PKRFolderIconWorker>(GetSafeHwnd(), m_closedIcon);
    if (m_images) {
        // The former background is kept because the list is shared with other users in the
        // process; OnDestroying puts it back.
        m_imagesBackground = ImageList_SetBkColor(m_images, SchemeColour(u"CR_TREE_BACK"));
        SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
    }
    SendMessage(TVM_SETINDENT, kIndent, 0);
    DeleteAllItems();
    constexpr DWORD kTreeStyles = TVS_EDITLABELS | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS |
                                  TVS_TRACKSELECT | TVS_SINGLEEXPAND;
    // All the styles in kTreeStyles are cleared before these are set, so what the creator passed
    // for them does not matter. The simple view trades the connecting lines for hot tracking and
    // single expansion; label editing is off in both views.
    const DWORD chosen = m_simpleFolderView
                             ? TVS_HASBUTTONS | TVS_SHOWSELALWAYS | TVS_TRACKSELECT | TVS_SINGLEEXPAND
                             : TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS;
    const LONG style = GetWindowLongW(GetSafeHwnd(), GWL_STYLE);
    SetWindowLongW(GetSafeHwnd(), GWL_STYLE,
                   static_cast<LONG>((static_cast<DWORD>(style) & ~kTreeStyles) | chosen));
    SetTextColor(SchemeColour(u"CR_BASIC_BLACK"));
    SetBkColor(SchemeColour(u"CR_BASIC_WHITE"));
    m_scrollPainter.Attach(this);
    if (m_dragDrop) {
        // The result is remembered so that only a registration that succeeded is revoked later.
        m_dropRegistered = m_dropTarget.Register(this) != FALSE;
    }
}

void PKRShellFolderTree::OnDestroying() {
    // The worker waits only on its own queue: the stop is always honoured, nothing is terminated.
    if (m_iconWorker) {
        // Stopped before the items go, so the worker is no longer busy with handles that are about
        // to become invalid.
        m_iconWorker->Stop();
    }
    if (m_selectionTimer) {
        KillTimer(kSelectionTimer);
        m_selectionTimer = false;
    }
    // Each deletion sends TVN_DELETEITEMW, and OnChildNotify frees the node. This has to happen
    // while the window still delivers notifications, or the nodes would leak.
    DeleteAllItems();
    if (m_images) {
        // The image list outlives this window, so its background is restored and the tree is
        // detached from it.
        ImageList_SetBkColor(m_images, m_imagesBackground);
        SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
        m_images = nullptr;
    }
    if (m_dropRegistered) {
        m_dropTarget.Revoke();
        m_dropRegistered = false;
    }
}

LRESULT PKRShellFolderTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case PKRFolderIconWorker::kAnswersMessage:
        TakeIconAnswers();
        return 0;
    case WM_TIMER:
        if (wParam == kSelectionTimer) {
            // A window timer repeats until it is killed, so it is ended on its first tick: one
            // selection gives one update.
            KillTimer(kSelectionTimer);
            m_selectionTimer = false;
            OnSelectionTimer();
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        // Ends here, so the default handling does not pass the message on to the parent.
        return 0;
    case WM_DESTROY:
        // Our cleanup comes first, while the control is still whole; the base class then gets the
        // message as well.
        OnDestroying();
        break;
    default:
        break;
    }
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}

// Handles the notifications that the tree sends to its parent and that are reflected back to it. A
// handled code returns TRUE with the answer in *result; other codes go to the base class.
BOOL PKRShellFolderTree::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_NOTIFY || lParam == 0) {
        return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
    }
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    LRESULT answer = 0;
    switch (header->code) {
    case TVN_ITEMEXPANDINGW:
        answer = OnItemExpanding(*reinterpret_cast<const NMTREEVIEWW*>(lParam)) ? TRUE : FALSE;
        break;
    case TVN_SELCHANGEDW:
        OnSelectionChanged(*reinterpret_cast<const NMTREEVIEWW*>(lParam));
        break;
    case TVN_DELETEITEMW: {
        const auto* deleted = reinterpret_cast<const NMTREEVIEWW*>(lParam);
        if (m_iconWorker) {
            // The worker is told before the node is freed, because the tree may later give the
            // same handle to another item.
            m_iconWorker->Forget(deleted->itemOld.hItem);
        }
        DeleteItemData(deleted->itemOld.hItem, deleted->itemOld.lParam);
        break;
    }
    case NM_CLICK:
        // The simple-folder view opens a folder whose label or icon is clicked while none is chosen.
        if (m_simpleFolderView && GetSelectedItem() == 0) {
            if (const HTREEITEM item = ItemUnderCursor()) {
                Expand(item, TVE_EXPAND);
            }
        }
        break;
    case TVN_BEGINLABELEDITW: {
        const auto* info = reinterpret_cast<const NMTVDISPINFOW*>(lParam);
        // The answer reads in reverse: TRUE cancels the edit. A label can thus be edited only
        // while its folder exists on disk.
        answer = FolderExists(PathOf(info->item.hItem)) ? FALSE : TRUE;
        break;
    }
    // The answer stays 0, which makes the tree keep the old label after an edit and go on with its
    // default handling of a right click.
    case TVN_ENDLABELEDITW:
    case NM_RCLICK:
        break;
    case TVN_BEGINDRAGW:
        if (m_dragDrop) {
            BeginDrag(*reinterpret_cast<const NMTREEVIEWW*>(lParam));
        }
        break;
    default:
        return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
    }
    if (result) {
        *result = answer;
    }
    return TRUE;
}

PKRShellFolderNode* PKRShellFolderTree::NodeOf(HTREEITEM item) const {
    if (!item) {
        return nullptr;
    }
    return reinterpret_cast<PKRShellFolderNode*>(GetItemData(item));
}

std::u16string PKRShellFolderTree::PathOf(HTREEITEM item) const {
    const PKRShellFolderNode* node = NodeOf(item);
    // Empty for no item, for an item without a node and for a node without a path, so callers need
    // just one test.
    return node ? node->GetPath() : std::u16string();
}

void PKRShellFolderTree::DeleteItemData(HTREEITEM item, LPARAM data) {
    auto* node = reinterpret_cast<PKRShellFolderNode*>(data);
    // m_root does not own the node, the root item does. It is cleared with the node so that the
    // sort callback and the drag code find null instead of a dangling pointer.
    if (node == m_root) {
        m_root = nullptr;
    }
    delete node;
    (void)item;
}

HTREEITEM PKRShellFolderTree::InsertFolder(HTREEITEM parent, HTREEITEM after, const std::u16string& text,
                                           LPARAM data, bool hasChildren) {
    // A local copy is needed because pszText takes a writable pointer; the tree copies the text
    // during the insert, so the copy may end with this call.
    std::u16string label = text.substr(0, kMaxLabel - 1);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = label.data();
    insert.item.iImage = m_closedIcon;
    insert.item.iSelectedImage = m_openIcon;
    insert.item.lParam = data;
    // A count of 1 shows the expand button although no child exists yet. The children are listed
    // when the item is expanded.
    insert.item.cChildren = hasChildren ? 1 : 0;
    return InsertItem(&insert);
}

void PKRShellFolderTree::SetHasChildren(HTREEITEM item, bool hasChildren) {
    TVITEMW change{};
    change.mask = TVIF_CHILDREN;
    change.hItem = item;
    change.cChildren = hasChildren ? 1 : 0;
    SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

void PKRShellFolderTree::QueueIcons(HTREEITEM item, const std::u16string& name) {
    // An item that is not queued keeps the general closed and open folder icons it was inserted
    // with.
    if (m_iconWorker && item && !name.empty()) {
        m_iconWorker->Push(PKRFolderIconWorker::Request{item, name});
    }
}

void PKRShellFolderTree::TakeIconAnswers() {
    if (!m_iconWorker) {
        return;
    }
    // The tree is changed here, on the window's thread, and not by the worker. TakeAnswers hands
    // over whatever has gathered, so one message may bring several icons.
    for (const PKRFolderIconWorker::Answer& answer : m_iconWorker->TakeAnswers()) {
        TVITEMW change{};
        change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        change.hItem = answer.item;
        change.iImage = answer.icon;
        change.iSelectedImage = answer.openIcon;
        SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
    }
}

void PKRShellFolderTree::ResetToDesktop() {
    // Frees the old nodes through the delete notifications, the root's included, before m_root
    // gets a new one.
    DeleteAllItems();
    IShellFolder* desktop = nullptr;
    std::u16string name = u"Desktop";
    if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && desktop) {
        // An empty ID list stands for the desktop itself, so this asks the desktop for its own
        // name. The English name stays when the shell gives none.
        ITEMIDLIST empty{};
        STRRET text{};
        if (SUCCEEDED(desktop->GetDisplayNameOf(&empty, SHGDN_NORMAL, &text))) {
            const std::u16string shown = TextOfName(text);
            name = shown.empty() ? name : shown;
        }
        desktop->Release();
    }
    // Set before the item is expanded, because sorting the first level reaches the desktop folder
    // through m_root.
    m_root = new PKRShellFolderNode(
        nullptr, nullptr, name, SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR);
    const HTREEITEM item = InsertFolder(TVI_ROOT, TVI_LAST, name, reinterpret_cast<LPARAM>(m_root), true);
    Expand(item, TVE_EXPAND);
}

// Replaces an item's children with a fresh listing. The result is false only when the item has no
// node; a folder that cannot be listed still gives true and ends up without children.
bool PKRShellFolderTree::PopulateChildren(HTREEITEM item) {
    PKRShellFolderNode* node = NodeOf(item);
    if (!node) {
        return false;
    }
    for (HTREEITEM child = GetChildItem(item); child;) {
        // The next sibling is read first, since the delete makes the child's handle invalid. The
        // delete also frees the child's node and everything below it.
        const HTREEITEM next = GetNextSiblingItem(child);
        DeleteItem(child);
        child = next;
    }
    IShellFolder* folder = node->GetFolder();
    IEnumIDList* entries = nullptr;
    // -1 means that the folder could not be listed, 0 that it was listed but held nothing to show.
    int kept = -1;
    if (folder && SUCCEEDED(folder->EnumObjects(nullptr, SHCONTF_FOLDERS, &entries)) && entries) {
        kept = 0;
        HTREEITEM after = TVI_FIRST;
        LPITEMIDLIST entry = nullptr;
        while (entries->Next(1, &entry, nullptr) == S_OK && entry) {
            STRRET parsing{};
            const std::u16string parsingName =
                SUCCEEDED(folder->GetDisplayNameOf(entry, SHGDN_FORPARSING, &parsing)) ? TextOfName(parsing)
                                                                                       : std::u16string();
            // With all bits set, a drive root passes the folder test, gets an expand button and
            // counts as removable, all without touching its medium.
            SFGAOF attributes = static_cast<SFGAOF>(-1);
            if (!IsDriveRootName(parsingName)) {
                // The mask works both ways: going in, it names the attributes of interest; coming
                // out, it holds those the entry has. A failure sets 0, which drops the entry.
                attributes = SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR |
                             SFGAO_REMOVABLE;
                LPCITEMIDLIST lists[1] = {entry};
                if (FAILED(folder->GetAttributesOf(1, lists, &attributes))) {
                    attributes = 0;
                }
            }
            // Keeps folders that are on the file system or lead to it, and leaves out purely
            // virtual ones.
            if ((attributes & SFGAO_FOLDER) && (attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR))) {
                STRRET display{};
                const std::u16string name =
                    SUCCEEDED(folder->GetDisplayNameOf(entry, SHGDN_INFOLDER, &display)) ? TextOfName(display)
                                                                                         : std::u16string();
                auto* child = new PKRShellFolderNode(node, entry, name, attributes);
                const HTREEITEM made = InsertFolder(item, after, name, reinterpret_cast<LPARAM>(child),
                                                    (attributes & SFGAO_HASSUBFOLDER) != 0);
                // From here the item owns the node. After a failed insert no delete notification
                // will ever come, so the node has to be freed on the spot.
                if (made) {
                    // The next folder goes behind this one, which keeps the order of the listing
                    // until the sort.
                    after = made;
                    ++kept;
                    QueueIcons(made, child->GetParsingName());
                } else {
                    delete child;
                }
            }
            // Next gives the list to the caller, so it is freed for each entry, shown or not.
            // ILFree steps in when there is no shell allocator.
            if (m_allocator) {
                m_allocator->Free(entry);
            } else {
                ILFree(entry);
            }
            entry = nullptr;
            // Gives other threads, such as the icon worker, a chance to run during a long listing.
            std::this_thread::yield();
        }
        entries->Release();
    }
    // A removable drive keeps its button even when nothing was listed, so the user can expand it
    // again once a medium is in.
    if (kept <= 0 && !(node->GetAttributes() & SFGAO_REMOVABLE)) {
        SetHasChildren(item, false);
    }
    if (kept > 0) {
        // Folders with a path are sorted by label. The root's children and items without a path
        // take the shell's own order instead. FALSE limits the sort to this one level.
        if (!node->GetPath().empty() && item != GetRootItem()) {
            SendMessage(TVM_SORTCHILDREN, FALSE, static_cast<LPARAM>(item));
        } else {
            TVSORTCB order{item, &PKRShellFolderTree::CompareThroughDesktop, reinterpret_cast<LPARAM>(this)};
            SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&order));
        }
    }
    return true;
}

// Sort callback of PopulateChildren: `first` and `second` are the lParams of two items, so their
// nodes, and `tree` is the object put into TVSORTCB. Anything missing makes the two count as
// equal.
int PKRShellFolderTree::CompareThroughDesktop(LPARAM first, LPARAM second, LPARAM tree) {
    auto* self = reinterpret_cast<PKRShellFolderTree*>(tree);
    auto* a = reinterpret_cast<PKRShellFolderNode*>(first);
    auto* b = reinterpret_cast<PKRShellFolderNode*>(second);
    PKRShellFolderNode* root = self ? self->m_root : nullptr;
    IShellFolder* desktop = root ? root->GetFolder() : nullptr;
    if (!desktop || !a || !b) {
        return 0;
    }
    // Absolute lists start at the desktop, so the desktop folder can compare them whatever their
    // parent is.
    const HRESULT order = desktop->CompareIDs(0, a->GetAbsoluteList(), b->GetAbsoluteList());
    // The order is a signed number in the low 16 bits: 0xFFFF becomes -1 (first goes before
    // second), 1 stays 1. The cast to 16 bits is what brings the sign back.
    return FAILED(order) ? 0 : static_cast<int16_t>(static_cast<uint32_t>(order) & 0xFFFF);
}

void PKRShellFolderTree::SelectItem(HTREEITEM item) {
    if (!item) {
        // OnSelectionTimer ignores a path equal to the current one. Clearing it lets the same
        // folder count as a new choice after the selection was dropped.
        m_currentPath.clear();
    }
    CTreeCtrl::SelectItem(item);
}

// Looks only among the root's direct children, and gives 0 when the folder is not listed there. ID
// lists are compared, not paths, because a place such as the network has no path.
HTREEITEM PKRShellFolderTree::FindSpecialFolder(int folder) {
    LPITEMIDLIST special = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, folder, &special)) || !special) {
        return 0;
    }
    HTREEITEM found = 0;
    const HTREEITEM root = GetRootItem();
    for (HTREEITEM child = root ? GetChildItem(root) : 0; child && !found;
         child = GetNextSiblingItem(child)) {
        const PKRShellFolderNode* node = NodeOf(child);
        if (node && ILIsEqual(node->GetAbsoluteList(), special)) {
            found = child;
        }
    }
    ILFree(special);
    return found;
}

// Searches depth first, an item before its children, and expands nothing: a folder on a level that
// was never listed is not found.
HTREEITEM PKRShellFolderTree::FindItemByPath(const char16_t* path, HTREEITEM start) {
    if (!path || !*path) {
        return 0;
    }
    const HTREEITEM from = start ? start : GetRootItem();
    if (!from) {
        return 0;
    }
    const std::u16string own = PathOf(from);
    // An item without a path never matches, but its children are still searched, since real
    // folders may hang below it.
    if (!own.empty() && PKRIsSamePathText(own.c_str(), path)) {
        return from;
    }
    for (HTREEITEM child = GetChildItem(from); child; child = GetNextSiblingItem(child)) {
        if (const HTREEITEM found = FindItemByPath(path, child)) {
            return found;
        }
    }
    return 0;
}

// Finds the item for a path, listing further levels where needed. It first tries what is already
// in the tree, then walks down from the drives or the network. It selects nothing; the caller gets
// the item, or 0.
HTREEITEM PKRShellFolderTree::OpenPath(const char16_t* path) {
    if (!path || !*path) {
        return 0;
    }
    const HTREEITEM root = GetRootItem();
    const std::u16string rootPath = PathOf(root);
    if (!rootPath.empty() && PKRIsSamePathText(rootPath.c_str(), path)) {
        return root;
    }
    const std::u16string personal = PKREnvironment::GetInstance().GetMyDocumentsPath();
    // A folder below the desktop or the documents folder may already be shown there, and that item
    // is taken before the one below the drives.
    if ((!rootPath.empty() && PKRIsPathUnder(rootPath.c_str(), path)) ||
        (!personal.empty() && PKRIsPathUnder(personal.c_str(), path))) {
        if (const HTREEITEM found = FindItemByPath(path, root)) {
            return found;
        }
    }
    const HTREEITEM caret = GetSelectedItem();
    // Spares the walk when the selected item already is the folder.
    if (caret && PKRIsSamePathText(PathOf(caret).c_str(), path)) {
        return caret;
    }
    // \\server\share starts at the network item, C:\a at the drives item.
    const bool network = path[0] == u'\\' && path[1] == u'\\';
    HTREEITEM level = FindSpecialFolder(network ? CSIDL_NETWORK : CSIDL_DRIVES);
    // Down one level at a time: the child that is the folder, or the one above it.
    while (level) {
        // Expanding lists the level, so there are children to look at. For C:\a\b the drives item
        // leads to C:\, that to C:\a, and C:\a\b is then returned. A level without a fitting child
        // leaves `next` at 0 and ends the walk.
        Expand(level, TVE_EXPAND);
        HTREEITEM next = 0;
        for (HTREEITEM child = GetChildItem(level); child && !next; child = GetNextSiblingItem(child)) {
            const std::u16string childPath = PathOf(child);
            if (!childPath.empty() && PKRIsSamePathText(childPath.c_str(), path)) {
                return child;
            }
            if (!childPath.empty() && PKRIsPathUnder(childPath.c_str(), path)) {
                next = child;
            } else if (childPath.empty() && network) {
                next = child;
            }
        }
        level = next;
    }
    return 0;
}

bool PKRShellFolderTree::RefreshPath(const char16_t* path) {
    if (!path || !FolderExists(path)) {
        return false;
    }
    // Drawing stays off while the children are removed and inserted again, which would flicker. No
    // return may be put between here and the matching TRUE, or the tree would stop painting.
    SendMessage(WM_SETREDRAW, FALSE, 0);
    const HTREEITEM item = FindItemByPath(path, 0);
    const bool listed = item && PopulateChildren(item);
    // Runs even if the item was not found, and may then bring the folder into the tree; the result
    // is still false, as it tells only whether an existing item was listed again.
    OpenPath(path);
    SendMessage(WM_SETREDRAW, TRUE, 0);
    ::Velmora::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
    return listed;
}

bool PKRShellFolderTree::OnItemExpanding(const NMTREEVIEWW& change) {
    // A toggle carries both bits, so it is passed over together with a plain collapse.
    if ((change.action & TVE_EXPAND) == 0 || (change.action & TVE_COLLAPSE) != 0) {
        return false;
    }
    const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    PopulateChildren(change.itemNew.hItem);
    SetCursor(previous);
    // FALSE lets the tree go on with the expansion, now that the children are in place.
    return false;
}

HTREEITEM PKRShellFolderTree::ItemUnderCursor(UINT* where) const {
    // Takes the cursor's position at this moment, not the position at the time of the message
    // being handled.
    POINT cursor{};
    GetCursorPos(&cursor);
    ::Velmora::ScreenToClient(GetSafeHwnd(), &cursor);
    TVHITTESTINFO hit{cursor, 0, 0};
    const auto item = static_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // The flags are handed out even when the cursor is beside every item and the result is 0.
    if (where) {
        *where = hit.flags;
    }
    return (hit.flags & TVHT_ONITEM) ? item : 0;
}

void PKRShellFolderTree::OnSelectionChanged(const NMTREEVIEWW& change) {
    if (m_suppressSelection) {
        return;
    }
    // A first choice by the mouse counts only on a label or an icon (a click beside every label, or
    // the tree's own first choice, selects nothing).
    if (m_currentPath.empty() && change.itemOld.hItem == 0 && change.action == TVC_BYMOUSE &&
        ItemUnderCursor() == 0) {
        // Dropping the selection notifies this method again before SelectItem returns. The flag
        // makes that inner call leave at once, so it cannot start the timer.
        m_suppressSelection = true;
        SelectItem(0);
        m_suppressSelection = false;
        return;
    }
    RestartSelectionTimer();
}

void PKRShellFolderTree::RestartSelectionTimer() {
    // Each further change starts the wait anew, so moving quickly through several folders stores
    // only the last one.
    if (m_selectionTimer) {
        KillTimer(kSelectionTimer);
        m_selectionTimer = false;
    }
    // With delayed selection off, the old timer is stopped and none takes its place.
    if (m_delayedSelection) {
        m_selectionTimer = SetTimer(kSelectionTimer, kSelectionDelay) != 0;
    }
}

void PKRShellFolderTree::OnSelectionTimer() {
    const std::u16string path = PathOf(GetSelectedItem());
    // The folder is checked when the timer fires, after the wait. If it is gone, or the item has
    // no path, the previous path stays current.
    if (FolderExists(path) && path != m_currentPath) {
        m_currentPath = path;
    }
}

// Drag and drop.

COleDataSource* PKRShellFolderTree::MakeDragData(HTREEITEM item) {
    // Builds the dragged folder in two formats. The result is null without a path or a desktop
    // folder; otherwise the caller has to release the object.
    const std::u16string path = PathOf(item);
    IShellFolder* desktop = m_root ? m_root->GetFolder() : nullptr;
    if (path.empty() || !desktop) {
        return nullptr;
    }
    auto* data = new COleDataSource;
    // CF_HDROP: the path in 8-bit characters, then an empty name.
    const std::string narrow = Os::Utf16ToUtf8(path);
    // The two extra bytes are already zero and end first the path and then the list: C:\a takes
    // sizeof(DROPFILES) + 4 + 2 bytes.
    HGLOBAL files = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + narrow.size() + 2);
    if (auto* header = static_cast<DROPFILES*>(GlobalLock(files))) {
        *header = DROPFILES{sizeof(DROPFILES), POINT{400, 400}, TRUE, FALSE};
        // The text starts right behind the header, as the header's first field says; its last
        // field, FALSE, marks 8-bit characters.
        std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), narrow.data(), narrow.size());
        GlobalUnlock(files);
        // The data object takes the block over here, so it is not freed in this method.
        data->CacheGlobalData(CF_HDROP, files);
    }
    // The ID-list array: the desktop (an empty list and a padding byte) and the folder's whole list.
    LPITEMIDLIST list = nullptr;
    if (SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, path.c_str(), nullptr, &list, nullptr)) &&
        list) {
        const UINT size = ILGetSize(list);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 15 + size);
        if (auto* bytes = static_cast<uint8_t*>(GlobalLock(block))) {
            // One item, the parent's list at byte 12 and the folder's list at byte 15. These three
            // numbers fill bytes 0 to 11, the empty parent list is the two zero bytes 12 and 13,
            // and byte 14 is the padding.
            const UINT head[3] = {1, 12, 15};
            std::memcpy(bytes, head, sizeof head);
            std::memcpy(bytes + 15, list, size);
            GlobalUnlock(block);
            data->CacheGlobalData(static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_SHELLIDLIST)),
                                  block);
        }
        ILFree(list);
    }
    return data;
}

void PKRShellFolderTree::BeginDrag(const NMTREEVIEWW& drag) {
    COleDataSource* data = MakeDragData(drag.itemNew.hItem);
    if (!data) {
        return;
    }
    // Copied before the drag, because a drop back onto this tree may list the folders again and
    // free the item and its node.
    const std::u16string path = PathOf(drag.itemNew.hItem);
    const DROPEFFECT effect = data->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    data->InternalRelease();
    // After a move the parent is listed again so that the moved folder disappears. The item is
    // looked up by its path, as the handle from before the drag may no longer be valid.
    if (effect == DROPEFFECT_MOVE) {
        const HTREEITEM parent = GetParentItem(FindItemByPath(path.c_str(), 0));
        RefreshPath(PathOf(parent).c_str());
    }
}

// Handles a drop onto one item. Paths are preferred to described contents when the source offers
// both, and `move` matters only for paths.
bool PKRShellFolderTree::DropOn(HTREEITEM item, COleDataObject* data, bool move) {
    const std::u16string folder = PathOf(item);
    if (folder.empty() || !data || !FolderExists(folder)) {
        return false;
    }
    const HTREEITEM firstShown = GetNextItem(0, TVGN_FIRSTVISIBLE);
    bool dropped = false;
    if (data->IsDataAvailable(CF_HDROP)) {
        if (HGLOBAL block = data->GetGlobalData(CF_HDROP)) {
            std::vector<std::u16string> paths;
            const void* bytes = GlobalLock(block);
            // The paths are copied into strings of their own, so the block can be unlocked and
            // freed before the slow file operation starts.
            const bool read = bytes && ReadDropFiles(bytes, GlobalSize(block), paths);
            GlobalUnlock(block);
            GlobalFree(block);
            dropped = read && DropFiles(folder, paths, move);
        }
    } else {
        dropped = DropDescribedFiles(folder, data);
    }
    if (dropped) {
        // Lists the folder again only after a success, so that dropped subfolders show up.
        RefreshPath(folder.c_str());
        if (firstShown) {
            SendMessage(TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(firstShown));
        }
    }
    return dropped;
}

bool PKRShellFolderTree::DropFiles(const std::u16string& folder, const std::vector<std::u16string>& paths,
                                   bool move) {
    if (paths.empty()) {
        return false;
    }
    // Copies into the folder they come from take new names rather than replacing themselves.
    bool sameFolder = false;
    for (const std::u16string& path : paths) {
        const std::u16string from = PKRFromNativePath(path);
        // Takes the text before the last separator: C:\docs\a.txt gives C:\docs. A path without a
        // separator gives an empty parent.
        std::u16string parent =
            from.substr(0, from.find_last_of(u"\\/") == std::u16string::npos ? 0 : from.find_last_of(u"\\/"));
        // One source from the target folder is enough to turn on new names for the whole copy.
        sameFolder = sameFolder || PKRIsSamePathText(parent.c_str(), folder.c_str());
    }
    // Both lists are kept in variables because the operation holds bare pointers into them until
    // it returns.
    const std::u16string from = PathList(paths);
    const std::u16string to = PathList({folder});
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = move ? FO_MOVE : FO_COPY;
    operation.pFrom = from.c_str();
    operation.pTo = to.c_str();
    // The flags keep the operation from opening a window or asking questions in the middle of a
    // drop. Renaming is added for copies only, so a move does not leave a file under a second
    // name.
    operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR |
                       (!move && sameFolder ? FOF_RENAMEONCOLLISION : 0);
    return SHFileOperationW(&operation) == 0;
}

// Takes files that the source describes but has no path for: one block lists names, sizes and
// times, and each file's contents are fetched by its index. The result is that of the final copy,
// so it can be true although single files were skipped.
bool PKRShellFolderTree::DropDescribedFiles(const std::u16string& folder, COleDataObject* data) {
    const auto descriptorFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORW));
    const auto contentsFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILECONTENTS));
    HGLOBAL described = data->GetGlobalData(descriptorFormat);
    if (!described) {
        return false;
    }
    std::vector<FILEDESCRIPTORW> files;
    const void* bytes = GlobalLock(described);
    const bool read = bytes && ReadFileGroupDescriptor(bytes, GlobalSize(described), files);
    GlobalUnlock(described);
    GlobalFree(described);
    if (!read || files.empty()) {
        return false;
    }
    // Each file is written whole into a folder of its own first, then copied to the target.
    std::string scratch = (std::filesystem::temp_directory_path() / "pkr-drop-XXXXXX").string();
    // mkdtemp fills in the X's in place, so `scratch` holds the real name from here on. The folder
    // is new and open to this user only.
    if (!::mkdtemp(scratch.data())) {
        return false;
    }
    std::vector<std::u16string> written;
    for (size_t index = 0; index < files.size(); ++index) {
        const FILEDESCRIPTORW& file = files[index];
        // Only a plain name is written: never a separator, "." or "..", in the scratch folder or the
        // target.
        const std::u16string name = PKRPlainDropName(file.cFileName);
        if (name.empty()) {
            continue;
        }
        // The index is the file's place in the descriptor list, so it must count the skipped files
        // too.
        FORMATETC part{contentsFormat, nullptr, DVASPECT_CONTENT, static_cast<LONG>(index), TYMED_HGLOBAL};
        HGLOBAL contents = data->GetGlobalData(contentsFormat, &part);
        if (!contents) {
            continue;
        }
        size_t size = GlobalSize(contents);
        if (file.dwFlags & FD_FILESIZE) {
            const uint64_t described64 =
                (static_cast<uint64_t>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
            // The smaller size wins. A block may be larger than its file: 10 described bytes in a
            // block of 16 write 10. A described size of 5000 with a block of 4096 writes 4096, so
            // nothing is read past the end.
            size = static_cast<size_t>(std::min<uint64_t>(size, described64));
        }
        const std::string native = scratch + "/" + Os::Utf16ToUtf8(name);
        const auto* content = static_cast<const uint8_t*>(GlobalLock(contents));
        // When two files carry the same name, the second fails here, since WriteNewFile does not
        // write over the first, and it is skipped.
        const bool made = content && WriteNewFile(native, content, size);
        GlobalUnlock(contents);
        GlobalFree(contents);
        if (!made) {
            continue;
        }
        if (file.dwFlags & (FD_ACCESSTIME | FD_WRITESTIME)) {
            // Slot 0 is the access time and slot 1 the modification time. UTIME_OMIT leaves a time
            // as it is, so one that the source did not describe keeps its value from the writing.
            timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
            if (file.dwFlags & FD_ACCESSTIME) {
                times[0] = TimeOf(file.ftLastAccessTime);
            }
            if (file.dwFlags & FD_WRITESTIME) {
                times[1] = TimeOf(file.ftLastWriteTime);
            }
            ::utimensat(AT_FDCWD, native.c_str(), times, 0);
        }
        // Only files that were written whole get here; if there are none, no copy is started and
        // the result is false.
        written.push_back(Os::Utf8ToUtf16(native));
    }
    // Nothing at the target is replaced: a name there already gets a new one.
    bool copied = false;
    if (!written.empty()) {
        const std::u16string from = PathList(written);
        const std::u16string to = PathList({folder});
        SHFILEOPSTRUCTW operation{};
        operation.wFunc = FO_COPY;
        operation.pFrom = from.c_str();
        operation.pTo = to.c_str();
        operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_RENAMEONCOLLISION;
        copied = SHFileOperationW(&operation) == 0;
    }
    std::error_code error;
    // Done after the copy has returned, as the scratch files are its source, and whether or not it
    // worked. The error_code form keeps a failed cleanup from throwing or changing the result.
    std::filesystem::remove_all(scratch, error);
    return copied;
}

DROPEFFECT PKRShellFolderTree::DropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD keys,
                                                       CPoint point) {
    // Entering the window is judged just like moving over it, so the first cursor shown is already
    // right.
    return OnDragOver(window, data, keys, point);
}

DROPEFFECT PKRShellFolderTree::DropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD keys, CPoint point) {
    // The point is in the tree's client coordinates, which is what the hit test takes.
    TVHITTESTINFO hit{POINT{point.x, point.y}, 0, 0};
    const auto item =
        static_cast<HTREEITEM>(m_tree.SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    const bool takes =
        data &&
        (data->IsDataAvailable(CF_HDROP) ||
         data->IsDataAvailable(static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORW))));
    // The cursor has to be on an item itself, not beside it, and the item needs a path, because
    // there is nowhere to put files otherwise.
    if (!item || !(hit.flags & TVHT_ONITEM) || !takes || m_tree.PathOf(item).empty()) {
        return DROPEFFECT_NONE;
    }
    // Shift asks for a move, which is offered for real paths only. Described files have no source
    // path to remove, so they are copied whatever the keys.
    return (keys & MK_SHIFT) && data->IsDataAvailable(CF_HDROP) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

BOOL PKRShellFolderTree::DropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) {
    TVHITTESTINFO hit{POINT{point.x, point.y}, 0, 0};
    const auto item =
        static_cast<HTREEITEM>(m_tree.SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Any effect other than exactly a move is carried out as a copy. The item is looked up again
    // from the drop point, as nothing is kept from OnDragOver.
    return item && m_tree.DropOn(item, data, effect == DROPEFFECT_MOVE) ? TRUE : FALSE;
}

} // namespace Velmora
