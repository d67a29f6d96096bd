// Item ID lists: building, checking and reading this system's items, and the folders they name.
#include "Shell/Shell.h"

#include "IdListItems.h"

#include "COM/TaskMemory.h"
#include "os/DriveMap.h"
#include "os/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Velmora {

namespace ShellDetail {

namespace {

// Packs items into bytes and reads them back. An item is a 16-bit byte count that includes itself,
// a kind byte and UTF-16 text; a zero count ends the list. An item's length is odd, so its
// successor may sit at an odd address and counts are copied out with memcpy. Readers measure and
// check a list through MeasureList, then use its bytes or the vector from ItemsOf, while MakeList
// packs a vector into new task memory that ILFree releases. Paths enter through ILCreateFromPathW
// and leave through ShellPathOfIDList; ShellEnumIDList combines both directions to list a folder's
// children.
uint16_t CountAt(const BYTE* at) {
    uint16_t count;
    std::memcpy(&count, at, sizeof count);
    return count;
}

bool IsNameComponent(std::u16string_view name) {
    return !name.empty() && name != u"." && name != u".." && name.find(u'/') == std::u16string_view::npos &&
           name.find(u'\0') == std::u16string_view::npos;
}

// Ties each kind to the text it may carry, so code that has read a list can index the text without
// checking again: a drive has exactly one capital letter, a root starts with a slash, and a name
// is one path component. An unknown kind makes the whole list malformed.
bool TextFits(BYTE kind, std::u16string_view text) {
    switch (kind) {
    case SHELL_ITEM_ROOT:
        return !text.empty() && text.front() == u'/' && text.find(u'\0') == std::u16string_view::npos;
    case SHELL_ITEM_COMPUTER:
    case SHELL_ITEM_NETWORK:
        return text.empty();
    case SHELL_ITEM_DRIVE:
        return text.size() == 1 && ((text[0] >= u'A' && text[0] <= u'Z'));
    case SHELL_ITEM_NAME:
        return IsNameComponent(text);
    default:
        return false;
    }
}

// The items of a checked run of bytes; false when it is not a whole list.
bool ReadItems(const BYTE* data, size_t bytes, std::vector<Item>* items) {
    size_t at = 0;
    for (;;) {
        // `at` never passes `bytes`, because each count is checked against what is left before it
        // is added; the unsigned subtraction therefore cannot wrap.
        if (bytes - at < 2) {
            return false;
        }
        const uint16_t count = CountAt(data + at);
        if (count == 0) {
            return at + 2 == bytes; // the run ends exactly at its marker
        }
        // Three bytes are the count and the kind, so the rest must be whole 16-bit units. A drive
        // item has count 5: (5 - 3) / 2 gives one unit, its letter.
        if (count < 3 || count > bytes - at || (count - 3) % 2 != 0) {
            return false;
        }
        Item item;
        item.kind = data[at + 2];
        item.text.resize((count - 3) / 2);
        std::memcpy(item.text.data(), data + at + 3, count - 3);
        if (!TextFits(item.kind, item.text)) {
            return false;
        }
        if (items != nullptr) {
            items->push_back(std::move(item));
        }
        at += count;
    }
}

// A list handed in by pointer has no known length: items are read until the end marker, each count
// bounded by what is left of the largest list these functions make.
constexpr size_t kLongestList = 64 * 1024;

// Returns the size including the end marker, or 0 for a null or malformed list. For C:\a the items
// take 3, 5 and 5 bytes and the marker 2, so the answer is 15; an empty list measures 2, which
// keeps it distinct from failure.
size_t MeasureList(LPCITEMIDLIST list) {
    if (list == nullptr) {
        return 0;
    }
    const BYTE* data = reinterpret_cast<const BYTE*>(list);
    size_t at = 0;
    while (at + 2 <= kLongestList) {
        const uint16_t count = CountAt(data + at);
        if (count == 0) {
            // The walk has looked at counts alone. Now that the length is known, the full check of
            // kinds and texts can run.
            return ILValidate(data, at + 2) ? at + 2 : 0;
        }
        if (count < 3) {
            return 0;
        }
        at += count;
    }
    return 0;
}

} // namespace

// Measuring already validates the list, so the second pass does not stop halfway and leave some
// items behind. Items are appended to whatever the vector holds.
bool ItemsOf(LPCITEMIDLIST list, std::vector<Item>& items) {
    const size_t bytes = MeasureList(list);
    return bytes != 0 && ReadItems(reinterpret_cast<const BYTE*>(list), bytes, &items);
}

LPITEMIDLIST MakeList(const std::vector<Item>& items) {
    size_t bytes = 2;
    for (const Item& item : items) {
        bytes += 3 + item.text.size() * 2;
        // The count is stored in 16 bits; a longer item would wrap in the cast below and break the
        // chain of counts.
        if (3 + item.text.size() * 2 > 0xFFFF) {
            return nullptr;
        }
    }
    // MeasureList gives up beyond this size, so a longer list could be built but not read back.
    if (bytes > kLongestList) {
        return nullptr;
    }
    BYTE* data = static_cast<BYTE*>(CoTaskMemAlloc(bytes));
    if (data == nullptr) {
        return nullptr;
    }
    size_t at = 0;
    for (const Item& item : items) {
        const uint16_t count = static_cast<uint16_t>(3 + item.text.size() * 2);
        std::memcpy(data + at, &count, 2);
        data[at + 2] = item.kind;
        std::memcpy(data + at + 3, item.text.data(), item.text.size() * 2);
        at += count;
    }
    data[at] = 0;
    data[at + 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(data);
}

namespace {

// Both slashes separate, and empty or "." parts vanish: "\a//./b/" yields "a" and "b". A ".." is
// kept as a name so that ILCreateFromPathW can see it and refuse the path.
void SplitNames(std::u16string_view rest, std::vector<Item>& items) {
    size_t at = 0;
    while (at < rest.size()) {
        size_t end = rest.find_first_of(u"/\\", at);
        if (end == std::u16string_view::npos) {
            end = rest.size();
        }
        const std::u16string_view name = rest.substr(at, end - at);
        if (!name.empty() && name != u".") {
            items.push_back({SHELL_ITEM_NAME, std::u16string(name)});
        }
        at = end + 1;
    }
}

} // namespace

// The result becomes the text of a root item, which has to start with a slash; an unset, empty or
// relative HOME therefore falls back to the root.
std::u16string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? Os::FromNativePath(home) : std::u16string(u"/");
}

} // namespace ShellDetail

using namespace ShellDetail;

bool ILValidate(const void* data, size_t bytes) {
    return data != nullptr && ReadItems(static_cast<const BYTE*>(data), bytes, nullptr);
}

UINT ILGetSize(LPCITEMIDLIST list) {
    return static_cast<UINT>(MeasureList(list));
}

LPITEMIDLIST ILClone(LPCITEMIDLIST list) {
    const size_t bytes = MeasureList(list);
    if (bytes == 0) {
        return nullptr;
    }
    void* copy = CoTaskMemAlloc(bytes);
    if (copy != nullptr) {
        std::memcpy(copy, list, bytes);
    }
    return static_cast<LPITEMIDLIST>(copy);
}

// The marker of the first list has to go, so both are unpacked, joined and packed again. An empty
// list on either side gives a copy of the other; a null or malformed one gives null.
LPITEMIDLIST ILCombine(LPCITEMIDLIST first, LPCITEMIDLIST second) {
    std::vector<Item> items;
    std::vector<Item> tail;
    if (!ItemsOf(first, items) || !ItemsOf(second, tail)) {
        return nullptr;
    }
    items.insert(items.end(), tail.begin(), tail.end());
    return MakeList(items);
}

// Compares bytes, so names differing in case are different. Null or malformed lists measure 0 and
// are equal to nothing, not even themselves.
BOOL ILIsEqual(LPCITEMIDLIST first, LPCITEMIDLIST second) {
    const size_t a = MeasureList(first);
    const size_t b = MeasureList(second);
    return a != 0 && a == b && std::memcmp(first, second, a) == 0;
}

// Points into the caller's list, so the result must not be freed and lasts no longer than that
// list. For an empty list it points at the end marker, whose count is 0.
LPITEMIDLIST ILFindLastID(LPCITEMIDLIST list) {
    if (MeasureList(list) == 0) {
        return nullptr;
    }
    const BYTE* data = reinterpret_cast<const BYTE*>(list);
    size_t at = 0;
    size_t last = 0;
    while (CountAt(data + at) != 0) {
        last = at;
        at += CountAt(data + at);
    }
    return reinterpret_cast<LPITEMIDLIST>(const_cast<BYTE*>(data + last));
}

BOOL ILRemoveLastID(LPITEMIDLIST list) {
    LPITEMIDLIST last = ILFindLastID(list);
    if (last == nullptr || last->mkid.cb == 0) {
        return FALSE;
    }
    // Zeroing the count turns the last item into the end marker. The block keeps its size, and the
    // bytes after the marker are no longer part of the list.
    last->mkid.cb = 0;
    return TRUE;
}

void ILFree(LPITEMIDLIST list) {
    CoTaskMemFree(list);
}

LPITEMIDLIST ILCreateFromPathW(const char16_t* path) {
    if (path == nullptr || path[0] == 0) {
        return nullptr;
    }
    const std::u16string_view text(path);
    std::vector<Item> items;
    if (text.size() >= 2 && text[1] == u':') {
        // Clearing bit 0x20 turns "c" (0x63) into "C" (0x43). The range test then refuses anything
        // that was not a letter, and the separator test refuses "C:name", which is relative to a
        // drive's current folder.
        const char16_t letter = static_cast<char16_t>(text[0] & ~0x20);
        if (letter < u'A' || letter > u'Z' || (text.size() > 2 && text[2] != u'\\' && text[2] != u'/')) {
            return nullptr;
        }
        items.push_back({SHELL_ITEM_COMPUTER, {}});
        items.push_back({SHELL_ITEM_DRIVE, std::u16string(1, letter)});
        SplitNames(text.substr(2), items);
    } else if (text.front() == u'/') {
        items.push_back({SHELL_ITEM_ROOT, u"/"});
        SplitNames(text.substr(1), items);
    } else {
        return nullptr;
    }
    for (const Item& item : items) {
        if (item.kind == SHELL_ITEM_NAME && item.text == u"..") {
            return nullptr; // a list names one item, never a climb
        }
    }
    return MakeList(items);
}

// The desktop is the empty list, yet it is still an allocated block that the caller frees. A null
// result from MakeList is reported as lack of memory.
HRESULT SHGetSpecialFolderLocation(void*, int folder, LPITEMIDLIST* list) {
    if (list == nullptr) {
        return E_INVALIDARG;
    }
    *list = nullptr;
    std::vector<Item> items;
    switch (folder) {
    case CSIDL_DESKTOP:
        break;
    case CSIDL_DRIVES:
        items.push_back({SHELL_ITEM_COMPUTER, {}});
        break;
    case CSIDL_NETWORK:
        items.push_back({SHELL_ITEM_NETWORK, {}});
        break;
    case CSIDL_PERSONAL:
        items.push_back({SHELL_ITEM_ROOT, HomeFolder()});
        break;
    default:
        return E_INVALIDARG;
    }
    *list = MakeList(items);
    return *list != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The path starts from a root item's text or from where the drive is rooted, then gains the names.
// The desktop, the computer and the network have no path and give false.
bool ShellPathOfIDList(LPCITEMIDLIST list, std::u16string& path) {
    path.clear();
    std::vector<Item> items;
    if (!ItemsOf(list, items) || items.empty()) {
        return false;
    }
    size_t at = 0;
    if (items[0].kind == SHELL_ITEM_ROOT) {
        path = items[0].text;
        at = 1;
    } else if (items[0].kind == SHELL_ITEM_COMPUTER && items.size() >= 2 &&
               items[1].kind == SHELL_ITEM_DRIVE) {
        if (!Os::GetDriveRoot(items[1].text[0], path)) {
            return false;
        }
        at = 2;
    } else {
        return false;
    }
    for (; at < items.size(); ++at) {
        if (items[at].kind != SHELL_ITEM_NAME) {
            path.clear();
            return false;
        }
        // The starting path may already end in a slash, as "/" does; testing first gives "/usr"
        // and not "//usr".
        if (path.empty() || path.back() != u'/') {
            path += u'/';
        }
        path += items[at].text;
    }
    return true;
}

BOOL SHGetPathFromIDListW(LPCITEMIDLIST list, char16_t* path) {
    if (path == nullptr) {
        return FALSE;
    }
    path[0] = 0;
    std::u16string text;
    // The caller's buffer is taken to hold 260 units: 259 of text and the terminator. A longer
    // path is refused, not cut, and leaves an empty string.
    if (!ShellPathOfIDList(list, text) || text.size() >= 260) {
        return FALSE;
    }
    std::copy(text.begin(), text.end(), path);
    path[text.size()] = 0;
    return TRUE;
}

// Fills `out` with absolute lists, each owned by the caller. An empty list is the desktop, which
// has no path, so it gives E_FAIL here; ShellFolderObject lists its children itself.
HRESULT ShellEnumIDList(LPCITEMIDLIST folder, DWORD flags, std::vector<LPITEMIDLIST>& out) {
    out.clear();
    std::vector<Item> items;
    if (!ItemsOf(folder, items)) {
        return E_INVALIDARG;
    }
    std::vector<std::vector<Item>> children;
    if (items.size() == 1 && items[0].kind == SHELL_ITEM_NETWORK) {
        return S_OK;
    }
    if (items.size() == 1 && items[0].kind == SHELL_ITEM_COMPUTER) {
        if (flags & SHCONTF_FOLDERS) {
            for (const Os::DriveEntry& drive : Os::GetDrives()) {
                children.push_back({items[0], {SHELL_ITEM_DRIVE, std::u16string(1, drive.letter)}});
            }
        }
    } else {
        std::u16string path;
        if (!ShellPathOfIDList(folder, path)) {
            return E_FAIL;
        }
        const std::string native = Os::ToNativePath(path);
        DIR* listing = ::opendir(native.c_str());
        if (listing == nullptr) {
            return E_FAIL;
        }
        std::vector<std::pair<std::u16string, bool>> entries;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || (name[0] == '.' && !(flags & SHCONTF_INCLUDEHIDDEN))) {
                continue;
            }
            struct stat info {};
            // stat follows links, so a link to a folder counts as a folder. An entry that cannot
            // be examined counts as a non-folder.
            const bool isFolder = ::stat((native + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            if (isFolder ? (flags & SHCONTF_FOLDERS) : (flags & SHCONTF_NONFOLDERS)) {
                entries.emplace_back(Os::FromNativePath(name), isFolder);
            }
        }
        ::closedir(listing);
        // readdir gives no fixed order. Sorting by name, in code unit order, makes the listing
        // repeatable.
        std::sort(entries.begin(), entries.end());
        for (const auto& entry : entries) {
            std::vector<Item> child = items;
            child.push_back({SHELL_ITEM_NAME, entry.first});
            children.push_back(std::move(child));
        }
    }
    for (const std::vector<Item>& child : children) {
        LPITEMIDLIST made = MakeList(child);
        if (made == nullptr) {
            // The result is whole or empty: lists made before the failure are freed, so the caller
            // has nothing to release.
            for (LPITEMIDLIST done : out) {
                ILFree(done);
            }
            out.clear();
            return E_OUTOFMEMORY;
        }
        out.push_back(made);
    }
    return S_OK;
}

UINT GetDriveTypeW(const char16_t* rootPath) {
    // Accepts "C:", "C:\" and "C:/". The tests run left to right and stop early, so no unit beyond
    // the terminator is read.
    if (rootPath == nullptr || rootPath[0] == 0 || rootPath[1] != u':' ||
        (rootPath[2] != 0 && ((rootPath[2] != u'\\' && rootPath[2] != u'/') || rootPath[3] != 0))) {
        return DRIVE_NO_ROOT_DIR;
    }
    const char16_t letter = static_cast<char16_t>(rootPath[0] & ~0x20);
    for (const Os::DriveEntry& drive : Os::GetDrives()) {
        if (drive.letter == letter) {
            switch (drive.kind) {
            case Os::DriveEntry::Kind::Fixed:
                return DRIVE_FIXED;
            case Os::DriveEntry::Kind::Removable:
                return DRIVE_REMOVABLE;
            case Os::DriveEntry::Kind::Optical:
                return DRIVE_CDROM;
            }
        }
    }
    return DRIVE_NO_ROOT_DIR;
}

} // namespace Velmora
