// The checks of an information file's bytes before libdvdread reads them.
#include "ZidInfoChecks.h"

#include <dvdread/dvd_reader.h>

#include <cstring>
#include <iterator>

namespace Velmora::ZidInfo {
namespace {

uint64_t BigEndian(const std::vector<uint8_t>& bytes, size_t at, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
        v = v << 8 | bytes[at + i];
    }
    return v;
}

} // namespace

// Whether every table an information file points at lies inside the file, by the length its header
// gives: libdvdread sizes its buffers by that length unchecked, so a damaged one asks for gigabytes.
// The tables by the sector field that points at them, where their last-byte field is and the size of
// their header.
bool TablesFit(const std::vector<uint8_t>& bytes, int title) {
    struct Table {
        size_t pointer;
        size_t lastByte;
        uint64_t header;
    };
    // Title search pointers, menu program chains, parental management, title set attributes, menu
    // cell addresses, menu VOBU map.
    static const Table kManager[] = {{0xC4, 4, 8}, {0xC8, 4, 8}, {0xCC, 4, 8},
                                     {0xD0, 4, 8}, {0xD8, 4, 8}, {0xDC, 0, 4}};
    // Part-of-title pointers, program chains, menu program chains, time maps, menu cell addresses,
    // menu VOBU map, cell addresses, VOBU map.
    static const Table kTitleSet[] = {{0xC8, 4, 8}, {0xCC, 4, 8}, {0xD0, 4, 8}, {0xD4, 4, 8},
                                      {0xD8, 4, 8}, {0xDC, 0, 4}, {0xE0, 4, 8}, {0xE4, 0, 4}};
    const char* const magic = title == 0 ? "DVDVIDEO-VMG" : "DVDVIDEO-VTS";
    if (bytes.size() < 0xE8 || std::memcmp(bytes.data(), magic, 12) != 0) {
        return false;
    }
    const Table* tables = title == 0 ? kManager : kTitleSet;
    const size_t count = title == 0 ? std::size(kManager) : std::size(kTitleSet);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t start = BigEndian(bytes, tables[i].pointer, 4) * DVD_VIDEO_LB_LEN;
        if (start == 0) {
            continue; // the disc has no such table
        }
        if (start + tables[i].header > bytes.size()) {
            return false;
        }
        const uint64_t last = BigEndian(bytes, start + tables[i].lastByte, 4);
        if (last + 1 < tables[i].header || start + last + 1 > bytes.size()) {
            return false;
        }
    }
    return true;
}

bool TitleTableFits(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 0xC8 || std::memcmp(bytes.data(), "DVDVIDEO-VMG", 12) != 0) {
        return false;
    }
    const uint64_t table = BigEndian(bytes, 0xC4, 4) * DVD_VIDEO_LB_LEN;
    if (table == 0 || table + 8 > bytes.size()) {
        return false;
    }
    const uint64_t titles = BigEndian(bytes, table, 2);
    const uint64_t end = table + BigEndian(bytes, table + 4, 4) + 1;
    return titles > 0 && end >= table + 8 + titles * 12 && end <= bytes.size();
}

} // namespace Velmora::ZidInfo
