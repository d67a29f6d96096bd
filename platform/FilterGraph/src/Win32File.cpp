// Win32-style files over POSIX descriptors.
#include "FilterGraph/Win32File.h"

#include "os/Path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {

namespace {

// Sets the last error from an errno value and returns false, so that a failing method can report
// and return in one statement.
bool Fail(int error) {
    SetLastError(Win32ErrorFromErrno(error));
    return false;
}

} // namespace

// Several errno values share one Win32 error, and those not listed become ERROR_GEN_FAILURE.
// ENOENT always reads as a missing file here; Create looks at the folder itself to tell the two
// apart.
DWORD Win32ErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    default:
        return ERROR_GEN_FAILURE;
    }
}

Win32File::~Win32File() {
    Close();
}

// The share mode is unnamed and has no effect. A file already open is closed first, so after a
// failed Create the object holds no file.
bool Win32File::Create(const std::u16string& path, DWORD access, DWORD, DWORD disposition, DWORD flags) {
    Close();
    const bool reading = (access & GENERIC_READ) != 0;
    const bool writing = (access & GENERIC_WRITE) != 0;
    if (path.empty()) {
        return Fail(ENOENT);
    }
    const std::string native = Os::ToNativePath(path);
    struct stat info {};
    // Looked up before the open, since open with O_CREAT does not tell whether it made the file or
    // found it.
    const bool existed = stat(native.c_str(), &info) == 0;
    // Access with neither the read nor the write bit opens for reading.
    int openFlags = O_CLOEXEC | (reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY);
    switch (disposition) {
    case CREATE_NEW:
        openFlags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        openFlags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        openFlags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        openFlags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // POSIX lets a folder be opened for reading, so it is refused here for every disposition, as
    // ERROR_ACCESS_DENIED.
    if (existed && S_ISDIR(info.st_mode)) {
        return Fail(EACCES);
    }
    // A read-only file is not written, as on Win32 (root is not exempt).
    if (existed && (writing || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) &&
        S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
        // The disposition counts as well as the access: O_TRUNC could empty the file even when
        // only reading was asked for.
        return Fail(EACCES);
    }
    m_direct = false;
    if ((flags & FILE_FLAG_NO_BUFFERING) != 0) {
        m_fd = open(native.c_str(), openFlags | O_DIRECT, 0666);
        m_direct = m_fd >= 0;
    }
    // Reached with no descriptor either because no unbuffered file was asked for or because the
    // file system refused O_DIRECT; both take the plain open, and its errno is the one reported.
    if (m_fd < 0) {
        m_fd = open(native.c_str(), openFlags, 0666);
    }
    if (m_fd < 0) {
        const int error = errno;
        // Win32 tells a missing folder from a missing file.
        if (error == ENOENT) {
            // For "/a/b/c" the folder "/a/b" is looked up. A name directly under the root has its
            // slash at 0 and stays ERROR_FILE_NOT_FOUND.
            const size_t slash = native.find_last_of('/');
            struct stat folder {};
            if (slash != std::string::npos && slash > 0 &&
                stat(native.substr(0, slash).c_str(), &folder) != 0) {
                SetLastError(ERROR_PATH_NOT_FOUND);
                return false;
            }
        }
        return Fail(error);
    }
    // The last error is set on success too: callers learn from it whether CREATE_ALWAYS or
    // OPEN_ALWAYS met an existing file.
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return true;
}

bool Win32File::Write(const void* data, DWORD length, DWORD* written) {
    if (written != nullptr) {
        *written = 0;
    }
    if (m_fd < 0) {
        return Fail(EBADF);
    }
    const auto* bytes = static_cast<const char*>(data);
    DWORD done = 0;
    // write may take fewer bytes than it is given, so the loop goes on from `done` until all are
    // out. A length of 0 succeeds without a call.
    while (done < length) {
        const ssize_t n = write(m_fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // An unbuffered write the file system cannot take (a length or address off its block size)
        // goes on buffered, as the sector multiples the caller keeps make the same file.
        if (n < 0 && errno == EINVAL && m_direct) {
            // Takes O_DIRECT off the open descriptor and tries the same bytes again, as `done` has
            // not moved. With m_direct cleared this happens once per open; a later EINVAL is
            // reported as an error.
            const int status = fcntl(m_fd, F_GETFL);
            if (status != -1 && fcntl(m_fd, F_SETFL, status & ~O_DIRECT) == 0) {
                m_direct = false;
                continue;
            }
        }
        if (n <= 0) {
            if (written != nullptr) {
                *written = done;
            }
            // A write that takes nothing without an error is reported as a full disk. The caller
            // still gets the count of bytes written before the failure.
            return Fail(n < 0 ? errno : ENOSPC);
        }
        done += static_cast<DWORD>(n);
    }
    if (written != nullptr) {
        *written = done;
    }
    return true;
}

bool Win32File::Read(void* data, DWORD length, DWORD* got) {
    if (got != nullptr) {
        *got = 0;
    }
    if (m_fd < 0) {
        return Fail(EBADF);
    }
    auto* bytes = static_cast<char*>(data);
    DWORD done = 0;
    while (done < length) {
        const ssize_t n = read(m_fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            if (got != nullptr) {
                *got = done;
            }
            return Fail(errno);
        }
        // The end of the file is no error: Read returns true with a short count, so callers
        // compare `got` with the length they asked for.
        if (n == 0) {
            break;
        }
        done += static_cast<DWORD>(n);
    }
    if (got != nullptr) {
        *got = done;
    }
    return true;
}

bool Win32File::Seek(int64_t distance, int64_t* position, DWORD method) {
    if (m_fd < 0) {
        return Fail(EBADF);
    }
    const int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    if (method > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A position past the end is allowed; the file grows only when something is written there.
    const off_t at = lseek(m_fd, static_cast<off_t>(distance), whence);
    if (at < 0) {
        // EINVAL here means a position before the start, which has its own Win32 error; Fail would
        // turn it into ERROR_INVALID_PARAMETER.
        if (errno == EINVAL) {
            SetLastError(ERROR_NEGATIVE_SEEK);
            return false;
        }
        return Fail(errno);
    }
    if (position != nullptr) {
        *position = at;
    }
    return true;
}

int64_t Win32File::Tell() const {
    return m_fd < 0 ? -1 : static_cast<int64_t>(lseek(m_fd, 0, SEEK_CUR));
}

bool Win32File::SetEndOfFile() {
    const int64_t at = Tell();
    if (at < 0) {
        // Tell gives -1 both for a closed file and for a failed lseek, as on a pipe, so m_fd
        // decides which error is meant.
        return Fail(m_fd < 0 ? EBADF : errno);
    }
    // ftruncate cuts the file or extends it with zeros, and leaves the position where it was.
    return ftruncate(m_fd, static_cast<off_t>(at)) == 0 ? true : Fail(errno);
}

bool Win32File::Close() {
    if (m_fd < 0) {
        return true;
    }
    const int result = close(m_fd);
    // Forgotten whatever close returned: Linux releases the descriptor even on EINTR, and a second
    // close could hit a file another thread has opened under the same number.
    m_fd = -1;
    m_direct = false;
    return result == 0 || errno == EINTR ? true : Fail(errno);
}

} // namespace Velmora
