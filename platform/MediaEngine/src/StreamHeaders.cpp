// DV pack, MPEG sequence header, caption user data and MPEG audio header parsing, bounds-checked.
#include "StreamHeaders.h"

#include <cstring>

namespace Velmora {
namespace {

constexpr size_t kDifBlockBytes = 80;
constexpr size_t kDifSequenceBytes = 150 * kDifBlockBytes;
constexpr size_t kPackBytes = 5;

bool FromBcd(uint8_t value, int& out) {
    const int tens = value >> 4;
    const int units = value & 0x0F;
    if (tens > 9 || units > 9) {
        return false;
    }
    out = tens * 10 + units;
    return true;
}

struct PackPair {
    const uint8_t* date = nullptr;
    const uint8_t* time = nullptr;
};

void NotePack(const uint8_t* pack, PackPair& found) {
    if (pack[0] == 0x62 && !found.date) {
        found.date = pack;
    } else if (pack[0] == 0x63 && !found.time) {
        found.time = pack;
    }
}

// Where a DIF sequence keeps packs: blocks first..last, packs `stride` bytes apart starting at
// `offset` into each block, `count` of them per block.
struct PackArea {
    size_t firstBlock;
    size_t lastBlock;
    size_t offset;
    size_t stride;
    size_t count;
};

// VAUX: blocks 3 to 5, fifteen packs after the 3-byte block id.
constexpr PackArea kVaux{3, 5, 3, kPackBytes, 15};
// Subcode: blocks 1 and 2, six sync blocks of 8 bytes (after the block id: 3 id bytes, then a pack).
constexpr PackArea kSubcode{1, 2, 6, 8, 6};

PackPair FindPacks(const uint8_t* frame, size_t size, const PackArea& area) {
    PackPair found;
    for (size_t sequence = 0; sequence + kDifSequenceBytes <= size; sequence += kDifSequenceBytes) {
        for (size_t block = area.firstBlock; block <= area.lastBlock; ++block) {
            const uint8_t* data = frame + sequence + block * kDifBlockBytes + area.offset;
            for (size_t pack = 0; pack < area.count; ++pack) {
                NotePack(data + pack * area.stride, found);
            }
        }
    }
    return found;
}

std::optional<QivRecordingTime> DecodePacks(const PackPair& packs) {
    if (!packs.date || !packs.time) {
        return std::nullopt;
    }
    QivRecordingTime t;
    int year = 0;
    int month = 0;
    if (!FromBcd(packs.date[2] & 0x3F, t.day) || !FromBcd(packs.date[3] & 0x1F, month) ||
        !FromBcd(packs.date[4], year) || !FromBcd(packs.time[2] & 0x7F, t.second) ||
        !FromBcd(packs.time[3] & 0x7F, t.minute) || !FromBcd(packs.time[4] & 0x3F, t.hour)) {
        return std::nullopt;
    }
    if (t.day < 1 || t.day > 31 || month < 1 || month > 12 || t.hour > 23 || t.minute > 59 || t.second > 59) {
        return std::nullopt;
    }
    // Two-digit years: DV camcorders appeared in 1995, so 70 to 99 are the 1900s.
    t.year = year < 70 ? year + 100 : year;
    t.month = month - 1;
    return t;
}

// Position of the first 00 00 01 `code` at or after `from`, or `size`.
size_t FindStartCode(const uint8_t* data, size_t size, size_t from, uint8_t code) {
    for (size_t i = from; i + 4 <= size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == code) {
            return i;
        }
    }
    return size;
}

} // namespace

std::optional<QivRecordingTime> ReadDvRecordingTime(const uint8_t* frame, size_t size) {
    if (!frame || size < kDifSequenceBytes) {
        return std::nullopt;
    }
    std::optional<QivRecordingTime> vaux = DecodePacks(FindPacks(frame, size, kVaux));
    return vaux ? vaux : DecodePacks(FindPacks(frame, size, kSubcode));
}

std::optional<uint32_t> ReadMpegSequenceRateValue(const uint8_t* data, size_t size) {
    if (!data) {
        return std::nullopt;
    }
    const size_t at = FindStartCode(data, size, 0, 0xB3);
    // Start code, 12+12 bits of size, 4+4 bits of aspect and rate code, then 18 bits of rate.
    if (at + 11 > size) {
        return std::nullopt;
    }
    const uint8_t* h = data + at + 4;
    return (static_cast<uint32_t>(h[4]) << 10) | (static_cast<uint32_t>(h[5]) << 2) | (h[6] >> 6);
}

bool HasCaptionUserData(const uint8_t* data, size_t size) {
    if (!data) {
        return false;
    }
    for (size_t at = FindStartCode(data, size, 0, 0xB2); at < size;
         at = FindStartCode(data, size, at + 4, 0xB2)) {
        const uint8_t* user = data + at + 4;
        const size_t left = size - at - 4;
        static const uint8_t kAtsc[] = {'G', 'A', '9', '4', 0x03};
        static const uint8_t kDvd[] = {0x43, 0x43, 0x01, 0xF8};
        if ((left >= sizeof kAtsc && std::memcmp(user, kAtsc, sizeof kAtsc) == 0) ||
            (left >= sizeof kDvd && std::memcmp(user, kDvd, sizeof kDvd) == 0)) {
            return true;
        }
    }
    return false;
}

std::optional<int> ReadMpegAudioChannelMode(const uint8_t* data, size_t size) {
    if (!data) {
        return std::nullopt;
    }
    for (size_t i = 0; i + 4 <= size; ++i) {
        const bool sync = data[i] == 0xFF && (data[i + 1] & 0xE0) == 0xE0;
        const bool layerValid = (data[i + 1] & 0x06) != 0;
        const bool rateValid = (data[i + 2] >> 4) != 0x0F && ((data[i + 2] >> 2) & 0x03) != 0x03;
        if (sync && layerValid && rateValid) {
            return data[i + 3] >> 6;
        }
    }
    return std::nullopt;
}

} // namespace Velmora
