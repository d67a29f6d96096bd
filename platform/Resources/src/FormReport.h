// Reports of malformed entries in a module's files, and the numbers the text forms hold.
#pragma once

#include <cstdint>
#include <string_view>

namespace Velmora::ResourcesDetail {

// Writes "Resources: <file>:<line>: <what>" to the debugger output; line 0 leaves the line out.
void ReportMalformed(std::u16string_view file, long line, std::string_view what);

// A number of the text forms, decimal (with an optional '-') or "0x" hexadecimal, within
// [minimum, maximum]. False for anything else, blanks included.
bool ParseNumber(std::string_view text, int64_t minimum, int64_t maximum, int64_t& value);

} // namespace Velmora::ResourcesDetail
