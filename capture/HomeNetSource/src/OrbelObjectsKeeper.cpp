// The keeper of the live server.
#include "OrbelObjectsKeeper.h"

#include "OrbelServer.h"
#include "OrbelTuner.h"

#include "NetDevHub/VcServerInfo.h"

#include "CoreKit/Exceptions.h"
#include "QelThread/QelMonitor.h"

namespace Velmora {

OrbelObjectsKeeper::OrbelObjectsKeeper(OrbelClientManager* manager) : manager_(manager) {}

OrbelObjectsKeeper::~OrbelObjectsKeeper() {
    DropLiveServer();
}

OrbelLocalLiveServer* OrbelObjectsKeeper::GetOrCreateLiveServer(const VC_SERVER_INFO& info) {
    QelMonitor monitor(&lock_);
    if (OrbelLocalLiveServer* held = liveServer_.load()) {
        return held;
    }
    try {
        auto* server = new OrbelLocalLiveServer(manager_, info);
        if (!server->IsLiveServer()) {
            server->Release();
            return nullptr;
        }
        liveServer_.store(server);
        return server;
    } catch (...) {
        return nullptr;
    }
}

bool OrbelObjectsKeeper::AttachContent(OrbelLocalLiveServer* server, CVcContentBaseObject* content) {
    QelMonitor monitor(&lock_);
    if (server == nullptr || server != liveServer_.load()) {
        return false;
    }
    try {
        return server->Attach(content);
    } catch (...) {
        return false;
    }
}

void OrbelObjectsKeeper::DropLiveServer() {
    OrbelLocalLiveServer* dropped = nullptr;
    {
        QelMonitor monitor(&lock_);
        dropped = liveServer_.exchange(nullptr);
    }
    if (dropped != nullptr) {
        dropped->Release();
    }
}

CVcContentBaseObject* OrbelObjectsKeeper::GetLiveContent() const {
    QelMonitor monitor(&lock_);
    OrbelLocalLiveServer* server = liveServer_.load();
    return server != nullptr ? server->GetContentObject() : nullptr;
}

uint32_t OrbelObjectsKeeper::GetExternalInputTunerCount() const {
    QelMonitor monitor(&lock_);
    const OrbelLocalLiveServer* server = liveServer_.load();
    return server != nullptr ? server->GetExternalInputTunerCount() : 0;
}

OrbelTuner* OrbelObjectsKeeper::GetExternalInputTuner(uint32_t index) const {
    QelMonitor monitor(&lock_);
    const OrbelLocalLiveServer* server = liveServer_.load();
    if (server == nullptr) {
        throw ArrayIndexOutOfBoundsException("OrbelLocalLiveServer::GetExternalInputTunerDirect");
    }
    return server->GetExternalInputTunerDirect(index);
}

} // namespace Velmora
