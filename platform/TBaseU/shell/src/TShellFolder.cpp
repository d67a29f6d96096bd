/*
 * Turns paths into absolute item-ID lists, then answers for an item by handing its list to the
 * shell. Create picks the route: a drive path goes straight to the desktop folder's parser, while
 * a POSIX path is first matched against the drives' mount points, then the home folder. The list
 * identifies the item; the bound folder and the enumerator derive from it, so Release drops all
 * three before another list is taken. FindFirst binds the folder and opens the enumerator that
 * FindNext reads. Helpers return null on failure, which leaves the object invalid.
 */
#include "TBaseUShell/TShellFolder.h"

#include "COM/TaskMemory.h"
#include "os/DriveMap.h"

#include <cstdlib>
#include <memory>
#include <string_view>

using namespace Velmora;

namespace {

// The desktop folder, counted for the caller.
IShellFolder* DesktopFolder() {
    IShellFolder* desktop = nullptr;
    return SUCCEEDED(SHGetDesktopFolder(&desktop)) ? desktop : nullptr;
}

// Whether `path` is `folder` or lies below it; `rest` gets what follows it, without its leading '/'.
bool LiesIn(std::u16string_view path, std::u16string_view folder, std::u16string_view& rest) {
    // Trailing slashes go so that the boundary test below looks at the right unit; the size check
    // keeps "/" itself from becoming empty.
    while (folder.size() > 1 && folder.back() == u'/') {
        folder.remove_suffix(1);
    }
    if (folder.empty() || !path.starts_with(folder)) {
        return false;
    }
    // The match has to end at a name boundary: "/mnt/data" starts with "/mnt/d", but its unit 6 is
    // 'a', not '/', so it is refused. "/" is exempt because it already ends in the separator.
    if (path.size() > folder.size() && folder != u"/" && path[folder.size()] != u'/') {
        return false;
    }
    rest = path.substr(folder.size());
    while (!rest.empty() && rest.front() == u'/') {
        rest.remove_prefix(1);
    }
    return true;
}

// The list of a name the desktop parses (a drive or POSIX path, a parsing name); the item must exist.
LPITEMIDLIST ParseFromDesktop(IShellFolder* desktop, const std::u16string& name) {
    LPITEMIDLIST list = nullptr;
    if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, name.c_str(), nullptr, &list, nullptr))) {
        return nullptr;
    }
    return list;
}

// The list of `rest` (names joined by '/') below the desktop's documents folder.
LPITEMIDLIST ParseBelowDocuments(IShellFolder* desktop, std::u16string_view rest) {
    // Every list returned here belongs to the caller. With nothing left to parse, the documents
    // list itself is handed over; otherwise it is freed below and a combined one returned.
    LPITEMIDLIST documents = ParseFromDesktop(desktop, kShellPersonalParsingName);
    if (documents == nullptr || rest.empty()) {
        return documents;
    }
    IShellFolder* folder = nullptr;
    LPITEMIDLIST relative = nullptr;
    LPITEMIDLIST whole = nullptr;
    // The parse yields a list relative to the documents folder, so it has to be joined to that
    // folder's own list to become absolute. The && keeps `folder` from being used when the bind
    // fails.
    if (SUCCEEDED(
            desktop->BindToObject(documents, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder))) &&
        SUCCEEDED(folder->ParseDisplayName(nullptr, nullptr, std::u16string(rest).c_str(), nullptr, &relative,
                                           nullptr))) {
        whole = ILCombine(documents, relative);
    }
    if (folder != nullptr) {
        folder->Release();
    }
    ILFree(relative);
    ILFree(documents);
    return whole;
}

// The route by which the namespace shows a POSIX path: its drive, the documents folder, or "/".
LPITEMIDLIST ListOfPosixPath(IShellFolder* desktop, std::u16string_view path) {
    // Points into `drives`, so that vector has to outlive it; `bestRest` is a view of `path`
    // instead.
    const Os::DriveEntry* best = nullptr;
    std::u16string_view bestRest;
    const std::vector<Os::DriveEntry> drives = Os::GetDrives();
    for (const Os::DriveEntry& drive : drives) {
        std::u16string_view rest;
        // The longest mount point wins: for "/mnt/d/a", a drive at "/mnt/d" (6 units) beats one at
        // "/" (1 unit), whatever their order. On equal lengths the first stays.
        if (!drive.mountPoint.empty() && LiesIn(path, drive.mountPoint, rest) &&
            (best == nullptr || drive.mountPoint.size() > best->mountPoint.size())) {
            best = &drive;
            bestRest = rest;
        }
    }
    if (best != nullptr) {
        // With letter D mounted at "/mnt/d", "/mnt/d/Trips/a" becomes "D:\Trips\a", and the mount
        // point itself becomes "D:\".
        std::u16string drivePath{best->letter, u':', u'\\'};
        for (const char16_t unit : bestRest) {
            drivePath += unit == u'/' ? u'\\' : unit;
        }
        return ParseFromDesktop(desktop, drivePath);
    }
    const char* home = std::getenv("HOME");
    std::u16string_view rest;
    // An unset or relative HOME skips this route, and the path is parsed as it stands.
    if (home != nullptr && home[0] == '/') {
        const std::u16string homeFolder(home, home + std::char_traits<char>::length(home));
        if (LiesIn(path, homeFolder, rest)) {
            return ParseBelowDocuments(desktop, rest);
        }
    }
    return ParseFromDesktop(desktop, std::u16string(path));
}

// Compares whole names between separators of both kinds, so "a/../b" and "a\..\b" are refused
// while "a..b" passes.
bool HasClimb(std::u16string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(u"/\\", start);
        if (end == std::u16string_view::npos) {
            end = path.size();
        }
        if (path.substr(start, end - start) == u"..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool EndsWithShortcutSuffix(std::u16string_view name) {
    constexpr std::u16string_view kSuffix = u".lnk";
    if (name.size() <= kSuffix.size()) {
        return false;
    }
    const std::u16string_view tail = name.substr(name.size() - kSuffix.size());
    for (size_t at = 0; at < kSuffix.size(); ++at) {
        // Folds ASCII capitals alone, so ".LNK" matches too: 'L' is 0x4C, and adding 0x20 gives
        // 0x6C, 'l'.
        const char16_t unit = tail[at] >= u'A' && tail[at] <= u'Z' ? tail[at] + 0x20 : tail[at];
        if (unit != kSuffix[at]) {
            return false;
        }
    }
    return true;
}

} // namespace

TShellFolder::TShellFolder() {
    LPITEMIDLIST desktop = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop))) {
        list_ = desktop;
    }
}

TShellFolder::TShellFolder(const char16_t* path) {
    Create(path);
}

// The folder object and the enumerator are not shared: the copy starts without them and binds for
// itself when asked. FindNext relies on this.
TShellFolder::TShellFolder(const TShellFolder& other) : parent_(other.parent_) {
    if (other.list_ != nullptr) {
        list_ = ILClone(other.list_);
    }
}

TShellFolder& TShellFolder::operator=(const TShellFolder& other) {
    // Without this test, self-assignment would free the list it is about to clone.
    if (this != &other) {
        Release();
        parent_ = other.parent_;
        if (other.list_ != nullptr) {
            list_ = ILClone(other.list_);
        }
    }
    return *this;
}

TShellFolder::~TShellFolder() {
    Release();
}

// Leaves the object invalid but keeps parent_, so a new list can be set afterwards.
void TShellFolder::Release() {
    FindLast();
    if (bound_ != nullptr) {
        bound_->Release();
        bound_ = nullptr;
    }
    ILFree(list_);
    list_ = nullptr;
}

BOOL TShellFolder::Create(const char16_t* path) {
    // Runs before the checks, so a refused path also leaves the object invalid instead of holding
    // its former item.
    Release();
    if (path == nullptr || path[0] == 0 || HasClimb(path)) {
        return FALSE;
    }
    IShellFolder* desktop = DesktopFolder();
    if (desktop == nullptr) {
        return FALSE;
    }
    const std::u16string_view text(path);
    if (text.size() >= 2 && text[1] == u':') {
        list_ = ParseFromDesktop(desktop, std::u16string(text));
    } else if (text.front() == u'/') {
        list_ = ListOfPosixPath(desktop, text);
    }
    desktop->Release();
    return list_ != nullptr;
}

BOOL TShellFolder::CreateFromIDList(LPCITEMIDLIST list) {
    Release();
    // Size 0 marks a list that cannot be used. The desktop's bare end marker has size 2 and
    // passes.
    if (ILGetSize(list) != 0) {
        list_ = ILClone(list);
    }
    return list_ != nullptr;
}

// The caller borrows the pointer and must not release it; later calls return the same one until
// Release drops it.
IShellFolder* TShellFolder::Bind() {
    if (bound_ != nullptr || list_ == nullptr) {
        return bound_;
    }
    IShellFolder* desktop = DesktopFolder();
    if (desktop == nullptr) {
        return nullptr;
    }
    // Two bytes are just the end marker. The reference obtained above moves into bound_, which is
    // why this path does not release `desktop`.
    if (ILGetSize(list_) == sizeof(uint16_t)) {
        bound_ = desktop; // the desktop is its own folder
        return bound_;
    }
    IShellFolder* folder = nullptr;
    if (SUCCEEDED(
            desktop->BindToObject(list_, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder)))) {
        bound_ = folder;
    }
    desktop->Release();
    return bound_;
}

UINT TShellFolder::GetIDListSize() const {
    return list_ != nullptr ? ILGetSize(list_) : 0;
}

std::u16string TShellFolder::GetDisplayName(DWORD flags) const {
    std::u16string text;
    IShellFolder* desktop = list_ != nullptr ? DesktopFolder() : nullptr;
    if (desktop == nullptr) {
        return text;
    }
    // Zeroed so that the free below gets null if the call fails; the text is copied out before its
    // buffer goes.
    STRRET name{};
    if (SUCCEEDED(desktop->GetDisplayNameOf(list_, flags, &name)) && name.pOleStr != nullptr) {
        text = name.pOleStr;
    }
    CoTaskMemFree(name.pOleStr);
    desktop->Release();
    return text;
}

std::u16string TShellFolder::GetPath() const {
    std::u16string path;
    if (list_ != nullptr) {
        ShellPathOfIDList(list_, path);
    }
    return path;
}

BOOL TShellFolder::FindFirst(UINT what) {
    FindLast();
    if (what == 0) {
        what = kFindFolders | kFindFiles;
    }
    DWORD flags = 0;
    // The hidden bit selects nothing by itself: kFindHidden alone (4) sets neither the folder nor
    // the file flag, so combine it with one of them.
    flags |= (what & kFindFolders) ? DWORD{SHCONTF_FOLDERS} : 0;
    flags |= (what & kFindFiles) ? DWORD{SHCONTF_NONFOLDERS} : 0;
    flags |= (what & kFindHidden) ? DWORD{SHCONTF_INCLUDEHIDDEN} : 0;
    // The shell asks no questions here, so the parent window is not handed on.
    IShellFolder* folder = Bind();
    if (folder == nullptr || FAILED(folder->EnumObjects(nullptr, flags, &enumerator_))) {
        enumerator_ = nullptr;
        return FALSE;
    }
    return TRUE;
}

TShellFolder* TShellFolder::FindNext() {
    if (enumerator_ == nullptr) {
        return nullptr;
    }
    LPITEMIDLIST child = nullptr;
    ULONG fetched = 0;
    // A failed fetch ends the walk just as the last child does; the caller gets null in both
    // cases.
    if (enumerator_->Next(1, &child, &fetched) != S_OK || fetched != 1 || child == nullptr) {
        ILFree(child);
        return nullptr;
    }
    // Copying carries the parent window over. The cloned list is then replaced by this item's list
    // plus the child's, since the child's is relative to this folder.
    auto* next = new TShellFolder(*this);
    next->FindLast();
    ILFree(next->list_);
    next->list_ = ILCombine(list_, child);
    ILFree(child);
    if (next->list_ == nullptr) {
        delete next;
        return nullptr;
    }
    return next;
}

void TShellFolder::FindLast() {
    if (enumerator_ != nullptr) {
        enumerator_->Release();
        enumerator_ = nullptr;
    }
}

SFGAOF TShellFolder::Attributes(SFGAOF mask) const {
    IShellFolder* desktop = list_ != nullptr ? DesktopFolder() : nullptr;
    if (desktop == nullptr) {
        return 0;
    }
    // Goes in as the question and comes back as the answer. An invalid item or a failed call gives
    // 0, so the yes/no methods built on this answer false.
    SFGAOF attributes = mask;
    const bool self = ILGetSize(list_) == sizeof(uint16_t);
    const LPCITEMIDLIST lists[] = {list_};
    // The desktop has no item inside itself to name, so it is asked about itself with a count of 0
    // and no list.
    if (FAILED(desktop->GetAttributesOf(self ? 0 : 1, self ? nullptr : lists, &attributes))) {
        attributes = 0;
    }
    desktop->Release();
    return attributes;
}

BOOL TShellFolder::IsLink() const {
    if (Attributes(SFGAO_LINK) != 0) {
        return TRUE;
    }
    // A shortcut file is a link wherever the shell does not say so itself.
    return (Attributes(SFGAO_FILESYSTEM | SFGAO_FOLDER) == SFGAO_FILESYSTEM) &&
           EndsWithShortcutSuffix(GetPath());
}

BOOL TShellFolder::IsFile() const {
    return Attributes(SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR) != 0;
}

BOOL TShellFolder::IsFolder() const {
    return Attributes(SFGAO_FOLDER) != 0;
}

BOOL TShellFolder::HasSubFolder() const {
    const SFGAOF attributes = Attributes(SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM);
    if ((attributes & SFGAO_HASSUBFOLDER) == 0) {
        return FALSE;
    }
    if ((attributes & SFGAO_FILESYSTEM) == 0) {
        return TRUE; // the namespace's nodes, and drives, say so without being listed
    }
    // The shell marks every folder; a file-system folder is asked whether one folder lies in it.
    TShellFolder probe(*this);
    if (!probe.FindFirst(kFindFolders)) {
        return FALSE;
    }
    std::unique_ptr<TShellFolder> first(probe.FindNext());
    return first != nullptr;
}

DWORD TShellFolder::GetFolderType(DWORD) const {
    const UINT size = GetIDListSize();
    if (size == 0) {
        return 0;
    }
    if (size == sizeof(uint16_t)) {
        return kFolderTypeDesktop;
    }
    // The kind byte of each item tells the node; only lists of one or two items are the namespace's.
    const auto* bytes = reinterpret_cast<const BYTE*>(list_);
    // An item starts with its 16-bit little-endian size, which counts itself, followed by the kind
    // byte; a zero size ends the list. A single 20-byte item makes a 22-byte list: 20 + 2 == 22.
    const uint16_t first = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    const BYTE kind = bytes[2];
    const bool single = first + sizeof(uint16_t) == size;
    if (single && kind == SHELL_ITEM_COMPUTER) {
        return kFolderTypeDrives;
    }
    if (single && kind == SHELL_ITEM_NETWORK) {
        return kFolderTypeNetwork;
    }
    if (single && kind == SHELL_ITEM_ROOT) {
        LPITEMIDLIST documents = nullptr;
        DWORD type = 0;
        // Other nodes can share this kind, so the list must equal the documents folder's own;
        // otherwise the type stays 0.
        if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &documents)) &&
            ILIsEqual(documents, list_)) {
            type = kFolderTypeDocuments;
        }
        ILFree(documents);
        return type;
    }
    if (kind == SHELL_ITEM_COMPUTER && first < size) {
        // A lone computer item has already returned, so a second item starts at `first`. Items of
        // 20 and 25 bytes give size 47 (20 + 25 + 2), with the second kind byte at offset 22.
        const uint16_t second = static_cast<uint16_t>(bytes[first] | (bytes[first + 1] << 8));
        if (first + second + sizeof(uint16_t) == size && bytes[first + 2] == SHELL_ITEM_DRIVE) {
            return kFolderTypeDrive;
        }
    }
    return 0;
}

HRESULT TShellFolder::Compare(const TShellFolder& other) const {
    if (list_ == nullptr || other.list_ == nullptr) {
        return E_INVALIDARG;
    }
    IShellFolder* desktop = DesktopFolder();
    if (desktop == nullptr) {
        return E_FAIL;
    }
    // Both lists are absolute, which means relative to the desktop, so the desktop can compare
    // items from different folders.
    const HRESULT order = desktop->CompareIDs(0, list_, other.list_);
    desktop->Release();
    return order;
}

int TShellFolder::GetIconIndex(BOOL open) const {
    if (list_ == nullptr) {
        return -1;
    }
    SHFILEINFOW info{};
    const UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | (open ? UINT{SHGFI_OPENICON} : 0);
    // SHGFI_PIDL makes the call read its first argument as an item list instead of a path, hence
    // the cast.
    if (SHGetFileInfoW(reinterpret_cast<const char16_t*>(list_), 0, &info, sizeof info, flags) == 0) {
        return -1;
    }
    return info.iIcon;
}
