// OrbelServer and OrbelLocalLiveServer: a media server, and the live server on this machine whose
// external inputs are the tuners.
#pragma once

#include "OrbelObject.h"

#include "HomeNetSource/ILOrbelServer.h"

#include <cstdint>
#include <vector>

class CVcContentBaseObject;
struct VC_SERVER_INFO;

namespace Velmora {

class OrbelTuner;

class OrbelServer : public OrbelObject, public virtual ILOrbelServer {
public:
    // From the library's information: id, title (the name), live flag, info count and state.
    OrbelServer(OrbelClientManager* manager, const VC_SERVER_INFO& info);

    // Visits the server, then its root container.
    void Accept(ILOrbelVisitor* visitor) override;
    // A server already marked does nothing; else it marks itself and its root container.
    void SetMarked() override;
    int32_t GetInfoState() override;
    bool IsLiveServer() override;
    bool IsAuxiliary() override;
    int32_t GetInfoCount() override;

    const LString& GetServerId() const { return id_; }
    // Releases the root container, then takes a reference on `container` (may be null), becomes its
    // parent and keeps it as root.
    void InstallRootContainer(OrbelContainer* container);
    OrbelContainer* GetRootContainer() const { return root_; }
    // The server's own content object, else its flag holder's (which the server then keeps).
    CVcContentBaseObject* GetContentObject();

protected:
    ~OrbelServer() override;
    void SetContentObject(CVcContentBaseObject* content) { content_ = content; }

private:
    CVcContentBaseObject* content_ = nullptr;
    OrbelContainer* root_ = nullptr;
    LString id_;
    int32_t infoState_ = 2;
    bool live_ = false;
    int32_t infoCount_ = 0;
};

// The tuners hold the reference their creation gave. Attached once, under the keeper's lock; read
// under the same lock (OrbelObjectsKeeper).
class OrbelLocalLiveServer final : public OrbelServer {
public:
    OrbelLocalLiveServer(OrbelClientManager* manager, const VC_SERVER_INFO& info);

    // Takes the server's content and builds a tuner of every child of type 7, in order, each becoming
    // the root container in turn. False when the server has content already, or `content` is null.
    bool Attach(CVcContentBaseObject* content);
    uint32_t GetExternalInputTunerCount() const;
    // The tuner at `index`, no reference added. Throws ArrayIndexOutOfBoundsException
    // ("OrbelLocalLiveServer::GetExternalInputTunerDirect") when `index` is not below the count.
    OrbelTuner* GetExternalInputTunerDirect(uint32_t index) const;

private:
    // Releases every tuner, each cut from the server first.
    ~OrbelLocalLiveServer() override;
    void ReleaseTuners();

    std::vector<OrbelTuner*> tuners_;
};

} // namespace Velmora
