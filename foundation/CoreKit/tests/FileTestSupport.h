// Small helpers of the file tests: UTF-16 paths from native ones, existence, UTF-16LE bytes.
#pragma once

#include "CoreKit/LString.h"
#include "os/Path.h"

#include "TestSupport/Utf16Bytes.h"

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

using TestSupport::Utf16Le;

} // namespace FileTestSupport
