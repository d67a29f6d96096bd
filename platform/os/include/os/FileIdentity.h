// What tells one state of a regular file from another, for results kept while a file is unchanged.
#pragma once

#include "os/OsExport.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Velmora::Os {

// Device, inode, size, modification and change times, and a digest of the first and last 4 KiB
// (the times of two writes in one clock tick can agree).
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified = 0; // nanoseconds
    int64_t changed = 0;  // nanoseconds
    uint64_t digest = 0;
    bool operator==(const FileIdentity& other) const = default;
};

// The identity of the regular file at `path` now; nothing when it is missing, not a regular file or
// cannot be opened. Thread-safe.
OS_API std::optional<FileIdentity> IdentityOfFile(std::u16string_view path);

} // namespace Velmora::Os
