// The database object base.
#include "recorder/PKRDBObject.h"

#include "sources/PKRPath.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "os/MultimediaTimer.h"

#include <cassert>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Velmora {

PKRSharedObject::~PKRSharedObject() = default;

int32_t PKRSharedObject::AddRef() {
    return ++count_;
}

bool PKRSharedObject::AddRefIfHeld() {
    int32_t held = count_.load();
    while (held > 0) {
        if (count_.compare_exchange_weak(held, held + 1)) {
            return true;
        }
    }
    return false;
}

int32_t PKRSharedObject::Release() {
    int32_t held = count_.load();
    do {
        if (held <= 0) {
            // Nobody holds it: destroying it here would free an object its owner still uses.
            assert(!"Release of an object nobody holds");
            return 0;
        }
    } while (!count_.compare_exchange_weak(held, held - 1));
    if (held > 1) {
        return held - 1;
    }
    // No lock of this object is held here: the final release takes its parent's, and a parent takes
    // its own before its children's.
    OnFinalRelease();
    delete this;
    return 0;
}

// ---- Properties ----

PKRPropertyHolder::~PKRPropertyHolder() = default;

PKRPropertySet& PKRPropertyHolder::Ensure() {
    if (set_ == nullptr) {
        set_ = std::make_unique<PKRPropertySet>();
    }
    return *set_;
}

bool PKRPropertyHolder::TakeFrom(PKRPropertyHolder* other) {
    if (other == nullptr) {
        return false;
    }
    set_ = std::move(other->set_);
    return true;
}

bool PKRPropertyHolder::MergeFrom(const PKRPropertyHolder* other) {
    if (set_ == nullptr || other == nullptr) {
        return false;
    }
    if (other->set_ != nullptr) {
        set_->Assign(*other->set_);
    }
    return true;
}

bool PKRPropertyHolder::SetInt64(int32_t id, int64_t value) {
    return Ensure().SetInt64(id, value);
}
bool PKRPropertyHolder::SetInt(int32_t id, int32_t value) {
    return Ensure().SetInt(id, value);
}
bool PKRPropertyHolder::SetBool(int32_t id, bool value) {
    return Ensure().SetBool(id, value);
}
bool PKRPropertyHolder::SetFileTime(int32_t id, const Os::FileTime& time) {
    return Ensure().SetFileTime(id, &time);
}
bool PKRPropertyHolder::SetStringList(int32_t id, const std::vector<std::u16string>& list) {
    if (list.empty() || list.front().empty()) {
        return false;
    }
    return Ensure().SetStringList(id, &list);
}
bool PKRPropertyHolder::SetString(int32_t id, const std::u16string& text) {
    return Ensure().SetString(id, text);
}

bool PKRPropertyHolder::GetBool(int32_t id, bool& out) const {
    if (set_ == nullptr) {
        return false;
    }
    out = set_->GetBool(id);
    return true;
}

bool PKRPropertyHolder::GetStringList(int32_t id, std::vector<std::u16string>& out) const {
    if (set_ == nullptr || !set_->Exists(id)) {
        return false;
    }
    set_->GetValueAsStrings(&out, id);
    return true;
}

bool PKRPropertyHolder::GetText(int32_t id, std::u16string& out) const {
    const char16_t* text = set_ != nullptr ? set_->GetValueAsText(id) : nullptr;
    if (text == nullptr) {
        return false;
    }
    out = text;
    return true;
}

bool PKRPropertyHolder::CopyTo(PKRPropertySet* set) {
    if (set == nullptr) {
        return false;
    }
    set->Assign(Ensure());
    return true;
}

bool PKRPropertyHolder::Remove(int32_t id) {
    return set_ != nullptr && set_->Remove(id);
}

// ---- Thumbnail files ----

PKRThumbnailFile::~PKRThumbnailFile() {
    DeleteFile();
}

bool PKRThumbnailFile::SetPath(const std::u16string& path) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!path_.empty() || path.empty()) {
        return false;
    }
    path_ = path;
    return true;
}

std::u16string PKRThumbnailFile::GetPath() const {
    std::lock_guard<std::mutex> hold(lock_);
    return path_;
}

bool PKRThumbnailFile::HasPath() const {
    std::lock_guard<std::mutex> hold(lock_);
    return !path_.empty();
}

bool PKRThumbnailFile::DeleteFile() {
    std::lock_guard<std::mutex> hold(lock_);
    if (path_.empty()) {
        return false;
    }
    if (PKRPathExists(path_.c_str()) && !PKRDeletePath(path_.c_str(), false, true)) {
        return false;
    }
    path_.clear();
    return true;
}

bool PKRThumbnailFile::WriteImage(int width, int height, int bitsPerPixel, const uint8_t* pixels,
                                  size_t byteCount) {
    std::lock_guard<std::mutex> hold(lock_);
    if (width == 0 || height == 0 || bitsPerPixel == 0 || pixels == nullptr || byteCount == 0 ||
        path_.empty()) {
        return false;
    }
    const int rows = std::abs(height);
    TImage image;
    if (!image.Create(width, rows, bitsPerPixel)) {
        return false;
    }
    const size_t stride = static_cast<size_t>(image.GetWidthBytes());
    if (byteCount < stride * static_cast<size_t>(rows)) {
        return false; // the pixels must hold every row
    }
    for (int row = 0; row < rows; ++row) {
        // A negative height is a top-down source; a positive one lies bottom row first.
        const int line = height < 0 ? row : rows - 1 - row;
        std::memcpy(image.GetLine(line), pixels + stride * static_cast<size_t>(row), stride);
    }
    return image.SetImage(TImageBMP(), path_.c_str(), 1) >= 0;
}

bool PKRThumbnailFile::WriteRgb444Picture(const uint8_t* data) {
    if (data == nullptr || !HasPath()) {
        return false;
    }
    std::vector<uint8_t> expanded(14400);
    for (size_t i = 0; i < 7200; ++i) {
        expanded[2 * i] = static_cast<uint8_t>((data[i] >> 4) * 17);
        expanded[2 * i + 1] = static_cast<uint8_t>((data[i] & 0x0F) * 17);
    }
    return WriteImage(80, -60, 24, expanded.data(), expanded.size());
}

PKRThumbnailHolder::~PKRThumbnailHolder() = default;

PKRThumbnailFile* PKRThumbnailHolder::GetFile() {
    if (file_ == nullptr) {
        file_ = std::make_unique<PKRThumbnailFile>();
    }
    return file_.get();
}

bool PKRThumbnailHolder::Discard() {
    const bool had = file_ != nullptr;
    file_.reset();
    return had;
}

bool PKRThumbnailHolder::TakeFrom(PKRThumbnailHolder* other) {
    if (other == nullptr) {
        return false;
    }
    file_ = std::move(other->file_);
    return true;
}

// ---- Objects ----

PKRDBObject::PKRDBObject(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind)
    : kind_(kind), id_(id), parent_(parent), root_(parent != nullptr ? parent->Root() : nullptr) {}

PKRDBObject::~PKRDBObject() = default;

// The root's registry is called with none of this object's locks held: the root locks itself before
// the objects below it.
bool PKRDBObject::Register() {
    uint32_t id = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        id = id_;
    }
    return root_ != nullptr && root_->RegisterObject(id, this);
}

bool PKRDBObject::Unregister() {
    uint32_t id = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        id = id_;
    }
    return root_ != nullptr && root_->UnregisterObject(id, this);
}

bool PKRDBObject::CopyFrom(PKRDBObject* other) {
    if (other == nullptr) {
        return false;
    }
    Unregister();
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        kind_ = other->kind_;
        id_ = other->id_;
        other->GetAccessStrings(accessNote_, accessPassword_);
        TakePropertiesFrom(other);
        TakeThumbnailFrom(other);
    }
    {
        const std::u16string url = other->Url();
        std::lock_guard<std::mutex> hold(urlLock_);
        url_ = url;
    }
    Register();
    return true;
}

bool PKRDBObject::TakePropertiesFrom(PKRDBObject* other) {
    if (other == nullptr) {
        return false;
    }
    std::scoped_lock hold(lock_, other->lock_);
    propertiesChanged_ = other->propertiesChanged_;
    propertiesStale_ = other->propertiesStale_;
    return PKRPropertyHolder::TakeFrom(other);
}

bool PKRDBObject::TakeThumbnailFrom(PKRDBObject* other) {
    if (other == nullptr) {
        return false;
    }
    std::scoped_lock hold(lock_, other->lock_);
    thumbnailPathStale_ = other->thumbnailPathStale_;
    thumbnailStale_ = other->thumbnailStale_;
    return PKRThumbnailHolder::TakeFrom(other);
}

bool PKRDBObject::DiscardThumbnail() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return Discard();
}

void PKRDBObject::SetAccessStrings(const char16_t* note, const char16_t* password) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    accessNote_ = note != nullptr ? note : u"";
    accessPassword_ = password != nullptr ? password : u"";
}

void PKRDBObject::GetAccessStrings(std::u16string& note, std::u16string& password) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    note = accessNote_;
    password = accessPassword_;
}

void PKRDBObject::DetachFromParent() {
    PKRDBContainer* parent = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        parent = parent_;
    }
    if (parent == nullptr) {
        return;
    }
    // The parent's lock without this object's: parents are locked before their children.
    std::lock_guard<std::recursive_mutex> parentHold(parent->lock_);
    auto& children = parent->children_;
    const auto it = std::find(children.begin(), children.end(), this);
    if (it != children.end()) {
        children.erase(it);
    }
}

void PKRDBObject::MarkStale() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    propertiesChanged_ = true;
    propertiesStale_ = true;
}

bool PKRDBObject::SetContentsUrl(const std::u16string& url) {
    {
        std::lock_guard<std::mutex> hold(urlLock_);
        url_ = url;
    }
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return SetString(PKRPropertyId::ContentsUrl, url);
}

std::u16string PKRDBObject::Url() const {
    std::lock_guard<std::mutex> hold(urlLock_);
    return url_;
}

std::u16string PKRDBObject::MakeUrl() const {
    const uint32_t kindClass = PKRKind::ClassOf(kind_);
    if (kindClass == 0x7FFF) {
        return u"hb://";
    }
    if (parent_ == nullptr) {
        return {};
    }
    const std::u16string parentUrl = parent_->Url();
    std::u16string own;
    if (parentUrl.empty() || !GetText(200, own)) {
        return {};
    }
    switch (kindClass) {
    case 1:
        // The local recorder is hb:/// itself (its tape libraries lie at hb:///<id>/); a remote one is
        // hb://<number>/, so that every server's URL finds that server again.
        return kind_ == PKRKind::RemoteServer ? parentUrl + own + u"/" : parentUrl + u"/";
    case 5:
        return parentUrl + own + u"/";
    case 6:
        return parentUrl + own;
    default:
        return {};
    }
}

// ---- Containers ----

PKRDBContainer::PKRDBContainer(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind)
    : PKRDBObject(parent, id, kind) {}

PKRDBContainer::~PKRDBContainer() {
    ClearChildren();
}

bool PKRDBContainer::AddChild(PKRDBObject* object) {
    if (object == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (PKRDBObject* child : children_) {
        if (child->Id() == object->Id()) {
            child->CopyFrom(object); // the present child takes the new values
            return false;
        }
    }
    children_.push_back(object);
    object->AddRef();
    return true;
}

void PKRDBContainer::ClearChildren() {
    std::unique_lock<std::recursive_mutex> hold(lock_);
    while (!children_.empty()) {
        PKRDBObject* child = children_.front();
        children_.erase(children_.begin());
        child->Release(); // its detach finds nothing left to remove
    }
}

void PKRDBContainer::RemoveChildAt(size_t position) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (position < children_.size()) {
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

bool PKRDBContainer::RemoveChild(PKRDBObject* object) {
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        const auto it = std::find(children_.begin(), children_.end(), object);
        if (it == children_.end()) {
            return false;
        }
        children_.erase(it);
    }
    object->Release();
    return true;
}

std::vector<PKRDBObject*> PKRDBContainer::Children() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return children_;
}

PKRDBObject* PKRDBContainer::FindChildOfKind(PKRObjectKind kind) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (PKRDBObject* child : children_) {
        if (child->Kind() == kind) {
            return child;
        }
    }
    return nullptr;
}

bool PKRDBContainer::LoadChildrenWith(const PKRListener* listener, bool /*testWindow*/,
                                      const std::function<bool(uint32_t previous, uint32_t& id)>& next,
                                      const std::function<PKRDBObject*(uint32_t id)>& make, bool markLoaded) {
    const auto notify = [listener](const PKRNotification& note) {
        if (listener != nullptr && *listener) {
            (*listener)(note);
        }
    };
    if (root_ == nullptr || root_->IsStopped()) {
        return false;
    }
    const std::u16string own = Url();
    std::list<std::u16string> batch;
    bool first = true;
    uint32_t since = Velmora::timeGetTime();
    const auto added = [&](const std::u16string& url) {
        batch.push_back(url);
        const uint32_t now = Velmora::timeGetTime();
        if (now - since > (first ? 600u : 1600u)) {
            notify(PKRNotification(PKRNotifyChildrenFound, own, batch, 0));
            batch.clear();
            first = false;
            since = now;
        }
    };
    if (!childrenPending_) {
        if (listener == nullptr) {
            return true;
        }
        notify(PKRNotification(PKRNotifyListingStarted, own, 0));
        for (PKRDBObject* child : Children()) {
            added(child->Url());
        }
        notify(PKRNotification(PKRNotifyListingEnded, own, batch, 0));
        return true;
    }
    PKRTimerPeriodGuard period(10);
    notify(PKRNotification(PKRNotifyListingStarted, own, 0));
    uint32_t id = 0;
    if (!next(0, id)) {
        notify(PKRNotification(PKRNotifyRequestEnded, own, 1));
        return false;
    }
    while (id != 0) {
        if (root_ == nullptr || root_->IsStopped()) {
            notify(PKRNotification(PKRNotifyRequestEnded, own, 102));
            return false;
        }
        PKRDBObject* child = nullptr;
        {
            std::lock_guard<std::recursive_mutex> hold(lock_);
            child = make(id);
        }
        if (child == nullptr) {
            notify(PKRNotification(PKRNotifyRequestEnded, own, 1));
            return false;
        }
        child->AddRef(); // ours while it loads
        const bool loaded =
            child->Open() && child->LoadProperties() && child->MakeThumbnailPath() && child->LoadThumbnail();
        if (loaded && AddChild(child)) {
            added(child->Url());
        }
        child->Release();
        const uint32_t previous = id;
        if (!next(previous, id)) {
            break;
        }
    }
    if (markLoaded) {
        childrenPending_ = false; // before the end: whoever heard it finds the children
    }
    notify(PKRNotification(PKRNotifyListingEnded, own, batch, 0));
    return true;
}

// ---- Registry ----

bool PKRDBObjectRegistry::Insert(uint32_t id, PKRDBObject* object) {
    if (object == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> hold(lock_);
    map_.emplace(id, object);
    return true;
}

bool PKRDBObjectRegistry::Remove(uint32_t id, PKRDBObject* object) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto [from, to] = map_.equal_range(id);
    for (auto it = from; it != to; ++it) {
        if (it->second == object) {
            map_.erase(it);
            return true;
        }
    }
    return false;
}

PKRDBObject* PKRDBObjectRegistry::Find(uint32_t id) const {
    std::lock_guard<std::mutex> hold(lock_);
    const auto it = map_.find(id);
    return it != map_.end() ? it->second : nullptr;
}

void PKRDBObjectRegistry::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    map_.clear();
}

// ---- Timer period ----

PKRTimerPeriodGuard::PKRTimerPeriodGuard(uint32_t period)
    : PKRTimerPeriodGuard(
          period, [](uint32_t p) { return Velmora::timeBeginPeriod(p); },
          [](uint32_t p) { return Velmora::timeEndPeriod(p); }) {}

PKRTimerPeriodGuard::PKRTimerPeriodGuard(uint32_t period, PeriodCall begin, PeriodCall end)
    : end_(std::move(end)) {
    while (period != 0) {
        if (begin(period) == Velmora::TIMERR_NOERROR) {
            period_ = period;
            return;
        }
        if (period > 5000) {
            return; // gives up after the refused 5120 ms
        }
        period *= 2;
    }
}

PKRTimerPeriodGuard::~PKRTimerPeriodGuard() {
    if (period_ != 0 && end_) {
        end_(period_);
    }
}

} // namespace Velmora
