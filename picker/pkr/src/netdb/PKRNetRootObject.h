// The root of the home network's trees: media servers under "qs://" and network recorders under
// "nvrc:///", from the network device client (platform/DevLinkCtl) and the integrated media database
// (NlCdbConnection). Registry A holds the qs:// objects by identity, registry B the recorder's.
#pragma once

#include "nlcdb/NlDBObject.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <string>

namespace Velmora {

class IDevLinkClient;
class IUnknown;
class NlCdbConnection;
struct NlObjectInfo;

// One device of the client: its class number, three texts, flags (bit 0 a network recorder, bit 1
// not shown), a fourth text and its last number.
class PKRNetItemInfo {
public:
    virtual ~PKRNetItemInfo();
    int32_t number = 0;
    std::u16string text1, text2, text3;
    int32_t flags = 0;
    std::u16string text4;
    int32_t last = 0;

    // The object information a device's server is opened with: the name text 1, texts 1 and 2 the
    // texts 2 and 3, number 3 the number, text 4, number 5 the last number.
    NlObjectInfo ObjectInfo() const;
};

class PKRNetRootObject : public NlDatabaseRoot {
public:
    explicit PKRNetRootObject(int32_t sourceNumber);
    ~PKRNetRootObject() override;

    // Makes the device client (COM, beside the library) and starts it with `events` (the worker's
    // sink, which also hears the database); opens the database connection. False without events.
    bool Connect(IUnknown* events);
    // Closes the client and the connection; false when there is no client.
    bool Disconnect();
    // The device manager's name, registered for the root in registry A.
    bool LoadName();
    // The root's URL ("qs://").
    bool LoadInfo();

    NlCdbConnection* GetConnection() const override { return connection_; }
    bool IsStopped() const override { return stopped_.load(); }
    void RequestStop() { stopped_.store(true); }
    int32_t SourceNumber() const { return sourceNumber_; }

    NlDBObject* FindObjectA(const std::u16string& identity) { return OtherRegistry().Find(identity); }
    NlDBObject* FindObjectB(const std::u16string& identity) { return NovrecRegistry().Find(identity); }
    NlDBObject* ResolveQsUrl(const std::u16string& url);
    NlDBObject* ResolveNvrcUrl(const std::u16string& url);
    // A qs:// or nvrc:/// URL's object; null for any other.
    NlDBObject* ResolveUrl(const std::u16string& url);
    // The first network recorder (kind 0xC1100401) among the children.
    NlDBObject* FirstRecorder() const;

    // The device's information and its properties from the client.
    bool GetItemInfo(const std::u16string& identity, PKRNetItemInfo& info);
    bool GetItemProperties(const std::u16string& identity, PKRPropertySet& properties);
    // A device as its object: a server (null when the media filter refuses it) or, for a network
    // recorder's entry, the recorder's virtual server. Loaded, not yet added.
    NlDBObject* MakeDevice(const std::u16string& identity, const PKRNetItemInfo& info);
    NlDBObject* MakeRecorder(const std::u16string& identity, const PKRNetItemInfo* info);

    // Lists the devices: 4, batches of the accepted servers' URLs (after 150 ms, then 400 ms), 7; the
    // network recorders then become children silently. 6/102 and false when stopped meanwhile.
    bool LoadChildren(const PKRListener* listener) override;

    bool Open(const NlObjectInfo*) override { return true; }
    bool LoadProperties(PKRPropertySet*) override { return true; }
    bool MakeThumbnailPath() override { return true; }
    bool LoadThumbnail() override { return true; }
    bool SetAccess(const char16_t*, const char16_t*) override { return true; }
    bool CheckAccess() override { return true; }

private:
    int32_t sourceNumber_;
    IDevLinkClient* client_ = nullptr;
    NlCdbConnection* connection_ = nullptr;
    std::atomic<bool> stopped_{false};
    std::u16string name_;
};

} // namespace Velmora
