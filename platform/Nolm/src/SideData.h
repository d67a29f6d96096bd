// SideData: the side file of a recording as the core stand-in reads it - its sections and its audio
// channel modes over time.
//
// The file is UTF-8 text, one record a line: a first line "NolmSideData 1", then lines
// "section START STOP" (100-ns units from the start of the recording) and "audio TIME MODE" (the
// audio channel mode flag word from that time on, decimal or 0x hexadecimal). Blank lines and lines
// starting with '#' are skipped. A value that is not a whole number (or does not fit its type) is
// kept as text, as a recorder that wrote a damaged value would leave it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Velmora::NolmStandIn {

// A property value: a 32-bit or 64-bit integer, or a text.
using Value = std::variant<int32_t, int64_t, std::u16string>;
// One entry: its properties by id.
using Entry = std::map<int32_t, Value>;

struct SideData {
    std::vector<Entry> sections;   // NOLM_PROPERTY_START_TIME and NOLM_PROPERTY_STOP_TIME
    std::vector<Entry> audioModes; // NOLM_PROPERTY_AUDIO_CHANNEL_MODE and NOLM_PROPERTY_START_TIME
};

// The side data of `text`; none when the first line is not the header or a record line is not one of
// the two kinds with its two values.
std::optional<SideData> ParseSideData(const std::string& text);

// Reads and parses the file at `path` (UTF-8); none when it cannot be read, exceeds 16 MiB or does
// not parse.
std::optional<SideData> ReadSideData(const std::string& path);

} // namespace Velmora::NolmStandIn
