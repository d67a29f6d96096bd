// TCPUInfo: the hardware threads of the process's affinity mask.
#include "TBaseU/TCPUInfo.h"

#include <sched.h>
#include <unistd.h>

int TCPUInfo::GetThreadCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return count;
        }
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}
