// Media-server object metadata.
#include "network/PKRServerContent.h"

#include "sources/PKRContentsManager.h"
#include "sources/PKRPropertySet.h"
#include "sources/PKRVolumeDate.h"

#include "NetDevHub/CVcContentBaseObject.h"

namespace Velmora {
namespace {

struct Mapping {
    const char16_t* name;
    int32_t id;
};

// A FILETIME property from a DIDL date text, read in local time (its year first).
void SetLocalFileTime(PKRPropertySet& set, int32_t id, const std::u16string& text) {
    std::u16string local;
    if (!PKRNormalizeIsoDateTime(text.c_str(), PKRGetLocalUtcOffsetHours(), local)) {
        return;
    }
    const uint64_t value = PKRParseDateTime(local.c_str());
    const Os::FileTime time{static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
    set.SetFileTime(id, &time);
}

void SetFileTimeOf(PKRPropertySet& set, int32_t id, const std::u16string& text) {
    const uint64_t value = PKRParseDateTime(text.c_str());
    const Os::FileTime time{static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
    set.SetFileTime(id, &time);
}

} // namespace

const char16_t* PKRServerClassCode(int32_t contentType) {
    switch (contentType) {
    case 0:
        return u"200";
    case 1:
        return u"203";
    case 2:
        return u"100";
    case 3:
        return u"103";
    case 4:
        return u"300";
    case 5:
        return u"303";
    case 7:
        return u"403";
    default:
        return nullptr;
    }
}

bool PKRServerContent::CopyText(const char16_t* name, int32_t id, PKRPropertySet& set) const {
    const std::u16string value = GetText(name);
    return !value.empty() && set.SetString(id, value);
}

std::u16string PKRServerContent::GetText(const char16_t* name) const {
    VcWString value;
    if (content_ == nullptr || name == nullptr || content_->GetPropertyByName(name, value) != VC_OK) {
        return {};
    }
    return value.text();
}

std::u16string PKRServerContent::GetTextAt(const char16_t* name, int32_t index) const {
    VcWString value;
    if (content_ == nullptr || name == nullptr ||
        content_->GetPropertyByNameAndIndex(name, index, value) != VC_OK) {
        return {};
    }
    return value.text();
}

int32_t PKRServerContent::GetContentType() const {
    int32_t type = 0;
    if (content_ == nullptr || content_->GetContentType(type) != VC_OK) {
        return 0;
    }
    return type;
}

void PKRServerContent::ReadProperties(int32_t contentType, PKRPropertySet& set) const {
    if (content_ == nullptr) {
        return;
    }
    static const Mapping kCommon[] = {{u"dc:title", -3},
                                      {u"@id", -1},
                                      {u"@av:NCUID", 200},
                                      {u"@av:parentNCUID", 201},
                                      {u"upnp:class", 202},
                                      {u"@restricted", 102},
                                      {u"av:passwordProtection", 299},
                                      {u"@parentID", 131}};
    for (const Mapping& m : kCommon) {
        CopyText(m.name, m.id, set);
    }
    const auto firstOf = [this](const char16_t* name, const char16_t* otherwise) {
        std::u16string text = GetText(name);
        return text.empty() ? GetText(otherwise) : text;
    };
    const std::u16string date = firstOf(u"av:dateTime", u"dc:date");
    if (!date.empty()) {
        set.SetString(PKRPropertyId::DateTimeText, date);
    }
    if (contentType == 1 || contentType == 3 || contentType == 5 || contentType == 7) {
        set.SetString(PKRPropertyId::ClassCode, PKRServerClassCode(contentType));
        return;
    }
    CopyText(u"av:registeredDateTime", 300, set);
    std::u16string shown = firstOf(u"av:capturedDateTime", u"av:rippedDateTime");
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    switch (manager != nullptr ? manager->GetUIDateTimePolicy() : 0) {
    case 300:
        shown = GetText(u"av:registeredDateTime");
        break;
    case 302:
        shown = GetText(u"av:modifiedDateTime");
        break;
    case 303:
        shown = GetText(u"av:lastPlayDateTime");
        break;
    case 305:
        shown = GetText(u"av:expirationDateTime");
        break;
    case 306:
        if (!date.empty()) {
            shown = date;
        }
        break;
    case 307:
        shown = GetText(u"av:recordStartDateTime");
        break;
    case 308:
        shown = GetText(u"av:recordEndDateTime");
        break;
    default:
        break;
    }
    if (!shown.empty()) {
        set.SetString(PKRPropertyId::CreationText, shown);
        SetFileTimeOf(set, PKRPropertyId::CreationTime, shown);
    }
    const std::u16string modified = GetText(u"av:modifiedDateTime");
    if (!modified.empty()) {
        set.SetString(PKRPropertyId::ModificationText, modified);
        SetLocalFileTime(set, PKRPropertyId::ModificationTime, modified);
    }
    static const Mapping kNotes[] = {{u"av:keyword", 502},
                                     {u"av:expirationDateTime", 305},
                                     {u"av:safetyTab", 103},
                                     {u"av:recordStatus", 104},
                                     {u"av:recordingMethod", 194}};
    for (const Mapping& m : kNotes) {
        CopyText(m.name, m.id, set);
    }
    const std::u16string cover = firstOf(u"av:coverImageURI", u"upnp:albumArtURI");
    if (!cover.empty()) {
        set.SetString(PKRPropertyId::CoverPicture, cover);
    }
    const std::u16string coverInfo =
        firstOf(u"av:coverImageURI@av:protocolInfo", u"upnp:albumArtURI@av:protocolInfo");
    if (!coverInfo.empty()) {
        set.SetString(295, coverInfo);
    }
    static const Mapping kPeople[] = {{u"upnp:genre", 212},
                                      {u"dc:creator", 217},
                                      {u"upnp:artist", 214},
                                      {u"upnp:album", 216},
                                      {u"av:sourceMedium", 208}};
    for (const Mapping& m : kPeople) {
        CopyText(m.name, m.id, set);
    }
    const std::u16string played = GetText(u"av:lastPlayDateTime");
    if (!played.empty()) {
        set.SetString(PKRPropertyId::AccessText, played);
        SetLocalFileTime(set, PKRPropertyId::AccessTime, played);
    }
    static const Mapping kMore[] = {
        {u"av:recordStartDateTime", 307},   {u"av:recordEndDateTime", 308}, {u"upnp:rating", 210},
        {u"upnp:originalTrackNumber", 129}, {u"av:linerNotes", 508},        {u"upnp:lyricsURI", 509},
        {u"upnp:description", 501},         {u"upnp:longDescription", 503}, {u"av:allowedOperation", 106}};
    for (const Mapping& m : kMore) {
        CopyText(m.name, m.id, set);
    }
    if (contentType == 0 || contentType == 2) {
        set.SetString(PKRPropertyId::ClassCode, PKRServerClassCode(contentType));
    } else if (contentType == 4) {
        set.SetString(PKRPropertyId::ClassCode, PKRServerClassCode(contentType));
        static const Mapping kFilmRoll[] = {{u"upnp:playlist@av:order", -4},
                                            {u"av:filmrollURI", 515},
                                            {u"av:filmrollURI@av:resolution", 155},
                                            {u"av:broadcastSystem", 159},
                                            {u"av:filmrollURI@av:protocolInfo", 292},
                                            {u"av:filmrollURI@av:codec", 291},
                                            {u"av:filmrollURI@av:colorDepth", 290},
                                            {u"av:filmrollURI@av:clutIndexOffset", 289},
                                            {u"av:filmrollURI@av:clutNumIndex", 288},
                                            {u"av:filmrollURI@av:clutData", 287},
                                            {u"av:filmrollURI@av:clutID", 286},
                                            {u"av:filmrollURI@av:imageConvertBGColor", 285},
                                            {u"av:contentIndexURI", 284},
                                            {u"av:contentIndexURI@av:protocolInfo", 283},
                                            {u"av:filmrollURI@av:pixelAspectRatio", 282}};
        for (const Mapping& m : kFilmRoll) {
            CopyText(m.name, m.id, set);
        }
    }
}

} // namespace Velmora
