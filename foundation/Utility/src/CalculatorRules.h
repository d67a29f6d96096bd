// The arithmetic of the capacity and time calculators, on plain numbers and free-space queries, so
// that every rule can be checked apart from the folders it is normally asked about.
#pragma once

#include "Utility/LCaptureTypeCalculator.h"
#include "Utility/LDvdMaterialsStorageCalcurator.h"
#include "Utility/LHardDiskCapacityList.h"

#include "CoreKit/LProcessorInformation.h"
#include "CoreKit/LString.h"

#include <cstdint>
#include <limits>

namespace Velmora::Detail {

// A folder as the capture rules see it: its path (for shortage records) and a free-space query in
// megabytes, asked only when a rule needs it (it may throw SystemApiErrorException).
template <class FreeSpace> struct RuleFolder {
    LString path;
    FreeSpace freeSpace;
};

inline void AddShortage(LHardDiskCapacityList& list, const LString& folder, uint64_t sizeMb,
                        LHardDiskCapacity::ShortageType type) {
    LHardDiskCapacity record;
    record.folder = folder;
    record.requiredSize = sizeMb;
    record.shortageType = type;
    list.AddHardDiskCapacity(record);
}

// Megabytes of DV material (3.6 MB a second).
inline uint64_t DvMb(uint64_t ms) {
    return ms * 3600 / 1000000;
}

// Both folders on one drive: the temporary folder's free space decides.
template <class Temp>
CAPTURE_TYPE DvCaptureTypeSameDrive(uint64_t ms, Temp& temp, LHardDiskCapacityList& list) {
    uint64_t free = temp.freeSpace();
    if (ms < 450000) {
        uint64_t need = ((ms * 9536 / 8192) * 2 + 1424000) / 1024;
        if (free > need) {
            return CAPTURE_TYPE_ENOUGH;
        }
        AddShortage(list, temp.path, need, LHardDiskCapacity::SHORTAGE_BOTH);
        return CAPTURE_TYPE_SHORTAGE;
    }
    if (ms < 2880000) {
        if (free > ms * 3600 / 1024000 + ms * 9536 / 8 / 1024 / 1000) {
            return CAPTURE_TYPE_ENOUGH;
        }
        uint64_t need = ms * 9536 / 8 / 1000 / 1000 + 1100;
        if (free > need) {
            return CAPTURE_TYPE_REDUCED_RESERVE;
        }
        AddShortage(list, temp.path, need, LHardDiskCapacity::SHORTAGE_BOTH);
        return CAPTURE_TYPE_SHORTAGE;
    }
    if (free > DvMb(ms) + 3841) {
        return CAPTURE_TYPE_ENOUGH;
    }
    if (free > 4941) {
        return CAPTURE_TYPE_REDUCED_RESERVE;
    }
    AddShortage(list, temp.path, 4941, LHardDiskCapacity::SHORTAGE_BOTH);
    return CAPTURE_TYPE_SHORTAGE;
}

template <class Temp, class Capture>
CAPTURE_TYPE DvCaptureTypeDifferentDrive(uint64_t ms, Temp& temp, Capture& capture,
                                         LHardDiskCapacityList& list) {
    uint64_t captureNeed = ms >= 2880000 ? 9626 : (ms * 9536 * 2 / 8 / 1000 + 1424000) / 1024;
    bool capturePassed = capture.freeSpace() > captureNeed;
    if (!capturePassed) {
        AddShortage(list, capture.path, captureNeed, LHardDiskCapacity::SHORTAGE_WORK_FOLDERS);
    }
    uint64_t tempFree = temp.freeSpace();
    if (capturePassed && tempFree > DvMb(ms)) {
        return CAPTURE_TYPE_ENOUGH;
    }
    if (tempFree > 1100) {
        return capturePassed ? CAPTURE_TYPE_REDUCED_RESERVE : CAPTURE_TYPE_SHORTAGE;
    }
    if (!capturePassed && tempFree > 1099) {
        return CAPTURE_TYPE_SHORTAGE;
    }
    AddShortage(list, temp.path, 1100, LHardDiskCapacity::SHORTAGE_TEMPORARY_FOLDER);
    return CAPTURE_TYPE_SHORTAGE;
}

// Megabytes the capture folder needs for an MPEG recording of `seconds` at `mpegRate` bit/s.
inline uint64_t MpegCaptureNeedMb(uint64_t mpegRate, uint64_t seconds) {
    return ((2 * mpegRate + 1792000) * seconds / 8 / 1024 + 1424000) / 1024;
}

template <class Temp>
CAPTURE_TYPE MpegCaptureTypeSameDrive(uint64_t mpegRate, uint64_t seconds, Temp& temp,
                                      LHardDiskCapacityList& list) {
    uint64_t need = MpegCaptureNeedMb(mpegRate, seconds);
    if (temp.freeSpace() >= need) {
        return CAPTURE_TYPE_DIRECT_MPEG;
    }
    AddShortage(list, temp.path, need, LHardDiskCapacity::SHORTAGE_BOTH);
    return CAPTURE_TYPE_SHORTAGE;
}

template <class Temp, class Capture>
CAPTURE_TYPE MpegCaptureTypeDifferentDrive(uint64_t mpegRate, uint64_t seconds, Temp& temp, Capture& capture,
                                           LHardDiskCapacityList& list) {
    uint64_t captureNeed = MpegCaptureNeedMb(mpegRate, seconds);
    uint64_t tempNeed = mpegRate * seconds / 8 / 1024 / 1024;
    bool captureShort = captureNeed > capture.freeSpace();
    if (captureShort) {
        AddShortage(list, capture.path, captureNeed, LHardDiskCapacity::SHORTAGE_WORK_FOLDERS);
    }
    if (temp.freeSpace() >= tempNeed) {
        return captureShort ? CAPTURE_TYPE_SHORTAGE : CAPTURE_TYPE_DIRECT_MPEG;
    }
    AddShortage(list, temp.path, tempNeed, LHardDiskCapacity::SHORTAGE_TEMPORARY_FOLDER);
    return CAPTURE_TYPE_SHORTAGE;
}

// ceil(ceil(bits / 8) / 1048576), kept to 32 bits.
inline uint32_t BitsToMb(uint64_t bits) {
    uint64_t bytes = (bits + 7) / 8;
    return static_cast<uint32_t>((bytes + 1048575) / 1048576);
}

template <class Temp>
CAPTURE_TYPE MmvCaptureTypeSameDrive(uint32_t seconds, Temp& temp, LHardDiskCapacityList& list) {
    uint32_t need = BitsToMb(uint64_t{seconds} * 22436000 + 838860800);
    if (temp.freeSpace() > need) {
        return CAPTURE_TYPE_ENOUGH;
    }
    AddShortage(list, temp.path, need, LHardDiskCapacity::SHORTAGE_BOTH);
    return CAPTURE_TYPE_SHORTAGE;
}

template <class Temp, class Capture>
CAPTURE_TYPE MmvCaptureTypeDifferentDrive(uint32_t seconds, Temp& temp, Capture& capture,
                                          LHardDiskCapacityList& list) {
    unsigned recordsBefore = list.GetListCount();
    uint32_t tempNeed = BitsToMb(uint64_t{seconds} * 12900000 + 838860800);
    if (temp.freeSpace() < tempNeed) {
        AddShortage(list, temp.path, tempNeed, LHardDiskCapacity::SHORTAGE_TEMPORARY_FOLDER);
    }
    uint32_t base = BitsToMb(uint64_t{seconds} * 9156000 + 3048000000u);
    uint32_t captureNeed =
        BitsToMb(uint64_t{seconds} * 9412000 + 838860800) +
        static_cast<uint32_t>(LDvdMaterialsStorageCalcurator::CalcurateMaterialsStorageOnDvd(base, seconds));
    if (capture.freeSpace() < captureNeed) {
        AddShortage(list, capture.path, captureNeed, LHardDiskCapacity::SHORTAGE_WORK_FOLDERS);
    }
    // Only this call's records count: a list that came in with records does not make a fit fail.
    return list.GetListCount() > recordsBefore ? CAPTURE_TYPE_SHORTAGE : CAPTURE_TYPE_ENOUGH;
}

// Scales `seconds`, estimated on a machine of `clockMhz`, to a processor of `speedMhz`, `count`
// processors and `family`. A zero speed (or a zero rate) leaves the time as it is.
inline unsigned int CompensateSeconds(unsigned int seconds, uint32_t speedMhz, unsigned long count,
                                      LPROCESSOR_FAMILY family, unsigned long clockMhz,
                                      unsigned long htRatio) {
    uint32_t speed = speedMhz;
    if (family == LPROCESSOR_FAMILY_CELERON || family == LPROCESSOR_FAMILY_OTHER) {
        speed = speed * 1750 / 1000;
    } else if (family == LPROCESSOR_FAMILY_PENTIUM_M) {
        speed = speed * 1850 / 1000;
    }
    float factor = count <= 1 ? 1.0f : static_cast<float>(htRatio) * static_cast<float>(count - 1) / 1000.0f;
    float divisor = static_cast<float>(speed) * factor;
    if (!(divisor > 0.0f)) {
        return seconds;
    }
    float scaled = static_cast<float>(seconds) * static_cast<float>(clockMhz) / divisor;
    if (!(scaled < 4294967296.0f)) {
        return std::numeric_limits<unsigned int>::max();
    }
    return static_cast<unsigned int>(scaled);
}

} // namespace Velmora::Detail
