// An item's DIDL metadata over any input: lines "NAME=VALUE" (UTF-8) of one object, read for every
// content type. The class code is the type's, a container gets no item property, and every text
// property holds a value of the object.
#include "network/PKRServerContent.h"
#include "sources/PKRPropertySet.h"

#include "network/TestContent.h"
#include "os/Text.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestContent content;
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
        if ((code == nullptr) != (expected == nullptr) ||
            (code != nullptr && std::u16string(code) != expected)) {
            std::abort();
        }
        const bool container = type == 1 || type == 3 || type == 5 || type == 7;
        if (container &&
            (set.Exists(PKRPropertyId::CreationText) || set.Exists(PKRPropertyId::CoverPicture))) {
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
