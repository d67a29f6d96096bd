// FuzzInput: the file a fuzz target hands its input through to a reader that takes a path, one per
// target and process in the temporary folder (its parent folder made when asked for one of its own).
#pragma once

#include "os/Path.h"
#include "os/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace Velmora::Fuzz {

// The native path of the input file `name` of this process: in the temporary folder, or with
// `ownFolder` in a folder of its own there (made, and named after the target and the process).
inline std::string InputPath(const std::string& target, const std::string& name, bool ownFolder = false) {
    std::u16string temp;
    Os::GetTempFolder(temp);
    std::string folder = Os::ToNativePath(temp);
    const std::string stem = target + "-" + std::to_string(getpid());
    if (!ownFolder) {
        return folder + stem + "-" + name;
    }
    folder += stem;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/" + name;
}

// Writes `size` bytes of `data` as the whole file `path`; false when it cannot be written.
inline bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace Velmora::Fuzz
