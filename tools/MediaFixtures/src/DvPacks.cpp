// Recording date and time packs in the VAUX blocks of DV frames.
#include "DvPacks.h"

namespace MediaFixtures {
namespace {

constexpr size_t kBlockBytes = 80;
constexpr size_t kSequenceBytes = 150 * kBlockBytes;
constexpr size_t kPackBytes = 5;
constexpr size_t kPacksPerBlock = 15;

uint8_t Bcd(int value) {
    return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

// Writes `pack` into the first free (0xFF) slot of the VAUX block; false when it has none.
bool PutPack(uint8_t* block, const uint8_t (&pack)[kPackBytes]) {
    for (size_t slot = 0; slot < kPacksPerBlock; ++slot) {
        uint8_t* at = block + 3 + slot * kPackBytes;
        if (at[0] != 0xFF) {
            continue;
        }
        for (size_t i = 0; i < kPackBytes; ++i) {
            at[i] = pack[i];
        }
        return true;
    }
    return false;
}

} // namespace

void WriteDvRecordingPacks(uint8_t* frame, size_t size, const std::tm& t) {
    if (size == 0 || size % kSequenceBytes != 0) {
        return;
    }
    // Reserved bits are ones; the time zone byte says "unknown".
    const uint8_t date[kPackBytes] = {0x62, 0xFF, static_cast<uint8_t>(0xC0 | Bcd(t.tm_mday)),
                                      static_cast<uint8_t>(0xE0 | Bcd(t.tm_mon + 1)), Bcd(t.tm_year % 100)};
    const uint8_t time[kPackBytes] = {0x63, 0xFF, static_cast<uint8_t>(0x80 | Bcd(t.tm_sec)),
                                      static_cast<uint8_t>(0x80 | Bcd(t.tm_min)),
                                      static_cast<uint8_t>(0xC0 | Bcd(t.tm_hour))};
    for (size_t sequence = 0; sequence < size; sequence += kSequenceBytes) {
        for (size_t block = 3; block < 6; ++block) {
            uint8_t* vaux = frame + sequence + block * kBlockBytes;
            PutPack(vaux, date) && PutPack(vaux, time);
        }
    }
}

} // namespace MediaFixtures
