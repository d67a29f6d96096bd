// LProcessorInformation on Linux: CPUID, the SMBIOS processor record of sysfs, /proc/cpuinfo.
#include "CoreKit/LProcessorInformation.h"

#include "SystemSource.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Velmora {

namespace {

// The kernel's copy of the first SMBIOS processor (type 4) structure, read as the hardware driver
// would hand it over. Readable by the administrator only, as the driver was.
const char* const kProcessorStructure = "/sys/firmware/dmi/entries/4-0/raw";
// Byte offsets into the structure: the family is one byte at 6, the speed two bytes at 22 and 23.
constexpr size_t kFamilyOffset = 6;
constexpr size_t kSpeedOffset = 22;

} // namespace

// The brand string must be read first because the mobile check searches it. The fallback to
// /proc/cpuinfo supplies only the speed and leaves family_ as it was.
LProcessorInformation::LProcessorInformation() {
    brand_ = getProcessorBrandString();
    mobile_ = checkMobileProcessor(brand_);
    if (!getProcessorInformation()) {
        getProcessorInformationFromCpuInfo();
    }
}

unsigned long LProcessorInformation::GetCpuCount() {
    return GetSystemSource().ProcessorCount();
}

LString LProcessorInformation::getProcessorBrandString() {
    const SystemSource& source = GetSystemSource();
    uint32_t registers[4] = {};
    // Leaf 0x80000000 reports the highest extended leaf. The brand text takes up 0x80000002 to
    // 0x80000004, so a lower maximum means there is none.
    if (!source.Cpuid(0x80000000u, registers) || registers[0] < 0x80000004u) {
        return LString();
    }
    // Three leaves of 16 bytes fill 48; the 49th stays zero and ends the text even if the
    // processor uses all the others.
    char brand[49] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        if (!source.Cpuid(0x80000002u + i, registers)) {
            return LString();
        }
        std::memcpy(brand + i * 16, registers, 16);
    }
    LString text;
    try {
        text.SetMBCSString(brand);
    } catch (...) {
        // The code page cannot be used: no brand string, as when the processor offers none.
    }
    return text;
}

// The word in the brand string decides first. Without it, the brand index in the low byte of the
// second register of CPUID leaf 1 is checked.
bool LProcessorInformation::checkMobileProcessor(const LString& brand) {
    if (brand.Find(u"Mobile", 0) != LString::STRING_NOT_FOUND) {
        return true;
    }
    uint32_t registers[4] = {};
    if (!GetSystemSource().Cpuid(1, registers)) {
        return false;
    }
    const uint32_t index = registers[1] & 0xFF;
    if (index < 6 || index > 23) {
        return false;
    }
    // Of the indexes 6 to 23, those excluded here are not mobile, and 14 depends on the signature
    // in the first register. So 7 gives true, 10 gives false, and 14 gives true unless the
    // signature is 0xF13.
    if ((index >= 8 && index <= 13) || index == 16 || index == 20) {
        return false;
    }
    if (index == 14) {
        return registers[0] != 0xF13;
    }
    return true;
}

// Sets speed_ and family_ only after all checks have passed, so a false return leaves both
// untouched for the fallback.
bool LProcessorInformation::getProcessorInformation() {
    std::string structure;
    if (!GetSystemSource().ReadFile(kProcessorStructure, structure) || structure.size() < 2 ||
        static_cast<unsigned char>(structure[0]) != 4) {
        return false;
    }
    // Only the formatted part counts; its length is the structure's second byte.
    const size_t length = std::min<size_t>(static_cast<unsigned char>(structure[1]), structure.size());
    // The speed ends at byte 23, so at least 24 bytes are needed; that covers the family byte at 6
    // as well.
    if (length < kSpeedOffset + 2) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(structure.data());
    speed_ = getSpeedInfo(bytes);
    family_ = getProcessorFamily(bytes);
    return true;
}

void LProcessorInformation::getProcessorInformationFromCpuInfo() {
    std::string cpuinfo;
    std::string value;
    if (!GetSystemSource().ReadFile("/proc/cpuinfo", cpuinfo) ||
        !FindKeyedValue(cpuinfo, "cpu MHz", ':', value)) {
        return;
    }
    char* end = nullptr;
    const double megahertz = std::strtod(value.c_str(), &end);
    // Rejects text without a number, and keeps the value within 32 bits, since converting a larger
    // double would be undefined. The fraction is cut off: 2893.202 becomes 2893.
    if (end != value.c_str() && megahertz > 0 && megahertz < 4294967295.0) {
        speed_ = static_cast<uint32_t>(megahertz);
    }
}

// Codes that are not listed give UNKNOWN, which differs from OTHER, a value the structure itself
// reports with 0x01. The caller must have checked the length.
LPROCESSOR_FAMILY LProcessorInformation::getProcessorFamily(const unsigned char* structure) {
    switch (structure[kFamilyOffset]) {
    case 0x0D:
        return LPROCESSOR_FAMILY_PENTIUM_II;
    case 0x11:
        return LPROCESSOR_FAMILY_PENTIUM_III;
    case 0xB2:
        return LPROCESSOR_FAMILY_PENTIUM_4;
    case 0x0F:
        return LPROCESSOR_FAMILY_CELERON;
    case 0x1D:
        return LPROCESSOR_FAMILY_ATHLON;
    case 0x18:
        return LPROCESSOR_FAMILY_DURON;
    case 0x78:
    case 0x79:
        return LPROCESSOR_FAMILY_CRUSOE;
    case 0xB1:
        return LPROCESSOR_FAMILY_PENTIUM_III_SPEEDSTEP;
    case 0xB9:
        return LPROCESSOR_FAMILY_PENTIUM_M;
    case 0x01:
        return LPROCESSOR_FAMILY_OTHER;
    default:
        return LPROCESSOR_FAMILY_UNKNOWN;
    }
}

// Bytes 0xB8 and 0x0B combine to 0x0BB8, which is 3000. The unsigned type of the bytes keeps
// values from 0x80 up from turning negative.
uint32_t LProcessorInformation::getSpeedInfo(const unsigned char* structure) {
    // The current speed in MHz, little-endian.
    return static_cast<uint32_t>(structure[kSpeedOffset] | (structure[kSpeedOffset + 1] << 8));
}

} // namespace Velmora
