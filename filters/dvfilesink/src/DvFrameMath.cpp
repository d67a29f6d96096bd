// The arithmetic of the frame screening.
#include "DvFrameMath.h"

#include "dvaudio/DvAudio.h"

#include <cmath>

namespace Velmora {

// Does the sums behind the frame screening: track number and timecode distances, recording date
// comparisons, and the bytes that a frame or a write takes up. The functions keep no state and
// work on values already read from the DV packs. Frame and track number conversions depend on both
// the system and the mode code, and an unknown code gives 0. The date functions share one decoding
// step, so they agree on the century and the field order.
uint32_t FramesToAtn(uint32_t n, int system, int modeCode) {
    const bool is625 = system == kSystem625;
    switch (modeCode) {
    case 1:
        return n * (is625 ? 12u : 10u);
    case 2:
        return is625 ? n * 8u : n * 20u / 3u;
    case 3:
        return n * (is625 ? 18u : 15u);
    default:
        return 0;
    }
}

uint32_t AtnToFrames(uint32_t d, int system, int modeCode) {
    const bool is625 = system == kSystem625;
    switch (modeCode) {
    case 1:
        return d / (is625 ? 12u : 10u);
    case 2:
        // In 525 mode 2 three frames take 20 numbers, so 2 are taken off for each full 20 before
        // dividing by 6. For 26 this is (26 - 2) / 6 = 4, and FramesToAtn turns 4 back into 26.
        return is625 ? d / 8u : (d - 2u * (d / 20u)) / 6u;
    case 3:
        return d / (is625 ? 18u : 15u);
    default:
        return 0;
    }
}

// Expects `a` at or after `b`: the subtraction is unsigned, so a smaller `a` wraps to a huge
// distance. An unknown number on either side gives 0, the same as no distance.
uint32_t AtnFrameDistance(uint32_t a, uint32_t b, int system, int modeCode) {
    if (a == kUnknownAtn || b == kUnknownAtn) {
        return 0;
    }
    return AtnToFrames(a - b, system, modeCode);
}

int TimecodeFrameDistance(uint32_t a, uint32_t b, int fps) {
    if (a == kMissingPack || b == kMissingPack) {
        return 0;
    }
    auto digit = [](uint32_t word, int shift, uint32_t mask) {
        return static_cast<int>((word >> shift) & mask);
    };
    // Digits are subtracted one by one and then weighted, so a negative digit difference is evened
    // out by the higher ones.
    auto diff = [&](int shift, uint32_t mask) { return digit(a, shift, mask) - digit(b, shift, mask); };
    const int hours = 10 * diff(28, 0x3) + diff(24, 0xF);
    const int minutes = 60 * hours + 10 * diff(20, 0x7) + diff(16, 0xF);
    const int seconds = 60 * minutes + 10 * diff(12, 0x7) + diff(8, 0xF);
    int result = fps * seconds + 10 * diff(4, 0x3) + diff(0, 0xF);
    const int aFrames = DvBcd(DvPackByte(a, 1), 0x3);
    const int bFrames = DvBcd(DvPackByte(b, 1), 0x3);
    const int aSeconds = DvBcd(DvPackByte(a, 2), 0x7);
    const int aMinutes = DvBcd(DvPackByte(a, 3), 0x7);
    // Drop-frame timecode skips numbers 00 and 01 at each minute not divisible by ten. From
    // 00:00:59;29 to 00:01:00;02 the plain sum is 30 - 20 - 7 = 3, and taking off 2 leaves the
    // true step of 1. Frame 29 does not occur at 25 fps, so 625 timecode is unaffected.
    if (aFrames == 2 && bFrames == 29 && aSeconds == 0 && aMinutes % 10 != 0) {
        result -= 2;
    }
    return result;
}

namespace {

// Yields years since 1900, as std::tm counts them: 95 stays 1995, while 4 becomes 104, that is
// 2004.
int PivotYear(int bcdYear) {
    return bcdYear < 95 ? bcdYear + 100 : bcdYear;
}

// year, month, day, hours, minutes, seconds, frames as numbers.
void DateFields(const DvSystemData& r, int fields[7]) {
    fields[0] = PivotYear(DvBcd(DvPackByte(r.recDate, 4), 0xF));
    fields[1] = DvBcd(DvPackByte(r.recDate, 3), 0x1);
    fields[2] = DvBcd(DvPackByte(r.recDate, 2), 0x3);
    fields[3] = DvBcd(DvPackByte(r.recTime, 4), 0x3);
    fields[4] = DvBcd(DvPackByte(r.recTime, 3), 0x7);
    fields[5] = DvBcd(DvPackByte(r.recTime, 2), 0x7);
    fields[6] = DvBcd(DvPackByte(r.recTime, 1), 0x3);
}

} // namespace

std::tm RecordedDateTime(const DvSystemData& record) {
    int f[7];
    DateFields(record, f);
    std::tm date{};
    date.tm_year = f[0];
    // std::tm counts months from 0, the pack from 1.
    date.tm_mon = f[1] - 1;
    date.tm_mday = f[2];
    date.tm_hour = f[3];
    date.tm_min = f[4];
    date.tm_sec = f[5];
    return date;
}

// Compares whole seconds only: 2 for a jump of more than two seconds, 1 for one or two, 0 for none
// and -1 for a step back. So 10:00:05 after 10:00:03 gives 1, and 10:00:06 gives 2.
int RecDateTimeDiff(const DvSystemData& cur, const DvSystemData& prev) {
    std::tm a = RecordedDateTime(cur);
    std::tm b = RecordedDateTime(prev);
    // mktime may rewrite its argument, hence the local copies.
    const double seconds = std::difftime(std::mktime(&a), std::mktime(&b));
    if (seconds > 2.0) {
        return 2;
    }
    if (seconds > 0.0) {
        return 1;
    }
    return seconds == 0.0 ? 0 : -1;
}

int CompareRecDateTime(const DvSystemData& cur, const DvSystemData& prev) {
    int a[7];
    int b[7];
    DateFields(cur, a);
    DateFields(prev, b);
    // Fields run from year down to frame, so the first difference decides. Unlike RecDateTimeDiff
    // this also tells apart two frames within one second.
    for (int i = 0; i < 7; ++i) {
        if (a[i] != b[i]) {
            return a[i] > b[i] ? 1 : -1;
        }
    }
    return 0;
}

std::tm FileDate(const DvSystemData& record) {
    std::tm date = RecordedDateTime(record);
    date.tm_wday = PackField(record.recDate, 3, 5, 0x7);
    date.tm_yday = 0;
    date.tm_isdst = PackField(record.recDate, 1, 7, 0x1);
    // Three bits can hold 7, which is no weekday. The day is then worked out from the date, on a
    // copy, because mktime could also shift the hour and the daylight flag that the caller should
    // see as recorded.
    if (date.tm_wday > 6) {
        std::tm normal = date;
        normal.tm_isdst = -1;
        if (std::mktime(&normal) != static_cast<std::time_t>(-1)) {
            date.tm_wday = normal.tm_wday;
        } else {
            date.tm_wday = 0;
        }
    }
    return date;
}

uint64_t FrameBytes(const DvSystemData& record, const DvWaveInfo& wave, int mode, int bitRate) {
    const bool is625 = VauxIs625(record);
    const uint64_t frameSize = is625 ? kDvFrameSize625 : kDvFrameSize525;
    if (mode >= 2 && mode <= 4) {
        const double bytes = static_cast<double>(bitRate) * 0.125 / (is625 ? 25.0 : 29.97);
        // A rate of 8000000 bits gives 40000 bytes a frame at 25 fps. Zero or negative rates give
        // 0, since converting a negative double to unsigned is undefined.
        return bytes > 0.0 ? static_cast<uint64_t>(bytes) : 0;
    }
    if (mode == 5) {
        // Used when the frame has no sound entry. For 525 the total is then 120000 + 64 + 6404 =
        // 126468 bytes.
        uint64_t sound = is625 ? 7680 : 6404;
        if (wave.count > 0) {
            sound = static_cast<uint64_t>(wave.entries[0].channels) *
                    static_cast<uint64_t>(wave.entries[0].samples > 0 ? wave.entries[0].samples : 0) * 2;
        }
        return frameSize + 64 + sound;
    }
    return frameSize;
}

// While a file stays open only whole sectors are written; closing rounds up to take in the tail.
// With 512-byte sectors, 120000 bytes give 119808, or 120320 when closing. If the rounded size
// passes `limit`, the exact count is returned.
uint64_t SectorWriteBytes(uint64_t bytes, bool closing, uint64_t sectorSize, uint64_t limit) {
    // A sector size not yet known is 0; using 1 avoids a division by zero and turns rounding off.
    const uint64_t sector = sectorSize > 0 ? sectorSize : 1;
    const uint64_t whole = closing ? (bytes + sector - 1) / sector * sector : bytes / sector * sector;
    return whole > limit ? bytes : whole;
}

} // namespace Velmora
