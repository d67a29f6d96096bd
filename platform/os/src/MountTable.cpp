// Reading /proc/self/mountinfo and finding the mount that holds a folder.
#include "MountTable.h"

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Velmora::Os::Detail {
namespace {

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// Mount points escape blanks, tabs, line feeds and backslashes as three octal digits.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3])) {
            int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            out.push_back(static_cast<char>(value));
            i += 3;
            continue;
        }
        out.push_back(field[i]);
    }
    return out;
}

bool ParseLine(const std::string& line, MountEntry& entry) {
    std::istringstream fields(line);
    std::string id, parent, numbers, root, mountPoint, options, field;
    if (!(fields >> id >> parent >> numbers >> root >> mountPoint >> options)) {
        return false;
    }
    while (fields >> field && field != "-") {
    }
    if (field != "-" || !(fields >> entry.fileSystemType >> entry.source)) {
        return false;
    }
    unsigned major = 0;
    unsigned minor = 0;
    if (std::sscanf(numbers.c_str(), "%u:%u", &major, &minor) != 2) {
        return false;
    }
    entry.device = makedev(major, minor);
    entry.mountPoint = Unescape(mountPoint);
    return true;
}

bool IsPrefixFolder(const std::string& mountPoint, const std::string& folder) {
    if (mountPoint == "/") {
        return true;
    }
    return folder.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (folder.size() == mountPoint.size() || folder[mountPoint.size()] == '/');
}

} // namespace

std::vector<MountEntry> ParseMountTable(const std::string& text) {
    std::vector<MountEntry> mounts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        MountEntry entry;
        if (ParseLine(line, entry)) {
            mounts.push_back(std::move(entry));
        }
    }
    return mounts;
}

namespace {

// The table as last read, with the open file it came from. An open mountinfo file polls as having a
// priority event once anything is mounted or unmounted in the process's namespace after it was last
// polled, so the text is read again only then (the drive map asks on every drive path it resolves).
struct KeptTable {
    std::mutex lock;
    int fd = -1;
    pid_t process = 0; // a child after fork reads its own table
    dev_t device = 0;  // the file the descriptor still names
    ino_t inode = 0;
    std::string text;
    std::vector<MountEntry> mounts; // the text parsed
};

bool ReadWhole(int fd, std::string& text) {
    text.clear();
    char buffer[16384];
    for (off_t offset = 0;;) {
        const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        text.append(buffer, static_cast<size_t>(got));
        offset += got;
    }
}

bool StillOurs(const KeptTable& kept) {
    struct stat info {};
    return kept.fd >= 0 && kept.process == getpid() && fstat(kept.fd, &info) == 0 && info.st_dev == kept.device &&
           info.st_ino == kept.inode;
}

bool Reopen(KeptTable& kept) {
    if (kept.fd >= 0) {
        close(kept.fd);
    }
    kept.process = getpid();
    kept.fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (kept.fd < 0 || fstat(kept.fd, &info) != 0) {
        return false;
    }
    kept.device = info.st_dev;
    kept.inode = info.st_ino;
    return true;
}

} // namespace

namespace {

// Brings `kept` up to date with the kernel's table (under its lock): the text read again, and parsed,
// only when it may have changed.
void Refresh(KeptTable& kept) {
    if (StillOurs(kept)) {
        pollfd changed{kept.fd, POLLPRI, 0};
        if (poll(&changed, 1, 0) == 0) {
            return;
        }
        if (ReadWhole(kept.fd, kept.text)) {
            kept.mounts = ParseMountTable(kept.text);
            return;
        }
    }
    if (!Reopen(kept) || !ReadWhole(kept.fd, kept.text)) {
        kept.text.clear();
        if (kept.fd >= 0) {
            close(kept.fd);
            kept.fd = -1;
        }
    }
    kept.mounts = ParseMountTable(kept.text);
}

KeptTable& Kept() {
    static KeptTable& kept = *new KeptTable; // outlives the static destructors that may still ask
    return kept;
}

} // namespace

std::string ReadMountTableText() {
    KeptTable& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.lock);
    Refresh(kept);
    return kept.text;
}

std::vector<MountEntry> ReadMountTable(std::string* text) {
    KeptTable& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.lock);
    Refresh(kept);
    if (text != nullptr) {
        *text = kept.text;
    }
    return kept.mounts;
}

std::string NearestExistingFolder(const std::string& path) {
    std::string folder = path.empty() ? std::string(".") : path;
    for (;;) {
        struct stat info {};
        if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            return folder;
        }
        size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos) {
            return ".";
        }
        folder = slash == 0 ? std::string("/") : folder.substr(0, slash);
    }
}

const MountEntry* FindMount(const std::vector<MountEntry>& mounts, uint64_t device,
                            const std::string& folder) {
    const MountEntry* best = nullptr;
    for (const MountEntry& mount : mounts) {
        if (mount.device != device) {
            continue;
        }
        bool better = !best || (IsPrefixFolder(mount.mountPoint, folder) &&
                                (!IsPrefixFolder(best->mountPoint, folder) ||
                                 mount.mountPoint.size() > best->mountPoint.size()));
        if (better) {
            best = &mount;
        }
    }
    return best;
}

} // namespace Velmora::Os::Detail
