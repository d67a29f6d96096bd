// Servers and the local live server.
#include "OrbelServer.h"

#include "OrbelTuner.h"

#include "HomeNetSource/ILOrbelVisitor.h"

#include "NetDevHub/CVcContentBaseObject.h"
#include "NetDevHub/VcServerInfo.h"

#include "CoreKit/Exceptions.h"

namespace Velmora {

OrbelServer::OrbelServer(OrbelClientManager* manager, const VC_SERVER_INFO& info)
    : OrbelObject(manager), id_(info.id.c_str()), live_(info.liveFlag != 0), infoCount_(info.infoCount) {
    if (infoCount_ != 0) {
        infoState_ = info.stateFlag == 0 ? 1 : 0;
    }
    SetTitle(LString(info.name.c_str()));
}

OrbelServer::~OrbelServer() {
    if (root_ != nullptr) {
        // A client may keep the root container; it must not point at the server that went.
        root_->SetParent(nullptr);
        root_->Release();
    }
}

void OrbelServer::Accept(ILOrbelVisitor* visitor) {
    visitor->VisitServer(this);
    if (root_ != nullptr) {
        root_->Accept(visitor);
    }
}

void OrbelServer::SetMarked() {
    if (IsMarked()) {
        return;
    }
    OrbelObject::SetMarked();
    if (root_ != nullptr) {
        root_->SetMarked();
    }
}

int32_t OrbelServer::GetInfoState() {
    return infoState_;
}

bool OrbelServer::IsLiveServer() {
    return live_;
}

bool OrbelServer::IsAuxiliary() {
    return false;
}

int32_t OrbelServer::GetInfoCount() {
    return infoCount_;
}

void OrbelServer::InstallRootContainer(OrbelContainer* container) {
    if (root_ != nullptr) {
        root_->Release();
        root_ = nullptr;
    }
    if (container != nullptr) {
        container->AddRef();
        container->SetParent(this);
        root_ = container;
    }
}

CVcContentBaseObject* OrbelServer::GetContentObject() {
    if (content_ == nullptr) {
        try {
            if (auto* holder = dynamic_cast<OrbelServer*>(getOriginalObject());
                holder != nullptr && holder != this) {
                content_ = holder->content_;
            }
        } catch (const NoSuchElementException&) {
        }
    }
    return content_;
}

OrbelLocalLiveServer::OrbelLocalLiveServer(OrbelClientManager* manager, const VC_SERVER_INFO& info)
    : OrbelServer(manager, info) {}

OrbelLocalLiveServer::~OrbelLocalLiveServer() {
    ReleaseTuners();
}

void OrbelLocalLiveServer::ReleaseTuners() {
    for (OrbelTuner* tuner : tuners_) {
        if (tuner->GetParentObject() == this) {
            tuner->SetParent(nullptr);
        }
        tuner->Release();
    }
    tuners_.clear();
}

bool OrbelLocalLiveServer::Attach(CVcContentBaseObject* content) {
    if (GetContentObject() != nullptr || content == nullptr) {
        return false;
    }
    SetContentObject(content);
    ReleaseTuners();
    int32_t count = 0;
    if (content->PrepareChildren(0, u"dc:title") < 0 || content->GetChildCount(count) < 0 || count < 1) {
        return true;
    }
    for (int32_t index = 0; index < count; ++index) {
        CVcContentBaseObject* child = nullptr;
        int32_t type = 0;
        if (content->GetChild(index, &child) != VC_OK || child == nullptr ||
            child->GetContentType(type) != VC_OK || type != VC_CONTENT_TYPE_EXTERNAL_INPUT ||
            child->AsExternalInput() == nullptr) {
            continue;
        }
        auto* tuner = new OrbelTuner(GetManager(), child->AsExternalInput(), true, true);
        InstallRootContainer(tuner);
        tuners_.push_back(tuner);
    }
    return true;
}

uint32_t OrbelLocalLiveServer::GetExternalInputTunerCount() const {
    return static_cast<uint32_t>(tuners_.size());
}

OrbelTuner* OrbelLocalLiveServer::GetExternalInputTunerDirect(uint32_t index) const {
    if (index >= tuners_.size()) {
        throw ArrayIndexOutOfBoundsException("OrbelLocalLiveServer::GetExternalInputTunerDirect");
    }
    return tuners_[index];
}

} // namespace Velmora
