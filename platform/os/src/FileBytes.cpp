// Reading regular files whole or in part.
#include "os/FileBytes.h"

#include "os/Path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora::Os {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads until `count` bytes or the end; false on a read error.
bool ReadUpTo(int fd, size_t count, std::vector<uint8_t>& out) {
    out.resize(count);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, out.data() + done, count - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            out.clear();
            return false;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    out.resize(done);
    return true;
}

// Opens the regular file at `path` for reading; -1 (nothing open) when it is missing or not a file.
int OpenRegular(std::u16string_view path, uint64_t& size) {
    const int fd = ::open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    size = static_cast<uint64_t>(info.st_size);
    return fd;
}

} // namespace

bool ReadWholeFile(std::u16string_view path, size_t maxBytes, std::vector<uint8_t>& out) {
    out.clear();
    uint64_t size = 0;
    FileDescriptor file(OpenRegular(path, size));
    if (file.get() < 0 || size > maxBytes) {
        return false;
    }
    return ReadUpTo(file.get(), static_cast<size_t>(size), out);
}

bool ReadFileStart(std::u16string_view path, size_t count, std::vector<uint8_t>& out) {
    out.clear();
    uint64_t size = 0;
    FileDescriptor file(OpenRegular(path, size));
    return file.get() >= 0 && ReadUpTo(file.get(), count, out);
}

} // namespace Velmora::Os
