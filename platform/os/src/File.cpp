// File and folder services: attributes, the read-only rule, copies, moves and exclusive creation.
#include "os/File.h"

#include "os/Path.h"
#include "os/Text.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <stdio.h>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Velmora::Os {
namespace {

// SetReadOnly clears all three bits but gives back only the owner's.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

int LastError() {
    // Zero means success to the callers, so a failure that left errno at 0 is reported as EIO.
    return errno != 0 ? errno : EIO;
}

// Closes a descriptor when the scope ends.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    // Two owners of one number would close it twice, and the second close could hit a file opened
    // in between.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Reset(); }
    int Get() const { return fd_; }
    void Reset(int fd = -1) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The prefix of the temporary file that is renamed over `path`: "." and the file's name, cut so that
// the whole temporary name (with its digits and ".tmp") stays within the 255 bytes of a file name.
std::string TemporaryPrefix(const std::string& path) {
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    return "." + name.substr(0, 200) + ".";
}

// A name a save's temporary has: "." + `name` (cut as TemporaryPrefix cuts it) + "." + six lowercase
// hexadecimal digits + ".tmp"; with an empty `name`, any file's.
bool IsSaveTemporaryName(const std::string& entry, const std::string& name) {
    constexpr size_t kTail = 6 + 4; // digits and ".tmp"
    // The shortest match has 13 characters: a dot, one character of name, a dot, six digits and
    // ".tmp".
    if (entry.size() < 2 + kTail + 1 || entry[0] != '.' || entry.compare(entry.size() - 4, 4, ".tmp") != 0) {
        return false;
    }
    // In ".a.txt.01abef.tmp", 17 characters long, the digits start at 7, the dot before them is at
    // 6 and the stem is the five characters "a.txt".
    const size_t digits = entry.size() - kTail;
    for (size_t i = digits; i < digits + 6; ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    if (entry[digits - 1] != '.') {
        return false;
    }
    const std::string stem = entry.substr(1, digits - 2);
    return name.empty() ? !stem.empty() : stem == name.substr(0, 200);
}

// The target is read-only in our sense: it exists, is not a link, and its owner may not write it.
bool IsReadOnlyTarget(const std::string& path) {
    struct stat info {};
    // lstat looks at the name itself. A link does not count because the rename replaces the link,
    // not the file it points to.
    return lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}

// The process's umask, read without changing it: umask() can only be read by setting it, and a
// umask(0) probe lets files that other threads make meanwhile go without it (world-writable), and two
// overlapping probes can leave the process at 0. When it cannot be read, new documents stay private.
mode_t ProcessUmask() {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) {
        return 077;
    }
    char line[256];
    unsigned mask = 077;
    while (std::fgets(line, sizeof line, status)) {
        // The value is octal, so "0022" gives 022. Without such a line the mask stays at 077.
        if (std::sscanf(line, "Umask: %o", &mask) == 1) {
            break;
        }
    }
    std::fclose(status);
    return static_cast<mode_t>(mask & 0777);
}

// A few random hexadecimal digits for names that must not be guessed.
std::string RandomDigits() {
    static std::atomic<uint32_t> counter{std::random_device{}()};
    // fetch_add gives concurrent callers different values. The step is odd, so the low 24 bits
    // used below pass through all 16,777,216 values before one repeats in this process.
    uint32_t value = counter.fetch_add(0x9E3779B1u) ^ static_cast<uint32_t>(getpid());
    char digits[8];
    // Padded to exactly six lowercase digits, the form IsSaveTemporaryName looks for.
    std::snprintf(digits, sizeof digits, "%06x", value & 0xFFFFFFu);
    return digits;
}

// Opens a new file beside nothing else: O_EXCL | O_NOFOLLOW, trying new digits while taken. The file
// is held by an flock while it is open, so that a later save tells a killed save's leftover (no lock)
// from one still being written.
int OpenUnique(const std::string& folder, const std::string& prefix, const std::string& suffix, mode_t mode,
               std::string& path, Descriptor& fd) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = folder + "/" + prefix + RandomDigits() + suffix;
        int opened = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (opened >= 0) {
            flock(opened, LOCK_EX);
            fd.Reset(opened);
            path = candidate;
            return 0;
        }
        // Only a taken name is worth another try; a missing folder or a denied access would fail
        // the same way each time.
        if (errno != EEXIST) {
            return LastError();
        }
    }
    return EEXIST;
}

int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastError();
        }
        // write may accept only part of the data, so the loop goes on with the remainder.
        data += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

int CopyBytes(int from, int to) {
    char buffer[65536];
    for (;;) {
        ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return LastError();
        }
        if (got == 0) {
            return 0;
        }
        if (int error = WriteAll(to, buffer, static_cast<size_t>(got)); error != 0) {
            return error;
        }
    }
}

// Fills an open new file from the source: bytes, then times and permission bits, then a flush.
int FillCopy(int source, const struct stat& sourceInfo, int target) {
    if (int error = CopyBytes(source, target); error != 0) {
        return error;
    }
    // The times are set after the bytes because writing would move the modification time again.
    const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
    // The descriptor stays writable whatever the new mode says, so a read-only source can be
    // copied with its bits. Until this point the file has the private mode it was created with.
    if (futimens(target, times) != 0 || fchmod(target, sourceInfo.st_mode & 07777) != 0) {
        return LastError();
    }
    return fsync(target) == 0 ? 0 : LastError();
}

int CopyNative(const std::string& source, const std::string& target, ExistingTarget existing) {
    Descriptor from(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    // Asking the open descriptor makes the mode and times belong to the very file whose bytes are
    // read.
    struct stat info {};
    if (from.Get() < 0 || fstat(from.Get(), &info) != 0) {
        return LastError();
    }
    // Opening a folder for reading succeeds, so it has to be refused explicitly.
    if (S_ISDIR(info.st_mode)) {
        return EISDIR;
    }
    if (existing == ExistingTarget::Fail) {
        // O_EXCL makes the test for an existing target and the creation one step. It also means
        // that the unlink after a failed fill removes only a file made here.
        Descriptor to(open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (to.Get() < 0) {
            return LastError();
        }
        int error = FillCopy(from.Get(), info, to.Get());
        if (error != 0) {
            unlink(target.c_str());
        }
        return error;
    }
    // A rename needs write permission on the folder, not on the file it replaces, so the read-only
    // rule has to be checked by hand.
    if (IsReadOnlyTarget(target)) {
        return EACCES;
    }
    std::string temporary;
    Descriptor to;
    if (int error = OpenUnique(FolderOf(target), TemporaryPrefix(target), ".tmp", 0600, temporary, to);
        error != 0) {
        return error;
    }
    int error = FillCopy(from.Get(), info, to.Get());
    // The old target stays whole until this rename swaps in the finished copy; on failure only the
    // temporary is removed.
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) {
        error = LastError();
    }
    if (error != 0) {
        unlink(temporary.c_str());
    }
    return error;
}

} // namespace

int GetFileInfo(std::u16string_view path, FileInfo& info) {
    std::string native = ToNativePath(path);
    struct statx extended {};
    // Follows links, so size, times and mode are those of the file behind a link, and a dangling
    // link is an error. Only the lstat below looks at the link itself.
    if (statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &extended) != 0) {
        return LastError();
    }
    struct stat link {};
    info = FileInfo{};
    info.isLink = lstat(native.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    info.isFolder = S_ISDIR(extended.stx_mode);
    info.readOnly = (extended.stx_mode & S_IWUSR) == 0;
    info.sizeBytes = extended.stx_size;
    info.modifiedSeconds = extended.stx_mtime.tv_sec;
    info.modifiedNanoseconds = extended.stx_mtime.tv_nsec;
    // Not every file system records a creation time; the returned mask tells whether the field is
    // filled.
    info.hasCreationTime = (extended.stx_mask & STATX_BTIME) != 0;
    if (info.hasCreationTime) {
        info.creationSeconds = extended.stx_btime.tv_sec;
        info.creationNanoseconds = extended.stx_btime.tv_nsec;
    }
    info.device = makedev(extended.stx_dev_major, extended.stx_dev_minor);
    return 0;
}

int GetPathKind(std::u16string_view path, bool& isFolder) {
    struct stat info {};
    // A link to a folder counts as a folder. On failure `isFolder` is not written.
    if (stat(ToNativePath(path).c_str(), &info) != 0) {
        return LastError();
    }
    isFolder = S_ISDIR(info.st_mode);
    return 0;
}

bool PathNameTaken(std::u16string_view path) {
    struct stat info {};
    // lstat also finds a dangling link, which occupies the name although it leads nowhere.
    return lstat(ToNativePath(path).c_str(), &info) == 0;
}

bool CanCreateIn(std::u16string_view path) {
    // Adding an entry to a folder takes both write and search permission.
    return access(ToNativePath(path).c_str(), W_OK | X_OK) == 0;
}

std::u16string ErrorText(int error) {
    char buffer[256];
    // This form of strerror_r returns the text, which need not lie in `buffer`, so the returned
    // pointer is the one to use.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return Utf8ToUtf16(text ? text : "unknown error") + u"\n";
}

int SetReadOnly(std::u16string_view path, bool readOnly) {
    std::string native = ToNativePath(path);
    struct stat info {};
    if (stat(native.c_str(), &info) != 0) {
        return LastError();
    }
    mode_t mode = info.st_mode & 07777;
    // 0664 becomes 0444 when made read-only and 0644 when made writable again: the group's write
    // bit does not return.
    mode = readOnly ? (mode & ~kWriteBits) : (mode | S_IWUSR);
    return chmod(native.c_str(), mode) == 0 ? 0 : LastError();
}

int SetPermissions(std::u16string_view path, uint32_t permissionBits) {
    return chmod(ToNativePath(path).c_str(), permissionBits & 07777) == 0 ? 0 : LastError();
}

int DeleteFile(std::u16string_view path) {
    std::string native = ToNativePath(path);
    struct stat info {};
    if (lstat(native.c_str(), &info) != 0) {
        return LastError();
    }
    if (S_ISDIR(info.st_mode)) {
        return EISDIR;
    }
    // unlink looks only at the folder's permissions, so the read-only rule is enforced here. A
    // link is exempt, since only the link goes.
    if (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
        return EACCES;
    }
    return unlink(native.c_str()) == 0 ? 0 : LastError();
}

int CreateFolder(std::u16string_view path) {
    return mkdir(ToNativePath(path).c_str(), 0777) == 0 ? 0 : LastError();
}

int RemoveFolder(std::u16string_view path) {
    return rmdir(ToNativePath(path).c_str()) == 0 ? 0 : LastError();
}

int CreateFolders(std::u16string_view path) {
    std::string native = ToNativePath(path);
    if (native.empty()) {
        return ENOENT;
    }
    // For "/a/b" this makes "/a" and then "/a/b"; the search starts at 1 so that the leading slash
    // is not a part of its own.
    for (size_t end = native.find('/', 1);; end = native.find('/', end + 1)) {
        std::string part = native.substr(0, end);
        // An existing name is accepted here, even a file's; the stat after the loop decides
        // whether the whole path really is a folder.
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            return LastError();
        }
        if (end == std::string::npos) {
            break;
        }
    }
    struct stat info {};
    if (stat(native.c_str(), &info) != 0) {
        return LastError();
    }
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

int CreateEmptyFile(std::u16string_view path) {
    std::string native = ToNativePath(path);
    int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
        close(fd);
        return 0;
    }
    if (errno != EEXIST) {
        return LastError();
    }
    struct stat info {};
    if (lstat(native.c_str(), &info) != 0) {
        return LastError();
    }
    // An existing regular file of the same user also counts as success and keeps its contents, so
    // 0 does not prove that the file is new or empty.
    return S_ISREG(info.st_mode) && info.st_uid == geteuid() ? 0 : EEXIST;
}

int CreateUniqueFile(std::u16string_view folder, std::u16string_view prefix, std::u16string_view suffix,
                     std::u16string& path) {
    std::string native;
    Descriptor fd;
    int error =
        OpenUnique(ToNativePath(folder), ToNativePath(prefix), ToNativePath(suffix), 0600, native, fd);
    // The file stays on disk, closed and unlocked once `fd` goes out of scope; `path` is written
    // only on success.
    if (error == 0) {
        path = FromNativePath(native);
    }
    return error;
}

int CopyFile(std::u16string_view source, std::u16string_view target, ExistingTarget existing) {
    return CopyNative(ToNativePath(source), ToNativePath(target), existing);
}

int MoveFile(std::u16string_view source, std::u16string_view target, ExistingTarget existing) {
    std::string from = ToNativePath(source);
    std::string to = ToNativePath(target);
    if (existing == ExistingTarget::Replace && IsReadOnlyTarget(to)) {
        return EACCES;
    }
    // RENAME_NOREPLACE joins the check and the move, so a file that appears at the target in
    // between is not overwritten.
    unsigned flags = existing == ExistingTarget::Fail ? RENAME_NOREPLACE : 0;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0) {
        return 0;
    }
    // EXDEV means that the target is on another file system, where a rename cannot go; a copy
    // followed by a delete takes its place.
    if (errno != EXDEV) {
        return LastError();
    }
    if (int error = CopyNative(from, to, existing); error != 0) {
        return error;
    }
    // If the source cannot be deleted, the error is returned and both files exist.
    return unlink(from.c_str()) == 0 ? 0 : LastError();
}

int ReplaceWhole(std::u16string_view staged, std::u16string_view target) {
    namespace fs = std::filesystem;
    const fs::path from(ToNativePath(staged));
    const fs::path to(ToNativePath(target));
    std::error_code error;
    // A missing target, a file or a link can be replaced by a plain rename; symlink_status keeps a
    // link to a folder from being taken for a folder.
    if (!fs::is_directory(fs::symlink_status(to, error))) {
        return rename(from.c_str(), to.c_str()) == 0 ? 0 : LastError();
    }
    // The exchange is one step, so the target name is never absent. It is tried first because
    // rename cannot replace a folder that has contents.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(from, error); // the earlier folder, now under the staged name
        return 0;
    }
    // Where the exchange fails, two renames do the work, and between them the target name is
    // briefly missing.
    const fs::path aside = fs::path(from).concat(".earlier");
    if (rename(to.c_str(), aside.c_str()) != 0) {
        return LastError();
    }
    if (rename(from.c_str(), to.c_str()) != 0) {
        // Kept before the rename that puts the earlier folder back, since that call may change
        // errno.
        const int failed = LastError();
        rename(aside.c_str(), to.c_str());
        return failed;
    }
    fs::remove_all(aside, error);
    return 0;
}

int ClearStaleSaveTemporaries(std::u16string_view folder, std::u16string_view name) {
    const std::string native = ToNativePath(folder);
    const std::string own = Utf16ToUtf8(name);
    DIR* listing = opendir(native.empty() ? "." : native.c_str());
    if (listing == nullptr) {
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = readdir(listing)) {
        if (!IsSaveTemporaryName(entry->d_name, own)) {
            continue;
        }
        // Only a regular file of ours that no save holds: a killed save's. A link is never followed.
        const int fd = openat(dirfd(listing), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        // The lock attempt does not wait: it fails while a save holds the file, and the file is
        // skipped. The unlink comes last, so it runs only when every test has passed.
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && unlinkat(dirfd(listing), entry->d_name, 0) == 0) {
            ++removed;
        }
        close(fd);
    }
    closedir(listing);
    return removed;
}

int SaveFileAtomically(std::u16string_view path, const void* data, size_t sizeBytes) {
    std::string native = ToNativePath(path);
    if (IsReadOnlyTarget(native)) {
        return EACCES;
    }
    // What a killed save of this file left beside it goes first.
    const std::string folder = FolderOf(native);
    ClearStaleSaveTemporaries(Utf8ToUtf16(folder), Utf8ToUtf16(native.substr(native.find_last_of('/') + 1)));
    mode_t mode = 0666;
    struct stat old {};
    if (stat(native.c_str(), &old) == 0) {
        // Replacing the file would otherwise lose its permissions, so the earlier bits are carried
        // over to the temporary.
        mode = old.st_mode & 07777;
    } else {
        // The temporary is created with 0600 and fchmod ignores the umask, so it is applied by
        // hand: 0666 with a umask of 022 gives 0644.
        mode &= ~ProcessUmask();
    }
    std::string temporary;
    Descriptor fd;
    if (int error = OpenUnique(FolderOf(native), TemporaryPrefix(native), ".tmp", 0600, temporary, fd);
        error != 0) {
        return error;
    }
    int error = WriteAll(fd.Get(), static_cast<const char*>(data), sizeBytes);
    // The flush comes before the rename, so that after a crash the name does not lead to a file
    // whose data never reached the disk.
    if (error == 0 && (fchmod(fd.Get(), mode) != 0 || fsync(fd.Get()) != 0)) {
        error = LastError();
    }
    // Readers see either the old contents or the complete new ones. `fd` is still open here, so
    // its lock keeps another save from clearing the temporary as stale.
    if (error == 0 && rename(temporary.c_str(), native.c_str()) != 0) {
        error = LastError();
    }
    if (error != 0) {
        unlink(temporary.c_str());
    }
    return error;
}

} // namespace Velmora::Os
