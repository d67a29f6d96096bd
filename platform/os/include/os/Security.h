// Access-check inputs: the calling thread's credentials and a file's owner, group and mode.
#pragma once

#include "os/OsExport.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Velmora::Os {

// What an access check knows of a thread (Win32's access token): effective user, group and the
// supplementary groups.
struct ThreadCredentials {
    uint32_t userId = 0;
    uint32_t groupId = 0;
    std::vector<uint32_t> groups;
};

// The calling thread's credentials; false only when the kernel refuses the group list.
OS_API bool GetThreadCredentials(ThreadCredentials& credentials);

// What an access check knows of a file (Win32's security descriptor): owner, group and permission bits.
struct FileSecurity {
    uint32_t ownerId = 0;
    uint32_t groupId = 0;
    uint32_t mode = 0;
};

// The security of the file or folder at `path` (a link is followed); false when it cannot be had.
OS_API bool GetFileSecurity(std::u16string_view path, FileSecurity& security);

} // namespace Velmora::Os
