// The checks of a DVD information file's bytes that come before libdvdread reads it: libdvdread
// trusts the lengths and counts its tables give, so a damaged disc could make it ask for gigabytes or
// free a table twice.
#pragma once

#include <cstdint>
#include <vector>

namespace Velmora::ZidInfo {

// Whether every table the information file of a title set (`title` > 0) or of the video manager
// (`title` 0) points at lies inside the file, by the length its header gives.
bool TablesFit(const std::vector<uint8_t>& bytes, int title);

// Whether the video manager's title table holds its titles and lies inside the file: libdvdread frees
// the table twice when it is cut short or too short for its titles.
bool TitleTableFits(const std::vector<uint8_t>& bytes);

} // namespace Velmora::ZidInfo
