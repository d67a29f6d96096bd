// ReadFileBytes: one read loop for the readers of whole files inside CoreKit.
#include "FileBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Velmora {

bool ReadFileBytes(const std::string& nativePath, std::string& bytes) {
    const int fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            close(fd);
            return got == 0;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

} // namespace Velmora
