// An item's DIDL metadata over any input: lines "NAME=VALUE" (UTF-8) of one object, read for every
// content type. The class code is the type's, a container gets no item property, and every text
// property holds a value of the object.
#include "network/PKRServerContent.h"
#include "sources/PKRPropertySet.h"

#include "NetDevHub/CVcContentBaseObject.h"
#include "os/Text.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

class FuzzContent : public CVcContentBaseObject {
public:
    std::map<std::u16string, std::vector<std::u16string>> values;
    int32_t type = 0;

    int32_t GetPropertyByName(const char16_t* name, VcWString& text) override {
        return GetPropertyByNameAndIndex(name, 0, text);
    }
    int32_t GetContentType(int32_t& out) override {
        out = type;
        return VC_OK;
    }
    int32_t PrepareChildren(int32_t, const char16_t*) override { return VC_E_STATE; }
    int32_t GetChildCount(int32_t&) override { return VC_E_STATE; }
    int32_t GetChild(int32_t, CVcContentBaseObject**) override { return VC_E_STATE; }
    int32_t RegisterLiveStreamCallback(VcLiveStreamCallback, void*) override { return VC_E_STATE; }
    CVcExternalInputObject* AsExternalInput() override { return nullptr; }
    int32_t GetNubmerOfPropertyByName(const char16_t* name, int32_t& count) override {
        const auto found = values.find(name);
        count = found == values.end() ? 0 : static_cast<int32_t>(found->second.size());
        return VC_OK;
    }
    int32_t GetPropertyByNameAndIndex(const char16_t* name, int32_t index, VcWString& text) override {
        const auto found = values.find(name);
        if (found == values.end() || index < 0 || static_cast<size_t>(index) >= found->second.size()) {
            return VC_E_NOT_FOUND;
        }
        text = VcWString(found->second[static_cast<size_t>(index)]);
        return VC_OK;
    }
    int32_t IsPlayingAllowed(int32_t, int32_t& allowed) override {
        allowed = 1;
        return VC_OK;
    }
    int32_t IsDownloadingAllowed(int32_t, int32_t& allowed) override {
        allowed = 1;
        return VC_OK;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzContent content;
    std::set<std::u16string> texts;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::u16string value = Os::Utf8ToUtf16(line.substr(equals + 1));
        content.values[Os::Utf8ToUtf16(line.substr(0, equals))].push_back(value);
        texts.insert(value.substr(0, value.find(u'\0')));
    }
    for (int32_t type = 0; type <= 8; ++type) {
        content.type = type;
        PKRPropertySet set;
        PKRServerContent(&content).ReadProperties(type, set);
        const char16_t* code = set.GetValueAsText(PKRPropertyId::ClassCode);
        const char16_t* expected = PKRServerClassCode(type);
        if ((code == nullptr) != (expected == nullptr) || (code != nullptr && std::u16string(code) != expected)) {
            std::abort();
        }
        const bool container = type == 1 || type == 3 || type == 5 || type == 7;
        if (container && (set.Exists(PKRPropertyId::CreationText) || set.Exists(PKRPropertyId::CoverPicture))) {
            std::abort();
        }
        for (int32_t id : {-3, -1, 212, 501, 504}) {
            const char16_t* text = set.GetValueAsText(id);
            if (text != nullptr && texts.count(text) == 0) {
                std::abort();
            }
        }
    }
    return 0;
}
