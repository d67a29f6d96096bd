// VC_SERVER_INFO: what the device library knows of one media server it announced.
#pragma once

#include "NetDevHub/NetDevHubExport.h"
#include "NetDevHub/VcWString.h"

#include <cstdint>
#include <vector>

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

    // What a media-server list (IVcServerList) reads besides: the server's kind (`hasKind` when the
    // description gives one), its two flags, and the protocolInfo texts of the formats it offers.
    int32_t kind = 0;
    bool hasKind = false;
    uint8_t firstFlag = 0;
    uint8_t secondFlag = 0;
    int32_t protocolInfoCount = 0;
    std::vector<VcWString> protocolInfos;
};
