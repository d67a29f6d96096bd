// Folder listings, sorted case-insensitively, with case-insensitive '*' and '?' patterns.
#include "os/FolderListing.h"

#include "os/Path.h"
#include "os/Text.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora::Os {
namespace {

// Lists one folder as name and kind pairs: ListFolder reads each entry, filters it by pattern,
// classifies it relative to the open folder and sorts the result. An entry that cannot be examined
// still appears, as a file.
FolderEntry::Kind KindOf(int folderFd, const dirent& entry) {
    struct stat info {};
    if (fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return FolderEntry::Kind::File;
    }
    if (S_ISDIR(info.st_mode)) {
        return FolderEntry::Kind::Folder;
    }
    // The second call follows the link; a dangling link fails there and counts as a file.
    if (S_ISLNK(info.st_mode) && fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode)) {
        return FolderEntry::Kind::LinkToFolder;
    }
    return FolderEntry::Kind::File;
}

bool IsDot(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

} // namespace

bool MatchNamePattern(std::u16string_view name, std::u16string_view pattern) {
    // Greedy match with one back-track point: the last '*' seen.
    size_t n = 0;
    size_t p = 0;
    size_t starPattern = std::u16string_view::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || ToLowerUnit(pattern[p]) == ToLowerUnit(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::u16string_view::npos) {
            // On a mismatch the last '*' swallows one more unit and matching resumes behind it.
            // With "a*bd" and "abcbd", the first 'b' fits but 'd' meets 'c', so the star grows to
            // "b", then "bc", and "bd" matches.
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

bool ListingOrderLess(std::u16string_view left, std::u16string_view right) {
    int folded = CompareNoCase(left, right);
    // Names that differ only in case tie when folded, so the exact comparison gives them a fixed
    // order.
    return folded != 0 ? folded < 0 : left < right;
}

int ListFolder(std::u16string_view folder, std::u16string_view pattern, std::vector<FolderEntry>& entries) {
    entries.clear();
    std::string native = ToNativePath(folder);
    int fd = open(native.empty() ? "." : native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    DIR* stream = fdopendir(fd);
    if (!stream) {
        // close may change errno, so the cause is saved first.
        int error = errno;
        close(fd);
        return error;
    }
    errno = 0;
    while (const dirent* entry = readdir(stream)) {
        if (IsDot(entry->d_name)) {
            continue;
        }
        std::u16string name = FromNativePath(entry->d_name);
        if (MatchNamePattern(name, pattern)) {
            entries.push_back(FolderEntry{std::move(name), KindOf(fd, *entry)});
        }
    }
    // closedir also closes fd, which the stream took over, so KindOf can use it only inside the
    // loop.
    closedir(stream);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return ListingOrderLess(a.name, b.name); });
    return 0;
}

} // namespace Velmora::Os
