// Lock files: an flock on a file of its own, which the kernel drops when the holder's process ends.
#pragma once

#include <string>

namespace Velmora::Os {

// One open lock file. Closing it (or the process ending) releases any lock held through it. Locks
// are per object: two FileLock objects on one path exclude each other even in one process.
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Opens (creating, mode 0600) the lock file; refuses a symbolic link or a file of another user.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Blocks until the lock is had; false when the call failed.
    bool LockExclusive();
    bool LockShared();
    // Without blocking: false when someone else holds a conflicting lock.
    bool TryLockExclusive();
    void Unlock();

private:
    bool Flock(int operation);
    int fd_ = -1;
};

// Makes `path` and missing parents as folders with mode 0700; true when `path` is a folder.
bool MakeFolders(const std::string& path);

} // namespace Velmora::Os
