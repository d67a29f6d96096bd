// CopyFileInBlocks: read and write in 1 MiB blocks between two descriptors.
#include "os/ChunkedCopy.h"

#include "os/Path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Velmora::Os {

namespace {

std::atomic<BlockWriter*> g_writer{nullptr};

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }
    int Get() const { return m_fd; }
    int Close() {
        int result = 0;
        if (m_fd >= 0 && ::close(m_fd) != 0) {
            result = errno;
        }
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

class SystemWriter : public BlockWriter {
public:
    int Write(int descriptor, const char* data, size_t length, uint64_t) override {
        while (length > 0) {
            const ssize_t done = ::write(descriptor, data, length);
            if (done < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errno;
            }
            if (done == 0) {
                return ENOSPC;
            }
            data += done;
            length -= static_cast<size_t>(done);
        }
        return 0;
    }
};

int writeAll(int fd, const char* data, size_t length, uint64_t written) {
    BlockWriter* writer = g_writer.load();
    return (writer != nullptr ? *writer : SystemBlockWriter()).Write(fd, data, length, written);
}

bool cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load();
}

int copyBlocks(int from, int to, uint64_t total, const ChunkedCopyProgress& progress,
               const std::atomic<bool>* cancel) {
    std::vector<char> block(kChunkedCopyBlockBytes);
    uint64_t copied = 0;
    for (;;) {
        if (cancelled(cancel)) {
            return ECANCELED;
        }
        const ssize_t got = ::read(from, block.data(), block.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (got == 0) {
            break;
        }
        if (const int error = writeAll(to, block.data(), static_cast<size_t>(got), copied); error != 0) {
            return error;
        }
        copied += static_cast<uint64_t>(got);
        if (progress && !progress(copied, total)) {
            return ECANCELED;
        }
    }
    if (copied == 0 && progress && !progress(0, total)) {
        return ECANCELED;
    }
    return 0;
}

} // namespace

BlockWriter::~BlockWriter() = default;

BlockWriter& SystemBlockWriter() {
    static SystemWriter writer;
    return writer;
}

void SetBlockWriter(BlockWriter* writer) {
    g_writer.store(writer);
}

int CopyFileInBlocks(std::u16string_view source, std::u16string_view target, const ChunkedCopyProgress& progress,
                     const std::atomic<bool>* cancel) {
    const std::string from = ToNativePath(source);
    const std::string to = ToNativePath(target);
    Descriptor input(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.Get() < 0) {
        return errno;
    }
    struct stat status {};
    if (::fstat(input.Get(), &status) != 0) {
        return errno;
    }
    if (!S_ISREG(status.st_mode)) {
        return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    }
    Descriptor output(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (output.Get() < 0) {
        return errno;
    }
    int error = copyBlocks(input.Get(), output.Get(), static_cast<uint64_t>(status.st_size), progress, cancel);
    const int closing = output.Close();
    if (error == 0) {
        error = closing;
    }
    if (error != 0) {
        ::unlink(to.c_str());
    }
    return error;
}

} // namespace Velmora::Os
