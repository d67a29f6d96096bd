// Small helpers of the file tests: UTF-16 paths from native ones, existence, UTF-16LE bytes.
#pragma once

#include "CoreKit/LString.h"
#include "os/Path.h"

#include <string>
#include <sys/stat.h>

namespace FileTestSupport {

inline Velmora::LString Wide(const std::string& native) {
    return Velmora::LString(Velmora::Os::FromNativePath(native));
}

// Anything has the name, a dangling link included.
inline bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

inline std::string Utf16Le(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

} // namespace FileTestSupport
