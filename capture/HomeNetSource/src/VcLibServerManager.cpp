// The connection's server manager.
#include "VcLibServerManager.h"

#include "HomeNetSource/OrbelNetworkException.h"

#include "CoreKit/LString.h"

namespace Velmora {

// Fetches the library's server manager once, at construction, and passes each later call straight
// to it, returning the library's status unchanged.
VcLibServerManager::VcLibServerManager(IVcDeviceManager& deviceManager, int32_t value) {
    // VC_OK with a null object counts as a refusal too, so a constructed manager has an object and
    // the forwarding methods use it without a check.
    if (deviceManager.GetServerManager(value, &object_) != VC_OK || object_ == nullptr) {
        throw OrbelNetworkException("VcLibServerManager::VcLibServerManager");
    }
}

int32_t VcLibServerManager::RegisterContentCallback(VcContentCallback callback, void* context) {
    return object_->RegisterContentCallback(callback, context);
}

int32_t VcLibServerManager::RegisterServerNoticeCallback(VcServerNoticeCallback callback, void* context) {
    return object_->RegisterServerNoticeCallback(callback, context);
}

int32_t VcLibServerManager::RequestContent(const LString& serverId) {
    return object_->RequestContent(serverId.GetString());
}

int32_t VcLibServerManager::CancelContentRequest() {
    return object_->CancelContentRequest();
}

int32_t VcLibServerManager::GetServerInfo(const LString& serverId, VC_SERVER_INFO& info) {
    return object_->GetServerInfo(serverId.GetString(), info);
}

} // namespace Velmora
