// The shell's folder objects over this system's ID lists: the allocator, the desktop and the folders
// below it, their enumerators, and the file information of a path or a list.
#include "Shell/Shell.h"

#include "IdListItems.h"

#include "COM/TaskMemory.h"
#include "os/DriveMap.h"
#include "os/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

namespace Velmora {

namespace {

using ShellDetail::Item;

// Presents ID lists as folder objects that can be parsed, listed, compared, named and bound to. A
// folder keeps its absolute items; its methods append the caller's relative list to them through
// ShellWholeOf, classify the result with ShellTargetOfItems, and then ask for attributes or a name
// from that target. New folders and enumerators start with one reference, which passes to the
// caller, while the allocator is one object for the whole process. SHGetFileInfoW takes the same
// route from a path or an absolute list, unless it is told to work from the path's text and given
// attributes alone.
constexpr char16_t kDesktopParsingName[] = u"::{00021400-0000-0000-C000-000000000046}";

// ---- Reference counting shared by the objects here ----
template <class Interface> class ShellCountedObject : public Interface {
public:
    // The IID is kept by reference, so it must outlive the object. The classes here pass the
    // interface's own constant, not a temporary.
    explicit ShellCountedObject(const IID& iid) : iid_(iid) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        // Answers to IUnknown and to the one interface it was made for. A successful query adds a
        // reference that the caller must release.
        if (iid == IID_IUnknown || iid == iid_) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++count_; }
    uint32_t Release() override {
        // The result of the atomic decrement is kept in a local, because the member is gone after
        // `delete this`. It also ensures that just one of several releasing threads sees zero.
        const uint32_t left = --count_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    virtual ~ShellCountedObject() = default;

private:
    const IID& iid_;
    // Starts at 1, so whoever creates an object with `new` already holds its first reference and
    // must not add another.
    std::atomic<uint32_t> count_{1};
};

// ---- The allocator: task memory, one object for the process ----
class ShellTaskAllocator final : public IMalloc {
public:
    // Unlike the counted objects, it adds no reference here, since nothing about this object's
    // lifetime depends on a count.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_IMalloc) {
            *object = static_cast<IMalloc*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The object lives as long as the process; the counts only answer the usual values.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    void* Alloc(size_t bytes) override { return CoTaskMemAlloc(bytes); }
    void* Realloc(void* block, size_t bytes) override { return CoTaskMemRealloc(block, bytes); }
    void Free(void* block) override { CoTaskMemFree(block); }
    // The size of a block is not known here; the interface uses -1 for that answer. DidAlloc
    // likewise gives -1 for "cannot tell" and 0 for null.
    size_t GetSize(void*) override { return static_cast<size_t>(-1); }
    int DidAlloc(void* block) override { return block == nullptr ? 0 : -1; }
    void HeapMinimize() override {}
};

// ---- What a list names ----
enum class ShellPlace { Desktop, Computer, Network, Drive, FileSystem, None };

// The result of classifying a list. `drive` is set when `place` is Drive, and `path` is meaningful
// when it is FileSystem, so code must look at `place` first.
struct ShellTarget {
    ShellPlace place = ShellPlace::None;
    std::optional<Os::DriveEntry> drive; // for a drive
    std::u16string path;                 // for a file-system item
};

// Returns a copy, so the entry stays usable after the drive table from GetDrives has gone.
std::optional<Os::DriveEntry> ShellDriveOfLetter(char16_t letter) {
    for (const Os::DriveEntry& drive : Os::GetDrives()) {
        if (drive.letter == letter) {
            return drive;
        }
    }
    return std::nullopt;
}

int ShellDriveIcon(const Os::DriveEntry& drive) {
    switch (drive.kind) {
    case Os::DriveEntry::Kind::Optical:
        return SHELL_ICON_OPTICAL_DRIVE;
    case Os::DriveEntry::Kind::Removable:
        return SHELL_ICON_REMOVABLE_DRIVE;
    default:
        return SHELL_ICON_DRIVE;
    }
}

// Decides from the shape of an absolute list. No items is the desktop, [computer] and [network]
// are themselves, and [computer, drive] is a drive if that letter exists now. Longer or root-based
// lists become a path. FileSystem does not mean that the path exists; ShellAttributesOf finds that
// out.
ShellTarget ShellTargetOfItems(const std::vector<Item>& items) {
    ShellTarget target;
    if (items.empty()) {
        target.place = ShellPlace::Desktop;
    } else if (items.size() == 1 && items[0].kind == SHELL_ITEM_COMPUTER) {
        target.place = ShellPlace::Computer;
    } else if (items.size() == 1 && items[0].kind == SHELL_ITEM_NETWORK) {
        target.place = ShellPlace::Network;
    } else if (items.size() == 2 && items[0].kind == SHELL_ITEM_COMPUTER &&
               items[1].kind == SHELL_ITEM_DRIVE) {
        target.drive = ShellDriveOfLetter(items[1].text[0]);
        target.place = target.drive ? ShellPlace::Drive : ShellPlace::None;
    } else {
        // Packing the items again lets ShellPathOfIDList apply its own rules. A shape it cannot
        // turn into a path, such as a name below the network, leaves the place as None.
        LPITEMIDLIST list = ShellDetail::MakeList(items);
        if (list != nullptr && ShellPathOfIDList(list, target.path)) {
            target.place = ShellPlace::FileSystem;
        }
        ILFree(list);
    }
    return target;
}

const HRESULT kShellNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

// Whether the folder at `native` holds a folder its listing shows (hidden names left out, as the
// listing leaves them out by default): stops at the first one.
bool ShellHasSubFolder(const std::string& native) {
    DIR* folder = ::opendir(native.c_str());
    if (folder == nullptr) {
        return false;
    }
    bool found = false;
    while (!found) {
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) {
            break;
        }
        if (entry->d_name[0] == '.') {
            continue; // ".", ".." and hidden names
        }
        // The entry type from readdir saves a stat for plain entries. A link may lead to a folder,
        // and some file systems do not report types, so those two cases are looked up.
        if (entry->d_type == DT_DIR) {
            found = true;
        } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            found = ::stat((native + "/" + entry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
    }
    ::closedir(folder);
    return found;
}

// The SFGAO_ bits of what `target` names; kShellNotFound when it is not there.
HRESULT ShellAttributesOf(const ShellTarget& target, const std::vector<Item>& items, SFGAOF& attributes) {
    constexpr SFGAOF kFolder = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_STORAGEANCESTOR;
    switch (target.place) {
    case ShellPlace::Desktop:
    case ShellPlace::Computer:
        attributes = kFolder | SFGAO_HASSUBFOLDER;
        return S_OK;
    case ShellPlace::Network:
        // Shares would lie below it (none are reached here): an ancestor of file-system folders.
        attributes = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
        return S_OK;
    case ShellPlace::Drive:
        attributes = kFolder | SFGAO_CANLINK;
        // A drive without a mount point still appears as a folder, but it is not marked as part of
        // the file system and is not searched for subfolders.
        if (!target.drive->mountPoint.empty()) {
            attributes |= SFGAO_FILESYSTEM;
            if (ShellHasSubFolder(Os::ToNativePath(target.drive->mountPoint))) {
                attributes |= SFGAO_HASSUBFOLDER;
            }
        }
        if (target.drive->kind != Os::DriveEntry::Kind::Fixed) {
            attributes |= SFGAO_REMOVABLE;
        }
        return S_OK;
    case ShellPlace::FileSystem: {
        struct stat info {};
        if (::stat(Os::ToNativePath(target.path).c_str(), &info) != 0) {
            return kShellNotFound;
        }
        // Anything that is not a directory is given as a stream. Since stat follows links, a link
        // takes the type of its destination, and a broken link is not found.
        attributes = SFGAO_FILESYSTEM | (S_ISDIR(info.st_mode) ? kFolder : SFGAOF{SFGAO_STREAM});
        if (S_ISDIR(info.st_mode) && ShellHasSubFolder(Os::ToNativePath(target.path))) {
            attributes |= SFGAO_HASSUBFOLDER;
        }
        // The root of the file system cannot be renamed, moved or deleted, so those bits are left
        // off for it.
        if (target.path != u"/") {
            attributes |= SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK | SFGAO_CANRENAME | SFGAO_CANDELETE;
        }
        // Looks at the owner's write bit, not at whether this process may write.
        if ((info.st_mode & S_IWUSR) == 0) {
            attributes |= SFGAO_READONLY;
        }
        // Tests name items alone: a home folder given as one root item has text such as "/home/x",
        // which starts with a slash. A file-system target has at least one item, so back() is
        // valid.
        if (items.back().kind == SHELL_ITEM_NAME && items.back().text.front() == u'.') {
            attributes |= SFGAO_HIDDEN;
        }
        return S_OK;
    }
    case ShellPlace::None:
        break;
    }
    return E_INVALIDARG;
}

std::u16string ShellDriveKindName(const Os::DriveEntry& drive) {
    switch (drive.kind) {
    case Os::DriveEntry::Kind::Fixed:
        return u"Local Disk";
    case Os::DriveEntry::Kind::Removable:
        return u"Removable Disk";
    case Os::DriveEntry::Kind::Optical:
        return u"CD Drive";
    }
    return u"Drive";
}

// "/usr/lib/" gives "lib", and "/" stays "/" because the loop keeps one unit. Text without a slash
// comes back whole; a backslash is an ordinary character here.
std::u16string ShellLastComponent(std::u16string_view path) {
    while (path.size() > 1 && path.back() == u'/') {
        path.remove_suffix(1);
    }
    const size_t slash = path.rfind(u'/');
    return std::u16string(slash == std::u16string_view::npos || path.size() == 1 ? path
                                                                                 : path.substr(slash + 1));
}

// The name of the SHGDN_ kind `flags` of what `target` names.
std::u16string ShellDisplayNameOf(const ShellTarget& target, DWORD flags) {
    const bool parsing = (flags & SHGDN_FORPARSING) != 0;
    switch (target.place) {
    case ShellPlace::Desktop:
        return parsing ? kDesktopParsingName : u"Desktop";
    case ShellPlace::Computer:
        return parsing ? kShellComputerParsingName : u"Computer";
    case ShellPlace::Network:
        return parsing ? kShellNetworkParsingName : u"Network";
    case ShellPlace::Drive: {
        const std::u16string letter{target.drive->letter, u':'};
        if (parsing) {
            return letter + u"\\";
        }
        const std::u16string& label = target.drive->label;
        return (label.empty() ? ShellDriveKindName(*target.drive) : label) + u" (" + letter + u")";
    }
    case ShellPlace::FileSystem:
        // A full path is given when a parsing name is asked for without the in-folder flag. The
        // other combinations give the last component.
        return parsing && (flags & SHGDN_INFOLDER) == 0 ? target.path : ShellLastComponent(target.path);
    case ShellPlace::None:
        break;
    }
    return {};
}

// "MPG File" for "clip.mpg", "File" without an extension.
std::u16string ShellFileTypeName(std::u16string_view name) {
    const size_t dot = name.rfind(u'.');
    // A leading dot starts a hidden name, not an extension, and a trailing dot has nothing after
    // it; both give "File". The last dot counts, so "a.tar.gz" is a "GZ File".
    if (dot == std::u16string_view::npos || dot == 0 || dot + 1 == name.size()) {
        return u"File";
    }
    std::u16string extension(name.substr(dot + 1));
    // Raises ASCII letters alone, so the result does not depend on the locale.
    for (char16_t& unit : extension) {
        if (unit >= u'a' && unit <= u'z') {
            unit = static_cast<char16_t>(unit - 0x20);
        }
    }
    return extension + u" File";
}

// ---- The enumerator ----
class ShellIdListEnumerator final : public ShellCountedObject<IEnumIDList> {
public:
    using Lists = std::vector<LPITEMIDLIST>;

    explicit ShellIdListEnumerator(std::shared_ptr<Lists> lists, size_t at = 0)
        : ShellCountedObject(IID_IEnumIDList), lists_(std::move(lists)), at_(at) {}

    // Takes over the lists themselves, not just the vector: the deleter frees each list before the
    // vector. After this call the caller must not free them.
    static std::shared_ptr<Lists> Own(Lists lists) {
        return std::shared_ptr<Lists>(new Lists(std::move(lists)), [](Lists* owned) {
            for (LPITEMIDLIST list : *owned) {
                ILFree(list);
            }
            delete owned;
        });
    }

    HRESULT Next(ULONG count, LPITEMIDLIST* lists, ULONG* fetched) override {
        // Without `fetched` the caller could not learn how many lists it got, so that is allowed
        // for a count of one alone.
        if (lists == nullptr || (fetched == nullptr && count != 1)) {
            return E_POINTER;
        }
        ULONG given = 0;
        while (given < count && at_ < lists_->size()) {
            // The caller owns each clone. If one cannot be made, the position stays on that item
            // and S_FALSE reports the shorter count, so a later call tries it again.
            lists[given] = ILClone((*lists_)[at_]);
            if (lists[given] == nullptr) {
                break;
            }
            ++given;
            ++at_;
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        // `at_` never exceeds the size, so this does not wrap. With 3 lists left, skipping 5 moves
        // to the end and gives S_FALSE.
        const size_t left = lists_->size() - at_;
        at_ += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        at_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumIDList** copy) override {
        if (copy == nullptr) {
            return E_POINTER;
        }
        *copy = new ShellIdListEnumerator(lists_, at_);
        return S_OK;
    }

private:
    std::shared_ptr<Lists> lists_; // shared with clones, freed with the last
    size_t at_;
};

// ---- The folder ----
class ShellFolderObject final : public ShellCountedObject<IShellFolder> {
public:
    explicit ShellFolderObject(std::vector<Item> items)
        : ShellCountedObject(IID_IShellFolder), items_(std::move(items)) {}

    // Turns text into a list relative to this folder and checks that the item exists before
    // returning it. The caller owns the list. `attributes` is both input and output: the bits
    // asked for go in, and those that hold come out.
    HRESULT ParseDisplayName(void*, IBindCtx*, const char16_t* name, ULONG* eaten, LPITEMIDLIST* list,
                             ULONG* attributes) override {
        if (list == nullptr) {
            return E_POINTER;
        }
        *list = nullptr;
        if (name == nullptr || name[0] == 0) {
            return E_INVALIDARG;
        }
        const std::u16string_view text(name);
        const ShellTarget self = ShellTargetOfItems(items_);
        std::vector<Item> relative;
        // The "::{...}" names are read from the desktop alone. The desktop's own name adds no
        // items, so it gives an empty list, which means the folder itself.
        if (text.starts_with(u"::")) {
            if (self.place != ShellPlace::Desktop) {
                return E_INVALIDARG;
            }
            if (ShellSameAscii(text, kShellComputerParsingName)) {
                relative.push_back({SHELL_ITEM_COMPUTER, {}});
            } else if (ShellSameAscii(text, kShellNetworkParsingName)) {
                relative.push_back({SHELL_ITEM_NETWORK, {}});
            } else if (ShellSameAscii(text, kShellPersonalParsingName)) {
                relative.push_back({SHELL_ITEM_ROOT, ShellDetail::HomeFolder()});
            } else if (!ShellSameAscii(text, kDesktopParsingName)) {
                return E_INVALIDARG;
            }
        } else if (self.place == ShellPlace::Desktop) {
            if (!ShellItemsOfPath(text, relative)) {
                return E_INVALIDARG;
            }
        } else if (self.place == ShellPlace::FileSystem || self.place == ShellPlace::Drive) {
            // A path below this folder: its names, read as a path from the root.
            if (text.front() == u'/' || text.front() == u'\\' ||
                !ShellItemsOfPath(u"/" + std::u16string(text), relative)) {
                return E_INVALIDARG;
            }
            relative.erase(relative.begin());
            // Text such as "." leaves no names, and an empty list would mean this folder and not
            // an item below it.
            if (relative.empty()) {
                return E_INVALIDARG;
            }
        } else {
            return E_INVALIDARG;
        }
        // The existence check needs the absolute items, while the list returned to the caller
        // holds the relative ones.
        std::vector<Item> whole = items_;
        whole.insert(whole.end(), relative.begin(), relative.end());
        SFGAOF found = 0;
        const ShellTarget target = ShellTargetOfItems(whole);
        if (target.place == ShellPlace::None) {
            return kShellNotFound;
        }
        if (const HRESULT hr = ShellAttributesOf(target, whole, found); FAILED(hr)) {
            return hr;
        }
        *list = ShellDetail::MakeList(relative);
        if (*list == nullptr) {
            return E_OUTOFMEMORY;
        }
        if (eaten != nullptr) {
            *eaten = static_cast<ULONG>(text.size());
        }
        if (attributes != nullptr) {
            *attributes &= found;
        }
        return S_OK;
    }

    // Yields lists of one item, relative to this folder. The desktop's children are fixed and are
    // folders, so asking for non-folders alone gives an empty enumerator there.
    HRESULT EnumObjects(void*, DWORD flags, IEnumIDList** items) override {
        if (items == nullptr) {
            return E_POINTER;
        }
        *items = nullptr;
        std::vector<LPITEMIDLIST> children;
        if (items_.empty()) {
            if (flags & SHCONTF_FOLDERS) {
                for (const Item& root : {Item{SHELL_ITEM_ROOT, ShellDetail::HomeFolder()},
                                         Item{SHELL_ITEM_COMPUTER, {}}, Item{SHELL_ITEM_NETWORK, {}}}) {
                    children.push_back(ShellDetail::MakeList({root}));
                }
            }
        } else {
            LPITEMIDLIST self = ShellDetail::MakeList(items_);
            std::vector<LPITEMIDLIST> found;
            const HRESULT hr = self != nullptr ? ShellEnumIDList(self, flags, found) : E_OUTOFMEMORY;
            ILFree(self);
            if (FAILED(hr)) {
                return hr;
            }
            for (LPITEMIDLIST whole : found) {
                // ShellEnumIDList returns absolute lists, and the last item is the part below this
                // folder. It points into `whole`, so it has to be cloned before `whole` is freed.
                children.push_back(ILClone(ILFindLastID(whole)));
                ILFree(whole);
            }
        }
        auto owned = ShellIdListEnumerator::Own(std::move(children));
        // Ownership is taken before looking for failed copies, so an early return frees the lists
        // that were made.
        if (std::find(owned->begin(), owned->end(), nullptr) != owned->end()) {
            return E_OUTOFMEMORY;
        }
        *items = new ShellIdListEnumerator(std::move(owned));
        return S_OK;
    }

    HRESULT BindToObject(LPCITEMIDLIST list, IBindCtx*, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        std::vector<Item> whole;
        // An unchanged size means that `list` was empty; a folder does not bind to itself.
        if (!ShellWholeOf(list, whole) || whole.size() == items_.size()) {
            return E_INVALIDARG;
        }
        if (iid != IID_IShellFolder) {
            return E_NOINTERFACE;
        }
        const ShellTarget target = ShellTargetOfItems(whole);
        SFGAOF attributes = 0;
        // Reading the attributes also proves that the item is there. A file gets this far but
        // lacks the folder bit, so it is refused.
        if (const HRESULT hr = ShellAttributesOf(target, whole, attributes); FAILED(hr)) {
            return hr;
        }
        if ((attributes & SFGAO_FOLDER) == 0) {
            return E_INVALIDARG;
        }
        *object = static_cast<IShellFolder*>(new ShellFolderObject(std::move(whole)));
        return S_OK;
    }

    HRESULT BindToStorage(LPCITEMIDLIST, IBindCtx*, REFIID, void** object) override {
        if (object != nullptr) {
            *object = nullptr;
        }
        return E_NOTIMPL;
    }

    // Both lists are relative to this folder, so comparing starts after the items they share. A
    // list that ends first sorts first, which puts a parent ahead of its contents. The LPARAM is
    // ignored.
    HRESULT CompareIDs(LPARAM, LPCITEMIDLIST first, LPCITEMIDLIST second) override {
        std::vector<Item> a;
        std::vector<Item> b;
        if (!ShellWholeOf(first, a) || !ShellWholeOf(second, b)) {
            return E_INVALIDARG;
        }
        int order = 0;
        for (size_t at = items_.size(); order == 0; ++at) {
            if (at == a.size() || at == b.size()) {
                order = a.size() == b.size() ? 0 : (at == a.size() ? -1 : 1);
                break;
            }
            order = ShellCompareItems(a, b, at);
        }
        // The order goes into the low 16 bits of a success code: -1 becomes 0x0000FFFF, which
        // callers read back as a short. Returned directly, -1 would look like a failure.
        return static_cast<HRESULT>(static_cast<uint16_t>(static_cast<int16_t>(order)));
    }

    HRESULT CreateViewObject(void*, REFIID, void** object) override {
        if (object != nullptr) {
            *object = nullptr;
        }
        return E_NOTIMPL;
    }

    HRESULT GetAttributesOf(UINT count, const LPCITEMIDLIST* lists, SFGAOF* attributes) override {
        if (attributes == nullptr) {
            return E_POINTER;
        }
        if (count > 0 && lists == nullptr) {
            return E_INVALIDARG;
        }
        // Starts with all bits set, and each item removes those it lacks, so the caller gets what
        // the items have in common out of the bits it asked for.
        SFGAOF common = ~SFGAOF{0};
        // The first pass runs even for a count of zero, in which case the question is about this
        // folder itself.
        for (UINT index = 0; index == 0 || index < count; ++index) {
            std::vector<Item> whole;
            if (count > 0 && (!ShellWholeOf(lists[index], whole) || whole.size() == items_.size())) {
                return E_INVALIDARG;
            }
            if (count == 0) {
                whole = items_;
            }
            SFGAOF one = 0;
            if (const HRESULT hr = ShellAttributesOf(ShellTargetOfItems(whole), whole, one); FAILED(hr)) {
                return hr;
            }
            common &= one;
        }
        *attributes &= common;
        return S_OK;
    }

    HRESULT GetUIObjectOf(void*, UINT count, const LPCITEMIDLIST* lists, REFIID iid, UINT*,
                          void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        std::vector<Item> whole;
        // Pictures are made for exactly one item. An empty list is refused, so the desktop does
        // not reach the switch below.
        if (count != 1 || lists == nullptr || !ShellWholeOf(lists[0], whole) ||
            whole.size() == items_.size()) {
            return E_INVALIDARG;
        }
        const ShellTarget target = ShellTargetOfItems(whole);
        switch (target.place) {
        case ShellPlace::FileSystem: {
            struct stat info {};
            if (::stat(Os::ToNativePath(target.path).c_str(), &info) != 0) {
                return kShellNotFound;
            }
            const bool folder = S_ISDIR(info.st_mode);
            return ShellDetail::CreatePictureObject(folder ? SHELL_ICON_FOLDER : SHELL_ICON_FILE, target.path,
                                                    iid, object);
        }
        case ShellPlace::Drive: {
            return ShellDetail::CreatePictureObject(
                ShellDriveIcon(*target.drive), std::u16string(1, target.drive->letter) + u":\\", iid, object);
        }
        case ShellPlace::Computer:
            return ShellDetail::CreatePictureObject(SHELL_ICON_COMPUTER, u"", iid, object);
        case ShellPlace::Network:
            return ShellDetail::CreatePictureObject(SHELL_ICON_NETWORK, u"", iid, object);
        default:
            return E_INVALIDARG;
        }
    }

    // An empty list is allowed here and names the folder itself. The text is task memory that the
    // caller frees; on failure the pointer stays null.
    HRESULT GetDisplayNameOf(LPCITEMIDLIST list, DWORD flags, STRRET* name) override {
        if (name == nullptr) {
            return E_POINTER;
        }
        name->uType = STRRET_WSTR;
        name->pOleStr = nullptr;
        std::vector<Item> whole;
        if (!ShellWholeOf(list, whole)) {
            return E_INVALIDARG;
        }
        const ShellTarget target = ShellTargetOfItems(whole);
        if (target.place == ShellPlace::None) {
            return E_INVALIDARG;
        }
        name->pOleStr = CoTaskMemDuplicateString(ShellDisplayNameOf(target, flags).c_str());
        return name->pOleStr != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT SetNameOf(void*, LPCITEMIDLIST, const char16_t*, DWORD, LPITEMIDLIST* renamed) override {
        if (renamed != nullptr) {
            *renamed = nullptr;
        }
        return E_NOTIMPL;
    }

private:
    // Folds ASCII letters alone, so the hexadecimal digits of a "::{...}" name match in either
    // case.
    static bool ShellSameAscii(std::u16string_view a, std::u16string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
                   return (x >= u'a' && x <= u'z' ? x - 0x20 : x) == (y >= u'a' && y <= u'z' ? y - 0x20 : y);
               });
    }

    static bool ShellItemsOfPath(std::u16string_view path, std::vector<Item>& items) {
        // The view need not end in a terminator, so it is copied into a string that has one. Items
        // are appended only when the path is accepted.
        LPITEMIDLIST list = ILCreateFromPathW(std::u16string(path).c_str());
        const bool made = list != nullptr && ShellDetail::ItemsOf(list, items);
        ILFree(list);
        return made;
    }

    // This folder's items followed by those of `list`; false for a malformed list.
    bool ShellWholeOf(LPCITEMIDLIST list, std::vector<Item>& whole) const {
        std::vector<Item> relative;
        if (!ShellDetail::ItemsOf(list, relative)) {
            return false;
        }
        whole = items_;
        whole.insert(whole.end(), relative.begin(), relative.end());
        return true;
    }

    // The order of the items at `at` of two lists that agree before it.
    static int ShellCompareItems(const std::vector<Item>& a, const std::vector<Item>& b, size_t at) {
        // Gives the kinds a fixed order: the home folder, the computer, the network, drives, then
        // names. Items of different kinds are settled by this without looking at the disk.
        const auto rank = [](BYTE kind) {
            switch (kind) {
            case SHELL_ITEM_ROOT:
                return 0;
            case SHELL_ITEM_COMPUTER:
                return 1;
            case SHELL_ITEM_NETWORK:
                return 2;
            case SHELL_ITEM_DRIVE:
                return 3;
            default:
                return 4;
            }
        };
        const Item& x = a[at];
        const Item& y = b[at];
        if (rank(x.kind) != rank(y.kind)) {
            return rank(x.kind) < rank(y.kind) ? -1 : 1;
        }
        // Equal texts end here, before the folder test, which has to look at the disk for both
        // items.
        if (x.text == y.text) {
            return 0;
        }
        // Folders sort before files. Each test uses the items up to and including `at`, so deeper
        // items do not matter, and a name that no longer exists counts as a file.
        if (x.kind == SHELL_ITEM_NAME) {
            const auto isFolder = [at](const std::vector<Item>& items) {
                SFGAOF attributes = 0;
                const std::vector<Item> prefix(items.begin(), items.begin() + static_cast<ptrdiff_t>(at) + 1);
                return SUCCEEDED(ShellAttributesOf(ShellTargetOfItems(prefix), prefix, attributes)) &&
                       (attributes & SFGAO_FOLDER) != 0;
            };
            const bool xFolder = isFolder(a);
            if (xFolder != isFolder(b)) {
                return xFolder ? -1 : 1;
            }
        }
        // Numbers inside names compare by value, so "file2" comes before "file10".
        if (const int logical = StrCmpLogicalW(x.text.c_str(), y.text.c_str()); logical != 0) {
            return logical;
        }
        // The logical comparison ignores case, so "A" and "a" can tie there. Code unit order
        // breaks the tie, so different names do not compare as the same item.
        return x.text < y.text ? -1 : 1;
    }

    std::vector<Item> items_; // the folder's absolute list
};

ShellTaskAllocator& ShellAllocator() {
    // Made at the first call, and the language guarantees that this happens once even with several
    // threads.
    static ShellTaskAllocator allocator;
    return allocator;
}

// Takes the length from the array itself and always writes a terminator; text that does not fit is
// cut to Units - 1 units.
template <size_t Units> void ShellCopyText(const std::u16string& text, char16_t (&buffer)[Units]) {
    const size_t units = std::min(text.size(), Units - 1);
    std::copy_n(text.begin(), units, buffer);
    buffer[units] = 0;
}

} // namespace

HRESULT SHGetMalloc(IMalloc** malloc) {
    if (malloc == nullptr) {
        return E_POINTER;
    }
    *malloc = &ShellAllocator();
    return S_OK;
}

HRESULT SHGetDesktopFolder(IShellFolder** folder) {
    if (folder == nullptr) {
        // No items means the desktop, the folder from which the others are reached.
        return E_POINTER;
    }
    *folder = new ShellFolderObject({});
    return S_OK;
}

DWORD_PTR SHGetFileInfoW(const char16_t* path, DWORD fileAttributes, SHFILEINFOW* info, UINT infoBytes,
                         UINT flags) {
    // The caller states the size of its structure; a smaller one is refused, because the writes
    // below could pass its end.
    if (path == nullptr || info == nullptr || infoBytes < sizeof(SHFILEINFOW)) {
        return 0;
    }
    std::u16string displayName;
    std::u16string typeName;
    SFGAOF attributes = 0;
    int icon = SHELL_ICON_FILE;
    // With a list as input the attributes-only route is not taken, as `path` then points at items
    // and not at text.
    if ((flags & SHGFI_USEFILEATTRIBUTES) != 0 && (flags & SHGFI_PIDL) == 0) {
        // Names from the path alone; the file need not exist.
        displayName = ShellLastComponent(path);
        const bool folder = (fileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        typeName = folder ? u"File folder" : ShellFileTypeName(displayName);
        attributes = SFGAO_FILESYSTEM | (folder ? SFGAOF{SFGAO_FOLDER} : SFGAOF{SFGAO_STREAM});
        icon = folder ? SHELL_ICON_FOLDER : SHELL_ICON_FILE;
    } else {
        std::vector<Item> items;
        if (flags & SHGFI_PIDL) {
            // The list must be absolute, since it is classified without a folder in front of it.
            if (!ShellDetail::ItemsOf(reinterpret_cast<LPCITEMIDLIST>(path), items)) {
                return 0;
            }
        } else {
            LPITEMIDLIST list = ILCreateFromPathW(path);
            const bool made = list != nullptr && ShellDetail::ItemsOf(list, items);
            ILFree(list);
            if (!made) {
                return 0;
            }
        }
        const ShellTarget target = ShellTargetOfItems(items);
        // An item that does not exist gives 0 before anything is written to `info`.
        if (FAILED(ShellAttributesOf(target, items, attributes))) {
            return 0;
        }
        displayName = ShellDisplayNameOf(target, SHGDN_NORMAL);
        switch (target.place) {
        case ShellPlace::Drive:
            typeName = ShellDriveKindName(*target.drive);
            icon = ShellDriveIcon(*target.drive);
            break;
        case ShellPlace::FileSystem:
            typeName = (attributes & SFGAO_FOLDER) ? u"File folder" : ShellFileTypeName(displayName);
            icon = (attributes & SFGAO_FOLDER) ? SHELL_ICON_FOLDER : SHELL_ICON_FILE;
            break;
        default:
            typeName = u"System Folder";
            icon = target.place == ShellPlace::Computer  ? SHELL_ICON_COMPUTER
                   : target.place == ShellPlace::Network ? SHELL_ICON_NETWORK
                                                         : SHELL_ICON_FOLDER;
            break;
        }
    }
    if (icon == SHELL_ICON_FOLDER && (flags & SHGFI_OPENICON)) {
        icon = SHELL_ICON_OPEN_FOLDER;
    }
    // Plain success is 1. When the system icon index is asked for, the image list itself is the
    // answer, and `iIcon` is an index into it.
    DWORD_PTR answer = 1;
    if (flags & SHGFI_SYSICONINDEX) {
        answer = ShellDetail::SystemImageList((flags & SHGFI_SMALLICON) != 0);
        if (answer == 0) {
            return 0;
        }
    }
    // The icon fields are cleared even when not asked for, so a caller does not mistake old
    // contents for an icon. The names and attributes are written only on request.
    info->hIcon = HICON();
    info->iIcon = 0;
    if (flags & (SHGFI_ICON | SHGFI_SYSICONINDEX)) {
        info->iIcon = icon;
    }
    if (flags & SHGFI_ICON) {
        info->hIcon = ShellDrawItemIcon(icon, (flags & SHGFI_SMALLICON) ? 16 : 32);
        if (!info->hIcon) {
            return 0;
        }
    }
    if (flags & SHGFI_DISPLAYNAME) {
        ShellCopyText(displayName, info->szDisplayName);
    }
    if (flags & SHGFI_TYPENAME) {
        ShellCopyText(typeName, info->szTypeName);
    }
    if (flags & SHGFI_ATTRIBUTES) {
        // With SHGFI_ATTR_SPECIFIED the field is first read as a mask of the bits wanted, then
        // overwritten with those that hold. Without it the mask is all ones and the old contents
        // are ignored.
        info->dwAttributes = attributes & ((flags & SHGFI_ATTR_SPECIFIED) ? info->dwAttributes : ~DWORD{0});
    }
    return answer;
}

} // namespace Velmora
