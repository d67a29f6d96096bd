// URLs, ids, information and row values of the integrated database's objects.
#include "nlcdb/NlObjectProperties.h"

#include "controls/PKRResourceScope.h"
#include "nlcdb/NlCdbConnection.h"
#include "nlcdb/NlCdbNames.h"
#include "nlcdb/NlDBObject.h"
#include "nlcdb/NlFileName.h"
#include "sources/PKRPropertySet.h"
#include "sources/PKRText.h"

#include "Resources/ResourceModule.h"

#include <cstdlib>

namespace Velmora {
namespace {

std::u16string ResourceText(uint32_t id) {
    HMODULE module = PKRGetResourceModule();
    char16_t text[512] = {};
    return module != nullptr && LoadStringW(module, id, text, 512) > 0 ? std::u16string(text)
                                                                       : std::u16string();
}

// `url` with its leading "qs://" as "nvrc:///".
std::u16string AsRecorderUrl(const std::u16string& url) {
    return url.rfind(u"qs://", 0) == 0 ? u"nvrc:///" + url.substr(5) : url;
}

bool StoreFileTime(PKRPropertySet* properties, int32_t id, const char16_t* text) {
    const auto value = static_cast<uint64_t>(NlParseNumber(text));
    const Os::FileTime time{static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
    return properties->SetFileTime(id, &time);
}

} // namespace

bool NlBuildObjectUrl(std::u16string& out, NlDBObject* object) {
    if (object == nullptr) {
        return false;
    }
    out.clear();
    const uint32_t kind = object->Kind() & 0xFFFFF000u;
    std::u16string parentUrl;
    NlDBObject* parent = object->Parent();
    const bool hasParentUrl = parent != nullptr && parent->GetText(PKRPropertyId::ContentsUrl, parentUrl);
    std::u16string id;
    const bool hasId = NlGetObjectId(id, object->Properties());
    std::u16string escaped;
    EscapeFileName(&escaped, id.c_str());
    switch (kind) {
    case 0xFF000000u:
        out = u"qs://";
        object->SetString(PKRPropertyId::ContentsUrl, out);
        return true;
    case 0x81000000u:
    case 0xC1000000u:
    case 0x82000000u:
    case 0xC2000000u:
        if (hasParentUrl && hasId) {
            out = parentUrl + escaped + u"/";
        }
        return true;
    case 0x03000000u:
        if (hasParentUrl && hasId) {
            out = parentUrl + escaped;
        }
        return true;
    case 0xC1100000u:
        if (parent != nullptr && parent->Kind() == NlKind::Manager) {
            out = u"nvrc:///";
            object->SetString(PKRPropertyId::ContentsUrl, out);
        }
        return true;
    case 0xC2100000u: {
        std::u16string member;
        EscapeFileName(&member, object->Id().c_str());
        if (hasParentUrl) {
            out = AsRecorderUrl(parentUrl) + member + u"/";
        }
        return true;
    }
    case 0x03100000u:
    case 0x04100000u:
        if (hasParentUrl && hasId) {
            std::u16string base = AsRecorderUrl(parentUrl);
            if (base == u"nvrc:///") {
                base += u"/";
            }
            out = base + escaped;
        }
        return true;
    default:
        return true;
    }
}

const char16_t* NlGetObjectId(const PKRPropertySet* properties) {
    if (properties == nullptr) {
        return nullptr;
    }
    if (const char16_t* id = properties->GetValueAsText(NlPropertyId::DatabaseId)) {
        return id;
    }
    return properties->GetValueAsText(PKRPropertyId::Identifier);
}

bool NlGetObjectId(std::u16string& out, const PKRPropertySet* properties) {
    const char16_t* id = NlGetObjectId(properties);
    out = id != nullptr ? id : u"";
    return !out.empty();
}

bool NlApplyObjectInfo(PKRPropertySet* properties, const NlObjectInfo& info) {
    if (properties == nullptr) {
        return false;
    }
    bool ok = true;
    if ((info.mask & NlObjectInfo::Name) != 0) {
        ok = properties->SetString(NlPropertyId::InfoName, info.name) && ok;
    }
    if ((info.mask & NlObjectInfo::Text1) != 0) {
        ok = properties->SetString(NlPropertyId::InfoText1, info.text1) && ok;
    }
    if ((info.mask & NlObjectInfo::Text2) != 0) {
        ok = properties->SetString(NlPropertyId::InfoText2, info.text2) && ok;
    }
    if ((info.mask & NlObjectInfo::Number3) != 0) {
        ok = properties->SetInt(NlPropertyId::InfoNumber3, info.number3) && ok;
        std::u16string status;
        if ((info.number3 & 0x1) != 0) {
            status = ResourceText(10047);
        } else if ((info.number3 & 0x2) == 0) {
            status = PKRFormat(ResourceText(10044), info.text1.c_str());
        }
        ok = properties->SetString(PKRPropertyId::TypeText, status) && ok;
    }
    if ((info.mask & NlObjectInfo::Text4) != 0) {
        ok = properties->SetString(NlPropertyId::InfoText4, info.text4) && ok;
        ok = properties->SetString(NlPropertyId::ServerId, info.text4) && ok;
    }
    int32_t access = 0;
    if ((info.mask & NlObjectInfo::Number5) != 0) {
        const uint32_t number = static_cast<uint32_t>(info.number5);
        ok = properties->SetInt(NlPropertyId::InfoNumber5, info.number5) && ok;
        ok = properties->SetInt(NlPropertyId::ServerFlag, (number & 0x10) != 0 ? 1 : 0) && ok;
        const bool bit4 = (number & 0x10) != 0, bit1 = (number & 0x2) != 0, bit0 = (number & 0x1) != 0;
        access = bit4 ? (bit1 ? 1 : bit0 ? 3 : 0) : (bit1 ? 2 : 4);
    }
    return properties->SetInt(NlPropertyId::AccessState, access) && ok;
}

int64_t NlParseNumber(const char16_t* text) {
    if (text == nullptr) {
        return 0;
    }
    const std::u16string_view view(text);
    if (view.size() >= 2 && view[0] == u'0' &&
        (view[1] == u'b' || view[1] == u'B' || view[1] == u'x' || view[1] == u'X')) {
        const bool binary = view[1] == u'b' || view[1] == u'B';
        uint64_t value = 0;
        for (size_t i = 2; i < view.size(); ++i) {
            const char16_t c = view[i];
            int digit = -1;
            if (binary) {
                digit = c == u'0' ? 0 : c == u'1' ? 1 : -1;
            } else if (c >= u'0' && c <= u'9') {
                digit = c - u'0';
            } else if (c >= u'a' && c <= u'f') {
                digit = c - u'a' + 10;
            } else if (c >= u'A' && c <= u'F') {
                digit = c - u'A' + 10;
            }
            if (digit < 0) {
                break;
            }
            value = value * (binary ? 2 : 16) + static_cast<uint64_t>(digit);
        }
        return static_cast<int64_t>(value);
    }
    size_t at = 0;
    while (at < view.size() && (view[at] == u' ' || view[at] == u'\t')) {
        ++at;
    }
    bool negative = false;
    if (at < view.size() && (view[at] == u'-' || view[at] == u'+')) {
        negative = view[at] == u'-';
        ++at;
    }
    uint64_t value = 0;
    for (; at < view.size() && view[at] >= u'0' && view[at] <= u'9'; ++at) {
        value = value * 10 + static_cast<uint64_t>(view[at] - u'0');
    }
    return static_cast<int64_t>(negative ? ~value + 1 : value);
}

bool NlParseInt64(int64_t& out, const char16_t* text) {
    out = NlParseNumber(text);
    return text != nullptr;
}

bool NlFormatDuration(std::u16string& out, const char16_t* text) {
    const auto seconds = static_cast<uint64_t>(NlParseNumber(text)) / 1000;
    out = PKRFormat(u"%02hu:%02hu:%02hu", static_cast<unsigned short>((seconds / 3600) % 65536),
                    static_cast<unsigned short>((seconds / 60) % 60),
                    static_cast<unsigned short>(seconds % 60));
    return true;
}

bool NlNormalizeRowProperties(PKRPropertySet* properties) {
    if (properties == nullptr) {
        return false;
    }
    bool any = false;
    bool stored = false;
    const auto with = [&](int32_t id, const auto& store) {
        if (const char16_t* text = properties->GetValueAsText(id)) {
            any = true;
            const std::u16string copy(text);
            stored = store(copy.c_str()) || stored;
        }
    };
    with(301, [&](const char16_t* t) { return StoreFileTime(properties, PKRPropertyId::CreationTime, t); });
    with(306, [&](const char16_t* t) { return StoreFileTime(properties, PKRPropertyId::CreationTime, t); });
    with(302,
         [&](const char16_t* t) { return StoreFileTime(properties, PKRPropertyId::ModificationTime, t); });
    with(303, [&](const char16_t* t) { return StoreFileTime(properties, PKRPropertyId::AccessTime, t); });
    with(400,
         [&](const char16_t* t) { return properties->SetInt64(PKRPropertyId::SizeBytes, NlParseNumber(t)); });
    with(401, [&](const char16_t* t) {
        std::u16string duration;
        return NlFormatDuration(duration, t) && properties->SetString(PKRPropertyId::DetailText, duration);
    });
    with(116,
         [&](const char16_t* t) { return properties->SetInt64(PKRPropertyId::BitRate, NlParseNumber(t)); });
    return stored || !any;
}

} // namespace Velmora
