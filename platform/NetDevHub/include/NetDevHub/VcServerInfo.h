// VC_SERVER_INFO: what the device library knows of one media server it announced.
#pragma once

#include "NetDevHub/NetDevHubExport.h"
#include "NetDevHub/VcWString.h"

#include <cstdint>

// Filled by IVcServerManager::GetServerInfo from the server's description. The fields keep the
// library's order; the byte at `reserved` carries nothing.
struct NETDEVHUB_API VC_SERVER_INFO {
    VC_SERVER_INFO();
    ~VC_SERVER_INFO();

    VcWString id;          // the server id the notices name it by
    VcWString name;        // the server's name for people
    int32_t infoCount = 0; // how many items of information the server gives about itself
    uint8_t reserved = 0;
    uint8_t stateFlag = 0; // the server's state: 0 ready
    uint8_t liveFlag = 0;  // 1: a live server on this machine, offering its external inputs
};
