// The network root object.
#include "netdb/PKRNetRootObject.h"

#include "nlcdb/NlCdbConnection.h"
#include "nlcdb/NlFileName.h"
#include "nlcdb/NlObjectProperties.h"
#include "nlcdb/NlObjects.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRUrl.h"

#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "COM/TaskMemory.h"
#include "DevLinkCtl/DevLinkClient.h"
#include "os/Clock.h"

namespace Velmora {
namespace {

// Takes over a string the device client allocated: copies it, frees it and clears the caller's
// pointer, so that it cannot be freed twice. Null gives an empty text.
std::u16string TakeText(BSTR& text) {
    std::u16string value = text != nullptr ? text : u"";
    SysFreeString(text);
    text = nullptr;
    return value;
}

// The last segment of the part after the scheme, unescaped; empty for none.
std::u16string LastSegment(std::u16string rest) {
    // Trailing slashes go first: `dev1/folder2/` gives `folder2`, not an empty segment, and
    // slashes alone give an empty text. Unescaping waits until after the split, so a slash that
    // appears only by unescaping does not cut the identity.
    while (!rest.empty() && rest.back() == u'/') {
        rest.pop_back();
    }
    const size_t slash = rest.rfind(u'/');
    const std::u16string segment = slash == std::u16string::npos ? rest : rest.substr(slash + 1);
    std::u16string plain;
    UnescapeFileName(&plain, segment.c_str());
    return plain;
}

// MakeRecorder creates recorders with this kind and FirstRecorder looks for exactly this value, so
// both must go on using the same one.
constexpr uint32_t kRecorderKind = 0xC1100401;

// Compares the top byte without its highest bit: kinds beginning 0x42 and 0xC2 both match, while
// the recorder's 0xC1100401 gives 0x41 and does not.
bool HasHiddenKind(const NlDBObject* object) {
    return ((object->Kind() >> 24) & 0x7F) == 0x42;
}

} // namespace

PKRNetItemInfo::~PKRNetItemInfo() = default;

// The flags are not carried over, so whoever needs them has to test the item record itself, as
// LoadChildren does before it makes a device.
NlObjectInfo PKRNetItemInfo::ObjectInfo() const {
    NlObjectInfo info;
    info.mask = 0x3F;
    info.name = text1;
    info.text1 = text2;
    info.text2 = text3;
    info.number3 = number;
    info.text4 = text4;
    info.number5 = last;
    return info;
}

PKRNetRootObject::PKRNetRootObject(int32_t sourceNumber)
    : NlDatabaseRoot(u"", NlKind::Manager), sourceNumber_(sourceNumber) {
    LoadMimeFilter();
}

// The client and the database are closed before the children go. When the worker has already
// disconnected the tree, this second call finds no client and does nothing.
PKRNetRootObject::~PKRNetRootObject() {
    Disconnect();
    ClearChildren();
}

// An existing client is used again. A failed Initialize drops it, so that a later call makes a new
// one; without events it is kept but not started.
bool PKRNetRootObject::Connect(IUnknown* events) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (client_ == nullptr) {
        void* client = nullptr;
        if (FAILED(CreateInstanceBesideModule(reinterpret_cast<const void*>(&NlCdbConnection::GetInstance),
                                              "libDevLinkCtl.so", CLSID_DevLinkClient, nullptr,
                                              CLSCTX_INPROC_SERVER, IID_IDevLinkClient, &client)) ||
            client == nullptr) {
            return false;
        }
        client_ = static_cast<IDevLinkClient*>(client);
    }
    if (events == nullptr) {
        return false;
    }
    // Each group needs all three of its mask bits. A mask of 0xA0000008 gives 0x0F00, 0xE0000028
    // gives 0x0F01, and 0x20000000 alone gives 0. Without a contents manager the flags stay
    // 0xFFFF.
    uint32_t flags = 0xFFFF;
    if (PKRContentsManager* manager = PKRContentsManager::GetInstance()) {
        const uint32_t mask = manager->GetSourceDatabase();
        flags = ((mask & 0xA0000008u) == 0xA0000008u ? 0x0F00u : 0u) |
                ((mask & 0x60000020u) == 0x60000020u ? 0x1u : 0u);
    }
    if (FAILED(client_->Initialize(events, flags))) {
        client_->Release();
        client_ = nullptr;
        return false;
    }
    // The database hears the same event object.
    connection_ = NlCdbConnection::GetInstance();
    // A database that does not open is no failure: the root then works with the device client
    // alone, and GetConnection returns null.
    if (connection_ != nullptr && !connection_->Open(events, 0)) {
        connection_->Release();
        connection_ = nullptr;
    }
    return true;
}

// Both pointers are cleared under the lock first, so a method that takes the lock afterwards finds
// no client and fails instead of using one that is closing.
bool PKRNetRootObject::Disconnect() {
    IDevLinkClient* client = nullptr;
    NlCdbConnection* connection = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        client = client_;
        connection = connection_;
        client_ = nullptr;
        connection_ = nullptr;
    }
    if (client == nullptr) {
        return false;
    }
    // Outside the root's lock: the client's event thread may be waiting for it.
    client->Close();
    client->Release();
    if (connection != nullptr) {
        connection->Close();
        connection->Release();
    }
    return true;
}

// Needs a connected client. The root enters registry A under the manager's name, so FindObjectA
// can return the root itself; code looking for a device has to compare the result with the root.
bool PKRNetRootObject::LoadName() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    BSTR name = nullptr;
    if (client_ == nullptr || FAILED(client_->GetManagerName(&name))) {
        return false;
    }
    name_ = TakeText(name);
    if (name_.empty()) {
        return false;
    }
    SetString(PKRPropertyId::Title, name_);
    return OtherRegistry().Insert(name_, this);
}

bool PKRNetRootObject::LoadInfo() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (client_ == nullptr) {
        return false;
    }
    PKRNetItemInfo info;
    if (GetItemInfo(name_, info)) {
        NlApplyObjectInfo(&PropertySet(), info.ObjectInfo());
    }
    std::u16string url;
    return NlBuildObjectUrl(url, this) && url == u"qs://";
}

// On failure `info` is left as it was. On success each text of the record is taken over and freed.
bool PKRNetRootObject::GetItemInfo(const std::u16string& identity, PKRNetItemInfo& info) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    DEVLINK_ITEM_INFO record;
    if (client_ == nullptr || FAILED(client_->GetItemInfo(identity.c_str(), &record))) {
        return false;
    }
    info.number = record.number;
    info.text1 = TakeText(record.text1);
    info.text2 = TakeText(record.text2);
    info.text3 = TakeText(record.text3);
    info.flags = record.flags;
    info.text4 = TakeText(record.text4);
    info.last = record.last;
    return true;
}

bool PKRNetRootObject::GetItemProperties(const std::u16string& identity, PKRPropertySet& properties) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    uint32_t count = 0;
    int32_t* ids = nullptr;
    BSTR* values = nullptr;
    if (client_ == nullptr || FAILED(client_->GetItemProperties(identity.c_str(), &count, &ids, &values))) {
        return false;
    }
    // The two arrays run in parallel, an id and its value at the same index. TakeText frees the
    // strings one by one, which leaves the arrays themselves to be freed below.
    for (uint32_t i = 0; i < count && ids != nullptr && values != nullptr; ++i) {
        properties.SetString(ids[i], TakeText(values[i]));
    }
    CoTaskMemFree(ids);
    CoTaskMemFree(values);
    return true;
}

NlDBObject* PKRNetRootObject::MakeDevice(const std::u16string& identity, const PKRNetItemInfo& info) {
    const NlObjectInfo objectInfo = info.ObjectInfo();
    NlServerRecord record;
    // Keeps bits 8 to 10 of the last number: 0x0305 becomes 0x0300.
    record.media = static_cast<uint32_t>(info.last) & 0x700;
    record.name = info.text1;
    record.info = &objectInfo;
    NlDBObject* device = NlCreateServerObject(this, identity, record);
    if (device == nullptr) {
        return nullptr;
    }
    // The object has not joined the tree, so nothing else holds it; taking one reference and
    // giving it back is what disposes of it. The same pair is used wherever a new object is turned
    // down.
    if (!IsAllowedByMedia(device)) {
        device->AddRef();
        device->Release();
        return nullptr;
    }
    PKRPropertySet properties;
    // The result is not checked: a device whose properties cannot be read is still made, with its
    // identifier alone. The identifier is set after the client's values so that none of them
    // follows it.
    GetItemProperties(identity, properties);
    properties.SetString(PKRPropertyId::Identifier, identity);
    device->Open(&objectInfo);
    device->LoadProperties(&properties);
    return device;
}

// The client is not asked for properties: a recorder gets this fixed set. With null `info` it is
// not opened, only given these properties.
NlDBObject* PKRNetRootObject::MakeRecorder(const std::u16string& identity, const PKRNetItemInfo* info) {
    PKRPropertySet properties;
    if (properties.SetString(PKRPropertyId::Identifier, identity) &&
        properties.SetString(PKRPropertyId::ClassCode, u"303") &&
        properties.SetString(PKRPropertyId::Title, u"Novrec")) {
        properties.SetString(-6, u"0");
    }
    auto* recorder = new NlNovrecVirtualServer(this, identity, kRecorderKind);
    if (info != nullptr) {
        const NlObjectInfo objectInfo = info->ObjectInfo();
        recorder->Open(&objectInfo);
    }
    recorder->LoadProperties(&properties);
    return recorder;
}

NlDBObject* PKRNetRootObject::FirstRecorder() const {
    for (NlDBObject* child : Children()) {
        if (child->Kind() == kRecorderKind) {
            return child;
        }
    }
    return nullptr;
}

NlDBObject* PKRNetRootObject::ResolveQsUrl(const std::u16string& url) {
    if (url.rfind(u"qs://", 0) != 0) {
        return nullptr;
    }
    const std::u16string rest = url.substr(5);
    if (rest.empty()) {
        return this;
    }
    const std::u16string identity = LastSegment(rest);
    return identity.empty() ? nullptr : FindObjectA(identity);
}

NlDBObject* PKRNetRootObject::ResolveNvrcUrl(const std::u16string& url) {
    if (url.rfind(u"nvrc:///", 0) != 0) {
        return nullptr;
    }
    const std::u16string identity = LastSegment(url.substr(8));
    return identity.empty() ? FirstRecorder() : FindObjectB(identity);
}

NlDBObject* PKRNetRootObject::ResolveUrl(const std::u16string& url) {
    switch (PKRGetSourceKind(url.c_str())) {
    case PKRSourceKindMediaServer:
        return ResolveQsUrl(url);
    case PKRSourceKindNetworkRecorder:
        return ResolveNvrcUrl(url);
    default:
        return nullptr;
    }
}

bool PKRNetRootObject::LoadChildren(const PKRListener* listener) {
    if (IsStopped() || client_ == nullptr) {
        return false;
    }
    PKRTimerPeriodGuard resolution(10);
    std::u16string url;
    std::list<std::u16string> identities;
    {
        // The identities are copied out under the lock and the devices are then handled without
        // it, so other threads are not shut out for the whole listing.
        std::lock_guard<std::recursive_mutex> hold(lock_);
        uint32_t count = 0;
        BSTR* array = nullptr;
        if (client_ != nullptr && SUCCEEDED(client_->GetItemList(&count, &array))) {
            for (uint32_t i = 0; i < count && array != nullptr; ++i) {
                identities.push_back(TakeText(array[i]));
            }
            CoTaskMemFree(array);
        }
        GetText(PKRPropertyId::ContentsUrl, url);
    }
    NlBatchReporter report(listener, url);
    report.Send(PKRNotifyListingStarted);
    std::list<std::pair<std::u16string, PKRNetItemInfo>> recorders;
    for (const std::u16string& identity : identities) {
        if (IsStopped()) {
            report.Send(PKRNotifyRequestEnded, {}, 102);
            return false;
        }
        NlDBObject* device = nullptr;
        // A recorder that is already known is noted with an empty record. The second pass looks it
        // up again and makes a new one only if it has gone meanwhile.
        if (FindObjectB(identity) != nullptr) {
            recorders.emplace_back(identity, PKRNetItemInfo());
            continue;
        }
        // The root is registered under its own name, hence the comparison with `this`. A known
        // device is not read from the client again, but its URL is still reported.
        if (NlDBObject* known = FindObjectA(identity); known != nullptr && known != this) {
            device = HasHiddenKind(known) ? nullptr : known;
        } else {
            PKRNetItemInfo info;
            if (!GetItemInfo(identity, info)) {
                continue;
            }
            // The recorder bit is tested first: flags 3 count as a recorder, flags 2 are skipped,
            // and flags 0 go on to become a device.
            if ((info.flags & 0x1) != 0) {
                recorders.emplace_back(identity, info);
                continue;
            }
            if ((info.flags & 0x2) != 0) {
                continue;
            }
            device = MakeDevice(identity, info);
            if (device == nullptr) {
                continue;
            }
            // A device without this property counts as class 0 and is kept.
            int32_t deviceClass = 0;
            if (device->Properties() != nullptr && device->Properties()->Exists(NlPropertyId::InfoNumber3)) {
                deviceClass = device->Properties()->GetInt(NlPropertyId::InfoNumber3);
            }
            if (HasHiddenKind(device) || deviceClass == 2) {
                device->AddRef();
                device->Release();
                continue;
            }
            // If the tree refuses the new object, it is disposed of and the one registered under
            // the identity takes its place in the report. That lookup may give null, which the
            // check below allows for.
            if (!AddChild(device)) {
                device->AddRef();
                device->Release();
                device = FindObjectA(identity);
            }
        }
        std::u16string deviceUrl;
        // The filters decide here only what is reported: a device that the MIME filter refuses
        // remains a child of the root.
        if (device != nullptr && IsAllowedByMedia(device) && IsAllowedByMime(device) &&
            device->GetText(PKRPropertyId::ContentsUrl, deviceUrl) && !deviceUrl.empty()) {
            report.Add(deviceUrl);
        }
        report.ReportDue();
    }
    report.Finish();
    // The end of the listing has already been sent, so a stop in this pass returns false without a
    // further record.
    for (const auto& [identity, info] : recorders) {
        if (IsStopped()) {
            return false;
        }
        if (FindObjectB(identity) != nullptr) {
            continue;
        }
        // A record with no last number and no first text is the empty one noted for a known
        // recorder; it is passed as null so that the recorder is not opened with blank
        // information.
        NlDBObject* recorder =
            MakeRecorder(identity, info.last != 0 || !info.text1.empty() ? &info : nullptr);
        if (!AddChild(recorder)) {
            recorder->AddRef();
            recorder->Release();
        }
    }
    // Tells whether the root has any child, not whether this listing found one: a network with
    // only recorders reports no URL and still gives true, while an empty tree gives false.
    return !Children().empty();
}

} // namespace Velmora
