// The per-user temporary folder, made private to the user.
#include "os/TempFolder.h"

#include "os/Path.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora::Os {
namespace {

// A folder of our own: made 0700 when missing, refused when it is a link or someone else's.
bool EnsurePrivateFolder(const std::string& path) {
    // An existing entry passes here; the checks below decide whether it may be used.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info {};
    // lstat describes a link itself, so a link to a directory fails the S_ISDIR test.
    if (lstat(path.c_str(), &info) != 0) {
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        return false;
    }
    // Only a folder open to group or others is changed: 0755 becomes 0700, while 0700 needs no
    // chmod.
    if ((info.st_mode & 0077) != 0 && chmod(path.c_str(), 0700) != 0) {
        return false;
    }
    return true;
}

} // namespace

bool GetTempFolder(std::u16string& path) {
    path.clear();
    std::string native;
    const char* tmpdir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. A folder named there must already exist and keeps its mode;
    // only the fallback is created and tightened.
    if (tmpdir && *tmpdir) {
        native = tmpdir;
        struct stat info {};
        if (stat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            return false;
        }
    } else {
        native = "/tmp/velmora-" + std::to_string(getuid());
        if (!EnsurePrivateFolder(native)) {
            return false;
        }
    }
    // Both branches leave native non-empty, so back() is valid, and the result ends in '/'.
    if (native.back() != '/') {
        native.push_back('/');
    }
    path = FromNativePath(native);
    return true;
}

bool GetCommonAppDataFolder(std::u16string& path) {
    path.clear();
    const char* configured = std::getenv("VELMORA_COMMON_APPDATA");
    std::string native = (configured && *configured) ? configured : "/var/lib";
    // Unlike the temporary folder, this path loses its trailing slashes: "/srv/data//" becomes
    // "/srv/data", while a lone "/" stays.
    while (native.size() > 1 && native.back() == '/') {
        native.pop_back();
    }
    struct stat info {};
    if (stat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    path = FromNativePath(native);
    return true;
}

} // namespace Velmora::Os
