// The recorder tree's reader and the copier of a recording's movie.
#include "recorder/HBIFReader.h"

#include "recorder/HBIFObjects.h"
#include "sources/PKRPath.h"
#include "sources/PKRUrl.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace Velmora {
namespace {

// Holds a reference on a found object for the length of one request.
class HeldObject {
public:
    // Null is allowed here, because the tree answers null for a URL it cannot resolve. Callers
    // test the holder before using the arrow operator, which does no check of its own.
    explicit HeldObject(PKRDBObject* object) : object_(object) {
        if (object_ != nullptr) {
            object_->AddRef();
        }
    }
    ~HeldObject() {
        if (object_ != nullptr) {
            object_->Release();
        }
    }
    // A copied holder would release the same reference twice, so copying is ruled out.
    HeldObject(const HeldObject&) = delete;
    HeldObject& operator=(const HeldObject&) = delete;
    PKRDBObject* get() const { return object_; }
    PKRDBObject* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    PKRDBObject* object_;
};

// Accepts both a null pointer and an empty listener, so the copy loop can report without testing
// first.
void TellListener(const PKRListener* listener, const PKRNotification& note) {
    if (listener != nullptr && *listener) {
        (*listener)(note);
    }
}

} // namespace

// ---- Reader base ----

PKRReader::PKRReader(PKRListener listener, int32_t sourceNumber)
    : listener_(std::move(listener)), sourceNumber_(sourceNumber) {}

PKRReader::~PKRReader() = default;

// ---- Copier ----

HBIFCopyNotifier::~HBIFCopyNotifier() = default;

// Needs all three texts, though the copy itself uses only the two paths. GetPropertyText also
// calls this check alone, without any copy.
bool HBIFCopyNotifier::CanCopy(const std::u16string& source, const std::u16string& destination,
                               const std::u16string& name) {
    return !source.empty() && !destination.empty() && !name.empty();
}

// Refused arguments return false with no notification. Once the start is announced, exactly one
// failed or finished note follows, with progress notes between. The call blocks until the copy
// ends, and the listener runs on the calling thread.
bool HBIFCopyNotifier::Copy(const PKRListener* listener, const std::u16string& url,
                            const std::u16string& source, const std::u16string& destination,
                            const std::u16string& name, uint64_t size) {
    if (!CanCopy(source, destination, name)) {
        return false;
    }
    // Clears a cancel left over from an earlier copy, which would otherwise end this one before
    // its first block.
    cancel_ = false;
    TellListener(listener, PKRNotification(PKRNotifyCopyStarted, url, 0));
    // Always returns false, so an exit can report and return in one statement. Kind 1 stands for a
    // source that cannot be resolved, opened or read, 8 for the same trouble at the destination,
    // and 2 for a cancel.
    const auto fail = [&](int kind) {
        TellListener(listener, PKRNotification(PKRNotifyCopyFailed, url, kind));
        return false;
    };
    std::string from, to;
    if (!PKRToNativePath(source, from)) {
        return fail(1);
    }
    if (!PKRToNativePath(destination, to)) {
        return fail(8);
    }
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return fail(1);
    }
    // Never over an existing file: that one is kept as it is.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return fail(8);
    }
    int failure = 0;
    uint64_t copied = 0;
    // Starts below any real percentage, so that a first result of 0 is still reported. It also
    // shows after the loop whether any block was copied.
    int reported = -1;
    char buffer[64 * 1024];
    for (;;) {
        // Tested once per block, so a cancel takes effect after at most one more read and write of
        // 64 KiB.
        if (cancel_) {
            failure = 2;
            break;
        }
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            // A read interrupted by a signal has moved no data, so it is repeated, after another
            // look at the cancel flag.
            if (errno == EINTR) {
                continue;
            }
            failure = 1;
            break;
        }
        // A short write counts as a failure too; the rest of the block is not retried.
        if (::write(out, buffer, static_cast<size_t>(got)) != got) {
            failure = 8;
            break;
        }
        copied += static_cast<uint64_t>(got);
        // The size comes from the caller and serves only the percentage; the loop runs to the real
        // end of the file. With size 200000 and full reads, the notes are 32, 65, 98 and 100. Size
        // 0 gives 100 at once instead of dividing by zero, and a file longer than stated stays at
        // 100.
        const int percent = size == 0 ? 100 : static_cast<int>(std::min<uint64_t>(100, copied * 100 / size));
        // Reports only a changed percentage, which keeps a large movie from sending one note per
        // block.
        if (percent != reported) {
            reported = percent;
            TellListener(listener, PKRNotification(PKRNotifyCopyProgress, url, percent));
        }
    }
    // Some write errors appear only on closing, so the result counts. An earlier failure keeps its
    // own kind.
    if (::close(out) != 0 && failure == 0) {
        failure = 8;
    }
    ::close(in);
    if (failure != 0) {
        ::unlink(to.c_str()); // only the file this copy made
        return fail(failure);
    }
    if (reported < 0) {
        TellListener(listener, PKRNotification(PKRNotifyCopyProgress, url, 100)); // an empty movie
    }
    TellListener(listener, PKRNotification(PKRNotifyCopyFinished, url, 0));
    return true;
}

// ---- Recorder reader ----

HBIFReader::HBIFReader(PKRListener listener, int32_t sourceNumber, HBIFRootObject* root)
    : PKRReader(std::move(listener), sourceNumber), root_(root),
      notifier_(std::make_unique<HBIFCopyNotifier>()), mimeTable_(std::make_unique<PKRMimeFilterTable>()) {}

HBIFReader::~HBIFReader() = default;

bool HBIFReader::IsUsable(PKRDBObject* object) const {
    return object != nullptr;
}

bool HBIFReader::PassesFilter(PKRDBObject* object) const {
    return mimeTable_ != nullptr && object != nullptr;
}

// The pointer comes back without an added reference. Callers that go on to use the object wrap it
// in a HeldObject while they hold the lock.
PKRDBObject* HBIFReader::FindAccepted(const char16_t* url) const {
    PKRDBObject* object = root_ != nullptr ? root_->ResolveUrl(url) : nullptr;
    return IsUsable(object) && PassesFilter(object) ? object : nullptr;
}

HRESULT HBIFReader::LoadChildren(const char16_t* url) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (root_ == nullptr) {
        return E_FAIL;
    }
    HeldObject object(root_->ResolveUrl(url));
    // The container test must precede the cast below, since a static cast checks nothing itself.
    if (!object || !object->IsContainer()) {
        return PKR_E_NOTLOADABLE;
    }
    auto* container = static_cast<PKRDBContainer*>(object.get());
    container->MarkChildrenPending();
    container->ClearChildren();
    return container->LoadChildren(&listener_) ? S_OK : PKR_E_NOTLOADABLE;
}

HRESULT HBIFReader::ReportLoadStopped(const char16_t* url) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (root_ == nullptr || !listener_) {
        return E_FAIL;
    }
    // The URL is passed on without being resolved, and a null one becomes an empty text.
    listener_(PKRNotification(PKRNotifyRequestEnded, url != nullptr ? url : u"", 102));
    return S_OK;
}

HRESULT HBIFReader::GetPropertiesOfList(std::list<PKRPropertySet>* sets,
                                        const std::list<std::u16string>* urls) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (root_ == nullptr || sets == nullptr || urls == nullptr) {
        return E_INVALIDARG;
    }
    for (const std::u16string& url : *urls) {
        HeldObject object(root_->ResolveUrl(url.c_str()));
        if (!object) {
            // An unresolved URL adds nothing, while a rejected object adds an empty set. Three
            // URLs with the second unresolved give two sets, so results cannot be matched to URLs
            // by position.
            continue;
        }
        if (!IsUsable(object.get()) || !PassesFilter(object.get())) {
            sets->emplace_back();
            continue;
        }
        PKRPropertySet set;
        if (object->CopyTo(&set)) {
            sets->push_back(std::move(set));
        }
    }
    // Sets are appended to the caller's list, so entries already in it also count towards success.
    return sets->empty() ? PKR_E_NOOBJECT : S_OK;
}

HRESULT HBIFReader::GetProperties(PKRPropertySet* set, const char16_t* url) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (root_ == nullptr) {
        return E_INVALIDARG;
    }
    HeldObject object(FindAccepted(url));
    return object && object->CopyTo(set) ? S_OK : PKR_E_NOOBJECT;
}

HRESULT HBIFReader::GetPropertyValues(std::list<std::u16string>* values, int32_t id, const char16_t* url) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (root_ == nullptr || values == nullptr) {
        return E_INVALIDARG;
    }
    HeldObject object(FindAccepted(url));
    std::vector<std::u16string> list;
    if (!object || !object->GetStringList(id, list)) {
        return PKR_E_NOOBJECT;
    }
    values->insert(values->end(), list.begin(), list.end());
    return S_OK;
}

HRESULT HBIFReader::GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (root_ == nullptr || text == nullptr) {
        return E_INVALIDARG;
    }
    HeldObject object(FindAccepted(url));
    if (!object) {
        return PKR_E_NOOBJECT;
    }
    // Other properties are read directly, and a missing one gives E_FAIL, distinct from the answer
    // for a missing object.
    if (id != PKRPropertyId::ThumbnailFile) {
        return object->GetText(id, *text) ? S_OK : E_FAIL;
    }
    // The result is ignored because the property read next decides. Without a thumbnail the call
    // still succeeds, with an empty text.
    object->LoadThumbnail();
    std::u16string thumbnail;
    if (object->GetText(PKRPropertyId::ThumbnailFile, thumbnail) && !thumbnail.empty()) {
        std::u16string source, name;
        object->GetText(PKRKind::ClassOf(object->Kind()) == 6 ? PKRPropertyId::Location
                                                              : PKRPropertyId::CoverPicture,
                        source);
        object->GetText(PKRPropertyId::Identifier, name);
        // The picture is the thumbnail's own file: only the copy's checks run, nothing is copied
        // over it.
        if (!HBIFCopyNotifier::CanCopy(source, thumbnail, name)) {
            return PKR_E_NOOBJECT;
        }
    }
    *text = thumbnail;
    return S_OK;
}

int HBIFReader::CopyContents(const char16_t* destination, const char16_t* url, int32_t index) {
    // Held for the whole copy, so other requests from other threads wait until it ends. The mutex
    // is recursive, so the listener may call the reader again from within a notification.
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!listener_ || root_ == nullptr || notifier_ == nullptr || destination == nullptr ||
        destination[0] == 0) {
        return 0;
    }
    HeldObject object(root_->ResolveUrl(url));
    if (!object || !PassesFilter(object.get())) {
        return 0;
    }
    std::u16string own, name;
    std::vector<std::u16string> sources;
    object->GetText(PKRPropertyId::ContentsUrl, own);
    object->GetStringList(PKRPropertyId::Location, sources);
    object->GetText(PKRPropertyId::Identifier, name);
    bool locked = false;
    if (object->GetBool(PKRPropertyId::Locked, locked) && locked) {
        return 0; // a locked recording is copied only once its password was given
    }
    const int64_t size =
        object->Properties() != nullptr ? object->Properties()->GetInt64(PKRPropertyId::SizeBytes) : 0;
    // The index selects one of the object's locations: with two of them, 0 and 1 are valid and 2
    // is refused.
    if (index < 0 || static_cast<size_t>(index) >= sources.size()) {
        return 0;
    }
    return notifier_->Copy(&listener_, own, sources[static_cast<size_t>(index)], destination, name,
                           static_cast<uint64_t>(std::max<int64_t>(size, 0)))
               ? 1
               : 0;
}

HRESULT HBIFReader::Reserved(int32_t, int32_t) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return S_OK;
}

int HBIFReader::CopyCancel() {
    // Not under the reader's lock: the copy being cancelled holds it.
    if (notifier_ == nullptr) {
        return 0;
    }
    // Only sets the flag. The running copy notices it, removes its partial file and reports kind
    // 2.
    notifier_->SetCancel(true);
    return 1;
}

int HBIFReader::CheckItem(const char16_t* url) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The object is only compared with null, so no reference is taken.
    return FindAccepted(url) != nullptr ? 1 : 0;
}

HRESULT HBIFReader::SetItemTexts(const char16_t* url, const char16_t* password, const char16_t* note) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (root_ == nullptr || url == nullptr || PKRGetSourceKind(url) != PKRSourceKindRecorder) {
        return E_FAIL;
    }
    HeldObject object(FindAccepted(url));
    // SetAccess takes the note first and the password second, the reverse of this method's own
    // parameters. Both are plain text pointers, so the compiler would not notice a swap.
    return object && object->SetAccess(note, password) ? S_OK : E_FAIL;
}

} // namespace Velmora
