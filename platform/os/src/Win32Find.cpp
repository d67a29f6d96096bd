// FindFirstFileW and its family over a listing taken when the search starts.
#include "os/Win32Find.h"

#include "os/BuiltPath.h"
#include "os/FolderListing.h"
#include "os/Path.h"
#include "os/Text.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Velmora {
namespace {

// The pattern's units once read the Win32 way: '*' before '.' stops at the name's last period, '?'
// matches one unit but a '.', or nothing where the name reaches a '.' or its end, and '.' before a
// wildcard or at the end may match the end of the name.
enum class FindToken { Unit, Star, StarToLastDot, OneOrNone, DotOrEnd };

struct FindPatternUnit {
    FindToken token;
    char16_t unit;
};

std::vector<FindPatternUnit> ReadFindPattern(std::u16string_view pattern) {
    if (pattern == u"*.*") {
        pattern = u"*";
    }
    std::vector<FindPatternUnit> units;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
        FindToken token = FindToken::Unit;
        if (c == u'*') {
            token = next == u'.' ? FindToken::StarToLastDot : FindToken::Star;
        } else if (c == u'?') {
            token = FindToken::OneOrNone;
        } else if (c == u'.' && (next == u'*' || next == u'?' || next == u'\0')) {
            token = FindToken::DotOrEnd;
        }
        units.push_back({token, c});
    }
    return units;
}

FILETIME FindFileTime(int64_t seconds, uint32_t nanoseconds) {
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
    const int64_t since1601 = seconds + kSecondsFrom1601To1970;
    const uint64_t ticks =
        since1601 < 0 ? 0 : static_cast<uint64_t>(since1601) * 10000000u + nanoseconds / 100u;
    return FILETIME{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)};
}

WIN32_FIND_DATAW FindRecordOf(const std::string& native, const std::u16string& name) {
    WIN32_FIND_DATAW record{};
    struct statx info {};
    if (statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0 &&
        statx(AT_FDCWD, native.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        info = {};
    }
    const bool folder = S_ISDIR(info.stx_mode);
    record.dwFileAttributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if ((info.stx_mode & S_IWUSR) == 0) {
        record.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    }
    const statx_timestamp& born = (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime : info.stx_mtime;
    record.ftCreationTime = FindFileTime(born.tv_sec, born.tv_nsec);
    record.ftLastAccessTime = FindFileTime(info.stx_atime.tv_sec, info.stx_atime.tv_nsec);
    record.ftLastWriteTime = FindFileTime(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    const uint64_t size = folder ? 0 : info.stx_size;
    record.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    record.nFileSizeLow = static_cast<DWORD>(size);
    const size_t length = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::copy_n(name.data(), length, record.cFileName);
    return record;
}

// A drive root ("C:\", "C:") or the file system's root lists no "." and "..".
bool IsFindRoot(std::u16string_view folder, const std::string& native) {
    if (native == "/") {
        return true;
    }
    return (folder.size() == 2 || (folder.size() == 3 && (folder[2] == u'\\' || folder[2] == u'/'))) &&
           folder[1] == u':';
}

DWORD FindErrorOf(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_PATH_NOT_FOUND; // ENOENT, ENOTDIR, ELOOP, ENAMETOOLONG
    }
}

struct FindSearch {
    std::vector<WIN32_FIND_DATAW> records;
    size_t next = 0;
};

struct FindTable {
    std::mutex lock;
    std::map<uintptr_t, FindSearch> searches;
    uintptr_t lastId = 0;
};

FindTable& Searches() {
    static FindTable* table = new FindTable; // outlives every static destructor that may search
    return *table;
}

// Search handles are (id << 2) | 2: never a multiple of 4 as the waitable handles are, never 0 or
// INVALID_HANDLE_VALUE, and an id is never given twice.
HANDLE FindHandleOf(uintptr_t id) {
    return reinterpret_cast<HANDLE>((id << 2) | 2);
}

} // namespace

namespace Os {

bool MatchFindPattern(std::u16string_view name, std::u16string_view pattern) {
    const std::vector<FindPatternUnit> units = ReadFindPattern(pattern);
    const size_t n = name.size();
    const size_t m = units.size();
    const size_t lastDot = name.rfind(u'.');
    // matches[i * (m + 1) + j]: name from i matches the pattern from j.
    std::vector<char> matches((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> char& { return matches[i * (m + 1) + j]; };
    at(n, m) = 1;
    for (size_t j = m; j-- > 0;) {
        for (size_t i = n + 1; i-- > 0;) {
            const bool more = i < n;
            const bool dot = more && name[i] == u'.';
            bool result = false;
            switch (units[j].token) {
            case FindToken::Star:
                result = at(i, j + 1) || (more && at(i + 1, j));
                break;
            case FindToken::StarToLastDot:
                result = at(i, j + 1) || (more && i != lastDot && at(i + 1, j));
                break;
            case FindToken::OneOrNone:
                result = (more && !dot && at(i + 1, j + 1)) || ((!more || dot) && at(i, j + 1));
                break;
            case FindToken::DotOrEnd:
                result = (dot && at(i + 1, j + 1)) || (!more && at(i, j + 1));
                break;
            case FindToken::Unit:
                result = more && ToLowerUnit(name[i]) == ToLowerUnit(units[j].unit) && at(i + 1, j + 1);
                break;
            }
            at(i, j) = result ? 1 : 0;
        }
    }
    return at(0, 0) != 0;
}

} // namespace Os

HANDLE FindFirstFileW(const char16_t* fileName, WIN32_FIND_DATAW* data) {
    if (fileName == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::u16string_view path(fileName);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const size_t slash = path.find_last_of(u"\\/");
    const std::u16string_view folder = slash == std::u16string_view::npos ? u"." : path.substr(0, slash + 1);
    const std::u16string_view pattern = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    const std::u16string resolved = Os::ResolveBuiltPath(folder);
    std::string native = Os::ToNativePath(resolved);

    std::vector<Os::FolderEntry> entries;
    const int error = Os::ListFolder(resolved, u"*", entries);
    if (error != 0) {
        SetLastError(FindErrorOf(error));
        return INVALID_HANDLE_VALUE;
    }
    if (native.empty() || native.back() != '/') {
        native += '/';
    }
    FindSearch search;
    if (!IsFindRoot(folder, Os::ToNativePath(resolved))) {
        for (const char16_t* dots : {u".", u".."}) {
            if (Os::MatchFindPattern(dots, pattern)) {
                search.records.push_back(FindRecordOf(native + Os::ToNativePath(dots), dots));
            }
        }
    }
    for (const Os::FolderEntry& entry : entries) {
        if (Os::MatchFindPattern(entry.name, pattern)) {
            search.records.push_back(FindRecordOf(native + Os::ToNativePath(entry.name), entry.name));
        }
    }
    if (search.records.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = search.records.front();
    search.next = 1;
    FindTable& table = Searches();
    std::lock_guard guard(table.lock);
    const uintptr_t id = ++table.lastId;
    table.searches.emplace(id, std::move(search));
    return FindHandleOf(id);
}

BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(search);
    FindTable& table = Searches();
    std::lock_guard guard(table.lock);
    const auto found = (value & 3) == 2 ? table.searches.find(value >> 2) : table.searches.end();
    if (found == table.searches.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FindSearch& state = found->second;
    if (state.next >= state.records.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = state.records[state.next++];
    return TRUE;
}

BOOL FindClose(HANDLE search) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(search);
    FindTable& table = Searches();
    std::lock_guard guard(table.lock);
    if ((value & 3) != 2 || table.searches.erase(value >> 2) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

} // namespace Velmora
