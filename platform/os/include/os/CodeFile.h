// Which files may be loaded as code: the one rule every loader of plug-in libraries applies.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace Velmora::Os {

// Why the file at `nativePath` may not be loaded as code, or null when it may: it must be a regular
// file itself (not a link), owned by the calling user or root, writable by neither group nor others.
inline const char16_t* CodeFileRefusal(const std::string& nativePath) {
    struct stat status {};
    if (lstat(nativePath.c_str(), &status) != 0) {
        return u"it cannot be examined";
    }
    if (!S_ISREG(status.st_mode)) {
        return u"it is not a regular file";
    }
    if (status.st_uid != geteuid() && status.st_uid != 0) {
        return u"it belongs to another user";
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return u"others may write it";
    }
    return nullptr;
}

} // namespace Velmora::Os
