// The picked item: every answer is asked of the contents manager when the client asks.
#include "pkr/PKRContents.h"

#include "browser/PKRViewItemKinds.h"
#include "COM/ComBase.h"
#include "Shell/Shell.h"
#include "sources/PKRPropertySet.h"
#include "sources/PKRText.h"
#include "sources/PKRUrl.h"
#include "sources/PKRVolumeDate.h"
#include "sources/PKRContentsManager.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>

namespace Velmora {

// The blocking copy's end: a flag and its condition, set by the report and read by the waiting thread.
struct PKRContents::Waiter {
    std::mutex lock;
    std::condition_variable signalled;
    // Guarded by the lock; the wait tests it, so a spurious wakeup does not end the wait and a
    // report that came early is not lost.
    bool set = false;
};

PKRContents::PKRContents(const std::u16string& url) : url_(url), copyResult_(E_FAIL) {}

// Takes over the URL alone: a callback, a result or a wait under way stays with the source object,
// and the result starts again as a failure.
PKRContents::PKRContents(const PKRContents& other) : url_(other.url_), copyResult_(E_FAIL) {}

// Unlike the copy constructor this also takes the callback, its context and the last result. The
// waiter is left out, since it belongs to the one blocking call that made it.
PKRContents& PKRContents::operator=(const PKRContents& other) {
    if (this != &other) {
        url_ = other.url_;
        copyCallback_ = other.copyCallback_;
        copyContext_ = other.copyContext_;
        copyDone_ = other.copyDone_;
        copyResult_ = other.copyResult_;
    }
    return *this;
}

PKRContents::~PKRContents() = default;

int32_t PKRContents::GetUITreePath(std::u16string* out) const {
    if (out == nullptr) {
        return E_FAIL;
    }
    *out = url_;
    return S_OK;
}

// The text is built in a local first, so the caller's string is untouched when the manager has no
// answer.
int32_t PKRContents::GetPropertyValue(std::u16string* out, int32_t id) const {
    if (out == nullptr) {
        return E_FAIL;
    }
    std::u16string text;
    if (!PKRContentsManager::GetInstance()->GetProperty(&text, id, url_.c_str())) {
        return E_FAIL;
    }
    *out = std::move(text);
    return S_OK;
}

// Values are appended, so whatever the vector already held stays in front of them.
int32_t PKRContents::GetPropertyValue(std::vector<std::u16string>* out, int32_t id) const {
    if (out == nullptr) {
        return E_FAIL;
    }
    std::list<std::u16string> texts;
    if (!PKRContentsManager::GetInstance()->GetPropertyValues(&texts, id, url_.c_str())) {
        return E_FAIL;
    }
    out->insert(out->end(), texts.begin(), texts.end());
    return S_OK;
}

// The record is reset before the manager is asked, so a failure leaves defaults and no stale
// values. A property missing from the set also keeps its default, and the call still succeeds.
int32_t PKRContents::GetBasicProperties(PKRBasicProperties* out) const {
    if (out == nullptr) {
        return E_FAIL;
    }
    *out = PKRBasicProperties();
    PKRPropertySet set;
    if (!PKRContentsManager::GetInstance()->GetPropertySet(&set, url_.c_str())) {
        return E_FAIL;
    }
    if (set.Exists(PKRPropertyId::Location)) {
        const char16_t* path = set.GetValueAsText(PKRPropertyId::Location);
        out->path = path ? path : u"";
    }
    if (set.Exists(PKRPropertyId::SizeBytes)) {
        out->size = static_cast<uint64_t>(set.GetInt64(PKRPropertyId::SizeBytes));
        // A size of zero leaves the size text at its default, just like a missing size.
        if (out->size != 0) {
            out->sizeText = ByteSizeText(out->size);
        }
    }
    const struct {
        int32_t id;
        Os::FileTime* time;
        std::u16string* text;
    } times[] = {{PKRPropertyId::CreationTime, &out->created, &out->createdText},
                 {PKRPropertyId::ModificationTime, &out->modified, &out->modifiedText},
                 {PKRPropertyId::AccessTime, &out->accessed, &out->accessedText}};
    for (const auto& entry : times) {
        if (const Os::FileTime* time = set.GetFileTime(entry.id)) {
            *entry.time = *time;
            *entry.text = PKRFileTimeText(*time);
        }
    }
    return S_OK;
}

// The answer follows from the kind of the URL; for a media server it also depends on whether the
// manager's own source mask has the through-worker bits. An unlisted kind gives 0, for which
// bNeedDownLoad answers 0.
unsigned long PKRContents::GetSourceDatabase() const {
    switch (PKRGetSourceKind(url_.c_str())) {
    case PKRSourceKindFile:
    case PKRSourceKindExplorer:
        return 0x40F00001u;
    case PKRSourceKindCamera:
        return PKRSourceMask::WholeCamera;
    case PKRSourceKindMediaServer:
        return (PKRContentsManager::GetInstance()->GetSourceDatabase() &
                PKRSourceMask::MediaServerThroughWorker) != 0
                   ? PKRSourceMask::WholeMediaServerThroughWorker
                   : PKRSourceMask::WholeMediaServer;
    case PKRSourceKindRecorder:
        return PKRSourceMask::WholeRecorder;
    case PKRSourceKindMediaCenter:
        return PKRSourceMask::WholeMediaCenter;
    case PKRSourceKindNetworkRecorder:
        return PKRSourceMask::WholeNetworkRecorder;
    case PKRSourceKindDvd:
        return PKRSourceMask::WholeDvd;
    default:
        return 0;
    }
}

int PKRContents::bNeedDownLoad() const {
    const uint32_t id = static_cast<uint32_t>(GetSourceDatabase());
    // For example, the file and explorer value 0x40F00001 has neither bit 31 nor bit 7 set, so it
    // gives 0.
    return ((id & 0x80000000u) != 0 || (id & 0x80u) != 0) ? 1 : 0; // negative, or a DVD title
}

int PKRContents::IsContainer() const {
    return !url_.empty() && url_.back() == u'/' ? 1 : 0;
}

int32_t PKRContents::GetChildContents(std::vector<PKRContents>* out, bool refresh) const {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (!IsContainer()) {
        return PKR_E_NOT_A_CONTAINER;
    }
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    // Children are read only from a node already in state 2; this call does not start a listing
    // itself.
    if (refresh || manager->GetNodeState(url_.c_str()) != 2) {
        return E_NOTIMPL;
    }
    std::list<std::u16string> children;
    const bool listed = manager->GetChildren(&children, url_.c_str(), false);
    // Children handed back are appended even when the listing reports failure, so a caller that
    // gets E_FAIL may still find new entries in the vector.
    for (const std::u16string& child : children) {
        out->emplace_back(child);
    }
    return listed ? S_OK : E_FAIL;
}

// With a callback the call returns at once and the reports go to that callback, which needs a
// non-null context. Without one it blocks the calling thread until the copy finishes or fails.
int32_t PKRContents::CopyContents(const std::u16string& destination, int sourceId, CopyCallback callback,
                                  void* context) {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    if (callback != nullptr) {
        if (context == nullptr) {
            return E_FAIL;
        }
        copyCallback_ = callback;
        copyContext_ = context;
        // The manager is given this object's address for its reports, so the object has to stay
        // alive at that address until the last of them has come.
        manager->CopyContents(destination.c_str(), url_.c_str(), sourceId, &PKRContents::OnCopyReport, this);
        return S_OK;
    }
    // The waiter has to exist before the manager is called: a final report that found none would
    // be dropped, and the wait below would never end.
    copyWaiter_ = std::make_unique<Waiter>();
    copyCallback_ = nullptr;
    copyContext_ = nullptr;
    copyDone_ = false;
    if (manager->CopyContents(destination.c_str(), url_.c_str(), sourceId, &PKRContents::OnCopyReport,
                              this) != S_OK) {
        copyWaiter_.reset();
        return E_FAIL;
    }
    {
        std::unique_lock<std::mutex> guard(copyWaiter_->lock);
        // The 100 ms limit only makes the loop test the flag again; it is no timeout for the copy.
        while (!copyWaiter_->signalled.wait_for(guard, std::chrono::milliseconds(100),
                                                [this] { return copyWaiter_->set; })) {
        }
    }
    const int32_t result = copyDone_ ? copyResult_ : E_FAIL;
    copyWaiter_.reset();
    return result;
}

int32_t PKRContents::CopyCancel() {
    return PKRContentsManager::GetInstance()->CancelCopy(url_.c_str()) == S_OK ? S_OK : E_FAIL;
}

void PKRContents::OnCopyReport(void* item, unsigned long code, unsigned long value) {
    OnCallBackCopyContensCM(static_cast<PKRContents*>(item), code, value);
}

// A callback gets all reports unfiltered, progress included. In the blocking case only the two
// final codes matter, and the others are ignored.
void PKRContents::OnCallBackCopyContensCM(PKRContents* item, unsigned long code, unsigned long value) {
    if (item == nullptr) {
        return;
    }
    if (item->copyCallback_ != nullptr) {
        item->copyCallback_(item->copyContext_, code, value);
        return;
    }
    if (code != PKRNotifyCopyFailed && code != PKRNotifyCopyFinished) {
        return;
    }
    if (item->copyWaiter_) {
        // The result is stored before the flag is set, both under the lock, so the woken thread
        // reads a complete result. Notifying while the lock is held also keeps that thread from
        // destroying the waiter during the call.
        std::lock_guard<std::mutex> guard(item->copyWaiter_->lock);
        item->copyResult_ = code == PKRNotifyCopyFinished ? S_OK : E_FAIL;
        item->copyDone_ = true;
        item->copyWaiter_->set = true;
        item->copyWaiter_->signalled.notify_all();
    }
}

} // namespace Velmora
