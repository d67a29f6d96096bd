// TCPUInfo: the processors this process may run on.
#pragma once

#include "TBaseU/TBaseUExport.h"

class TBASEU_API TCPUInfo {
public:
    // The number of hardware threads the process may use (its processor affinity), at least 1.
    static int GetThreadCount();
};
