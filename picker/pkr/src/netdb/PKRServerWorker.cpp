// The home network's worker, its dispatcher and request queue.
#include "netdb/PKRServerWorker.h"

#include "controls/PKRResourceScope.h"
#include "nlcdb/NlCdbConnection.h"
#include "nlcdb/NlCdbNames.h"
#include "nlcdb/NlFileName.h"
#include "nlcdb/NlObjectProperties.h"
#include "nlcdb/NlObjects.h"
#include "sources/PKRUrl.h"

#include "Mfc/AfxWin.h"
#include "Resources/ResourceModule.h"
#include "TBaseU/TResource.h"
#include "os/Clock.h"

#include <chrono>
#include <shared_mutex>

namespace Velmora {
namespace {

// How long a change waits for the home network's first load before it runs anyway.
constexpr uint64_t kChangeHoldMs = 2000;
// While a change waits, the queue is looked at again this often.
constexpr auto kHeldLook = std::chrono::milliseconds(100);
// Bounds both WaitForStart and a waiting Stop, so neither blocks its caller for longer than this
// on the worker's thread.
constexpr auto kStartLimit = std::chrono::seconds(60);

std::mutex g_nameLock;
// Guarded by `g_nameLock`. Start copies it once, so a new name reaches only workers that start
// afterwards.
std::u16string g_resourceName = u"pkrRes";

} // namespace

// The change handlers act on two of these results: 2, from type 3, is a device that can be added,
// removed or changed, and 5, from type 4, is a change of the recorder list. Changes with another
// result are queued but do nothing.
int32_t PKRItemKindOfDeviceType(int32_t type) {
    switch (type) {
    case 0:
        return -1;
    case 1:
        return 4;
    case 2:
        return 3;
    case 3:
        return 2;
    case 4:
        return 5;
    default:
        return 0;
    }
}

// ---- Queue ----

PKRServerRequestQueue::PKRServerRequestQueue() : lastDelivery_(Os::MonotonicMilliseconds()) {}

PKRServerRequestQueue::~PKRServerRequestQueue() = default;

// Takes ownership of the request whether or not it is kept. Called with the dispatcher's lock
// held, which guards `requests_`. At most one load waits at a time and it goes to the front; other
// requests keep their order behind it. True tells Queue to wake the worker.
bool PKRServerRequestQueue::Enqueue(PKRServerRequest* request, const PKRListener* listener) {
    if (request == nullptr) {
        return false;
    }
    std::unique_ptr<PKRServerRequest> owned(request);
    const size_t before = requests_.size();
    if (request->code == 1) {
        auto* load = static_cast<PKRServerLoadChildrenRequest*>(request);
        {
            // Held for the comparison only: the listener called further down comes back through
            // EndLoadOf, which takes this same lock, and the lock is not recursive.
            std::lock_guard<std::mutex> hold(progressLock_);
            // The same folder is being loaded right now, so the new request is dropped and still
            // counts as accepted: the caller will hear the end of the running load.
            if (!inProgress_.empty() && load->url == inProgress_) {
                return true;
            }
        }
        if (!homeNetwork_ && PKRGetSourceKind(load->url.c_str()) == PKRSourceKindMediaServer) {
            homeNetwork_ = true;
        }
        // Any waiting load gives way to the new one, even one for the same URL. With A waiting and
        // B arriving, the listener hears that A ended with 102 and then that B started, so whoever
        // waits for A is not left without an answer.
        for (auto at = requests_.begin(); at != requests_.end();) {
            if ((*at)->code == 1) {
                if (listener != nullptr && *listener) {
                    (*listener)(PKRNotification(PKRNotifyRequestEnded,
                                                static_cast<PKRServerLoadChildrenRequest*>(at->get())->url,
                                                102));
                }
                at = requests_.erase(at);
            } else {
                ++at;
            }
        }
        const std::u16string url = load->url;
        requests_.push_front(std::move(owned));
        if (listener != nullptr && *listener) {
            (*listener)(PKRNotification(PKRNotifyListingStarted, url, 0));
        }
        // A cancelled load made room: the new one counts as growth too.
        return true;
    }
    requests_.push_back(std::move(owned));
    return requests_.size() > before;
}

// The caller owns what is returned. Null means that the queue is empty or that only a held change
// is waiting, so the worker has to look again later.
PKRServerRequest* PKRServerRequestQueue::Dequeue() {
    if (requests_.empty()) {
        return nullptr;
    }
    for (auto at = requests_.begin(); at != requests_.end(); ++at) {
        if ((*at)->code == 1) {
            {
                // The URL is recorded before the load is handed out, so that a request for the
                // same folder arriving during the load is recognised. This field has its own lock
                // because a load's end is reported without the dispatcher's lock.
                std::lock_guard<std::mutex> hold(progressLock_);
                inProgress_ = static_cast<PKRServerLoadChildrenRequest*>(at->get())->url;
            }
            PKRServerRequest* taken = at->release();
            requests_.erase(at);
            lastDelivery_ = Os::MonotonicMilliseconds();
            return taken;
        }
    }
    const uint64_t now = Os::MonotonicMilliseconds();
    bool loading = false;
    {
        std::lock_guard<std::mutex> hold(progressLock_);
        loading = !inProgress_.empty();
    }
    if (!homeNetwork_ && (loading || now - lastDelivery_ < kChangeHoldMs)) {
        return nullptr;
    }
    PKRServerRequest* taken = requests_.front().release();
    requests_.pop_front();
    lastDelivery_ = now;
    return taken;
}

void PKRServerRequestQueue::Clear() {
    requests_.clear();
}

void PKRServerRequestQueue::EndLoad() {
    std::lock_guard<std::mutex> hold(progressLock_);
    inProgress_.clear();
}

void PKRServerRequestQueue::EndLoadOf(const std::u16string& url) {
    std::lock_guard<std::mutex> hold(progressLock_);
    if (url == inProgress_) {
        inProgress_.clear();
    }
}

// ---- Dispatcher ----

PKRServerDispatcher::PKRServerDispatcher(PKRListener listener, int32_t value)
    : listener_(std::move(listener)), value_(value) {}

PKRServerDispatcher::~PKRServerDispatcher() = default;

// The lock covers only the check, so a long load does not stop others from queueing. In return the
// caller has to hold `use_` for the whole call, which keeps the root in place. Once a stop is
// requested, requests are refused with E_FAIL.
HRESULT PKRServerDispatcher::CallHandler(PKRServerRequest* request) {
    {
        std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
        if (request == nullptr || root_ == nullptr || root_->IsStopped()) {
            return E_FAIL;
        }
    }
    // Handlers also run on the worker's own thread, where an exception that got out would end the
    // process. An MFC exception arrives as a pointer and is freed with Delete.
    try {
        switch (request->code) {
        case -2:
        case -1:
            return E_NOTIMPL;
        case 0:
            return S_OK;
        case 1:
            return LoadChildren(request);
        case 2:
            return GetProperties(request);
        case 3:
            return GetPropertiesOfList(request);
        case 4:
            return GetPropertyText(request);
        case 5:
            return GetPropertyValues(request);
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
            return E_NOTIMPL;
        case 11:
            return OnItemAdded(request);
        case 12:
            return OnItemRemoved(request);
        case 13:
            return OnItemChanged(request);
        case 14:
            return ReportLoadStopped(request);
        default:
            return E_FAIL;
        }
    } catch (CException* exception) {
        exception->Delete();
        return E_UNEXPECTED;
    } catch (const std::exception&) {
        return E_UNEXPECTED;
    }
}

// Each reader is made at the first URL of its scheme and then kept, with the root's address
// inside. The check of `root_` comes first, so a kept reader is not handed out after the tree has
// gone.
PKRReader* PKRServerDispatcher::ReaderFor(const char16_t* url) {
    std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
    if (root_ == nullptr || url == nullptr) {
        return nullptr;
    }
    switch (PKRGetSourceKind(url)) {
    case PKRSourceKindMediaServer:
        if (!serverReader_) {
            serverReader_ = std::make_unique<NlServerReader>(listener_, value_, root_);
        }
        return serverReader_.get();
    case PKRSourceKindNetworkRecorder:
        if (!recorderReader_) {
            recorderReader_ = std::make_unique<NlNovrecReader>(listener_, value_, root_);
        }
        return recorderReader_.get();
    default:
        return nullptr;
    }
}

HRESULT PKRServerDispatcher::LoadChildren(PKRServerRequest* request) {
    auto* load = static_cast<PKRServerLoadChildrenRequest*>(request);
    if (root_ == nullptr) {
        return load->result = E_POINTER;
    }
    NlDBObject* object = root_->ResolveUrl(load->url);
    if (object == nullptr && load->url == u"nvrc:///") {
        // The network recorders become known with the home network's load.
        NlDBObject* home = root_->ResolveUrl(u"qs://");
        if (home != nullptr && static_cast<NlDBContainer*>(home)->LoadChildren(&listener_)) {
            object = root_->ResolveUrl(load->url);
        }
    }
    auto* container = dynamic_cast<NlDBContainer*>(object);
    const bool loaded =
        container != nullptr && NlKind::IsContainer(container->Kind()) && container->LoadChildren(&listener_);
    // Called after a failed load too: if the URL stayed marked as in progress, Enqueue would go on
    // dropping new requests for that folder.
    OnLoadEnded();
    return load->result = loaded ? S_OK : PKR_E_NOTLOADABLE;
}

// Shared by the three requests for a single item; PKRReadItem is given ReaderFor, so the URL's
// scheme picks the reader.
HRESULT PKRServerDispatcher::ReadItem(PKRServerRequest* request) {
    if (root_ == nullptr) {
        return request->result = E_POINTER;
    }
    return PKRReadItem(*request, [this](const char16_t* url) { return ReaderFor(url); });
}

HRESULT PKRServerDispatcher::GetProperties(PKRServerRequest* request) {
    return ReadItem(request);
}

HRESULT PKRServerDispatcher::GetPropertiesOfList(PKRServerRequest* request) {
    auto* asked = static_cast<PKRServerPropertiesListRequest*>(request);
    if (root_ == nullptr) {
        return asked->result = E_POINTER;
    }
    return PKRReadPropertiesList(*asked, [this](const char16_t* url) { return ReaderFor(url); });
}

HRESULT PKRServerDispatcher::GetPropertyText(PKRServerRequest* request) {
    return ReadItem(request);
}

HRESULT PKRServerDispatcher::GetPropertyValues(PKRServerRequest* request) {
    return ReadItem(request);
}

HRESULT PKRServerDispatcher::ReportLoadStopped(PKRServerRequest* request) {
    auto* asked = static_cast<PKRServerLoadChildrenRequest*>(request);
    if (root_ == nullptr) {
        return asked->result = E_POINTER;
    }
    PKRReader* reader = ReaderFor(asked->url.c_str());
    return asked->result = reader != nullptr ? reader->ReportLoadStopped(asked->url.c_str()) : PKR_E_NOREADER;
}

// ---- Worker ----

// A load's end goes out before the load returns: from then on a new load of its folder is taken, or the
// caller that saw the end would wait on a load that was dropped.
PKRServerWorker::PKRServerWorker(PKRListener listener, int32_t value)
    : PKRServerDispatcher(
          [this, forward = std::move(listener)](const PKRNotification& notification) {
              if (notification.code == PKRNotifyListingEnded ||
                  (notification.code == PKRNotifyRequestEnded && notification.param == 102)) {
                  // This listener also receives the 102 that Enqueue sends for a waiting load; as
                  // the URL is compared, a running load of another folder stays marked.
                  queue_.EndLoadOf(notification.url);
              }
              forward(notification);
          },
          value) {}

PKRServerWorker::~PKRServerWorker() = default;

void PKRServerWorker::SetResourceModuleName(const char16_t* name) {
    std::lock_guard<std::mutex> hold(g_nameLock);
    g_resourceName = name != nullptr ? name : u"pkrRes";
}

// The worker is returned before it is ready; the caller goes on with WaitForStart and later with
// Stop and Release. An empty listener is refused.
PKRServerWorker* PKRServerWorker::Launch(PKRListener listener, int32_t value) {
    if (!listener) {
        return nullptr;
    }
    auto* worker = new PKRServerWorker(std::move(listener), value);
    worker->AddRef(); // the caller's
    worker->AddRef(); // the thread's, given back at its end
    // Set before the thread exists; set afterwards, it could overwrite the false that a thread
    // ending quickly has already written.
    worker->alive_ = true;
    try {
        // The thread is detached, so nobody joins it: its own reference keeps the worker in
        // memory, and Stop learns of its end through `exited_`.
        std::thread([worker] { worker->Run(); }).detach();
    } catch (const std::system_error&) {
        worker->alive_ = false;
        // No thread will give its reference back, so both are released here.
        worker->Release();
        worker->Release();
        return nullptr;
    }
    return worker;
}

// False covers both a failed start and one still running at the limit. The worker is not cleaned
// up here; the caller still has to stop and release it.
bool PKRServerWorker::WaitForStart() {
    std::unique_lock<std::mutex> hold(stateLock_);
    return changed_.wait_for(hold, kStartLimit, [this] { return started_; }) && startResult_;
}

// Gives false when the worker has already ended. A waiting call does not belong on the worker's
// own thread, which would wait for itself until the limit.
bool PKRServerWorker::Stop(bool wait) {
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        if (!alive_) {
            return false;
        }
    }
    {
        // The root is told first, so that a running load ends at its next check instead of listing
        // to the end. This lock is let go before the state lock is taken. Start holds it
        // throughout, so a stop during the start waits here.
        std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
        if (root_ != nullptr) {
            root_->RequestStop();
        }
    }
    std::unique_lock<std::mutex> hold(stateLock_);
    stopRequested_ = true;
    changed_.notify_all();
    if (wait) {
        changed_.wait_for(hold, kStartLimit, [this] { return exited_; });
    }
    return true;
}

bool PKRServerWorker::IsAlive() {
    std::lock_guard<std::mutex> hold(stateLock_);
    return alive_;
}

void PKRServerWorker::Run() {
    const bool started = Start();
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        // Set after a failed start as well, because WaitForStart waits for this flag and then
        // reads the result beside it.
        started_ = true;
        startResult_ = started;
        changed_.notify_all();
    }
    // After a failed start the loop is skipped and Finish clears away whatever Start had set up.
    while (started) {
        bool pending = false;
        {
            std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
            pending = !queue_.IsEmpty();
        }
        {
            std::unique_lock<std::mutex> hold(stateLock_);
            const auto ready = [this] { return stopRequested_ || work_; };
            // A request still in the queue is a change being held, and no signal comes when its
            // time is up, hence the short timed wait. With an empty queue the thread sleeps until
            // work or a stop is signalled.
            if (pending) {
                changed_.wait_for(hold, kHeldLook, ready);
            } else {
                changed_.wait(hold, ready);
            }
            if (stopRequested_) {
                break;
            }
            // Cleared before the queue is worked through: a request that arrives meanwhile sets it
            // again, and the next wait returns at once.
            work_ = false;
        }
        while (ProcessNext()) {
        }
    }
    // Runs on the thread that ran Start, as it must: CoUninitialize has to balance CoInitializeEx
    // on the same thread.
    Finish();
    {
        // The tree is gone by now, so a caller waiting in Stop wakes to a finished worker. The
        // thread's reference keeps the lock and the condition valid until the signal is out.
        std::lock_guard<std::mutex> hold(stateLock_);
        exited_ = true;
        alive_ = false;
        changed_.notify_all();
    }
    Release(); // the thread's reference: the last one deletes the worker
}

bool PKRServerWorker::Start() {
    std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::u16string name;
    {
        std::lock_guard<std::mutex> nameHold(g_nameLock);
        name = g_resourceName;
    }
    resources_ = PKRLoadResourceModule(name.c_str());
    // `resources_` stays empty in this case, and Finish then pops nothing, which keeps the push
    // and the pop in balance.
    if (resources_ == HMODULE()) {
        return false;
    }
    TResource::PushResource(resources_);
    tree_ = std::make_unique<PKRNetRootObject>(value_);
    // Only the low three bits of the worker's value reach the filter: 0x0D gives 5. It is set
    // before the first load, as MakeDevice already consults it.
    tree_->SetMediaFilter(static_cast<uint32_t>(value_) & 0x7);
    root_ = tree_.get();
    // The order matters: the name comes from the connected client, and the root's information is
    // asked for under that name. The first step that fails ends the chain.
    return tree_->Connect(this) && tree_->LoadName() && tree_->LoadInfo();
}

void PKRServerWorker::Finish() {
    {
        // Released again before `use_` is awaited: a caller that holds `use_` may still need this
        // lock to finish, and keeping it would block both threads. Code that needs both takes
        // `use_` first.
        std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
        queue_.Clear();
        if (tree_ != nullptr) {
            tree_->RequestStop();
        }
    }
    // No call of a source runs while the tree goes.
    std::unique_lock<std::shared_mutex> alone(use_);
    {
        std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
        // Calls that come after the wait find a null root and fail, so they do not reach the tree
        // while it is being destroyed.
        root_ = nullptr;
    }
    if (tree_ != nullptr) {
        // Runs without the dispatcher's lock, because a device event arriving during the close
        // needs that lock to queue its change.
        tree_->Disconnect();
        tree_.reset();
    }
    if (resources_ != HMODULE()) {
        TResource::PopResource();
        FreeResourceModule(resources_);
        resources_ = HMODULE();
    }
    CoUninitialize();
}

// The dispatcher's lock covers only the removal from the queue; the request then runs under a
// shared hold of `use_`. True means that a request was taken, whatever its result, so one failure
// does not stop the queue from being worked off.
bool PKRServerWorker::ProcessNext() {
    std::unique_ptr<PKRServerRequest> request;
    {
        std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
        request.reset(queue_.Dequeue());
    }
    if (!request) {
        return false;
    }
    std::shared_lock<std::shared_mutex> use(use_);
    CallHandler(request.get());
    return true;
}

// Ownership of the request passes to the queue. Enqueue reports to the listener on this thread,
// before the call returns.
bool PKRServerWorker::Queue(PKRServerRequest* request) {
    bool accepted = false;
    {
        std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
        accepted = queue_.Enqueue(request, &listener_);
    }
    if (accepted) {
        // The flag is set under the state lock, so it cannot fall between the worker's check and
        // its sleep and leave the request lying there.
        std::lock_guard<std::mutex> hold(stateLock_);
        work_ = true;
        changed_.notify_all();
    }
    return accepted;
}

void PKRServerWorker::OnLoadEnded() {
    std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
    queue_.EndLoad();
}

// The synchronous requests: on the caller's thread, while the tree cannot go.
template <typename Request, typename Fill, typename Take>
static HRESULT RunRequest(PKRServerWorker* worker, bool alive, Fill fill, Take take) {
    if (!alive) {
        return E_FAIL;
    }
    // The request lives on this stack and skips the queue, because CallHandler finishes before it
    // returns. A call that could not run and a reader's own failure both come back as codes, and
    // in both cases `take` is not run, so the caller's output stays unchanged.
    Request request;
    fill(request);
    const HRESULT called = worker->CallHandler(&request);
    if (FAILED(called)) {
        return called;
    }
    if (request.result >= 0) {
        take(request);
    }
    return request.result;
}

HRESULT PKRServerWorker::GetProperties(PKRPropertySet* set, const char16_t* url) {
    if (set == nullptr || url == nullptr) {
        return E_FAIL;
    }
    // Held until the answer is copied out; Finish needs this lock exclusively and so cannot remove
    // the tree in between.
    std::shared_lock<std::shared_mutex> use(use_);
    return RunRequest<PKRServerPropertiesRequest>(
        this, IsAlive(), [&](PKRServerPropertiesRequest& r) { r.url = url; },
        [&](PKRServerPropertiesRequest& r) { *set = r.properties; });
}

HRESULT PKRServerWorker::GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) {
    if (text == nullptr || url == nullptr) {
        return E_FAIL;
    }
    std::shared_lock<std::shared_mutex> use(use_);
    return RunRequest<PKRServerPropertyTextRequest>(
        this, IsAlive(),
        [&](PKRServerPropertyTextRequest& r) {
            r.id = id;
            r.url = url;
        },
        [&](PKRServerPropertyTextRequest& r) { *text = r.text; });
}

HRESULT PKRServerWorker::GetPropertyValues(std::list<std::u16string>* values, int32_t id,
                                           const char16_t* url) {
    if (values == nullptr || url == nullptr) {
        return E_FAIL;
    }
    std::shared_lock<std::shared_mutex> use(use_);
    return RunRequest<PKRServerPropertyValuesRequest>(
        this, IsAlive(),
        [&](PKRServerPropertyValuesRequest& r) {
            r.id = id;
            r.url = url;
        },
        [&](PKRServerPropertyValuesRequest& r) {
            // Appends to the caller's list and keeps what was there, unlike the single text and
            // the property set, which are replaced.
            values->insert(values->end(), r.values.begin(), r.values.end());
        });
}

HRESULT PKRServerWorker::GetPropertiesOfList(std::list<PKRPropertySet>* sets,
                                             const std::list<std::u16string>* urls) {
    if (sets == nullptr || urls == nullptr) {
        return E_FAIL;
    }
    std::shared_lock<std::shared_mutex> use(use_);
    return RunRequest<PKRServerPropertiesListRequest>(
        this, IsAlive(), [&](PKRServerPropertiesListRequest& r) { r.urls = *urls; },
        [&](PKRServerPropertiesListRequest& r) {
            sets->insert(sets->end(), r.results.begin(), r.results.end());
        });
}

// Only queues the load: `urls` must not be null but is not filled, and the children arrive through
// the listener. S_OK therefore means accepted, not loaded.
HRESULT PKRServerWorker::RequestChildren(std::list<std::u16string>* urls, const char16_t* url) {
    if (urls == nullptr || url == nullptr || !IsAlive()) {
        return E_FAIL;
    }
    NlDBObject* object = nullptr;
    {
        std::shared_lock<std::shared_mutex> use(use_);
        std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
        if (root_ == nullptr) {
            return E_FAIL;
        }
        object = root_->ResolveUrl(url);
        if (object != nullptr && !NlKind::IsContainer(object->Kind())) {
            return E_FAIL; // an item has no children
        }
    }
    auto* request = new PKRServerLoadChildrenRequest();
    request->url = url;
    if (Queue(request)) {
        return S_OK;
    }
    return object != nullptr ? S_OK : E_FAIL;
}

bool PKRServerWorker::PostChange(int32_t code, const std::u16string& identity, int32_t kind) {
    // A change of the network-recorder list (kind 5) names no device; every other change names one.
    if (!IsAlive() || (identity.empty() && kind != 5)) {
        return false;
    }
    // The queue owns the new request from here. The change is handled later on the worker's
    // thread, so the caller is not held up by it.
    return Queue(new PKRServerChangeRequest(code, identity, kind));
}

NlDBObject* PKRServerWorker::FindSourceForUrl(const char16_t* url) {
    switch (url != nullptr ? PKRGetSourceKind(url) : 0) {
    case PKRSourceKindMediaServer:
        return FindServerNode(url);
    case PKRSourceKindNetworkRecorder:
        return FindRecorderNode(url);
    default:
        return nullptr;
    }
}

namespace {

// The first part of `url` after `root`, unescaped (empty when there is none); false when the URL
// does not begin with the root.
bool FirstUrlPart(const char16_t* url, std::u16string_view root, std::u16string& part) {
    part.clear();
    const std::u16string_view text(url != nullptr ? url : u"");
    if (text.rfind(root, 0) != 0) {
        return false;
    }
    const std::u16string_view rest = text.substr(root.size());
    UnescapeFileName(&part, std::u16string(rest.substr(0, rest.find(u'/'))).c_str());
    return true;
}

} // namespace

NlDBObject* PKRServerWorker::FindServerNode(const char16_t* url) {
    std::u16string identity;
    if (!FirstUrlPart(url, u"qs://", identity) || identity.empty()) {
        return nullptr;
    }
    std::shared_lock<std::shared_mutex> use(use_);
    std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
    NlDBObject* server = root_ != nullptr ? root_->FindObjectA(identity) : nullptr;
    // Only a direct child of the root counts as a server. The root itself is ruled out, as it is
    // registered under the manager's name, and so is an object deeper in a tree.
    return server != nullptr && server != root_ && server->Parent() == root_ ? server : nullptr;
}

NlDBObject* PKRServerWorker::FindRecorderNode(const char16_t* url) {
    std::u16string identity;
    if (!FirstUrlPart(url, u"nvrc:///", identity)) {
        return nullptr;
    }
    std::shared_lock<std::shared_mutex> use(use_);
    std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
    if (root_ == nullptr) {
        return nullptr;
    }
    NlDBObject* named = identity.empty() ? nullptr : root_->FindObjectB(identity);
    // A path that names no recorder in particular is the first recorder's.
    return named != nullptr && named->Parent() == root_ ? named : root_->FirstRecorder();
}

// Runs on the caller's thread and holds `use_` for the whole copy, so Finish waits until the copy
// has ended.
int PKRServerWorker::CopyContents(const char16_t* destination, const char16_t* url) {
    std::shared_lock<std::shared_mutex> use(use_);
    PKRReader* reader = IsAlive() ? ReaderFor(url) : nullptr;
    return reader != nullptr ? reader->CopyContents(destination, url, 0) : 0;
}

// The hold on `use_` is shared, so a cancel can get through while a copy on another thread still
// has its own. The URL only chooses which reader is told.
int PKRServerWorker::CopyCancel(const char16_t* url) {
    std::shared_lock<std::shared_mutex> use(use_);
    PKRReader* reader = IsAlive() ? ReaderFor(url) : nullptr;
    return reader != nullptr ? reader->CopyCancel() : 0;
}

int PKRServerWorker::CheckItem(const char16_t* url) {
    std::shared_lock<std::shared_mutex> use(use_);
    PKRReader* reader = IsAlive() ? ReaderFor(url) : nullptr;
    return reader != nullptr ? reader->CheckItem(url) : 0;
}

HRESULT PKRServerWorker::SetItemTexts(const char16_t* url, const char16_t* password, const char16_t* note) {
    std::shared_lock<std::shared_mutex> use(use_);
    PKRReader* reader = IsAlive() ? ReaderFor(url) : nullptr;
    return reader != nullptr ? reader->SetItemTexts(url, password, note) : PKR_E_NOREADER;
}

HRESULT PKRServerWorker::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_INVALIDARG;
    }
    if (iid == IID_INlCdbIntegratedDBEvents || iid == IID_IUnknown) {
        *object = static_cast<INlCdbIntegratedDBEvents*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

uint32_t PKRServerWorker::AddRef() {
    return static_cast<uint32_t>(++references_);
}

// The caller of Launch and the worker's thread each have a reference, and the last one given back
// deletes the worker; no member may be touched after that.
uint32_t PKRServerWorker::Release() {
    const int32_t left = --references_;
    if (left <= 0) {
        delete this;
        return 0;
    }
    return static_cast<uint32_t>(left);
}

// Only queues, so the client's call returns without waiting for a handler. Events 1 to 3 become
// requests 11 to 13: event 2 with type 3 is queued as code 12, kind 2, a removed device. An entry
// with another event or no identity is skipped, and the rest still count.
HRESULT PKRServerWorker::OnDeviceEvents(int32_t count, const char16_t* const* identities, const void*,
                                        const int32_t* events, const int32_t* types) {
    for (int32_t i = 0; i < count && identities != nullptr && events != nullptr && types != nullptr; ++i) {
        if (events[i] < 1 || events[i] > 3 || identities[i] == nullptr) {
            continue;
        }
        PostChange(10 + events[i], identities[i], PKRItemKindOfDeviceType(types[i]));
    }
    return S_OK;
}

HRESULT PKRServerWorker::LoadChildren(PKRServerRequest* request) {
    return PKRServerDispatcher::LoadChildren(request);
}

void PKRServerWorker::Notify(int32_t code, const std::u16string& url, std::list<std::u16string> urls) {
    if (listener_) {
        listener_(PKRNotification(code, url, std::move(urls), 0));
    }
}

// Expects a root that is not null; the change handlers test that before they call it.
bool PKRServerWorker::Accepted(NlDBObject* object) const {
    return object != nullptr && root_->IsAllowedByMedia(object) && root_->IsAllowedByMime(object);
}

HRESULT PKRServerWorker::OnItemAdded(PKRServerRequest* request) {
    auto* change = static_cast<PKRServerChangeRequest*>(request);
    if (root_ == nullptr) {
        return change->result = E_POINTER;
    }
    change->result = S_OK;
    PKRNetItemInfo info;
    // A listing may have added the device while the change waited, so both registries are asked
    // first; this keeps it from being made and announced twice. An identity that the client no
    // longer answers for is dropped without a notice.
    if (change->kind != 2 || root_->FindObjectA(change->item) != nullptr ||
        root_->FindObjectB(change->item) != nullptr || !root_->GetItemInfo(change->item, info) ||
        (info.flags & 0x2) != 0) {
        return S_OK;
    }
    NlDBObject* object = nullptr;
    std::u16string container;
    if ((info.flags & 0x1) != 0 || info.number == 1) {
        object = root_->MakeRecorder(change->item, &info);
        container = u"nvrc:///";
    } else if (info.number != 2) {
        object = root_->MakeDevice(change->item, info);
        container = u"qs://";
    }
    if (object == nullptr) {
        return S_OK;
    }
    if (!root_->AddChild(object)) {
        object->AddRef();
        object->Release();
        return S_OK;
    }
    std::u16string url;
    // The object is in the tree by now; a filter that refuses it only holds back the notice.
    if (object->GetText(PKRPropertyId::ContentsUrl, url) && !url.empty() && Accepted(object)) {
        Notify(PKRNotifyItemsChanged, container, {url});
    }
    return S_OK;
}

HRESULT PKRServerWorker::OnItemRemoved(PKRServerRequest* request) {
    auto* change = static_cast<PKRServerChangeRequest*>(request);
    if (root_ == nullptr) {
        return change->result = E_POINTER;
    }
    change->result = S_OK;
    if (change->kind != 2) {
        return S_OK;
    }
    NlDBObject* object = root_->FindObjectA(change->item);
    // The root can be found in registry A under its own name and must not be taken for the device,
    // so the recorder's registry is asked instead.
    if (object == nullptr || object == root_) {
        object = root_->FindObjectB(change->item);
    }
    if (object == nullptr || object->Parent() == nullptr) {
        return S_OK;
    }
    // The URLs and the filters' verdict are read before the removal, since the object may not
    // outlive RemoveChild.
    std::u16string parentUrl, url;
    object->Parent()->GetText(PKRPropertyId::ContentsUrl, parentUrl);
    object->GetText(PKRPropertyId::ContentsUrl, url);
    const bool reported = Accepted(object);
    if (auto* parent = dynamic_cast<NlDBContainer*>(object->Parent())) {
        parent->RemoveChild(object);
    }
    if (!parentUrl.empty() && !url.empty() && reported) {
        Notify(PKRNotifyItemsRemoved, parentUrl, {url});
    }
    return S_OK;
}

HRESULT PKRServerWorker::OnItemChanged(PKRServerRequest* request) {
    auto* change = static_cast<PKRServerChangeRequest*>(request);
    if (root_ == nullptr) {
        return change->result = E_POINTER;
    }
    change->result = S_OK;
    if (change->kind == 5) {
        Notify(PKRNotifyReadAgain, u"nvrc:///", {});
        return S_OK;
    }
    if (change->kind != 2) {
        return S_OK;
    }
    NlDBObject* object = root_->FindObjectA(change->item);
    if (object == nullptr || object == root_) {
        object = root_->FindObjectB(change->item);
    }
    if (object == nullptr || object->Parent() == nullptr) {
        return S_OK;
    }
    std::u16string parentUrl, url;
    object->Parent()->GetText(PKRPropertyId::ContentsUrl, parentUrl);
    // A container's children are loaded again first, and their listing goes to the same listener,
    // ahead of the notice about the object itself.
    if (auto* container = dynamic_cast<NlDBContainer*>(object)) {
        container->LoadChildren(&listener_);
    }
    PKRNetItemInfo info;
    PKRPropertySet properties;
    if (root_->GetItemInfo(change->item, info)) {
        // The object stays locked from the pending marks to the reading of its URL, so that its
        // information, properties and picture are renewed as one step.
        object->Lock();
        object->infoPending_ = object->thumbnailPending_ = true;
        root_->GetItemProperties(change->item, properties);
        properties.SetString(PKRPropertyId::Identifier, change->item);
        const NlObjectInfo objectInfo = info.ObjectInfo();
        object->Open(&objectInfo);
        object->LoadProperties(&properties);
        object->MakeThumbnailPath();
        object->LoadThumbnail();
        object->GetText(PKRPropertyId::ContentsUrl, url);
        object->Unlock();
    }
    // `url` is filled only when the client still knew the device; otherwise it is empty here and
    // no notice goes out.
    if (!parentUrl.empty() && !url.empty() && Accepted(object)) {
        Notify(PKRNotifyReadAgain, parentUrl, {url});
    }
    return S_OK;
}

} // namespace Velmora
