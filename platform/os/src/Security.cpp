// Thread credentials and file security for access checks.
#include "os/Security.h"

#include "os/Path.h"

#include <sys/stat.h>
#include <unistd.h>

namespace Velmora::Os {

bool GetThreadCredentials(ThreadCredentials& credentials) {
    credentials.userId = geteuid();
    credentials.groupId = getegid();
    // With a size of 0, getgroups only reports how many groups there are, so the vector can be
    // sized before the second call fills it.
    int count = getgroups(0, nullptr);
    if (count < 0) {
        return false;
    }
    std::vector<gid_t> groups(static_cast<size_t>(count));
    count = getgroups(count, groups.data());
    if (count < 0) {
        return false;
    }
    credentials.groups.assign(groups.begin(), groups.begin() + count);
    return true;
}

bool GetFileSecurity(std::u16string_view path, FileSecurity& security) {
    struct stat info {};
    // stat follows links, so the owner and mode are those of the target.
    if (path.empty() || stat(ToNativePath(path).c_str(), &info) != 0) {
        return false;
    }
    // The mask drops the file type bits: a mode of 0100644 is stored as 0644.
    security = FileSecurity{info.st_uid, info.st_gid, static_cast<uint32_t>(info.st_mode & 07777)};
    return true;
}

} // namespace Velmora::Os
