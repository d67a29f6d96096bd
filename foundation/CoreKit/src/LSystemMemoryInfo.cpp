// LSystemMemoryInfo on Linux: /proc/meminfo and the address space of the process.
#include "CoreKit/LSystemMemoryInfo.h"

#include "SystemSource.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Velmora {

namespace {

// A "Name:  1234 kB" figure of /proc/meminfo or /proc/self/status, in bytes.
bool ReadKilobytes(const std::string& text, const char* name, uint64_t& bytes) {
    std::string value;
    if (!FindKeyedValue(text, name, ':', value)) {
        return false;
    }
    char* end = nullptr;
    // Parsing stops at the first character that is not a digit, so "2048 kB" gives 2048 and,
    // below, 2097152 bytes.
    const unsigned long long kilobytes = std::strtoull(value.c_str(), &end, 10);
    // No digits were read; `bytes` keeps the caller's value.
    if (end == value.c_str()) {
        return false;
    }
    bytes = static_cast<uint64_t>(kilobytes) * 1024;
    return true;
}

} // namespace

LSystemMemoryInfo::LSystemMemoryInfo() {
    const SystemSource& source = GetSystemSource();
    std::string meminfo;
    uint64_t total = 0;
    // A zero total is refused here because it is the divisor of the memory load below.
    if (!source.ReadFile("/proc/meminfo", meminfo) || !ReadKilobytes(meminfo, "MemTotal", total) ||
        total == 0) {
        return; // every figure stays 0
    }
    uint64_t available = 0;
    if (!ReadKilobytes(meminfo, "MemAvailable", available)) {
        // Kernels before 3.14: free memory plus what the caches would give back.
        uint64_t part = 0;
        for (const char* name : {"MemFree", "Buffers", "Cached"}) {
            if (ReadKilobytes(meminfo, name, part)) {
                available += part;
            }
        }
    }
    // The subtraction for the load is unsigned and would wrap if available exceeded total.
    available = std::min(available, total);
    uint64_t swapTotal = 0;
    uint64_t swapFree = 0;
    // The results are ignored on purpose of the defaults: a system without these lines counts as
    // having no swap.
    ReadKilobytes(meminfo, "SwapTotal", swapTotal);
    ReadKilobytes(meminfo, "SwapFree", swapFree);

    status_.length = sizeof(MemoryStatus);
    status_.totalPhysical = total;
    status_.availablePhysical = available;
    // Whole percent in use, fraction dropped: 8 GB total with 2 GB available gives 75.
    status_.memoryLoad = static_cast<uint32_t>((total - available) * 100 / total);
    status_.totalPage = total + swapTotal;
    // The cap keeps the available page figure from exceeding the total one.
    status_.availablePage = available + std::min(swapFree, swapTotal);
    status_.totalVirtual = source.AddressSpaceBytes();
    std::string processStatus;
    uint64_t mapped = 0;
    if (source.ReadFile("/proc/self/status", processStatus)) {
        ReadKilobytes(processStatus, "VmSize", mapped);
    }
    // If VmSize can't be read, mapped stays 0 and the whole address space counts as available.
    status_.availableVirtual = mapped < status_.totalVirtual ? status_.totalVirtual - mapped : 0;
}

} // namespace Velmora
