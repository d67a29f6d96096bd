// Dropped-file lists: the DROPFILES record and its names in a global block.
#include "Shell/Shell.h"

#include "os/Path.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Velmora {

namespace {

// Reads the block's names; false for anything but a whole, well-formed list.
bool ReadNames(const BYTE* data, size_t bytes, std::vector<std::u16string>* paths, POINT* point) {
    // Both paths and point may be null, for a caller that wants one of them or just the check.
    if (data == nullptr || bytes < sizeof(DROPFILES)) {
        return false;
    }
    DROPFILES header;
    // Copied out, since the block need not be aligned for the record.
    std::memcpy(&header, data, sizeof header);
    // The names must start behind the header and inside the block; this also keeps the subtraction
    // for left from wrapping.
    if (header.pFiles < sizeof(DROPFILES) || header.pFiles > bytes) {
        return false;
    }
    if (point != nullptr) {
        *point = header.pt;
    }
    const BYTE* names = data + header.pFiles;
    const size_t left = bytes - header.pFiles;
    size_t count = 0;
    if (header.fWide) {
        // An odd last byte is left out, as it can't hold a whole unit.
        const size_t units = left / 2;
        size_t at = 0;
        for (;;) {
            if (at >= units) {
                return false; // no end
            }
            size_t end = at;
            char16_t unit = 0;
            for (; end < units; ++end) {
                std::memcpy(&unit, names + end * 2, 2);
                if (unit == 0) {
                    break;
                }
            }
            // The last name runs to the end of the block with no zero.
            if (end == units) {
                return false;
            }
            // Example: the units a b 0 c 0 0 give a name at 0 to 2, one at 3 to 4, and at 5 a zero
            // with nothing before it, so the list ends with a count of 2.
            if (end == at) {
                return count > 0; // the closing zero; an empty list is no list
            }
            if (paths != nullptr) {
                std::u16string path(end - at, u'\0');
                std::memcpy(path.data(), names + at * 2, (end - at) * 2);
                paths->push_back(std::move(path));
            }
            ++count;
            at = end + 1;
        }
    }
    size_t at = 0;
    for (;;) {
        // Byte names follow the same scheme. The test of at comes first, so the search never
        // starts at or past the end.
        const void* zero = at < left ? std::memchr(names + at, 0, left - at) : nullptr;
        if (zero == nullptr) {
            return false;
        }
        const size_t end = static_cast<size_t>(static_cast<const BYTE*>(zero) - names);
        if (end == at) {
            return count > 0;
        }
        if (paths != nullptr) {
            paths->push_back(
                Os::FromNativePath(std::string_view(reinterpret_cast<const char*>(names + at), end - at)));
        }
        ++count;
        at = end + 1;
    }
}

// Keeps the block locked for as long as it lives. data is null when the lock fails, which callers
// must test, and then nothing is unlocked.
struct LockedDrop {
    explicit LockedDrop(HDROP drop) : handle(drop), data(static_cast<const BYTE*>(GlobalLock(drop))) {}
    ~LockedDrop() {
        if (data != nullptr) {
            GlobalUnlock(handle);
        }
    }
    LockedDrop(const LockedDrop&) = delete;
    LockedDrop& operator=(const LockedDrop&) = delete;
    HDROP handle;
    const BYTE* data;
};

} // namespace

// Builds a list of wide names that ReadNames can read back. The caller owns the block returned;
// DragFinish frees it.
HDROP CreateDropFiles(const std::vector<std::u16string>& paths, POINT point) {
    if (paths.empty()) {
        return nullptr;
    }
    // Starts at one for the closing zero. Example: "/a" and "/bc" need 1 + 3 + 4 = 8 units, 16
    // bytes behind the header.
    size_t units = 1;
    for (const std::u16string& path : paths) {
        // An empty name would read as the end of the list, and a zero inside a name would split it
        // in two.
        if (path.empty() || path.find(u'\0') != std::u16string::npos) {
            return nullptr;
        }
        units += path.size() + 1;
    }
    HDROP drop = GlobalAlloc(GHND, sizeof(DROPFILES) + units * 2);
    BYTE* data = static_cast<BYTE*>(GlobalLock(drop));
    if (data == nullptr) {
        GlobalFree(drop);
        return nullptr;
    }
    // pFiles is the header's own size, so the names follow it directly; the last field marks them
    // as wide.
    DROPFILES header{sizeof(DROPFILES), point, FALSE, TRUE};
    std::memcpy(data, &header, sizeof header);
    BYTE* at = data + sizeof header;
    for (const std::u16string& path : paths) {
        std::memcpy(at, path.data(), path.size() * 2);
        at += (path.size() + 1) * 2; // the block is zeroed: the ends are there
    }
    GlobalUnlock(drop);
    return drop;
}

bool ReadDropFiles(const void* data, size_t bytes, std::vector<std::u16string>& paths) {
    paths.clear();
    if (!ReadNames(static_cast<const BYTE*>(data), bytes, &paths, nullptr)) {
        // A list that breaks off late has already added names; the caller gets the whole list or
        // nothing.
        paths.clear();
        return false;
    }
    return true;
}

bool ReadFileGroupDescriptor(const void* data, size_t bytes, std::vector<FILEDESCRIPTORW>& files) {
    files.clear();
    constexpr size_t kHeader = offsetof(FILEGROUPDESCRIPTORW, fgd);
    if (data == nullptr || bytes < kHeader) {
        return false;
    }
    UINT count = 0;
    std::memcpy(&count, data, sizeof count);
    // Divides rather than multiplies, so a huge count can't overflow, and it is refused before
    // resize allocates. Room for two and a half descriptors allows a count of 2 but not 3. A count
    // of 0 is accepted and gives an empty list.
    if (count > (bytes - kHeader) / sizeof(FILEDESCRIPTORW)) {
        return false;
    }
    files.resize(count);
    std::memcpy(files.data(), static_cast<const BYTE*>(data) + kHeader, count * sizeof(FILEDESCRIPTORW));
    for (FILEDESCRIPTORW& file : files) {
        // The name comes from the data and may fill its array, so its last unit is forced to zero.
        file.cFileName[MAX_PATH - 1] = 0;
    }
    return true;
}

UINT DragQueryFileW(HDROP drop, UINT file, char16_t* buffer, UINT bufferUnits) {
    LockedDrop locked(drop);
    std::vector<std::u16string> paths;
    // GlobalSize may count spare bytes behind the list; they do no harm because ReadNames stops at
    // the closing zero.
    if (locked.data == nullptr || !ReadNames(locked.data, GlobalSize(drop), &paths, nullptr)) {
        return 0;
    }
    // This index asks for the number of files.
    if (file == 0xFFFFFFFF) {
        return static_cast<UINT>(paths.size());
    }
    if (file >= paths.size()) {
        return 0;
    }
    const std::u16string& path = paths[file];
    // Without a buffer the answer is the length needed, not counting the ending zero.
    if (buffer == nullptr) {
        return static_cast<UINT>(path.size());
    }
    if (bufferUnits == 0) {
        return 0;
    }
    // One unit is kept for the zero. Example: a name of 10 units and a buffer of 4 give 3 units, a
    // zero and a result of 3.
    const size_t copied = std::min<size_t>(path.size(), bufferUnits - 1);
    std::copy_n(path.begin(), copied, buffer);
    buffer[copied] = 0;
    return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    LockedDrop locked(drop);
    POINT where{};
    if (point == nullptr || locked.data == nullptr ||
        !ReadNames(locked.data, GlobalSize(drop), nullptr, &where)) {
        return FALSE;
    }
    *point = where;
    // ReadNames has already checked that the block holds a header. The point is handed out either
    // way; the result tells whether it lies in the client area.
    DROPFILES header;
    std::memcpy(&header, locked.data, sizeof header);
    return header.fNC ? FALSE : TRUE;
}

void DragFinish(HDROP drop) {
    GlobalFree(drop);
}

} // namespace Velmora
