// OrbelObjectsKeeper: the client manager's one reference to the local live server, and the lock under
// which the live server is attached and its tuner list read.
#pragma once

#include "QelThread/QelSyncObject.h"

#include <atomic>
#include <cstdint>

class CVcContentBaseObject;
struct VC_SERVER_INFO;

namespace Velmora {

class OrbelClientManager;
class OrbelLocalLiveServer;
class OrbelTuner;

// Any thread. The search's callbacks make and attach the live server (under the connection's lock,
// then this one); the client's thread reads the tuners under this lock alone.
class OrbelObjectsKeeper {
public:
    explicit OrbelObjectsKeeper(OrbelClientManager* manager);
    OrbelObjectsKeeper(const OrbelObjectsKeeper&) = delete;
    OrbelObjectsKeeper& operator=(const OrbelObjectsKeeper&) = delete;
    ~OrbelObjectsKeeper();

    OrbelClientManager* GetManager() const { return manager_; }
    // The live server held, or one made from `info` and held when it is a live server; null when
    // `info` is not a live server's or the server cannot be made.
    OrbelLocalLiveServer* GetOrCreateLiveServer(const VC_SERVER_INFO& info);
    // Attaches `content` to `server` when it is the live server held: Attach's answer, else false.
    bool AttachContent(OrbelLocalLiveServer* server, CVcContentBaseObject* content);
    // Lets go of the live server: from now on the tuner count is 0 until a new one is attached.
    void DropLiveServer();

    // The content object of the live server held, for its live-stream notices; null when there is no
    // live server or it has no content. Content objects live as long as the device library.
    CVcContentBaseObject* GetLiveContent() const;

    uint32_t GetExternalInputTunerCount() const;
    // Throws ArrayIndexOutOfBoundsException ("OrbelLocalLiveServer::GetExternalInputTunerDirect") when
    // `index` is not below the count (and when there is no live server).
    OrbelTuner* GetExternalInputTuner(uint32_t index) const;

private:
    QelSyncObject lock_;
    OrbelClientManager* manager_;
    std::atomic<OrbelLocalLiveServer*> liveServer_{nullptr};
};

} // namespace Velmora
