// File identities: one fstat and two 4 KiB reads.
#include "os/FileIdentity.h"

#include "os/Path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace Velmora::Os {

namespace {

// Builds a fingerprint of a regular file from its device, inode, size, two timestamps and a digest
// of its content. IdentityOfFile takes the fstat data and the digest through one descriptor, so
// renaming the path in between cannot mix two files. Digest samples only the ends, so a change in
// the middle of a large file shows only through the other fields.
constexpr int64_t kDigestBytes = 4096; // from each end
constexpr size_t kDigestWords = kDigestBytes / 8;

uint64_t Digest(int descriptor, int64_t size) {
    uint64_t hash = 14695981039346656037ull;
    uint64_t words[kDigestWords];
    // A file of 10000 bytes is read at 0 and 5904, one of 5000 at 0 and 904 with an overlap, and
    // one of 4096 or less only at 0.
    const int64_t ends[2] = {0, size > kDigestBytes ? size - kDigestBytes : 0};
    for (int end = 0; end < (size > kDigestBytes ? 2 : 1); ++end) {
        // Clearing first leaves zeros behind a short read, so leftovers of the stack or the first
        // block never reach the hash.
        std::memset(words, 0, sizeof words);
        const ssize_t read = ::pread(descriptor, words, sizeof words, ends[end]);
        // Four lanes of multiply-and-rotate, folded at the end: the same bytes give the same digest.
        uint64_t lanes[4] = {hash, hash ^ 0x9e3779b97f4a7c15ull, hash + 1, hash - 1};
        for (size_t i = 0; i < kDigestWords; i += 4) {
            for (size_t lane = 0; lane < 4; ++lane) {
                const uint64_t mixed = (lanes[lane] ^ words[i + lane]) * 0xff51afd7ed558ccdull;
                lanes[lane] = (mixed << 29) | (mixed >> 35);
            }
        }
        for (const uint64_t lane : lanes) {
            hash = (hash ^ lane) * 1099511628211ull;
        }
        // Mixing in the length tells a short file from the same bytes followed by zeros.
        hash = (hash ^ static_cast<uint64_t>(read)) * 1099511628211ull;
    }
    return hash;
}

} // namespace

std::optional<FileIdentity> IdentityOfFile(std::u16string_view path) {
    const int descriptor = ::open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<FileIdentity> identity;
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
        FileIdentity found;
        found.device = static_cast<uint64_t>(info.st_dev);
        found.inode = static_cast<uint64_t>(info.st_ino);
        found.size = static_cast<int64_t>(info.st_size);
        found.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        found.changed = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
        found.digest = Digest(descriptor, found.size);
        identity = found;
    }
    ::close(descriptor);
    return identity;
}

} // namespace Velmora::Os
