// The home network's request readers.
#include "netdb/NlNetReader.h"

#include "netdb/PKRNetRootObject.h"
#include "nlcdb/NlCdbNames.h"
#include "nlcdb/NlObjectProperties.h"
#include "nlcdb/NlObjects.h"

namespace Velmora {

// Answers requests about home network objects by URL: it loads containers, reads properties,
// copies contents and stores access texts. A request resolves the URL through the root object, in
// most cases checks the result against the root's filters, and then works on the object itself.
// Requests hold one recursive lock from start to end, downloads included; only the cancel call
// goes without it, so that it can reach a running copy. Thumbnails and copies share one content
// reader.
NlNetReader::NlNetReader(PKRListener listener, int32_t sourceNumber, PKRNetRootObject* root, bool recorder)
    : PKRReader(std::move(listener), sourceNumber), root_(root), recorder_(recorder),
      content_(std::make_unique<NlContentReader>()) {}

NlNetReader::~NlNetReader() = default;

// A missing root or URL gives null, which the callers treat like an unknown object. Call it with
// the lock held.
NlDBObject* NlNetReader::Resolve(const char16_t* url) const {
    return root_ != nullptr && url != nullptr ? root_->ResolveUrl(url) : nullptr;
}

// root_ is used unchecked: a non-null object can only have come from Resolve, which needs the
// root. The kind check applies to recorder readers only.
bool NlNetReader::Passes(NlDBObject* object) const {
    return object != nullptr && root_->IsAllowedByMedia(object) && root_->IsAllowedByMime(object) &&
           (!recorder_ || root_->IsVisibleNovrecKind(object));
}

HRESULT NlNetReader::LoadChildren(const char16_t* url) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (root_ == nullptr) {
        return E_FAIL;
    }
    // The cast of a null object is null as well, so an unknown URL ends in the same answer as an
    // object that is no container.
    auto* container = dynamic_cast<NlDBContainer*>(Resolve(url));
    if (container == nullptr || !NlKind::IsContainer(container->Kind())) {
        return PKR_E_NOTLOADABLE;
    }
    // Children of an earlier load go first, so that the new load does not add to them.
    container->ClearChildren();
    return container->LoadChildren(&listener_) ? S_OK : PKR_E_NOTLOADABLE;
}

HRESULT NlNetReader::ReportLoadStopped(const char16_t* url) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (root_ == nullptr || !listener_) {
        return E_FAIL;
    }
    // The listener runs with the lock held; being recursive, the lock lets it call this reader
    // again on the same thread.
    listener_(PKRNotification(PKRNotifyRequestEnded, url != nullptr ? url : u"", 102));
    return S_OK;
}

HRESULT NlNetReader::GetPropertiesOfList(std::list<PKRPropertySet>* sets,
                                         const std::list<std::u16string>* urls) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (root_ == nullptr || sets == nullptr || urls == nullptr) {
        return E_INVALIDARG;
    }
    // The caller's list may already hold sets, so success is measured by growth.
    const size_t before = sets->size();
    for (const std::u16string& url : *urls) {
        NlDBObject* object = Resolve(url.c_str());
        if (object == nullptr) {
            continue;
        }
        PKRPropertySet set;
        // An unknown URL adds nothing, but a filtered object adds an empty set. Three URLs, one
        // unknown and one filtered, give two sets, so positions in the two lists need not match.
        if (Passes(object)) {
            object->CopyTo(&set);
        }
        sets->push_back(std::move(set));
    }
    return sets->size() > before ? S_OK : PKR_E_NOOBJECT;
}

HRESULT NlNetReader::GetProperties(PKRPropertySet* set, const char16_t* url) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (root_ == nullptr || set == nullptr) {
        return E_INVALIDARG;
    }
    NlDBObject* object = Resolve(url);
    return Passes(object) && object->CopyTo(set) ? S_OK : PKR_E_NOOBJECT;
}

HRESULT NlNetReader::GetPropertyValues(std::list<std::u16string>* values, int32_t id, const char16_t* url) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (root_ == nullptr || values == nullptr) {
        return E_INVALIDARG;
    }
    NlDBObject* object = Resolve(url);
    std::vector<std::u16string> list;
    // The values are gathered in a local list first, so a failure leaves the caller's list as it
    // was.
    if (!Passes(object) || !object->GetStringList(id, list)) {
        return PKR_E_NOOBJECT;
    }
    values->insert(values->end(), list.begin(), list.end());
    return S_OK;
}

// For most properties this only reads the text. For the thumbnail file the stored text is a path,
// and the picture is downloaded to that path before the text is handed out.
HRESULT NlNetReader::GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (root_ == nullptr || text == nullptr) {
        return E_INVALIDARG;
    }
    NlDBObject* object = Resolve(url);
    if (!Passes(object)) {
        return PKR_E_NOOBJECT;
    }
    std::u16string value;
    const bool present = object->GetText(id, value);
    // Without a download the caller's text is overwritten even when the property is absent; only
    // the result tells the two cases apart.
    if (id != PKRPropertyId::ThumbnailFile || content_ == nullptr || value.empty()) {
        *text = value;
        return present ? S_OK : E_FAIL;
    }
    std::u16string note, password, objectId, source;
    object->GetAccessStrings(note, password);
    NlGetObjectId(objectId, object->Properties());
    uint64_t size = 0;
    // Photo files take their first location as the source and pass their size in bytes. Other
    // objects use the cover picture's address, and the size stays 0.
    const bool photoFile =
        (object->Kind() & 0xF00) == 0x100 && NlKind::KindByte(object->Kind()) == NlKind::File;
    if (photoFile) {
        std::vector<std::u16string> resources;
        object->GetStringList(PKRPropertyId::Location, resources);
        source = resources.empty() ? std::u16string() : resources.front();
        size = object->Properties() != nullptr
                   ? static_cast<uint64_t>(object->Properties()->GetInt64(PKRPropertyId::SizeBytes))
                   : 0;
    } else {
        object->GetText(PKRPropertyId::CoverPicture, source);
    }
    // No listener is passed, so this download is not given one to report to, unlike the one in
    // CopyContents. An empty password goes as null.
    if (!content_->Download(nullptr, nullptr, source.c_str(), value.c_str(), objectId.c_str(), size,
                            password.empty() ? nullptr : password.c_str(), true)) {
        return PKR_E_NOOBJECT;
    }
    // The lock mark is taken off only after a download with a password has succeeded.
    if (!password.empty()) {
        object->Remove(PKRPropertyId::Locked);
    }
    *text = value;
    return S_OK;
}

// Copies one of the object's locations to the destination. The reader's lock is held throughout,
// so other requests wait until the copy ends.
int NlNetReader::CopyContents(const char16_t* destination, const char16_t* url, int32_t index) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!listener_ || root_ == nullptr || content_ == nullptr || destination == nullptr ||
        *destination == u'\0') {
        return 0;
    }
    NlDBObject* object = Resolve(url);
    // Only the MIME filter applies here; the media and recorder checks of Passes are not made.
    if (object == nullptr || !root_->IsAllowedByMime(object)) {
        return 0;
    }
    std::u16string objectUrl, objectId, note, password;
    std::vector<std::u16string> resources;
    object->GetText(PKRPropertyId::ContentsUrl, objectUrl);
    object->GetStringList(PKRPropertyId::Location, resources);
    NlGetObjectId(objectId, object->Properties());
    object->GetAccessStrings(note, password);
    const uint64_t size =
        object->Properties() != nullptr
            ? static_cast<uint64_t>(object->Properties()->GetInt64(PKRPropertyId::SizeBytes))
            : 0;
    // The sign is checked before the cast, which would turn -1 into a huge index. With two
    // locations 0 and 1 are valid.
    if (index < 0 || static_cast<size_t>(index) >= resources.size()) {
        return 0;
    }
    if (!content_->Download(&listener_, objectUrl.c_str(), resources[static_cast<size_t>(index)].c_str(),
                            destination, objectId.c_str(), size,
                            password.empty() ? nullptr : password.c_str(), false)) {
        return 0;
    }
    if (!password.empty()) {
        object->Remove(PKRPropertyId::Locked);
    }
    return 1;
}

int NlNetReader::CopyCancel() {
    // Never waits for the copy that holds the reader's lock.
    if (content_ == nullptr) {
        return 0;
    }
    // This may run while another thread is inside Download. The answer 1 means that the stop was
    // requested, not that the copy has ended.
    content_->RequestStop();
    return 1;
}

int NlNetReader::CheckItem(const char16_t* url) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return Passes(Resolve(url)) ? 1 : 0;
}

HRESULT NlNetReader::SetItemTexts(const char16_t* url, const char16_t* password, const char16_t* note) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    NlDBObject* object = Resolve(url);
    // SetAccess takes the note first, the reverse of this method's parameters. GetAccessStrings
    // reads the two texts for later downloads.
    return Passes(object) && object->SetAccess(note, password) ? S_OK : E_FAIL;
}

} // namespace Velmora
