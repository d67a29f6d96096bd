// The filter entries and the filter set.
#include "sources/PKRFilterSet.h"

#include "sources/PKRContentsSource.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"
#include "sources/PKRUrl.h"

namespace Velmora {

// The raw-pointer form fills the list through SetExtensions, which copies each text into a string
// of the entry's own, so the caller's pointers need not outlive the call.
PKRExtension::PKRExtension(const char16_t* displayName, const std::list<const char16_t*>& extensions,
                           int hide)
    : displayName_(PKRView(displayName)), hide_(hide) {
    SetExtensions(extensions);
}

PKRExtension::PKRExtension(const std::u16string& displayName, const std::vector<std::u16string>& extensions,
                           int hide)
    : displayName_(displayName), extensions_(extensions), hide_(hide) {}

PKRExtension& PKRExtension::operator=(const PKRExtension& other) {
    if (this != &other) {
        displayName_ = other.displayName_;
        hide_ = other.hide_;
        extensions_.insert(extensions_.end(), other.extensions_.begin(), other.extensions_.end());
    }
    return *this;
}

PKRExtension::~PKRExtension() = default;

int32_t PKRExtension::SetDisplayName(const char16_t* displayName) {
    displayName_.assign(PKRView(displayName));
    return S_OK;
}

int32_t PKRExtension::SetDisplayName(const std::u16string& displayName) {
    displayName_ = displayName;
    return S_OK;
}

int32_t PKRExtension::SetExtensions(const std::list<const char16_t*>& extensions) {
    extensions_.clear();
    for (const char16_t* extension : extensions) {
        extensions_.emplace_back(PKRView(extension));
    }
    return S_OK;
}

int32_t PKRExtension::SetExtensions(const std::vector<std::u16string>& extensions) {
    extensions_.insert(extensions_.end(), extensions.begin(), extensions.end());
    return S_OK;
}

int32_t PKRExtension::AddExtensions(const char16_t* extension) {
    // A null pointer is refused here because building a std::u16string from one is undefined. An
    // empty text is accepted, and so are duplicates; PKRFilterSet::SetExtensions drops the empty
    // ones when it takes the entry over.
    if (!extension) {
        return E_FAIL;
    }
    extensions_.emplace_back(extension);
    return S_OK;
}

int32_t PKRExtension::AddExtensions(const std::u16string& extension) {
    extensions_.push_back(extension);
    return S_OK;
}

int32_t PKRExtension::SetHideUIExtensions(int hide) {
    hide_ = hide;
    return S_OK;
}

PKRMimeType::PKRMimeType(const char16_t* mimeType, const char16_t* extension)
    : mimeType_(PKRView(mimeType)), extension_(PKRView(extension)) {}

PKRMimeType::PKRMimeType(const std::u16string& mimeType, const std::u16string& extension)
    : mimeType_(mimeType), extension_(extension) {}

PKRMimeType::~PKRMimeType() = default;

int32_t PKRMimeType::SetMimeType(const char16_t* mimeType) {
    mimeType_.assign(PKRView(mimeType));
    return S_OK;
}

int32_t PKRMimeType::SetMimeType(const std::u16string& mimeType) {
    mimeType_ = mimeType;
    return S_OK;
}

int32_t PKRMimeType::SetExtension(const char16_t* extension) {
    extension_.assign(PKRView(extension));
    return S_OK;
}

int32_t PKRMimeType::SetExtension(const std::u16string& extension) {
    extension_ = extension;
    return S_OK;
}

PKRFilterSet::~PKRFilterSet() = default;

// Replaces the whole set with copies of the entries, reduced to their non-empty extensions. An
// entry left with none is dropped: from {"jpg", ""} and {""} only the first remains, holding
// "jpg". Later indexes therefore count the kept entries, not those passed in.
bool PKRFilterSet::SetExtensions(const std::list<PKRExtension>& entries) {
    extensions_.clear();
    for (const PKRExtension& entry : entries) {
        std::vector<std::u16string> kept;
        for (const std::u16string& extension : entry.GetExtensionList()) {
            if (!extension.empty()) {
                kept.push_back(extension);
            }
        }
        if (!kept.empty()) {
            extensions_.emplace_back(entry.GetDisplayName(), kept, entry.IsHideUIExtensions());
        }
    }
    // Clearing the list invalidated the old iterator, so the selection must be set again; it goes
    // back to the first kept entry, or to end() when none was kept.
    current_ = extensions_.begin();
    return true;
}

bool PKRFilterSet::SetMimeTypes(const std::list<PKRMimeType>& entries) {
    mimeTypes_.assign(entries.begin(), entries.end());
    return true;
}

// The index is zero-based: with three kept entries 0 to 2 are accepted, while -1 and 3 return
// false and leave the selection as it was.
bool PKRFilterSet::SelectEntry(int index) {
    if (index < 0 || static_cast<size_t>(index) >= extensions_.size()) {
        return false;
    }
    current_ = std::next(extensions_.cbegin(), index);
    return true;
}

// A set without entries filters nothing, so every path matches. Otherwise the path's extension is
// compared, ignoring case, with those of the selected entry alone.
bool PKRFilterSet::MatchesCurrentEntry(const char16_t* path) const {
    if (extensions_.empty()) {
        return true;
    }
    if (current_ == extensions_.end()) {
        return false;
    }
    std::u16string extension;
    PKRGetExtension(extension, path);
    // Entries hold extensions without the dot, so ".JPG" is cut to "JPG" and matches "jpg". The
    // empty case is split off because substr(1) throws on an empty view. The view points into
    // `extension`, which must stay unchanged while the loop runs.
    std::u16string_view bare =
        extension.empty() ? std::u16string_view() : std::u16string_view(extension).substr(1);
    for (const std::u16string& wanted : current_->GetExtensionList()) {
        // "*" also accepts a path that has no extension.
        if (wanted == u"*" || PKREqualNoCase(wanted, bare)) {
            return true;
        }
    }
    return false;
}

// File and explorer items follow the selected filter entry, and without a location text they are
// refused even when the set is empty.
bool PKRFilterSet::CanMakeThumbnail(const char16_t* url, const PKRPropertySet& properties) const {
    if (!url) {
        return false;
    }
    switch (PKRGetSourceKind(url)) {
    case PKRSourceKindFile:
    case PKRSourceKindExplorer: {
        const char16_t* location = properties.GetValueAsText(PKRPropertyId::Location);
        return location && MatchesCurrentEntry(location);
    }
    case PKRSourceKindCamera: {
        const char16_t* location = properties.GetValueAsText(PKRPropertyId::Location);
        if (!location) {
            return false;
        }
        std::u16string extension;
        PKRGetExtension(extension, location);
        // Camera items ignore the selected entry: only JPG files qualify, in any letter case. The
        // dot stays in this comparison, since the extension is not cut here.
        return PKREqualNoCase(extension, u".JPG");
    }
    default:
        return true;
    }
}

} // namespace Velmora
