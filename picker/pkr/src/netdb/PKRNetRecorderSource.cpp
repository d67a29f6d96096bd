// The home network's source through the network worker.
#include "netdb/PKRNetRecorderSource.h"

#include "netdb/PKRServerWorker.h"
#include "sources/PKRUrl.h"

namespace Velmora {

PKRNetRecorderSource::PKRNetRecorderSource(uint32_t contentsType) : PKRContentsSource(contentsType) {}

// The pointer is taken out under the lock, but the stop runs outside it, since the wait may be
// long. Stop comes before Release because the listener given to Launch holds this source's
// address, and the worker's thread calls it until it ends.
PKRNetRecorderSource::~PKRNetRecorderSource() {
    PKRServerWorker* worker = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        worker = worker_;
        worker_ = nullptr;
    }
    if (worker != nullptr) {
        worker->Stop(true);
        worker->Release(); // the worker's thread has given back its own: this may be the last
    }
}

// The lock stays held through the launch and the wait for readiness, so first requests arriving
// together share one worker and the later ones block until it is ready. After a failed start
// `worker_` is still null, and the next request tries again.
PKRServerWorker* PKRNetRecorderSource::Worker() {
    std::lock_guard<std::mutex> hold(lock_);
    if (worker_ == nullptr) {
        PKRServerWorker* launched = PKRServerWorker::Launch(
            [this](const PKRNotification& note) { Notify(note); }, static_cast<int32_t>(GetContentsType()));
        if (launched != nullptr && launched->WaitForStart()) {
            worker_ = launched;
        } else if (launched != nullptr) {
            launched->Stop(true); // a worker that did not become ready is not kept
            launched->Release();
        }
    }
    return worker_;
}

// Runs before the request it belongs to: queueing a load already reports its start on the caller's
// thread, and Notify would drop that record if the scheme were not yet marked. The marks are set
// and not taken back.
void PKRNetRecorderSource::Note(const char16_t* url) {
    if (qs_ && nvrc_) {
        return;
    }
    switch (PKRGetSourceKind(url)) {
    case PKRSourceKindMediaServer:
        qs_ = true;
        break;
    case PKRSourceKindNetworkRecorder:
        nvrc_ = true;
        break;
    default:
        break;
    }
}

void PKRNetRecorderSource::Notify(PKRNotification notification) {
    const int kind = PKRGetSourceKind(notification.url.c_str());
    if ((qs_ && nvrc_) || (kind == PKRSourceKindMediaServer && qs_) ||
        (kind == PKRSourceKindNetworkRecorder && nvrc_)) {
        PKRContentsSource::Notify(std::move(notification));
    }
}

HRESULT PKRNetRecorderSource::GetChildren(std::list<std::u16string>* urls, const char16_t* url) {
    Note(url);
    PKRServerWorker* worker = Worker();
    return worker != nullptr ? worker->RequestChildren(urls, url) : E_FAIL;
}

// The list may mix both schemes, so each URL is noted. A null list notes nothing and is left for
// the worker to refuse.
HRESULT PKRNetRecorderSource::GetPropertiesOfUrls(std::list<PKRPropertySet>* sets,
                                                  const std::list<std::u16string>* urls) {
    for (const std::u16string& url : urls != nullptr ? *urls : std::list<std::u16string>()) {
        Note(url.c_str());
    }
    PKRServerWorker* worker = Worker();
    return worker != nullptr ? worker->GetPropertiesOfList(sets, urls) : E_FAIL;
}

HRESULT PKRNetRecorderSource::GetProperties(PKRPropertySet* set, const char16_t* url) {
    Note(url);
    PKRServerWorker* worker = Worker();
    return worker != nullptr ? worker->GetProperties(set, url) : E_FAIL;
}

HRESULT PKRNetRecorderSource::GetPropertyStrings(std::list<std::u16string>* texts, int32_t id,
                                                 const char16_t* url) {
    Note(url);
    PKRServerWorker* worker = Worker();
    return worker != nullptr ? worker->GetPropertyValues(texts, id, url) : E_FAIL;
}

HRESULT PKRNetRecorderSource::GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) {
    Note(url);
    PKRServerWorker* worker = Worker();
    return worker != nullptr ? worker->GetPropertyText(text, id, url) : E_FAIL;
}

bool PKRNetRecorderSource::Exists(const char16_t* url) {
    Note(url);
    PKRServerWorker* worker = Worker();
    return worker != nullptr && worker->CheckItem(url) == 1;
}

HRESULT PKRNetRecorderSource::Copy(const char16_t* destination, const char16_t* url, int32_t) {
    Note(url);
    PKRServerWorker* worker = Worker();
    return worker != nullptr && worker->CopyContents(destination, url) == 1 ? S_OK : E_FAIL;
}

// Pairs the lists by position and ends at the first copy that fails; what was copied before stays.
// With three URLs and two destinations, two items are copied and the result is 0. Spare
// destinations are ignored, and an empty URL list gives 1.
HRESULT PKRNetRecorderSource::CopyMany(const std::list<std::u16string>* destinations,
                                       const std::list<std::u16string>* urls) {
    if (destinations == nullptr || urls == nullptr) {
        return 0;
    }
    auto destination = destinations->begin();
    for (const std::u16string& url : *urls) {
        if (destination == destinations->end() || Copy((destination++)->c_str(), url.c_str(), 0) != S_OK) {
            return 0;
        }
    }
    return 1;
}

HRESULT PKRNetRecorderSource::CancelCopy(const char16_t* url) {
    Note(url);
    PKRServerWorker* worker = Worker();
    return worker != nullptr ? worker->CopyCancel(url) : 0;
}

// The null note means that only a password is handed on. Any result but S_OK, a missing reader's
// code included, becomes E_FAIL.
HRESULT PKRNetRecorderSource::Unlock(const char16_t* url, const char16_t* password, int32_t) {
    Note(url);
    PKRServerWorker* worker = Worker();
    return worker != nullptr && worker->SetItemTexts(url, password, nullptr) == S_OK ? S_OK : E_FAIL;
}

} // namespace Velmora
