// What one recorded-TV file (".dvr-ms") says of itself, read from its ASF header.
#pragma once

#include "reelcraftui/ReelcraftuiExport.h"

#include <cstdint>
#include <string>

namespace Velmora {

struct RecordingInfo {
    std::u16string title;       // "Title"
    std::u16string subtitle;    // "WM/SubTitle"
    std::u16string description; // "WM/SubTitleDescription"
    std::u16string channel;     // "WM/MediaOriginalChannel"
    std::u16string genre;       // "WM/Genre"
    int64_t start = 0;          // seconds since 1970-01-01 UTC
    int64_t end = 0;
    uint64_t fileSize = 0;      // "FileSize", bytes
    uint32_t durationSeconds = 0;
};

// Resets `info` and fills it from the file at `path`. Texts keep at most 255 characters. Start and end
// come from "WM/WMRVEncodeTime" and "WM/WMRVEndTime" (100-ns ticks since 0001-01-01); without an
// encode time both are the file's last-write time (the current time when the file cannot be read).
// False when the file has no readable ASF header: missing, too short, not ASF, or an object whose
// size runs past its header or the header past the file.
REELCRAFTUI_API bool ReadRecordingInfo(const std::u16string& path, RecordingInfo& info);

} // namespace Velmora
