// The recorder's worker thread: the request records, the dispatcher that runs them, the change queue
// that merges the database's change broadcasts, and the thread that owns the database window and
// the recorder tree. A source reaches the thread through its link, which outlives the thread: once
// the thread has ended every call through the link answers a failure and touches nothing freed.
#pragma once

#include "recorder/HBIFImportDll.h"
#include "recorder/HBIFObjects.h"
#include "recorder/HBIFReader.h"

#include "Mfc/AfxWin.h"
#include "os/MultimediaTimer.h"

#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace Velmora {

// ---- Requests ----

// A numbered request: the result is 1 until an operation ran.
class HBIFRequest {
public:
    explicit HBIFRequest(int32_t requestCode) : code(requestCode) {}
    virtual ~HBIFRequest();
    int32_t code;
    HRESULT result = 1;
};

class HBIFLoadChildrenRequest : public HBIFRequest {
public:
    HBIFLoadChildrenRequest() : HBIFRequest(1) {}
    std::u16string url;
    std::list<std::u16string> urls;
};

class HBIFPropertiesRequest : public HBIFRequest {
public:
    HBIFPropertiesRequest() : HBIFRequest(2) {}
    std::u16string url;
    PKRPropertySet properties;
};

class HBIFPropertiesListRequest : public HBIFRequest {
public:
    HBIFPropertiesListRequest() : HBIFRequest(3) {}
    std::list<std::u16string> urls;
    std::list<PKRPropertySet> results;
};

class HBIFPropertyTextRequest : public HBIFRequest {
public:
    HBIFPropertyTextRequest() : HBIFRequest(4) {}
    int32_t id = 0;
    std::u16string url;
    std::u16string text;
};

class HBIFPropertyValuesRequest : public HBIFRequest {
public:
    HBIFPropertyValuesRequest() : HBIFRequest(5) {}
    int32_t id = 0;
    std::u16string url;
    std::list<std::u16string> values;
};

// An item's request (2 its properties, 4 a property's text, 5 a property's values) answered by the
// reader `readerOf` gives for its URL: PKR_E_NOREADER without one, E_NOTIMPL for another code.
template <typename ReaderOf> HRESULT PKRReadItem(HBIFRequest& request, ReaderOf readerOf) {
    switch (request.code) {
    case 2: {
        auto& ask = static_cast<HBIFPropertiesRequest&>(request);
        PKRReader* reader = readerOf(ask.url.c_str());
        return ask.result = reader != nullptr ? reader->GetProperties(&ask.properties, ask.url.c_str())
                                              : PKR_E_NOREADER;
    }
    case 4: {
        auto& ask = static_cast<HBIFPropertyTextRequest&>(request);
        PKRReader* reader = readerOf(ask.url.c_str());
        return ask.result = reader != nullptr ? reader->GetPropertyText(&ask.text, ask.id, ask.url.c_str())
                                              : PKR_E_NOREADER;
    }
    case 5: {
        auto& ask = static_cast<HBIFPropertyValuesRequest&>(request);
        PKRReader* reader = readerOf(ask.url.c_str());
        return ask.result = reader != nullptr
                                ? reader->GetPropertyValues(&ask.values, ask.id, ask.url.c_str())
                                : PKR_E_NOREADER;
    }
    default:
        return request.result = E_NOTIMPL;
    }
}

// A list request answered by the readers `readerOf` gives for its URLs (those without one are
// skipped): a set per URL read, the last failure the result, PKR_E_NOREADER when nothing was read.
template <typename ReaderOf>
HRESULT PKRReadPropertiesList(HBIFPropertiesListRequest& ask, ReaderOf readerOf) {
    ask.result = S_OK;
    ask.results.clear();
    for (const std::u16string& url : ask.urls) {
        PKRReader* reader = readerOf(url.c_str());
        if (reader == nullptr) {
            continue;
        }
        PKRPropertySet set;
        const HRESULT answer = reader->GetProperties(&set, url.c_str());
        ask.results.push_back(std::move(set));
        if (answer < 0) {
            ask.result = answer;
        }
    }
    if (ask.results.empty()) {
        ask.result = PKR_E_NOREADER;
    }
    return ask.result;
}

// Item added (11), removed (12) or changed (13): a tape library (kind 3) or tape (kind 4).
class HBIFChangeRequest : public HBIFRequest {
public:
    HBIFChangeRequest(int32_t changeCode, uint32_t number, int32_t itemKind);
    std::u16string item; // the number in decimal
    int32_t kind;
};

// ---- Dispatcher ----

// Runs requests by their code (-2 to 13); the recorder's reader is made on first use.
class HBIFRequestDispatcher {
public:
    HBIFRequestDispatcher(PKRListener listener, int32_t value);
    HBIFRequestDispatcher(const HBIFRequestDispatcher&) = delete;
    HBIFRequestDispatcher& operator=(const HBIFRequestDispatcher&) = delete;
    virtual ~HBIFRequestDispatcher();

    // E_FAIL without a root, while stopping or for a code without an operation; E_UNEXPECTED when the
    // operation threw; else the operation's answer.
    HRESULT CallHandler(HBIFRequest* request);
    // The reader of a hb URL, null for any other URL or before the tree exists.
    HBIFReader* GetDatabaseForUrl(const char16_t* url);
    void SetRoot(HBIFRootObject* root);
    void SetListener(PKRListener listener, int32_t value);

protected:
    virtual HRESULT ReservedA(HBIFRequest*) { return E_NOTIMPL; }
    virtual HRESULT ReservedB(HBIFRequest*) { return E_NOTIMPL; }
    virtual HRESULT ReservedC(HBIFRequest*) { return E_NOTIMPL; }
    virtual HRESULT LoadChildren(HBIFRequest* request);
    virtual HRESULT GetProperties(HBIFRequest* request);
    virtual HRESULT GetPropertiesOfList(HBIFRequest* request);
    virtual HRESULT GetPropertyText(HBIFRequest* request);
    virtual HRESULT GetPropertyValues(HBIFRequest* request);
    virtual HRESULT Reserved(HBIFRequest*) { return E_NOTIMPL; }
    virtual HRESULT OnItemAdded(HBIFRequest*) { return E_NOTIMPL; }
    virtual HRESULT OnItemRemoved(HBIFRequest*) { return E_NOTIMPL; }
    virtual HRESULT OnItemChanged(HBIFRequest*) { return E_NOTIMPL; }

    std::recursive_mutex dispatchLock_;
    HBIFRootObject* root_ = nullptr;
    PKRListener listener_;
    int32_t value_;

private:
    // A request of one URL answered by its reader (E_POINTER without a tree, no reader PKR_E_NOREADER).
    // A request of one item on its reader.
    HRESULT ReadItem(HBIFRequest* request);
    using Operation = HRESULT (HBIFRequestDispatcher::*)(HBIFRequest*);
    std::unique_ptr<HBIFReader> reader_;
    std::map<int32_t, Operation> table_;
};

// ---- Change queue ----

// The database's changes per item until a quiet period ends, merged: add then remove is one removal,
// remove then add one change.
class HBIFChangeQueue {
public:
    // The kind (3 tape library, 4 tape) and action (1 add, 2 remove, 3 change) of an event type;
    // false for a type that changes nothing.
    static bool Classify(uint32_t type, int32_t& kind, int32_t& action);
    // Merges one action; always false.
    bool Push(uint32_t number, int32_t action, int32_t kind);
    // The next request, tapes before tape libraries, lowest numbers first; null when both are empty.
    HBIFChangeRequest* Pop();
    bool IsEmpty() const;

private:
    mutable std::mutex lock_;
    std::map<uint32_t, int32_t> libraries_;
    std::map<uint32_t, int32_t> tapes_;
};

// ---- Thread ----

class HBIFThread;

// What a source holds of its thread: valid after the thread has gone.
class HBIFThreadLink {
public:
    // False on time-out (60 s) or when the start failed.
    bool WaitForStart();
    // Kills the change timer, stops the tree and ends the thread; waits up to 60 s for its end when
    // asked. False once the thread has ended.
    bool Stop(bool wait);
    bool IsAlive();
    // A request of codes 2 to 5 on the caller's thread.
    HRESULT CallHandler(HBIFRequest* request);
    // The children's URLs of a loaded container, else a load queued on the thread (the children come
    // as notifications).
    HRESULT GetChildUrls(std::list<std::u16string>* urls, const char16_t* url);
    // Posts a change request (11, 12, 13) for the item number.
    bool PostChange(int32_t code, uint32_t number, int32_t kind);
    // Runs `call` with the reader of the URL (null when none) while the thread cannot end.
    template <typename Call> auto WithDatabase(const char16_t* url, Call call) {
        std::shared_lock<std::shared_mutex> hold(use_);
        return call(thread_ != nullptr ? ReaderOf(url) : nullptr);
    }

private:
    friend class HBIFThread;
    HBIFReader* ReaderOf(const char16_t* url);

    std::shared_mutex use_; // shared by calls, exclusive while the thread clears itself away
    HBIFThread* thread_ = nullptr;
    std::mutex stateLock_;
    std::condition_variable changed_;
    bool started_ = false;
    bool startResult_ = false;
    bool exited_ = false;
};

class HBIFThread : public CWinThread, public HBIFRequestDispatcher, public HBIFEventOwner {
    DECLARE_DYNCREATE(HBIFThread)
    DECLARE_MESSAGE_MAP()
public:
    HBIFThread();
    ~HBIFThread() override;

    // Starts a thread that reports to `listener`; null for an empty listener or when no thread starts.
    static std::shared_ptr<HBIFThreadLink> Launch(PKRListener listener, int32_t value);
    // The resource module the thread loads ("pkrRes"); a test names a missing one.
    static void SetResourceModuleName(const char16_t* name);

    BOOL InitInstance() override;
    int ExitInstance() override;
    bool PostDatabaseEvent(const RKDBBroadcastEvent& event) override;

    static UINT InitializeMessage();
    static UINT InternalMessage();
    static UINT ProxyMessage();

protected:
    HRESULT OnItemAdded(HBIFRequest* request) override;
    HRESULT OnItemRemoved(HBIFRequest* request) override;
    HRESULT OnItemChanged(HBIFRequest* request) override;

    void OnInitialize(WPARAM, LPARAM);
    void OnInternal(WPARAM wParam, LPARAM);
    void OnRKDBProxy(WPARAM wParam, LPARAM);

private:
    friend class HBIFThreadLink;
    static void OnQuietTimer(UINT timerId, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    HRESULT GetChildUrls(std::list<std::u16string>* urls, const char16_t* url);
    void FinishStart(bool result);
    // Takes the pending timer's id away and kills it outside the dispatcher lock.
    void KillQuietTimer();
    PKRDBObject* CreateTapeLibraryObject(uint32_t number);
    PKRDBObject* CreateTapeObject(uint32_t number);
    bool IsVisible(PKRDBObject* tape);
    void Report(int code, PKRDBObject* item, int pauseMs);
    void Reload(PKRDBObject* item);
    // Takes the item out of its container, dropping the container's reference.
    void Drop(PKRDBObject* item);

    std::shared_ptr<HBIFThreadLink> link_;
    HMODULE resources_ = HMODULE();
    std::unique_ptr<HBIFImportDll> window_;
    std::unique_ptr<HBIFRootObject> tree_;
    HBIFChangeQueue changes_;
    MMRESULT timerId_ = 0;
};

} // namespace Velmora
