// The DVD title rip's callback.
#include "databases/PKRVobReaderCallback.h"

#include "os/File.h"
#include "os/Text.h"
#include "sources/PKRPath.h"

namespace Velmora {

// Turns the reports of a DVD title reader into notifications about one item and wakes the importer
// that waits for the rip. Reports of status, finish and ready files set the completion event last,
// after any status, file move and notification, so the woken importer finds those done. The object
// is reference counted and deletes itself on the last Release.
PKRObserverLink::~PKRObserverLink() = default;

// Statuses and reasons are separate number sets: status 8 gives reason 6, while reason 8 comes
// from status 9.
int32_t PKRRipFailureReason(int32_t status) {
    switch (status) {
    case 8:
        return 6;
    case 9:
        return 8;
    case 12:
        return 5;
    case 14:
        return 7;
    default:
        return 1;
    }
}

// The event and the link are borrowed and must outlive the callback; either may be null. The start
// notification leaves while the reference count is still 0.
PKRVobReaderCallback::PKRVobReaderCallback(Os::Event* completion, PKRObserverLink* link,
                                           std::u16string destination, std::u16string itemUrl)
    : completion_(completion), link_(link), destination_(std::move(destination)),
      itemUrl_(std::move(itemUrl)) {
    Send(PKRNotifyCopyStarted, 0);
}

PKRVobReaderCallback::~PKRVobReaderCallback() = default;

HRESULT PKRVobReaderCallback::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IZidIraVeaderCallback) {
        *object = static_cast<IZidIraVeaderCallback*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

uint32_t PKRVobReaderCallback::AddRef() {
    return static_cast<uint32_t>(++references_);
}

uint32_t PKRVobReaderCallback::Release() {
    // The count is kept in a local because the member is gone after the delete.
    const int32_t left = --references_;
    if (left == 0) {
        delete this;
    }
    return static_cast<uint32_t>(left);
}

void PKRVobReaderCallback::OnProgress(int32_t value, int32_t) {
    Send(PKRNotifyCopyProgress, value);
}

void PKRVobReaderCallback::OnStatus(int32_t code) {
    // Stored before the event is set, so that the waiting thread reads this code.
    lastStatus_ = code;
    Send(PKRNotifyCopyFailed, PKRRipFailureReason(code));
    if (completion_) {
        completion_->Set();
    }
}

void PKRVobReaderCallback::OnFinished() {
    if (completion_) {
        completion_->Set();
    }
}

void PKRVobReaderCallback::OnFilesReady(int32_t count, const char16_t* const* paths, int32_t) {
    lastStatus_ = 0;
    bool moved = true;
    // With three files paths[2] is moved; without a usable path nothing is moved and the rip still
    // counts as finished.
    if (count > 0 && paths != nullptr && paths[count - 1] != nullptr) {
        std::string from;
        std::string to;
        // The chain stops at the first failure, so no move is tried with a path that could not be
        // converted.
        moved = PKRToNativePath(paths[count - 1], from) && PKRToNativePath(destination_, to) &&
                Os::MoveFile(Os::Utf8ToUtf16(from), Os::Utf8ToUtf16(to), Os::ExistingTarget::Fail) == 0;
    }
    // A copy that could not be put in place has failed; it is not reported finished as well.
    Send(moved ? PKRNotifyCopyFinished : PKRNotifyCopyFailed, moved ? 0 : 8);
    if (completion_) {
        completion_->Set();
    }
}

void PKRVobReaderCallback::Send(int32_t code, int32_t param) {
    if (link_) {
        link_->Notify(PKRNotification(code, itemUrl_, param));
    }
}

} // namespace Velmora
