// TStreamFile: a TStream over a POSIX file descriptor.
#include "TBaseU/TStreamFile.h"

#include "FileBytes.h"

#include "os/Path.h"

#include <string>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TStream::~TStream() = default;

TStreamFile::~TStreamFile() {
    Close();
}

int TStreamFile::Open(const char16_t* path, int mode) {
    Close();
    if (path == nullptr) {
        return 0;
    }
    int flags = O_CLOEXEC;
    if (mode == ModeRead) {
        flags |= O_RDONLY;
    } else if (mode == ModeCreate) {
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    } else {
        return 0;
    }
    const std::u16string file =
        mode == ModeRead ? TBaseUDetail::ExistingFilePath(path) : TBaseUDetail::NewFilePath(path);
    m_fd = ::open(Velmora::Os::ToNativePath(file).c_str(), flags, 0666);
    return m_fd >= 0 ? 1 : 0;
}

void TStreamFile::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

int64_t TStreamFile::GetSize() const {
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0) {
        return -1;
    }
    return info.st_size;
}

int64_t TStreamFile::GetPosition() const {
    return m_fd < 0 ? -1 : ::lseek(m_fd, 0, SEEK_CUR);
}

int TStreamFile::Seek(int64_t offset, int origin) {
    static const int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (m_fd < 0 || origin < SeekBegin || origin > SeekEnd) {
        return 0;
    }
    return ::lseek(m_fd, offset, kWhence[origin]) >= 0 ? 1 : 0;
}

int64_t TStreamFile::Read(void* buffer, size_t length) {
    if (m_fd < 0) {
        return -1;
    }
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, length);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

int64_t TStreamFile::Write(const void* buffer, size_t length) {
    if (m_fd < 0) {
        return -1;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    size_t done = 0;
    while (done < length) {
        const ssize_t put = ::write(m_fd, bytes + done, length - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return -1;
        }
        done += static_cast<size_t>(put);
    }
    return static_cast<int64_t>(done);
}
