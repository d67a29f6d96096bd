// Win32-style paths built by the code, read as POSIX paths where a file is touched.
#include "os/BuiltPath.h"

#include "os/DriveMap.h"
#include "os/Path.h"

#include <algorithm>
#include <sys/stat.h>

namespace Velmora::Os {

namespace {

bool Exists(const std::u16string& path) {
    struct stat info {};
    return !path.empty() && ::stat(ToNativePath(path).c_str(), &info) == 0;
}

// Whether `path` may be used as `use` asks.
bool Serves(const std::u16string& path, PathUse use) {
    if (use == PathUse::Existing) {
        return Exists(path);
    }
    const size_t slash = path.find_last_of(u'/');
    if (slash == std::u16string::npos) {
        return true; // a name in the working folder
    }
    return Exists(slash == 0 ? std::u16string(u"/") : path.substr(0, slash));
}

bool HasDrive(std::u16string_view path) {
    return path.size() >= 2 && path[1] == u':' &&
           ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

} // namespace

std::u16string ResolveBuiltPath(std::u16string_view path, PathUse use) {
    std::u16string literal(path);
    const bool drive = HasDrive(path);
    if (!drive && literal.find(u'\\') == std::u16string::npos) {
        return literal;
    }
    // A file of that very name is taken as it stands; a new file goes where the other reading says
    // when its folder is there, since a '\' the code wrote is a separator.
    if (Exists(literal)) {
        return literal;
    }
    std::u16string other;
    if (drive) {
        if (!ResolveDrivePath(path, other)) {
            return literal;
        }
    } else {
        other = literal;
        std::replace(other.begin(), other.end(), u'\\', u'/');
    }
    return Serves(other, use) ? other : literal;
}

} // namespace Velmora::Os
