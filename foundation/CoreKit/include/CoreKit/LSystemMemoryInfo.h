// LSystemMemoryInfo: one snapshot of the machine's memory figures.
#pragma once

#include "CoreKit/CoreKitExport.h"

#include <cstdint>

namespace Velmora {

// Takes the snapshot at construction (/proc/meminfo and the process's address space); when the
// figures cannot be read every getter answers 0. No later refresh. Never throws; copies freely.
class COREKIT_API LSystemMemoryInfo {
public:
    LSystemMemoryInfo();

    // The percentage of physical memory in use.
    uint32_t GetMemoryLoadPercent() const { return status_.memoryLoad; }
    uint64_t GetTotalPhysicalBytes() const { return status_.totalPhysical; }
    // Physical memory that can be had without swapping (the kernel's MemAvailable).
    uint64_t GetAvailPhysicalBytes() const { return status_.availablePhysical; }
    // The commit limit: physical memory plus swap, and what of it is free.
    uint64_t GetTotalPageBytes() const { return status_.totalPage; }
    uint64_t GetAvailPageBytes() const { return status_.availablePage; }
    // The process's user-mode address space, and what of it is not mapped.
    uint64_t GetTotalVirtualMemoryBytes() const { return status_.totalVirtual; }
    uint64_t GetAvailVirtualMemoryBytes() const { return status_.availableVirtual; }

private:
    // The 64-byte record of the memory figures, in the order the suite has always kept them.
    struct MemoryStatus {
        uint32_t length;
        uint32_t memoryLoad;
        uint64_t totalPhysical;
        uint64_t availablePhysical;
        uint64_t totalPage;
        uint64_t availablePage;
        uint64_t totalVirtual;
        uint64_t availableVirtual;
        uint64_t availableExtendedVirtual;
    };
    static_assert(sizeof(MemoryStatus) == 64, "the memory record has 64 bytes");

    MemoryStatus status_{};
};

} // namespace Velmora
