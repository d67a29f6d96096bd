// TShellLink: reads a shortcut file of the documented shell-link format (header, item list, link
// information, string data) and resolves it to the path it points to.
#pragma once

#include "TBaseU/TBaseUExport.h"

#include <cstddef>
#include <cstdint>
#include <string>

class TBASEU_API TShellLink {
public:
    // Reads the shortcut file at `path` (a POSIX path, at most 1 MiB). False for a file that cannot be
    // read or is not a whole, well-formed shortcut; nothing is kept then.
    bool Load(const char16_t* path);
    // Reads a shortcut from memory; never reads past `size` bytes.
    bool Load(const uint8_t* data, size_t size);

    // The target's local path from the link information (base path and common suffix, in Windows
    // form, "D:\Trips\"), empty when the shortcut has none.
    const std::u16string& GetLocalPath() const { return localPath_; }
    // The target relative to the shortcut's own folder (".\Trips"), empty when none.
    const std::u16string& GetRelativePath() const { return relativePath_; }
    const std::u16string& GetDescription() const { return description_; }
    const std::u16string& GetWorkingFolder() const { return workingFolder_; }
    const std::u16string& GetArguments() const { return arguments_; }
    // The shortcut's file attributes (FILE_ATTRIBUTE_DIRECTORY 0x10: the target is a folder).
    uint32_t GetTargetAttributes() const { return attributes_; }

    // The target: the local path, else the relative path joined to `linkFolder` (the shortcut's
    // folder). False when the shortcut names neither.
    bool Resolve(std::u16string& target, const std::u16string& linkFolder = {}) const;

private:
    std::u16string localPath_;
    std::u16string relativePath_;
    std::u16string description_;
    std::u16string workingFolder_;
    std::u16string arguments_;
    uint32_t attributes_ = 0;
};
