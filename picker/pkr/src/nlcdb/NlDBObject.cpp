// The integrated database's object base, registries and root.
#include "nlcdb/NlDBObject.h"

#include "databases/PKRMimeTables.h"
#include "nlcdb/NlCdbNames.h"
#include "nlcdb/NlObjectProperties.h"
#include "sources/PKRContentsManager.h"

#include "os/Clock.h"

#include <algorithm>

namespace Velmora {
namespace {

// The content format of a protocolInfo; empty when the text has no third field.
std::u16string ContentFormatOf(const std::u16string& info) {
    std::u16string type;
    if (std::count(info.begin(), info.end(), u':') >= 2) {
        PKRProtocolInfoMimeType(info.c_str(), type);
    }
    return type;
}

} // namespace

NlBatchReporter::NlBatchReporter(const PKRListener* listener, std::u16string url)
    : listener_(listener), url_(std::move(url)), last_(Os::MonotonicMilliseconds()) {}

void NlBatchReporter::Send(int32_t code, std::list<std::u16string> urls, int32_t value) {
    if (listener_ != nullptr && *listener_) {
        (*listener_)(PKRNotification(code, url_, std::move(urls), value));
    }
}

void NlBatchReporter::ReportDue() {
    const uint64_t now = Os::MonotonicMilliseconds();
    if (!batch_.empty() && now - last_ > (first_ ? 150u : 400u)) {
        Send(PKRNotifyChildrenFound, std::move(batch_));
        batch_.clear();
        last_ = now;
        first_ = false;
    }
}

NlDBObject::NlDBObject(NlDBObject* parent, const std::u16string& id, uint32_t kind)
    : kind_(kind), id_(id), parent_(parent), root_(parent != nullptr ? parent->Root() : nullptr) {}

NlDBObject::~NlDBObject() = default;

NlCdbConnection* NlDBObject::Connection() const {
    return root_ != nullptr ? root_->GetConnection() : nullptr;
}

bool NlDBObject::Open(const NlObjectInfo* info) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return info == nullptr || NlApplyObjectInfo(&PropertySet(), *info);
}

bool NlDBObject::Register() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return root_ != nullptr && root_->RegistryFor(kind_).Insert(id_, this);
}

bool NlDBObject::Unregister() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return root_ != nullptr && root_->RegistryFor(kind_).Remove(id_, this);
}

bool NlDBObject::CopyFrom(NlDBObject* other) {
    if (other == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> hold(lock_);
    Unregister();
    kind_ = other->kind_;
    id_ = other->id_;
    accessNote_ = other->accessNote_;
    accessPassword_ = other->accessPassword_;
    TakePropertiesFrom(other);
    TakeThumbnailFrom(other);
    Register();
    return true;
}

bool NlDBObject::TakePropertiesFrom(NlDBObject* other) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return other != nullptr && PKRPropertyHolder::TakeFrom(other);
}

bool NlDBObject::TakeThumbnailFrom(NlDBObject* other) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (other == nullptr) {
        return false;
    }
    infoPending_ = other->infoPending_;
    thumbnailPending_ = other->thumbnailPending_;
    return PKRThumbnailHolder::TakeFrom(other);
}

bool NlDBObject::DiscardProperties() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    PKRPropertyHolder empty;
    const bool had = HasProperties();
    PKRPropertyHolder::TakeFrom(&empty);
    return had;
}

bool NlDBObject::DiscardThumbnail() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return Discard();
}

void NlDBObject::SetAccessStrings(const char16_t* note, const char16_t* password) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    accessNote_ = note != nullptr ? note : u"";
    std::fill(accessPassword_.begin(), accessPassword_.end(), u'\0');
    accessPassword_ = password != nullptr ? password : u"";
}

void NlDBObject::GetAccessStrings(std::u16string& note, std::u16string& password) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    note = accessNote_;
    password = accessPassword_;
}

void NlDBObject::DetachFromParent() {
    NlDBObject* parentObject = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        parentObject = parent_;
    }
    // The parent's lock without this object's: parents are locked before their children.
    if (auto* parent = dynamic_cast<NlDBContainer*>(parentObject)) {
        std::lock_guard<std::recursive_mutex> parentHold(parent->lock_);
        auto& children = parent->children_;
        const auto found = std::find(children.begin(), children.end(), this);
        if (found != children.end()) {
            children.erase(found);
        }
    }
}

NlDBContainer::~NlDBContainer() {
    ClearChildren();
}

bool NlDBContainer::AddChild(NlDBObject* child) {
    if (child == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (NlDBObject* present : children_) {
        if (present->Id() == child->Id()) {
            present->CopyFrom(child);
            return false;
        }
    }
    children_.push_back(child);
    child->AddRef();
    return true;
}

void NlDBContainer::RemoveChildAt(size_t position) {
    NlDBObject* child = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (position >= children_.size()) {
            return;
        }
        child = children_[position];
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(position));
    }
    child->Release();
}

bool NlDBContainer::RemoveChild(NlDBObject* child) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end()) {
        return false;
    }
    RemoveChildAt(static_cast<size_t>(found - children_.begin()));
    return true;
}

void NlDBContainer::ClearChildren() {
    std::vector<NlDBObject*> children;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        children.swap(children_);
    }
    for (NlDBObject* child : children) {
        child->Release();
    }
}

std::vector<NlDBObject*> NlDBContainer::Children() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return children_;
}

bool NlObjectRegistry::Insert(const std::u16string& id, NlDBObject* object) {
    if (object == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> hold(lock_);
    map_.emplace(id, object);
    return true;
}

NlDBObject* NlObjectRegistry::Find(const std::u16string& id) const {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = map_.find(id);
    return found != map_.end() ? found->second : nullptr;
}

bool NlObjectRegistry::Remove(const std::u16string& id, NlDBObject* object) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto range = map_.equal_range(id);
    for (auto at = range.first; at != range.second; ++at) {
        if (at->second == object) {
            map_.erase(at);
            return true;
        }
    }
    return false;
}

void NlObjectRegistry::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    map_.clear();
}

NlDatabaseRoot::NlDatabaseRoot(const std::u16string& id, uint32_t kind) : NlDBContainer(nullptr, id, kind) {
    root_ = this;
}

NlDatabaseRoot::~NlDatabaseRoot() {
    // The children go first: they leave the registries, which go with the root.
    ClearChildren();
}

NlObjectRegistry& NlDatabaseRoot::RegistryFor(uint32_t kind) {
    return NlKind::IsNovrec(kind) ? novrec_ : others_;
}

void NlDatabaseRoot::LoadMimeFilter() {
    // An empty table (the client gave no filter) accepts every type.
    mimeFilter_ = std::make_unique<PKRMimeFilterTable>();
}

uint32_t NlDatabaseRoot::OptionFlags() const {
    // The manager keeps them as its timed-task policy (bit 0x1: the recorder's reservations).
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    return manager != nullptr ? manager->GetTimedTaskPolicy() : 0;
}

bool NlDatabaseRoot::IsAllowedByMedia(NlDBObject* object) const {
    if (object == nullptr) {
        return false;
    }
    if (object == this || NlKind::IsManager(object->Kind())) {
        return true;
    }
    std::u16string text;
    if (!object->GetText(NlPropertyId::InfoNumber5, text)) {
        return false;
    }
    if (NlKind::IsNovrec(object->Kind())) {
        return true;
    }
    const auto number = static_cast<uint32_t>(NlParseNumber(text.c_str()));
    const uint32_t support = (number >> 8) & 0xFF;
    const uint32_t kind = object->Kind();
    const bool media = ((mediaFilter_ & 0x1) != 0 && (support & 0x2) != 0 && (kind & 0x100) != 0) ||
                       ((mediaFilter_ & 0x2) != 0 && (support & 0x1) != 0 && (kind & 0x200) != 0) ||
                       ((mediaFilter_ & 0x4) != 0 && (support & 0x4) != 0 && (kind & 0x400) != 0);
    if (!media) {
        return false;
    }
    if (!NlKind::IsContainer(kind) && !showEveryItem_) {
        const uint32_t low = number & 0xFF;
        if ((low & 0x1) != 0 && (low & 0x2) == 0 && (low & 0x10) != 0) {
            return true;
        }
        std::u16string operations;
        return object->GetText(106, operations) && (NlParseNumber(operations.c_str()) & 0x2) != 0;
    }
    return true;
}

bool NlDatabaseRoot::IsAllowedByMime(NlDBObject* object) const {
    if (mimeFilter_ == nullptr || object == nullptr) {
        return false;
    }
    if ((NlKind::KindByte(object->Kind()) & 0x7F) != NlKind::File) {
        return true;
    }
    std::u16string info;
    if (!object->GetText(297, info)) {
        return true;
    }
    const std::u16string type = ContentFormatOf(info);
    return type.empty() || mimeFilter_->Accepts(type.c_str());
}

bool NlDatabaseRoot::IsVisibleNovrecKind(NlDBObject* object) const {
    if (mimeFilter_ == nullptr || object == nullptr) {
        return false;
    }
    if (!NlKind::IsNovrec(object->Kind())) {
        return true;
    }
    std::u16string classCode, status, format;
    switch (NlKind::KindByte(object->Kind()) & 0x7F) {
    case 0x01:
    case 0x02:
    case 0x41:
    case 0x42:
    case 0x43:
    case 0x7F:
        return true;
    case NlKind::File:
        object->GetText(-2, classCode);
        object->GetText(104, status);
        return classCode == u"300" && NlParseNumber(status.c_str()) == 0 &&
               !(object->GetText(107, format) && NlParseNumber(format.c_str()) == 779);
    case NlKind::TimedTask:
        if ((OptionFlags() & 0x1) == 0) {
            return false;
        }
        object->GetText(-2, classCode);
        object->GetText(104, status);
        return classCode == u"503" && NlParseNumber(status.c_str()) == 1;
    default:
        return false;
    }
}

bool NlDatabaseRoot::IsAnyUrlAllowed(const std::list<std::u16string>* protocolInfos) const {
    if (mimeFilter_ == nullptr || protocolInfos == nullptr) {
        return false;
    }
    for (const std::u16string& info : *protocolInfos) {
        const std::u16string type = ContentFormatOf(info);
        if (!type.empty() && mimeFilter_->Accepts(type.c_str())) {
            return true;
        }
    }
    return false;
}

} // namespace Velmora
