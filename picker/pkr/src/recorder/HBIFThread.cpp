// The recorder's worker thread, its dispatcher and its change queue.
#include "recorder/HBIFThread.h"

#include "controls/PKRResourceScope.h"
#include "sources/PKRUrl.h"

#include "COM/ComBase.h"
#include "Resources/ResourceModule.h"
#include "TBaseU/TResource.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace Velmora {
namespace {

// Bounds two waits: WaitForStart for the start's result and Stop for the thread's exit. Both give
// up after 60 seconds without ending the thread.
constexpr uint32_t kStartWaitMs = 60000;
// Quiet time after the latest database event before the queued changes are posted. A new event
// restarts it, so a burst ends in one drain.
constexpr UINT kQuietMs = 250;

// The merge of a queued state with a new action (columns add, remove, change).
constexpr int32_t kMerge[7][3] = {{1, 3, 5}, {1, 2, 1}, {1, 2, 1}, {4, 3, 4},
                                  {4, 3, 4}, {5, 6, 5}, {5, 6, 5}};

// Guards the name because SetResourceModuleName may run on one thread while InitInstance copies
// the name on another.
std::mutex g_resourceNameLock;
std::u16string g_resourceName = u"pkrRes";

// The largest 32-bit number, 4294967295, has ten digits, so it fits the buffer with its
// terminator.
std::u16string DecimalText(uint32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", number);
    return Os::Utf8ToUtf16(text);
}

// Sleeps on the calling thread. In a change handler run from the message loop, this also holds up
// the requests queued behind it.
void Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

UINT RegisteredMessage(const char16_t* name) {
    return RegisterWindowMessageW(name);
}

} // namespace

// ---- Requests ----

HBIFRequest::~HBIFRequest() = default;

// The number travels as decimal text, and the change handlers turn it back with HBIFParseNumber.
HBIFChangeRequest::HBIFChangeRequest(int32_t changeCode, uint32_t number, int32_t itemKind)
    : HBIFRequest(changeCode), item(DecimalText(number)), kind(itemKind) {}

// ---- Dispatcher ----

HBIFRequestDispatcher::HBIFRequestDispatcher(PKRListener listener, int32_t value)
    : listener_(std::move(listener)), value_(value) {
    // The code alone selects the handler, and handlers downcast the request without a check. A
    // request must therefore carry a code that matches its type: 1 needs an
    // HBIFLoadChildrenRequest, 3 an HBIFPropertiesListRequest, 11 to 13 an HBIFChangeRequest.
    table_ = {{-2, &HBIFRequestDispatcher::ReservedA},      {-1, &HBIFRequestDispatcher::ReservedB},
              {0, &HBIFRequestDispatcher::ReservedC},       {1, &HBIFRequestDispatcher::LoadChildren},
              {2, &HBIFRequestDispatcher::GetProperties},   {3, &HBIFRequestDispatcher::GetPropertiesOfList},
              {4, &HBIFRequestDispatcher::GetPropertyText}, {5, &HBIFRequestDispatcher::GetPropertyValues},
              {6, &HBIFRequestDispatcher::Reserved},        {7, &HBIFRequestDispatcher::Reserved},
              {8, &HBIFRequestDispatcher::Reserved},        {9, &HBIFRequestDispatcher::Reserved},
              {10, &HBIFRequestDispatcher::Reserved},       {11, &HBIFRequestDispatcher::OnItemAdded},
              {12, &HBIFRequestDispatcher::OnItemRemoved},  {13, &HBIFRequestDispatcher::OnItemChanged}};
}

HBIFRequestDispatcher::~HBIFRequestDispatcher() {
    reader_.reset();
    table_.clear();
}

// Clearing the root also drops the reader, which was built with a raw pointer to it. ExitInstance
// depends on this before it destroys the tree.
void HBIFRequestDispatcher::SetRoot(HBIFRootObject* root) {
    std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
    root_ = root;
    if (root == nullptr) {
        reader_.reset();
    }
}

void HBIFRequestDispatcher::SetListener(PKRListener listener, int32_t value) {
    std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
    listener_ = std::move(listener);
    value_ = value;
}

HRESULT HBIFRequestDispatcher::CallHandler(HBIFRequest* request) {
    Operation operation = nullptr;
    {
        // The lock covers the checks and the table lookup but is released before the operation
        // runs. A long operation thus does not keep Stop from taking the lock to request the stop.
        std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
        if (request == nullptr || root_ == nullptr || root_->IsStopped()) {
            return E_FAIL;
        }
        const auto it = table_.find(request->code);
        if (it == table_.end()) {
            return E_FAIL;
        }
        operation = it->second;
    }
    try {
        return (this->*operation)(request);
    } catch (CException* exception) {
        // MFC exceptions are thrown as pointers and have to be freed with Delete. In both catch
        // branches the error is only returned; request->result keeps whatever the handler had put
        // there.
        exception->Delete();
        return E_UNEXPECTED;
    } catch (const std::exception&) {
        return E_UNEXPECTED;
    }
}

// Builds the reader on the first recorder URL and returns the same one afterwards, until the root
// is cleared. URLs of another source, and a dispatcher without a root, give null.
HBIFReader* HBIFRequestDispatcher::GetDatabaseForUrl(const char16_t* url) {
    if (url == nullptr || PKRGetSourceKind(url) != PKRSourceKindRecorder) {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
    if (reader_ == nullptr && root_ != nullptr) {
        reader_ = std::make_unique<HBIFReader>(listener_, value_, root_);
    }
    return reader_.get();
}

HRESULT HBIFRequestDispatcher::LoadChildren(HBIFRequest* request) {
    auto* load = static_cast<HBIFLoadChildrenRequest*>(request);
    if (root_ == nullptr) {
        return load->result = E_POINTER;
    }
    PKRDBObject* object = root_->ResolveUrl(load->url.c_str());
    // IsContainer has to come before the cast, since the URL may name a leaf. An unknown URL, a
    // leaf and a failed load all end in PKR_E_NOTLOADABLE.
    const bool loaded = object != nullptr && object->IsContainer() &&
                        static_cast<PKRDBContainer*>(object)->LoadChildren(&listener_);
    return load->result = loaded ? S_OK : PKR_E_NOTLOADABLE;
}

// Shared by the single-item codes 2, 4 and 5. PKRReadItem receives the request and a way to look
// up the reader for a URL.
HRESULT HBIFRequestDispatcher::ReadItem(HBIFRequest* request) {
    if (root_ == nullptr) {
        return request->result = E_POINTER;
    }
    return PKRReadItem(*request,
                       [this](const char16_t* url) -> PKRReader* { return GetDatabaseForUrl(url); });
}

HRESULT HBIFRequestDispatcher::GetProperties(HBIFRequest* request) {
    return ReadItem(request);
}

HRESULT HBIFRequestDispatcher::GetPropertiesOfList(HBIFRequest* request) {
    auto* ask = static_cast<HBIFPropertiesListRequest*>(request);
    if (root_ == nullptr) {
        return ask->result = E_POINTER;
    }
    return PKRReadPropertiesList(
        *ask, [this](const char16_t* url) -> PKRReader* { return GetDatabaseForUrl(url); });
}

HRESULT HBIFRequestDispatcher::GetPropertyText(HBIFRequest* request) {
    return ReadItem(request);
}

HRESULT HBIFRequestDispatcher::GetPropertyValues(HBIFRequest* request) {
    return ReadItem(request);
}

// ---- Change queue ----

bool HBIFChangeQueue::Classify(uint32_t type, int32_t& kind, int32_t& action) {
    // Event type, then the kind (3 tape library, 4 tape) and the action (1 add, 2 remove, 3 change).
    static constexpr uint32_t kEvents[][3] = {{1, 4, 1},  {28, 4, 1}, {2, 4, 2},  {3, 4, 3},  {6, 4, 3},
                                              {7, 4, 3},  {8, 4, 3},  {9, 4, 3},  {10, 4, 3}, {11, 4, 3},
                                              {12, 4, 3}, {14, 4, 3}, {34, 4, 3}, {35, 4, 3}, {15, 3, 1},
                                              {26, 3, 1}, {16, 3, 2}, {17, 3, 3}};
    // Type 28 gives kind 4 and action 1, for example, and type 16 gives kind 3 and action 2. For
    // an unlisted type both outputs stay untouched, so they may be used only after true.
    for (const auto& event : kEvents) {
        if (event[0] == type) {
            kind = static_cast<int32_t>(event[1]);
            action = static_cast<int32_t>(event[2]);
            return true;
        }
    }
    return false;
}

// Keeps one merged state per number and kind, so several events for an item leave the queue as one
// request. Actions outside 1 to 3 and other kinds are dropped; the range check also protects the
// table index.
bool HBIFChangeQueue::Push(uint32_t number, int32_t action, int32_t kind) {
    if (action < 1 || action > 3) {
        return false;
    }
    std::lock_guard<std::mutex> hold(lock_);
    std::map<uint32_t, int32_t>* map = kind == 3 ? &libraries_ : kind == 4 ? &tapes_ : nullptr;
    if (map == nullptr) {
        return false;
    }
    int32_t& state = (*map)[number]; // 0 for a number not queued
    // A tape removed and then added goes from 0 to 3 to 4, which Pop turns into one change (13).
    // Added and then changed stays at 1, one add (11). Changed and then removed goes from 5 to 6,
    // a removal (12).
    state = kMerge[state][action - 1];
    return false;
}

// Hands out tapes before libraries, lowest number first, and the caller owns the request. Null
// tells the caller that the queue is empty and ends its drain loop.
HBIFChangeRequest* HBIFChangeQueue::Pop() {
    std::lock_guard<std::mutex> hold(lock_);
    std::map<uint32_t, int32_t>* map = !tapes_.empty()       ? &tapes_
                                       : !libraries_.empty() ? &libraries_
                                                             : nullptr;
    if (map == nullptr) {
        return nullptr;
    }
    const int32_t kind = map == &tapes_ ? 4 : 3;
    const auto [number, state] = *map->begin();
    map->erase(map->begin());
    switch (state) {
    case 1:
        return new HBIFChangeRequest(11, number, kind);
    case 2:
    case 3:
    case 6:
        return new HBIFChangeRequest(12, number, kind);
    case 4:
    case 5:
        return new HBIFChangeRequest(13, number, kind);
    // The merge table holds no 0, so a queued entry has a state from 1 to 6. A new state needs its
    // own case, because null here would end the drain with entries still queued.
    default:
        return nullptr;
    }
}

bool HBIFChangeQueue::IsEmpty() const {
    std::lock_guard<std::mutex> hold(lock_);
    return tapes_.empty() && libraries_.empty();
}

// ---- Link ----

bool HBIFThreadLink::WaitForStart() {
    // The predicate also covers a start that finished before this call. False means either a
    // failed start or a timeout, and after a timeout the thread may still come up.
    std::unique_lock<std::mutex> hold(stateLock_);
    if (!changed_.wait_for(hold, std::chrono::milliseconds(kStartWaitMs), [this] { return started_; })) {
        return false;
    }
    return startResult_;
}

bool HBIFThreadLink::IsAlive() {
    // Link calls hold this lock shared while they use the thread, and ExitInstance takes it
    // exclusively to clear the pointer. A non-null pointer therefore stays valid for as long as
    // the shared lock is held.
    std::shared_lock<std::shared_mutex> hold(use_);
    return thread_ != nullptr;
}

bool HBIFThreadLink::Stop(bool wait) {
    {
        // This block must end before the wait below. ExitInstance needs the same lock exclusively
        // before it can set exited_, so holding it would make the wait run its full 60 seconds.
        std::shared_lock<std::shared_mutex> hold(use_);
        if (thread_ == nullptr) {
            return false;
        }
        HBIFThread* thread = thread_;
        thread->KillQuietTimer();
        {
            std::lock_guard<std::recursive_mutex> dispatch(thread->dispatchLock_);
            if (thread->root_ != nullptr) {
                thread->root_->RequestStop();
            }
        }
        // Ends the message loop, after which MFC calls ExitInstance on the worker. RequestStop
        // came first, so requests still handled before the quit are refused by CallHandler.
        PostThreadMessageW(thread->m_nThreadID, WM_QUIT, 0, 0);
    }
    // Wait only from another thread: the worker itself sets exited_, so waiting on it would last
    // until the timeout. The result is true even when the wait timed out.
    if (wait) {
        std::unique_lock<std::mutex> hold(stateLock_);
        changed_.wait_for(hold, std::chrono::milliseconds(kStartWaitMs), [this] { return exited_; });
    }
    return true;
}

HRESULT HBIFThreadLink::CallHandler(HBIFRequest* request) {
    // The handler runs on the caller's thread, not on the worker. The lock is held for the whole
    // call, so the thread cannot clear its tree until the handler returns.
    std::shared_lock<std::shared_mutex> hold(use_);
    return thread_ != nullptr ? thread_->CallHandler(request) : E_FAIL;
}

HRESULT HBIFThreadLink::GetChildUrls(std::list<std::u16string>* urls, const char16_t* url) {
    std::shared_lock<std::shared_mutex> hold(use_);
    return thread_ != nullptr ? thread_->GetChildUrls(urls, url) : E_FAIL;
}

bool HBIFThreadLink::PostChange(int32_t code, uint32_t number, int32_t kind) {
    // Only the item change codes may be posted from outside. They go straight to the worker's
    // queue, without the merging and quiet time that database events get.
    if (code < 11 || code > 13) {
        return false;
    }
    std::shared_lock<std::shared_mutex> hold(use_);
    if (thread_ == nullptr) {
        return false;
    }
    // Once posted, the request belongs to the message: OnInternal deletes it, or ExitInstance does
    // if it is never handled. After a failed post it is still ours to delete.
    auto* request = new HBIFChangeRequest(code, number, kind);
    if (!PostThreadMessageW(thread_->m_nThreadID, HBIFThread::InternalMessage(),
                            reinterpret_cast<WPARAM>(request), 0)) {
        delete request;
        return false;
    }
    return true;
}

HBIFReader* HBIFThreadLink::ReaderOf(const char16_t* url) {
    return thread_->GetDatabaseForUrl(url);
}

// ---- Thread ----

IMPLEMENT_DYNCREATE(HBIFThread, CWinThread)

// The map reads the numbers when a message arrives; Launch registers them before any thread runs.
namespace {
// The message map macro takes the address of a variable, so the registered numbers are copied here
// instead of calling the functions in the map.
UINT g_initializeMessage = 0;
UINT g_internalMessage = 0;
UINT g_proxyMessage = 0;
} // namespace

BEGIN_MESSAGE_MAP(HBIFThread, CWinThread)
ON_REGISTERED_THREAD_MESSAGE(g_initializeMessage, &HBIFThread::OnInitialize)
ON_REGISTERED_THREAD_MESSAGE(g_internalMessage, &HBIFThread::OnInternal)
ON_REGISTERED_THREAD_MESSAGE(g_proxyMessage, &HBIFThread::OnRKDBProxy)
END_MESSAGE_MAP()

UINT HBIFThread::InitializeMessage() {
    // Windows gives one number per registered name, so registering once and keeping the result is
    // enough.
    static const UINT message = RegisteredMessage(u"HBIFThread_Initialize");
    return message;
}

UINT HBIFThread::InternalMessage() {
    static const UINT message = RegisteredMessage(u"HBIFThread_Internal");
    return message;
}

UINT HBIFThread::ProxyMessage() {
    static const UINT message = RegisteredMessage(u"HBIFThread_RKDBProxy");
    return message;
}

// Runtime creation through RUNTIME_CLASS needs a constructor without arguments. The listener and
// value therefore follow through SetListener in Launch.
HBIFThread::HBIFThread() : HBIFRequestDispatcher(PKRListener(), 0) {}

HBIFThread::~HBIFThread() = default;

void HBIFThread::SetResourceModuleName(const char16_t* name) {
    std::lock_guard<std::mutex> hold(g_resourceNameLock);
    // Null restores the default name. A new name reaches only threads whose InitInstance has not
    // yet copied it.
    g_resourceName = name != nullptr ? name : u"pkrRes";
}

// Returns null without a listener or when no thread could be created. A link does not yet mean a
// working tree: WaitForStart tells whether the start succeeded.
std::shared_ptr<HBIFThreadLink> HBIFThread::Launch(PKRListener listener, int32_t value) {
    if (!listener) {
        return nullptr;
    }
    static std::once_flag registered;
    std::call_once(registered, [] {
        g_initializeMessage = InitializeMessage();
        g_internalMessage = InternalMessage();
        g_proxyMessage = ProxyMessage();
    });
    // Created suspended so that the link, the listener and the value are in place before
    // InitInstance reads them.
    auto* thread =
        static_cast<HBIFThread*>(AfxBeginThread(RUNTIME_CLASS(HBIFThread), 0, 0, CREATE_SUSPENDED, nullptr));
    if (thread == nullptr) {
        return nullptr;
    }
    auto link = std::make_shared<HBIFThreadLink>();
    link->thread_ = thread;
    // The thread shares ownership of the link, while the link holds only a plain pointer back. The
    // link's state thus outlives a caller who lets go of it, and ExitInstance can still report
    // through it.
    thread->link_ = link;
    thread->SetListener(std::move(listener), value);
    // MFC deletes the thread object when the thread ends, so no holder of the link may delete it.
    thread->m_bAutoDelete = TRUE;
    thread->ResumeThread();
    return link;
}

// Sets the result together with the flag under the lock, so a waiter that sees started_ also sees
// the matching startResult_.
void HBIFThread::FinishStart(bool result) {
    std::lock_guard<std::mutex> hold(link_->stateLock_);
    link_->started_ = true;
    link_->startResult_ = result;
    link_->changed_.notify_all();
}

BOOL HBIFThread::InitInstance() {
    std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
    // Paired with CoUninitialize in ExitInstance, which runs even when the steps below fail.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::u16string name;
    {
        std::lock_guard<std::mutex> nameHold(g_resourceNameLock);
        name = g_resourceName;
    }
    resources_ = PKRLoadResourceModule(name.c_str());
    bool started = resources_ != HMODULE();
    if (started) {
        // Pushed only when the module loaded; ExitInstance tests the same handle before it pops
        // and frees.
        TResource::PushResource(resources_);
        window_ = std::make_unique<HBIFImportDll>();
        window_->SetOwner(this);
        started = window_->Bind();
    }
    if (started) {
        tree_ = std::make_unique<HBIFRootObject>(value_);
        // The tree gets its database window, binder and listener before SetRoot makes it visible
        // to the handlers.
        tree_->SetDatabase(window_->Window(), window_->Binder());
        tree_->SetListener(listener_);
        SetRoot(tree_.get());
        // The tree is opened by a message to this thread itself, so OpenTree runs from the message
        // loop, after this method has released dispatchLock_.
        started = PostThreadMessageW(m_nThreadID, InitializeMessage(), 0, 0) != FALSE;
    }
    if (!started) {
        FinishStart(false); // the exit routine still runs and clears away what was made
        return FALSE;
    }
    return TRUE; // the start ends once the first message opened the tree
}

void HBIFThread::OnInitialize(WPARAM, LPARAM) {
    const bool opened = tree_ != nullptr && tree_->OpenTree();
    if (opened) {
        std::list<std::u16string> ignored;
        GetChildUrls(&ignored, u"hb:///"); // queues the recorder's top level
    }
    // Waiters are told first. After a failed opening the quit message then ends the loop, and
    // ExitInstance clears the tree and window away.
    FinishStart(opened);
    if (!opened) {
        PostQuitMessage(0);
    }
}

void HBIFThread::OnInternal(WPARAM wParam, LPARAM) {
    auto* request = reinterpret_cast<HBIFRequest*>(wParam);
    if (request != nullptr) {
        // Nobody waits for a posted request, so its result is dropped. It is deleted even when
        // CallHandler refused it because the tree was stopped.
        CallHandler(request);
        delete request;
    }
}

// Answers at once when the children are already loaded, appending their URLs to the list.
// Otherwise it posts a load request and leaves the list untouched. S_OK with no URLs can thus mean
// an empty container or a load still to come, which reports through the listener.
HRESULT HBIFThread::GetChildUrls(std::list<std::u16string>* urls, const char16_t* url) {
    if (urls != nullptr && root_ != nullptr) {
        PKRDBObject* object = root_->ResolveUrl(url);
        if (object == nullptr || !object->IsContainer()) {
            return E_FAIL;
        }
        auto* container = static_cast<PKRDBContainer*>(object);
        if (!container->ChildrenPending()) {
            for (PKRDBObject* child : container->Children()) {
                const std::u16string childUrl = child->Url();
                if (!childUrl.empty()) {
                    urls->push_back(childUrl);
                }
            }
            return S_OK;
        }
    }
    // Reached when the children are pending, when the caller wants no list and when there is no
    // root. In the last case CallHandler later refuses the request.
    auto* request = new HBIFLoadChildrenRequest();
    request->url = url != nullptr ? url : u"";
    if (!PostThreadMessageW(m_nThreadID, InternalMessage(), reinterpret_cast<WPARAM>(request), 0)) {
        delete request;
        return E_FAIL;
    }
    return S_OK;
}

int HBIFThread::ExitInstance() {
    // Must run before dispatchLock_ is taken, because a callback that is being waited for may need
    // that lock.
    KillQuietTimer();
    {
        std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
        if (root_ != nullptr) {
            root_->RequestStop(); // the timer drains nothing more
        }
    }
    {
        // No call of a source runs past this point, and none starts (so none posts any more).
        std::unique_lock<std::shared_mutex> hold(link_->use_);
        // The exclusive lock waits for running link calls to finish. Later ones find null and
        // fail, so the steps below can take the window and tree apart.
        link_->thread_ = nullptr;
    }
    if (window_ != nullptr) {
        window_->SetOwner(nullptr);
        window_->Unbind();
        window_.reset();
    }
    {
        // What is still queued is deleted without running.
        std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
        // Messages left in the queue own heap objects that would leak. The two loops are separate
        // because the pointer has to be deleted as the type it was posted with.
        MSG message{};
        while (PeekMessageW(&message, HWND(), InternalMessage(), InternalMessage(), PM_REMOVE)) {
            delete reinterpret_cast<HBIFRequest*>(message.wParam);
        }
        while (PeekMessageW(&message, HWND(), ProxyMessage(), ProxyMessage(), PM_REMOVE)) {
            delete reinterpret_cast<RKDBBroadcastEvent*>(message.wParam);
        }
    }
    // Drops the reader and the root pointer before the tree they refer to is destroyed.
    SetRoot(nullptr);
    if (tree_ != nullptr) {
        // Removes the listener first, so the tree has none left to notify while it closes.
        tree_->SetListener(PKRListener());
        tree_->Close();
        tree_.reset();
    }
    if (resources_ != HMODULE()) {
        // Undoes InitInstance in reverse order: the module leaves the resource chain before it is
        // freed, and both happen after the window and tree are gone.
        TResource::PopResource();
        FreeResourceModule(resources_);
        resources_ = HMODULE();
    }
    CoUninitialize();
    const int code = CWinThread::ExitInstance();
    {
        std::lock_guard<std::mutex> hold(link_->stateLock_);
        // Releases a WaitForStart that would otherwise sit out its timeout, for instance when the
        // thread was stopped before OnInitialize ran.
        if (!link_->started_) {
            link_->started_ = true; // a start that failed before its end was told
        }
        // Set after all the clearing above, so a Stop that waited successfully returns with the
        // tree, window and resources gone.
        link_->exited_ = true;
        link_->changed_.notify_all();
    }
    return code;
}

// ---- Changes ----

bool HBIFThread::PostDatabaseEvent(const RKDBBroadcastEvent& event) {
    // The caller's event may be gone by the time the message is handled, so a copy travels.
    // OnRKDBProxy frees it, or ExitInstance if it is never handled.
    auto* copy = new RKDBBroadcastEvent(event);
    if (!PostThreadMessageW(m_nThreadID, ProxyMessage(), reinterpret_cast<WPARAM>(copy), 0)) {
        delete copy;
        return false;
    }
    return true;
}

// Callers must not hold dispatchLock_. The timer is set with TIME_KILL_SYNCHRONOUS, so the kill
// waits for a running callback, and that callback needs the lock: holding it would deadlock.
// Changes already queued stay for the next timer.
void HBIFThread::KillQuietTimer() {
    MMRESULT pending = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
        pending = timerId_;
        timerId_ = 0;
    }
    if (pending != 0) {
        timeKillEvent(pending); // waits for a callback that runs: it finds its id gone and leaves
    }
}

void HBIFThread::OnRKDBProxy(WPARAM wParam, LPARAM) {
    // Takes ownership at once, so the event is freed on the early return as well.
    std::unique_ptr<RKDBBroadcastEvent> event(reinterpret_cast<RKDBBroadcastEvent*>(wParam));
    {
        std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
        if (event == nullptr || root_ == nullptr || root_->IsStopped()) {
            return;
        }
        int32_t kind = 0, action = 0;
        if (HBIFChangeQueue::Classify(event->type, kind, action)) {
            changes_.Push(event->item, action, kind);
        }
    }
    // Called between the two locked blocks because the kill must not happen under the lock. The
    // root is checked again afterwards, since a stop may have come in between.
    KillQuietTimer();
    std::lock_guard<std::recursive_mutex> hold(dispatchLock_);
    if (root_ != nullptr && !root_->IsStopped()) {
        // Started under the lock, so even a callback that fires at once waits until timerId_ holds
        // its id. Otherwise it would see a different id and leave without draining.
        timerId_ = timeSetEvent(kQuietMs, 1, &HBIFThread::OnQuietTimer, reinterpret_cast<DWORD_PTR>(this),
                                TIME_ONESHOT | TIME_KILL_SYNCHRONOUS);
    }
}

// Runs on the system's timer thread, not on the worker. It therefore only posts the changes, and
// the tree is altered later by the worker's handlers.
void HBIFThread::OnQuietTimer(UINT timerId, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* self = reinterpret_cast<HBIFThread*>(user);
    std::lock_guard<std::recursive_mutex> hold(self->dispatchLock_);
    if (self->timerId_ != timerId) {
        return; // killed, or replaced by a later event's
    }
    self->timerId_ = 0;
    if (self->root_ == nullptr || self->root_->IsStopped()) {
        return;
    }
    // Pop has already removed the entry, so a change whose post fails is lost, not retried.
    while (HBIFChangeRequest* request = self->changes_.Pop()) {
        if (!PostThreadMessageW(self->m_nThreadID, InternalMessage(), reinterpret_cast<WPARAM>(request), 0)) {
            delete request;
        }
    }
}

// Reads the parent's URL, so a removal has to be reported before Drop takes the item out. An item
// without a parent, or with an empty URL on either side, is not reported.
void HBIFThread::Report(int code, PKRDBObject* item, int pauseMs) {
    if (!listener_ || item == nullptr || item->Parent() == nullptr) {
        return;
    }
    const std::u16string container = item->Parent()->Url();
    const std::u16string own = item->Url();
    if (container.empty() || own.empty()) {
        return;
    }
    Pause(pauseMs);
    listener_(PKRNotification(code, container, std::list<std::u16string>{own}, 0));
}

// Refreshes the item in place, so pointers to it stay valid. The reload mark and the discarded
// thumbnail come before the steps that read again. Results are ignored: an item that fails to
// reload stays in the tree.
void HBIFThread::Reload(PKRDBObject* item) {
    item->Lock();
    item->MarkForReload();
    item->DiscardThumbnail();
    item->Open();
    item->LoadProperties();
    item->MakeThumbnailPath();
    item->LoadThumbnail();
    item->Unlock();
}

// May free the item, if the parent held the last reference. A caller that needs it afterwards must
// take its own reference first.
void HBIFThread::Drop(PKRDBObject* item) {
    if (PKRDBContainer* parent = item->Parent()) {
        parent->RemoveChild(item);
    }
}

bool HBIFThread::IsVisible(PKRDBObject* tape) {
    if (window_ != nullptr && window_->IsGroupAvailable(HbadbGroup::Restricted)) {
        return true;
    }
    bool locked = false;
    // Hidden only when the flag can be read and is set. A tape whose Locked value cannot be read
    // counts as visible.
    return !tape->GetBool(PKRPropertyId::Locked, locked) || !locked;
}

// Reloads the library if it is already in the tree, otherwise builds one under the local server.
// The returned pointer carries no reference for the caller; the tree holds it.
PKRDBObject* HBIFThread::CreateTapeLibraryObject(uint32_t number) {
    PKRDBObject* parent = root_ != nullptr ? root_->FindChildOfKind(PKRKind::LocalServer) : nullptr;
    if (parent == nullptr || !IsWindow(root_->Window())) {
        return nullptr;
    }
    if (PKRDBObject* present = root_->FindTapeLibrary(number)) {
        Reload(present);
        return present;
    }
    auto* library = new HBIFTapeLibrary(static_cast<PKRDBContainer*>(parent), number);
    // Keeps the object alive through the loading steps. The matching Release frees it when loading
    // failed or the parent did not take it.
    library->AddRef();
    if (!library->Open() || !library->LoadProperties()) {
        library->Release();
        return nullptr;
    }
    library->MakeThumbnailPath();
    library->LoadThumbnail();
    const bool added = static_cast<PKRDBContainer*>(parent)->AddChild(library);
    library->Release(); // the parent holds it once added
    // If the parent refused the new object, the answer is whichever library with this number is
    // now in the tree, or null.
    return added ? library : root_->FindTapeLibrary(number);
}

PKRDBObject* HBIFThread::CreateTapeObject(uint32_t number) {
    if (root_ == nullptr || !IsWindow(root_->Window())) {
        return nullptr;
    }
    if (PKRDBObject* present = root_->FindTape(number)) {
        Reload(present);
        return present;
    }
    RKDBTapeInfo* info = nullptr;
    if (Hbadb::RKDBGetTapeInfoLight(root_->Window(), number, &info) != 0 || info == nullptr) {
        return nullptr;
    }
    // The light record is read only to learn which library the tape belongs to, and it is freed as
    // soon as the number is copied.
    const uint32_t libraryNumber = info->tapelib;
    Hbadb::RKDBFreeTape(root_->Window(), info);
    auto* library = static_cast<PKRDBContainer*>(root_->FindTapeLibrary(libraryNumber));
    if (library == nullptr) {
        return nullptr; // a tape of a library nobody listed yet
    }
    auto* tape = new HBIFTape(library, number);
    tape->AddRef();
    PKRDBObject* answer = nullptr;
    // Stricter than for a library: a tape enters the tree only when its thumbnail steps succeed
    // too.
    if (tape->Open() && tape->LoadProperties() && tape->MakeThumbnailPath() && tape->LoadThumbnail()) {
        answer = library->AddChild(tape) ? tape : root_->FindTape(number);
    }
    tape->Release();
    return answer;
}

HRESULT HBIFThread::OnItemAdded(HBIFRequest* request) {
    auto* change = static_cast<HBIFChangeRequest*>(request);
    if (root_ == nullptr) {
        return change->result = E_POINTER;
    }
    uint32_t number = 0;
    // An unreadable number is treated as nothing to do, not as an error.
    if (!HBIFParseNumber(change->item, number)) {
        return change->result = S_OK;
    }
    if (change->kind == 3) {
        if (PKRDBObject* library = root_->FindTapeLibrary(number)) {
            Pause(200);
            Reload(library);
            if (library->IsContainer()) {
                auto* container = static_cast<PKRDBContainer*>(library);
                // Marked pending first so that the load fetches the children again instead of
                // keeping the old list.
                container->MarkChildrenPending();
                container->LoadChildren(&listener_);
            }
            Report(PKRNotifyReadAgain, library, 100);
        } else if (PKRDBObject* created = CreateTapeLibraryObject(number)) {
            Report(PKRNotifyItemsChanged, created, 150);
        }
    } else if (change->kind == 4) {
        if (PKRDBObject* tape = root_->FindTape(number)) {
            Pause(200);
            Reload(tape);
            if (!IsVisible(tape)) {
                // Keeps the tape alive past Drop. The report comes first because it needs the
                // parent.
                tape->AddRef();
                Report(PKRNotifyItemsRemoved, tape, 50);
                Drop(tape);
                tape->Release();
            } else {
                Report(PKRNotifyReadAgain, tape, 100);
            }
        } else if (PKRDBObject* created = CreateTapeObject(number)) {
            if (!IsVisible(created)) {
                // The listener was never told of this new tape, so it goes without a removal
                // notice. It must not be touched after this call.
                Drop(created);
            } else {
                Report(PKRNotifyItemsChanged, created, 150);
            }
        }
    }
    return change->result = S_OK;
}

HRESULT HBIFThread::OnItemRemoved(HBIFRequest* request) {
    auto* change = static_cast<HBIFChangeRequest*>(request);
    if (root_ == nullptr) {
        return change->result = E_POINTER;
    }
    uint32_t number = 0;
    if (!HBIFParseNumber(change->item, number)) {
        return change->result = S_OK;
    }
    PKRDBObject* item = change->kind == 3   ? root_->FindTapeLibrary(number)
                        : change->kind == 4 ? root_->FindTape(number)
                                            : nullptr;
    if (item != nullptr) {
        // Both URLs are copied before Drop, since the item may no longer exist when the listener
        // is called.
        const std::u16string container = item->Parent() != nullptr ? item->Parent()->Url() : std::u16string();
        const std::u16string own = item->Url();
        Drop(item); // its last reference normally: it leaves the registry too
        if (listener_ && !container.empty() && !own.empty()) {
            Pause(50);
            listener_(PKRNotification(PKRNotifyItemsRemoved, container, std::list<std::u16string>{own}, 0));
        }
    }
    return change->result = S_OK;
}

HRESULT HBIFThread::OnItemChanged(HBIFRequest* request) {
    auto* change = static_cast<HBIFChangeRequest*>(request);
    if (root_ == nullptr) {
        return change->result = E_POINTER;
    }
    if (change->kind == 3) {
        // A library change takes the same path as an add: reload with its children if present,
        // create if not.
        return OnItemAdded(request);
    }
    uint32_t number = 0;
    if (change->kind != 4 || !HBIFParseNumber(change->item, number)) {
        return change->result = S_OK;
    }
    // Also creates a tape the tree does not hold yet. A tape removed and added again within the
    // quiet time arrives here as one change, so the object still in the tree is simply reloaded.
    if (PKRDBObject* tape = CreateTapeObject(number)) {
        if (!IsVisible(tape)) {
            tape->AddRef();
            Report(PKRNotifyItemsRemoved, tape, 50);
            Drop(tape);
            tape->Release();
        } else {
            Report(PKRNotifyReadAgain, tape, 100);
        }
    }
    return change->result = S_OK;
}

} // namespace Velmora
