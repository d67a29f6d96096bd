// Names of the integrated media database's numbers.
#include "nlcdb/NlCdbNames.h"

#include "sources/PKRText.h"

#include <mutex>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// The lock the three naming functions share.
std::mutex& TraceLock() {
    static std::mutex lock;
    return lock;
}

struct NamedCode {
    uint32_t code;
    std::u16string name;
};

const std::vector<NamedCode>& TypeNames() {
    static const std::vector<NamedCode> names = [] {
        const std::pair<uint32_t, const char16_t*> kinds[] = {
            {NlKind::File, u"FILE"},
            {NlKind::TimedTask, u"TIMED_TASK"},
            {NlKind::Server, u"SERVER"},
            {NlKind::Directory, u"DIRECTORY"},
            {NlKind::VirtualServer, u"VIRTUAL_SERVER"},
            {NlKind::VirtualDirectory, u"VIRTUAL_DIRECTORY"}};
        const std::pair<uint32_t, const char16_t*> media[] = {{NlKind::Photo, u"PHOTO"},
                                                              {NlKind::Music, u"MUSIC"},
                                                              {NlKind::Video, u"VIDEO"},
                                                              {NlKind::Media, u"MEDIA"}};
        std::vector<NamedCode> all{{NlKind::BaseBase, u"NLBASE_BASE"},
                                   {NlKind::BaseList, u"NLBASE_LIST"},
                                   {NlKind::BaseManager, u"NLBASE_MANAGER"},
                                   {NlKind::Manager, u"NLOBJ_MANAGER"}};
        for (const auto& [kind, kindName] : kinds) {
            all.push_back({kind << 24, std::u16string(u"NLBASE_") + kindName});
            all.push_back({(kind << 24) | NlKind::Novrec, std::u16string(u"NLBASE_NOVREC_") + kindName});
            for (const auto& [bits, mediaName] : media) {
                all.push_back(
                    {NlKind::Object(kind, bits), std::u16string(u"NLOBJ_") + mediaName + u"_" + kindName});
                all.push_back({NlKind::NovrecObject(kind, bits),
                               std::u16string(u"NLOBJ_NOVREC_") + mediaName + u"_" + kindName});
            }
        }
        return all;
    }();
    return names;
}

const char16_t* ClassName(int32_t code) {
    switch (code) {
    case 0:
        return u"nlClass_Unknown";
    case 1:
        return u"nlClass_DatabaseInfo";
    case 2:
        return u"nlClass_RegionalInfo";
    case 100:
        return u"nlClass_MusicItem";
    case 101:
        return u"nlClass_MusicTemplateItem";
    case 102:
        return u"nlClass_MusicRendition";
    case 103:
        return u"nlClass_MusicContainer";
    case 104:
        return u"nlClass_MusicPresetContainer";
    case 200:
        return u"nlClass_PhotoItem";
    case 201:
        return u"nlClass_PhotoTemplateItem";
    case 202:
        return u"nlClass_PhotoRendition";
    case 203:
        return u"nlClass_PhotoContainer";
    case 204:
        return u"nlClass_PhotoPresetContainer";
    case 300:
        return u"nlClass_VideoItem";
    case 301:
        return u"nlClass_VideoTemplateItem";
    case 302:
        return u"nlClass_VideoRendition";
    case 303:
        return u"nlClass_VideoContainer";
    case 304:
        return u"nlClass_VideoPresetContainer";
    case 400:
        return u"nlClass_MediaItem";
    case 401:
        return u"nlClass_MediaTemplateItem";
    case 402:
        return u"nlClass_MediaRendition";
    case 403:
        return u"nlClass_MediaContainer";
    case 404:
        return u"nlClass_MediaPresetContainer";
    case 503:
        return u"nlClass_TimedTask";
    case 1312:
        return u"nlClass_TunerChannelContainer";
    case -1:
        return u"nlClass_All";
    default:
        return nullptr;
    }
}

// The 182 attribute ids in their order; ranges written as pairs of a first and a last id.
std::vector<int32_t> AttributeIds() {
    std::vector<int32_t> ids = {-5,  -7,  -8,  -4,  2100, 135, 225, 136, 137, 138, 139, 140, 141, 0,
                                -1,  -2,  -3,  -6,  200,  201, 202, 203, 100, 101, 204, 205, 206, 102,
                                103, 104, 105, 106, 143,  300, 301, 302, 303, 304, 305, 306, 307, 308,
                                207, 208, 500, 400, 209,  210, 107, 108, 109, 401, 110, 111, 112, 113,
                                114, 115, 116, 117, 118,  402, 119, 120, 121, 122, 123, 124, 125, 126,
                                129, 130, 131, 132, 133,  134, 142, 144, 163, 164, 165};
    const auto range = [&ids](int32_t first, int32_t last) {
        for (int32_t id = first; first <= last ? id <= last : id >= last; first <= last ? ++id : --id) {
            ids.push_back(id);
        }
    };
    range(211, 220);
    ids.insert(ids.end(), {501, 502, 503, 504, 127, 128, 403, 221, 222, 223, 224, 199, 198,
                           197, 195, 194, 193, 192, 299, 298, 297, 296, 295, 599, 598, 294});
    range(226, 230);
    ids.insert(ids.end(), {505, 231, 145, 309});
    range(506, 514);
    ids.insert(ids.end(), {293, 236, 146, 147, 232});
    range(148, 153);
    ids.push_back(515);
    range(154, 157);
    ids.insert(ids.end(), {516, 517, 518, 233, 158, 159, 234, 235});
    range(292, 282);
    ids.push_back(519);
    range(1500, 1506);
    ids.insert(ids.end(), {1100, 11147, 11149, 11150});
    return ids;
}

} // namespace

const char16_t* NlMediaServerStatusToString(uint32_t status) {
    static char16_t buffer[512];
    std::lock_guard<std::mutex> hold(TraceLock());
    std::u16string text;
    const auto append = [&text](const std::u16string& name) { text += (text.empty() ? u"" : u" | ") + name; };
    if (status == 0) {
        append(u"CDB_MSS_STATUS_NULL");
    }
    const std::pair<uint32_t, const char16_t*> bits[] = {
        {0x001, u"CDB_MSS_SUPPORT_ORBEL_PHASE2"}, {0x002, u"CDB_MSS_SUPPORT_ORBEL_PHASE3"},
        {0x010, u"CDB_MSS_WYRA_SERVER"},          {0x100, u"CDB_MSS_SUPPORT_MEDIA_MUSIC"},
        {0x200, u"CDB_MSS_SUPPORT_MEDIA_PHOTO"},  {0x400, u"CDB_MSS_SUPPORT_MEDIA_VIDEO"}};
    uint32_t rest = status;
    for (const auto& [bit, name] : bits) {
        if ((rest & bit) != 0) {
            rest &= ~bit;
            append(name);
        }
    }
    if (rest != 0) {
        append(PKRFormat(u"0x%08x", rest));
    }
    text.resize(std::min<size_t>(text.size(), 511));
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = u'\0';
    return buffer;
}

const char16_t* NlObjectTypeToString(uint32_t kind) {
    static char16_t buffer[16];
    std::lock_guard<std::mutex> hold(TraceLock());
    for (const NamedCode& named : TypeNames()) {
        if (named.code == kind) {
            return named.name.c_str();
        }
    }
    const std::u16string text = PKRFormat(u"0x%08x", kind);
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = u'\0';
    return buffer;
}

const char16_t* NlClassCodeToString(int32_t classCode) {
    static char16_t buffer[16];
    std::lock_guard<std::mutex> hold(TraceLock());
    if (const char16_t* name = ClassName(classCode)) {
        return name;
    }
    const std::u16string text = PKRFormat(u"0x%08x", static_cast<uint32_t>(classCode));
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = u'\0';
    return buffer;
}

NlAttributeIdMap::NlAttributeIdMap() {
    Fill();
}

NlAttributeIdMap::~NlAttributeIdMap() = default;

bool NlAttributeIdMap::Fill() {
    for (int32_t id : AttributeIds()) {
        const size_t before = map_.size();
        map_.emplace(id, id);
        if (map_.size() == before) {
            return false;
        }
    }
    return true;
}

bool NlAttributeIdMap::Clear() {
    map_.clear();
    return true;
}

bool NlAttributeIdMap::Lookup(int32_t attribute, int32_t& property) const {
    const auto found = map_.find(attribute);
    property = found != map_.end() ? found->second : attribute;
    return found != map_.end();
}

} // namespace Velmora
