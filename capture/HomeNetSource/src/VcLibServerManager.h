// VcLibServerManager: the device library's server-manager object as the connection holds it.
#pragma once

#include "NetDevHub/IVcDeviceManager.h"

#include <cstdint>

namespace Velmora {

class LString;

// Forwards five requests to the library's object, which it does not own. Any thread.
class VcLibServerManager {
public:
    // Asks `deviceManager` for its server-manager object with `value`. Throws OrbelNetworkException
    // ("VcLibServerManager::VcLibServerManager") when the library refuses.
    VcLibServerManager(IVcDeviceManager& deviceManager, int32_t value);
    VcLibServerManager(const VcLibServerManager&) = delete;
    VcLibServerManager& operator=(const VcLibServerManager&) = delete;

    int32_t RegisterContentCallback(VcContentCallback callback, void* context);
    int32_t RegisterServerNoticeCallback(VcServerNoticeCallback callback, void* context);
    int32_t RequestContent(const LString& serverId);
    int32_t CancelContentRequest();
    int32_t GetServerInfo(const LString& serverId, VC_SERVER_INFO& info);

private:
    IVcServerManager* object_ = nullptr;
};

} // namespace Velmora
