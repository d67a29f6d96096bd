// LProcessorInformation: the processor's speed, family, brand string and mobile mark.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

// The processor family, from the SMBIOS processor family code.
enum LPROCESSOR_FAMILY {
    LPROCESSOR_FAMILY_UNKNOWN = -1,
    LPROCESSOR_FAMILY_PENTIUM_II = 1,
    LPROCESSOR_FAMILY_PENTIUM_III = 2,
    LPROCESSOR_FAMILY_PENTIUM_4 = 3,
    LPROCESSOR_FAMILY_CELERON = 4,
    LPROCESSOR_FAMILY_ATHLON = 5,
    LPROCESSOR_FAMILY_DURON = 6,
    LPROCESSOR_FAMILY_CRUSOE = 7,
    LPROCESSOR_FAMILY_PENTIUM_III_SPEEDSTEP = 8,
    LPROCESSOR_FAMILY_PENTIUM_M = 9,
    LPROCESSOR_FAMILY_OTHER = 10,
};

// Gathers the processor facts once, at construction: the brand string from CPUID, the speed and
// family from the firmware's SMBIOS processor record (/sys/firmware/dmi), else the speed that the
// kernel reports (/proc/cpuinfo) and an unknown family. Never throws: what cannot be read is 0, -1,
// false or empty. Copies freely; one thread at a time.
class COREKIT_API LProcessorInformation {
public:
    LProcessorInformation();

    // MHz; 0 when no speed was read.
    unsigned long GetProcessorSpeed() const { return speed_; }
    LPROCESSOR_FAMILY GetProcessorFamily() const { return family_; }
    bool IsMobileProcessor() const { return mobile_; }
    // The number of processors on line.
    static unsigned long GetCpuCount();

private:
    static LString getProcessorBrandString();
    static bool checkMobileProcessor(const LString& brand);
    bool getProcessorInformation();
    void getProcessorInformationFromCpuInfo();
    static LPROCESSOR_FAMILY getProcessorFamily(const unsigned char* structure);
    static uint32_t getSpeedInfo(const unsigned char* structure);

    uint32_t speed_ = 0;
    LPROCESSOR_FAMILY family_ = LPROCESSOR_FAMILY_UNKNOWN;
    LString brand_;
    bool mobile_ = false;
};

} // namespace Velmora
