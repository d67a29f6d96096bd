// MIME extension tables.
#include "databases/PKRMimeTables.h"

#include "sources/PKRContentsManager.h"

#include <iterator>

namespace Velmora {
namespace {

// Maps MIME types to file extensions in an ordered map whose key comparison lets a type with
// parameters meet its bare type. Extensions pass through one helper on their way in and on
// removal, so both sides have the leading dot. The default table fills itself from a fixed list,
// the filter table from the contents manager's filter set. A protocolInfo text is cut at its
// colons, and its third field is looked up in the shared default table.
char16_t FoldMimeChar(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The sizes are compared first, which keeps b[i] in range; only A to Z are folded.
bool SameExtensionIgnoringCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldMimeChar(a[i]) != FoldMimeChar(b[i])) {
            return false;
        }
    }
    return true;
}

// "jpg" becomes ".jpg", ".jpg" stays, and an empty text becomes ".".
std::u16string DottedExtension(const char16_t* extension) {
    std::u16string text(extension);
    if (text.empty() || text.front() != u'.') {
        text.insert(text.begin(), u'.');
    }
    return text;
}

} // namespace

// The map takes two keys as equal when neither is less. For "audio/L16" and "audio/L16;rate=48000"
// the first nine characters match and a ';' follows, so the answer is false; the other way round
// the shorter text compares below the longer one, false again. "audio/L16" against "audio/L168" is
// true, because an '8' follows instead.
bool PKRMimeKeyLess::operator()(const std::u16string& a, const std::u16string& b) const {
    const int order = b.compare(0, a.size(), a); // b's first length(a) characters against a
    if (order == 0) {
        return b.size() > a.size() && b[a.size()] != u';';
    }
    return order > 0;
}

PKRMimeExtensionTable::~PKRMimeExtensionTable() = default;

bool PKRMimeExtensionTable::Reset() {
    return Clear();
}

bool PKRMimeExtensionTable::Clear() {
    map_.clear();
    return true;
}

bool PKRMimeExtensionTable::Add(const char16_t* mimeType, const char16_t* extension) {
    if (mimeType == nullptr || extension == nullptr) {
        return false;
    }
    // emplace leaves an existing entry alone, so "audio/L16;rate=48000" is refused once
    // "audio/L16" is present.
    return map_.emplace(mimeType, DottedExtension(extension)).second;
}

bool PKRMimeExtensionTable::Remove(const char16_t* mimeType) {
    if (mimeType == nullptr) {
        return false;
    }
    const auto it = map_.find(mimeType);
    if (it == map_.end()) {
        return false;
    }
    map_.erase(it);
    return true;
}

bool PKRMimeExtensionTable::RemoveByExtension(const char16_t* extension) {
    if (extension == nullptr) {
        return false;
    }
    const std::u16string wanted = DottedExtension(extension);
    for (auto it = map_.begin(); it != map_.end();) {
        // erase hands back the following entry; advancing an erased iterator would be invalid.
        it = SameExtensionIgnoringCase(it->second, wanted) ? map_.erase(it) : std::next(it);
    }
    return false;
}

const char16_t* PKRMimeExtensionTable::FindExtension(const char16_t* mimeType) const {
    if (mimeType == nullptr) {
        return nullptr;
    }
    const auto it = map_.find(mimeType);
    // The pointer lasts only as long as the entry: Clear or a removal ends it.
    return it != map_.end() ? it->second.c_str() : nullptr;
}

bool PKRMimeExtensionTable::Accepts(const char16_t* mimeType) const {
    // An empty table accepts even a null type; a filled one refuses it.
    return map_.empty() || (mimeType != nullptr && FindExtension(mimeType) != nullptr);
}

PKRDefaultMimeTable::PKRDefaultMimeTable() {
    PKRDefaultMimeTable::Reset();
}

bool PKRDefaultMimeTable::Reset() {
    static constexpr const char16_t* kPairs[][2] = {
        {u"image/jpeg", u".jpg"}, {u"image/jpg", u".jpg"},    {u"image/gif", u".gif"},
        {u"image/png", u".png"},  {u"image/x-bmp", u".bmp"},  {u"image/bmp", u".bmp"},
        {u"image/tiff", u".tif"}, {u"audio/mpeg", u".mp3"},   {u"audio/x-wav", u".wav"},
        {u"audio/L16", u".wav"},  {u"audio/L24", u".wav"},    {u"audio/x-openmg", u".omg"},
        {u"video/mpeg", u".mpg"}, {u"video/x-mp2t", u".mpg"}, {u"application/x-content-index", u".ssx"},
    };
    // Needs an empty table: the first pair already present makes Add answer false and ends the
    // filling.
    for (const auto& pair : kPairs) {
        if (!Add(pair[0], pair[1])) {
            return false;
        }
    }
    return true;
}

PKRMimeFilterTable::PKRMimeFilterTable() {
    PKRMimeFilterTable::Reset();
}

bool PKRMimeFilterTable::Reset() {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    if (Count() != 0 || manager == nullptr || manager->GetFilterSet() == nullptr ||
        manager->GetFilterSet()->MimeTypes().empty()) {
        return false; // filled already, or no filter stored
    }
    // Add's answer is ignored, so of two entries with the same type the first one's extension
    // stays.
    for (const PKRMimeType& entry : manager->GetFilterSet()->MimeTypes()) {
        Add(entry.GetMimeType().c_str(), entry.GetExtension().c_str());
    }
    return true;
}

const PKRDefaultMimeTable& PKRGetDefaultMimeTable() {
    static const PKRDefaultMimeTable table;
    return table;
}

bool PKRProtocolInfoMimeType(const char16_t* protocolInfo, std::u16string& mimeType) {
    if (protocolInfo == nullptr) {
        return false;
    }
    std::u16string rest(protocolInfo);
    std::u16string fields[4];
    // "http-get:*:audio/mpeg:*" gives "audio/mpeg" as fields[2]. For "a:b" the fields become a, b,
    // b, b, and a text without a colon fills all four.
    for (std::u16string& field : fields) {
        const size_t colon = rest.find(u':');
        if (colon == std::u16string::npos) {
            field = rest; // the rest stays: missing fields repeat it
        } else {
            field = rest.substr(0, colon);
            rest.erase(0, colon + 1);
        }
    }
    mimeType = fields[2];
    return true;
}

const char16_t* PKRExtensionForProtocolInfo(const char16_t* protocolInfo) {
    std::u16string mimeType;
    if (!PKRProtocolInfoMimeType(protocolInfo, mimeType)) {
        return nullptr;
    }
    // The default table is const and lives as long as the process, so callers may keep this
    // pointer.
    return PKRGetDefaultMimeTable().FindExtension(mimeType.c_str());
}

} // namespace Velmora
