// The home network's device rows and events over any input. Lines "device IDENTITY NUMBER FLAGS LAST
// NAME" become devices' records, made into servers under a root of the fuzzer's (their URLs are
// "qs://" and the escaped identity, or none); lines "event CODE TYPE IDENTITY" and "load URL" go into
// the worker's request queue, which keeps at most one load and delivers loads first.
#include "netdb/PKRNetRootObject.h"
#include "netdb/PKRServerWorker.h"
#include "nlcdb/NlCdbConnection.h"
#include "nlcdb/NlObjectProperties.h"
#include "nlcdb/NlObjects.h"
#include "nlcdb/NlTestRoot.h"

#include "os/Text.h"

#include <cstdlib>
#include <sstream>
#include <string>

using namespace Velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NlTestRoot root;
    root.LoadMimeFilter();
    std::u16string url;
    NlBuildObjectUrl(url, &root);
    PKRServerRequestQueue queue;
    size_t loadsPending = 0;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "device") {
            std::string identity, name;
            long number = 0, flags = 0, last = 0;
            words >> identity >> number >> flags >> last >> name;
            PKRNetItemInfo info;
            info.number = static_cast<int32_t>(number);
            info.flags = static_cast<int32_t>(flags);
            info.last = static_cast<int32_t>(last);
            info.text1 = Os::Utf8ToUtf16(name);
            const NlObjectInfo objectInfo = info.ObjectInfo();
            NlServerRecord record;
            record.media = static_cast<uint32_t>(info.last) & 0x700;
            record.name = info.text1;
            record.info = &objectInfo;
            NlDBObject* server = NlCreateServerObject(&root, Os::Utf8ToUtf16(identity), record);
            if (server == nullptr) {
                continue;
            }
            PKRPropertySet properties;
            properties.SetString(PKRPropertyId::Identifier, Os::Utf8ToUtf16(identity));
            server->LoadProperties(&properties);
            std::u16string serverUrl;
            server->GetText(PKRPropertyId::ContentsUrl, serverUrl);
            if (!serverUrl.empty() && (serverUrl.rfind(u"qs://", 0) != 0 || serverUrl.back() != u'/')) {
                std::abort();
            }
            root.IsAllowedByMedia(server);
            if (!root.AddChild(server)) {
                server->AddRef();
                server->Release();
            }
        } else if (word == "event") {
            long code = 0, type = 0;
            std::string identity;
            words >> code >> type >> identity;
            queue.Enqueue(new PKRServerChangeRequest(static_cast<int32_t>(10 + (code & 3)),
                                                     Os::Utf8ToUtf16(identity),
                                                     PKRItemKindOfDeviceType(static_cast<int32_t>(type))),
                          nullptr);
        } else if (word == "load") {
            std::string target;
            words >> target;
            auto* load = new PKRServerLoadChildrenRequest();
            load->url = Os::Utf8ToUtf16(target);
            queue.Enqueue(load, nullptr);
            loadsPending = 1;
        } else if (word == "take") {
            std::unique_ptr<PKRServerRequest> taken(queue.Dequeue());
            if (taken && taken->code != 1 && loadsPending != 0) {
                std::abort(); // a pending load goes before every change
            }
            if (taken && taken->code == 1) {
                loadsPending = 0;
                queue.EndLoad();
            }
        }
    }
    return 0;
}
