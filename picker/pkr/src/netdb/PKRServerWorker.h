// The home network's worker: one thread per source that runs the queued loads and device changes over
// the network root, a dispatcher that runs the requests by code, the request queue (the newest load
// first, older ones cancelled, changes held back), and the device-event sink the device client and
// the database call.
#pragma once

#include "netdb/NlNetReader.h"
#include "netdb/PKRNetRootObject.h"
#include "recorder/HBIFThread.h"

#include "NlCdb/NlCdbIntegratedDB.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace Velmora {

// The worker's request records are the recorder's: the same codes and fields.
using PKRServerRequest = HBIFRequest;
using PKRServerLoadChildrenRequest = HBIFLoadChildrenRequest;
using PKRServerPropertiesRequest = HBIFPropertiesRequest;
using PKRServerPropertiesListRequest = HBIFPropertiesListRequest;
using PKRServerPropertyTextRequest = HBIFPropertyTextRequest;
using PKRServerPropertyValuesRequest = HBIFPropertyValuesRequest;

// A device change (11 appeared, 12 left, 13 changed): the device's identity and its item kind
// (2 a device, 5 the network-recorder list).
class PKRServerChangeRequest : public HBIFRequest {
public:
    PKRServerChangeRequest(int32_t changeCode, std::u16string identity, int32_t itemKind)
        : HBIFRequest(changeCode), item(std::move(identity)), kind(itemKind) {}
    std::u16string item;
    int32_t kind;
};

// The item kind of a device type: 0 -1, 1 4, 2 3, 3 2 (a device), 4 5 (the recorder list), other 0.
int32_t PKRItemKindOfDeviceType(int32_t type);

// Pending requests: loads first (only the newest kept), changes after them, delivered only once the
// home network was asked for or, before that, 2 s after the last delivery while nothing loads.
class PKRServerRequestQueue {
public:
    PKRServerRequestQueue();
    ~PKRServerRequestQueue();
    // Takes the request; false only for none. A load of the URL loading now is dropped (true).
    bool Enqueue(PKRServerRequest* request, const PKRListener* listener);
    PKRServerRequest* Dequeue();
    void Clear();
    // The load delivered last has ended.
    void EndLoad();
    // The end of the load of `url` was reported: when it is the one delivered last, a new load of it
    // is queued again. Any thread may call it.
    void EndLoadOf(const std::u16string& url);
    bool IsEmpty() const { return requests_.empty(); }

private:
    bool homeNetwork_ = false;
    uint64_t lastDelivery_;
    std::list<std::unique_ptr<PKRServerRequest>> requests_;
    // The URL of the load delivered last, until its end; taken with no other lock held under it.
    mutable std::mutex progressLock_;
    std::u16string inProgress_;
};

// Runs requests by code (-2 to 14) on the network root; the qs:// and nvrc:/// readers are made on
// first use.
class PKRServerDispatcher {
public:
    PKRServerDispatcher(PKRListener listener, int32_t value);
    PKRServerDispatcher(const PKRServerDispatcher&) = delete;
    PKRServerDispatcher& operator=(const PKRServerDispatcher&) = delete;
    virtual ~PKRServerDispatcher();

    HRESULT CallHandler(PKRServerRequest* request);
    // The reader of a qs:// or nvrc:/// URL; null for another URL or before the root exists.
    PKRReader* ReaderFor(const char16_t* url);

protected:
    virtual HRESULT LoadChildren(PKRServerRequest* request);
    HRESULT GetProperties(PKRServerRequest* request);
    HRESULT GetPropertiesOfList(PKRServerRequest* request);
    HRESULT GetPropertyText(PKRServerRequest* request);
    HRESULT GetPropertyValues(PKRServerRequest* request);
    virtual HRESULT OnItemAdded(PKRServerRequest* request) = 0;
    virtual HRESULT OnItemRemoved(PKRServerRequest* request) = 0;
    virtual HRESULT OnItemChanged(PKRServerRequest* request) = 0;
    HRESULT ReportLoadStopped(PKRServerRequest* request);
    // The load delivered last has ended (the queue forgets its URL).
    virtual void OnLoadEnded() {}

    std::recursive_mutex dispatchLock_;
    PKRNetRootObject* root_ = nullptr;
    PKRListener listener_;
    int32_t value_;

private:
    // A request of one URL answered by its reader (E_POINTER without a root, PKR_E_NOREADER).
    // A request of one item on its reader.
    HRESULT ReadItem(PKRServerRequest* request);
    std::unique_ptr<NlServerReader> serverReader_;
    std::unique_ptr<NlNovrecReader> recorderReader_;
};

class PKRServerWorker : public PKRServerDispatcher, public INlCdbIntegratedDBEvents {
public:
    // A started worker with one reference for the caller (null for an empty listener). The thread
    // holds one more until it ends; the last release deletes the worker.
    static PKRServerWorker* Launch(PKRListener listener, int32_t value);
    // The resource module the thread loads ("pkrRes"); a test names a missing one.
    static void SetResourceModuleName(const char16_t* name);

    // False on time-out (60 s) or when the start failed.
    bool WaitForStart();
    // Stops the root and ends the thread, waiting up to 60 s when asked; false once it has ended.
    bool Stop(bool wait);
    bool IsAlive();

    HRESULT GetProperties(PKRPropertySet* set, const char16_t* url);
    HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url);
    HRESULT GetPropertyValues(std::list<std::u16string>* values, int32_t id, const char16_t* url);
    HRESULT GetPropertiesOfList(std::list<PKRPropertySet>* sets, const std::list<std::u16string>* urls);
    // Queues the container's load (the children come as notifications); E_FAIL for an item.
    HRESULT RequestChildren(std::list<std::u16string>* urls, const char16_t* url);
    bool PostChange(int32_t code, const std::u16string& identity, int32_t kind);
    // The node that serves a URL: for qs:// the media server it names (`FindServerNode`), for
    // nvrc:/// the network recorder (`FindRecorderNode`); null for any other URL or one nothing
    // serves. The node belongs to the worker's tree and lives as long as the tree keeps it.
    NlDBObject* FindSourceForUrl(const char16_t* url);
    // The server named by a qs:// URL's first part (the server's own URL or any below it).
    NlDBObject* FindServerNode(const char16_t* url);
    // The recorder an nvrc:/// URL's first part names, else the first network recorder.
    NlDBObject* FindRecorderNode(const char16_t* url);
    int CopyContents(const char16_t* destination, const char16_t* url);
    int CopyCancel(const char16_t* url);
    int CheckItem(const char16_t* url);
    HRESULT SetItemTexts(const char16_t* url, const char16_t* password, const char16_t* note);

    // IUnknown and the device events.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT OnDeviceEvents(int32_t count, const char16_t* const* identities, const void* reserved,
                           const int32_t* events, const int32_t* types) override;

protected:
    HRESULT LoadChildren(PKRServerRequest* request) override;
    HRESULT OnItemAdded(PKRServerRequest* request) override;
    HRESULT OnItemRemoved(PKRServerRequest* request) override;
    HRESULT OnItemChanged(PKRServerRequest* request) override;
    void OnLoadEnded() override;

private:
    PKRServerWorker(PKRListener listener, int32_t value);
    ~PKRServerWorker() override;

    void Run();
    bool Start();
    void Finish();
    bool ProcessNext();
    // Offers the request to the queue and wakes the thread; false (the request deleted) when refused.
    bool Queue(PKRServerRequest* request);
    void Notify(int32_t code, const std::u16string& url, std::list<std::u16string> urls);
    bool Accepted(NlDBObject* object) const;

    std::atomic<int32_t> references_{0};
    // Shared by the calls of sources and of the thread; the thread's end takes it alone before the
    // tree goes.
    std::shared_mutex use_;
    std::mutex stateLock_;
    std::condition_variable changed_;
    bool started_ = false;
    bool startResult_ = false;
    bool exited_ = false;
    bool stopRequested_ = false;
    bool alive_ = false; // from launch until the thread has finished
    bool work_ = false;
    PKRServerRequestQueue queue_;
    std::unique_ptr<PKRNetRootObject> tree_;
    HMODULE resources_ = HMODULE();
};

} // namespace Velmora
