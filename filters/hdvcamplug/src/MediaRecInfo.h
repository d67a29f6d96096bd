// The recordings a tape lists (MediaRecInfo objects), made from the HDV scan's entries.
#pragma once

#include "HdvCamPlug.h"
#include "CaptureLibrary/CassetteMemory.h"
#include "HdvGraphFilters/HdvGraphFilters.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Velmora::HdvCamPlug {

struct RecordingInfo {
    uint32_t id = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint16_t year = 0xFFFF, month = 0xFFFF, dayOfWeek = 0xFFFF, day = 0xFFFF, hour = 0xFFFF, minute = 0xFFFF,
             second = 0xFFFF;
    uint32_t duration = 0; // milliseconds, 0xFFFFFFFF while the end is open
    std::optional<std::u16string> title;
};

// Recording `index` of an HDV scan: its tracks, date and time, and the duration of its tracks (10 a
// frame of 1001/30000 s at system code 3, else 12 a frame of 1/25 s).
RecordingInfo RecordingOfScanEntry(const HdvScanEntry& entry, uint32_t index);
// A recording of a MICROMV cassette memory: its number, tracks, date and time (the year from 2000),
// the duration of its tracks (10 ms each, the top bit of each byte of the points left out) and its
// title.
RecordingInfo RecordingOfCassetteRecord(const CassetteRecord& record);
HRESULT CreateMediaRecInfo(RecordingInfo info, IMediaRecInfo** object);

} // namespace Velmora::HdvCamPlug
