// Server descriptions.
#include "ServerDescription.h"

#include "Answer.h"

#include <climits>

namespace NetDevHub {
namespace {

// Turns a parsed answer into a VC_SERVER_INFO, with the reader chosen by the name of the top
// element: "server" for the library's own form, "root" for a UPnP device description. Both readers
// fill a local copy and assign it to the caller's info only after an id was found, so a refused
// answer leaves info as it was.
bool ReadOwnForm(const AnswerElement& server, VC_SERVER_INFO& info) {
    VC_SERVER_INFO read;
    read.id = server.AttributeText("id");
    if (read.id.size() == 0) {
        return false;
    }
    read.name = server.AttributeText("name");
    int64_t number = 0;
    // An optional number that AttributeNumber does not accept leaves the field at its default; it
    // does not refuse the server.
    if (server.AttributeNumber("infos", 0, INT32_MAX, number)) {
        read.infoCount = static_cast<int32_t>(number);
    }
    if (server.AttributeNumber("state", 0, UINT8_MAX, number)) {
        read.stateFlag = static_cast<uint8_t>(number);
    }
    read.liveFlag = server.AttributeText("live") == u"1" ? 1 : 0;
    if (server.AttributeNumber("kind", INT32_MIN, INT32_MAX, number)) {
        read.kind = static_cast<int32_t>(number);
        // Set only together with kind, so a server that sent kind 0 can be told from one that sent
        // none.
        read.hasKind = true;
    }
    if (server.AttributeNumber("first", 0, UINT8_MAX, number)) {
        read.firstFlag = static_cast<uint8_t>(number);
    }
    if (server.AttributeNumber("second", 0, UINT8_MAX, number)) {
        read.secondFlag = static_cast<uint8_t>(number);
    }
    for (const AnswerElement& protocol : server.children) {
        if (protocol.name == "protocol") {
            const std::u16string protocolInfo = protocol.AttributeText("info");
            read.protocolInfos.emplace_back(protocolInfo.c_str());
        }
    }
    read.protocolInfoCount = static_cast<int32_t>(read.protocolInfos.size());
    info = read;
    return true;
}

bool ReadUpnpForm(const AnswerElement& root, VC_SERVER_INFO& info) {
    const AnswerElement* device = root.Child("device");
    const AnswerElement* udn = device != nullptr ? device->Child("UDN") : nullptr;
    if (udn == nullptr || udn->text.empty()) {
        return false;
    }
    VC_SERVER_INFO read;
    read.id = udn->text;
    // device needs no second null check: udn could only be found through it.
    if (const AnswerElement* name = device->Child("friendlyName")) {
        read.name = name->text;
    }
    if (const AnswerElement* services = device->Child("serviceList")) {
        // Counts every child element of the list, whatever its name, and caps the count so that
        // the cast cannot overflow.
        read.infoCount = static_cast<int32_t>(
            services->children.size() > INT32_MAX ? INT32_MAX : services->children.size());
    }
    info = read;
    return true;
}

} // namespace

bool ReadServerDescription(const AnswerElement& answer, VC_SERVER_INFO& info) {
    if (answer.name == "server") {
        return ReadOwnForm(answer, info);
    }
    if (answer.name == "root") {
        return ReadUpnpForm(answer, info);
    }
    return false;
}

} // namespace NetDevHub
