// Lock files on flock.
#include "FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora::Os {

// Ties an flock to a descriptor that one object owns, and makes folder chains. Open has to succeed
// before a lock call can, and opening again first drops the old descriptor together with its lock.
FileLock::~FileLock() {
    Close();
}

bool FileLock::Open(const std::string& path) {
    Close();
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // Checking the open descriptor, not the path, makes the file checked the one that gets locked.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void FileLock::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

bool FileLock::Flock(int operation) {
    if (fd_ < 0) {
        return false;
    }
    // A signal can interrupt a blocking flock, so EINTR repeats the call.
    while (flock(fd_, operation) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool FileLock::LockExclusive() {
    return Flock(LOCK_EX);
}
bool FileLock::LockShared() {
    return Flock(LOCK_SH);
}
bool FileLock::TryLockExclusive() {
    return Flock(LOCK_EX | LOCK_NB);
}
void FileLock::Unlock() {
    Flock(LOCK_UN);
}

bool MakeFolders(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) {
        return false;
    }
    // EEXIST is accepted because another process may make the folder after the first stat; the
    // last stat decides.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace Velmora::Os
