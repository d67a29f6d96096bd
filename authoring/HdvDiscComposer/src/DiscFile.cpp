// Files of an HD data disc: writing through the atomic save, the hidden mark as an extended attribute.
#include "DiscFile.h"

#include "os/File.h"
#include "os/Path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Velmora {

// Writes each file as one buffer, signature first, so the atomic save puts both parts in place in
// a single step. The hidden mark is an extended attribute, set after the save because it needs an
// existing file, and looked up again by IsHiddenFile. Reading is independent of both and bounded
// by the caller's limit.
bool WriteDiscFile(std::u16string_view path, const std::vector<uint8_t>& signature,
                   const std::vector<uint8_t>& body, bool hidden) {
    if (path.empty()) {
        return false;
    }
    std::vector<uint8_t> bytes(signature);
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (Os::SaveFileAtomically(path, bytes.data(), bytes.size()) != 0) {
        return false;
    }
    if (hidden) {
        const std::string native = Os::ToNativePath(path);
        if (setxattr(native.c_str(), kHiddenAttribute, "1", 1, 0) != 0) {
            Os::DeleteFile(path);
            return false;
        }
    }
    return true;
}

bool IsHiddenFile(std::u16string_view path) {
    const std::string native = Os::ToNativePath(path);
    // With a size of 0 getxattr copies nothing and returns the length of the value, so 0 or more
    // means the mark exists, whatever it holds.
    return getxattr(native.c_str(), kHiddenAttribute, nullptr, 0) >= 0 || errno == ERANGE;
}

std::optional<std::vector<uint8_t>> ReadDiscFile(std::u16string_view path, size_t limit) {
    const std::string native = Os::ToNativePath(path);
    const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(limit);
    size_t filled = 0;
    while (filled < limit) {
        const ssize_t got = read(fd, bytes.data() + filled, limit - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            close(fd);
            return std::nullopt;
        }
        // End of file: a 10-byte file read with a limit of 64 stops here with filled at 10, and
        // the buffer is cut to that below.
        if (got == 0) {
            break;
        }
        filled += static_cast<size_t>(got);
    }
    close(fd);
    bytes.resize(filled);
    return bytes;
}

} // namespace Velmora
