// The server-manager object.
#include "ServerManager.h"

#include "Answer.h"
#include "ContentObject.h"
#include "HttpClient.h"
#include "Library.h"

#include <climits>
#include <memory>

// Remembers announced servers by id and fetches the content of one on a library worker.
// RequestContent looks up the base address and starts FetchContent, which reads the answer into a
// VC_CONTENT_RESULT and passes it to Deliver for the registered callback. One mutex guards the
// server map and both callback pairs; it is released before a callback runs, so a callback can
// call these methods without deadlocking on it. A generation counter lets a cancel drop requests
// without waiting for their threads.
IVcServerManager::~IVcServerManager() = default;

namespace NetDevHub {
namespace {

// Lets a null id be logged and looked up as empty text; a string view must not be built from a
// null pointer.
std::u16string_view Text(const char16_t* text) {
    return text != nullptr ? text : u"";
}

} // namespace

ServerManager::ServerManager(Library& library) : library_(library) {}

ServerManager::~ServerManager() = default;

int32_t ServerManager::RegisterContentCallback(VcContentCallback callback, void* context) {
    // A true answer from the log ends the call with VC_REFUSED before any state changes; the other
    // interface calls begin the same way.
    if (library_.log.Call("RegisterContentCallback", {callback != nullptr ? u"set" : u"null"})) {
        return VC_REFUSED;
    }
    std::lock_guard lock(mutex_);
    contentCallback_ = callback;
    contentContext_ = callback != nullptr ? context : nullptr;
    return VC_OK;
}

int32_t ServerManager::RegisterServerNoticeCallback(VcServerNoticeCallback callback, void* context) {
    if (library_.log.Call("RegisterServerNoticeCallback", {callback != nullptr ? u"set" : u"null"})) {
        return VC_REFUSED;
    }
    std::lock_guard lock(mutex_);
    noticeCallback_ = callback;
    noticeContext_ = callback != nullptr ? context : nullptr;
    return VC_OK;
}

int32_t ServerManager::RequestContent(const char16_t* serverId) {
    if (library_.log.Call("RequestContent", {Text(serverId)})) {
        return VC_REFUSED;
    }
    std::string baseUrl;
    {
        std::lock_guard lock(mutex_);
        const auto known = servers_.find(std::u16string(Text(serverId)));
        if (known == servers_.end()) {
            return VC_E_NOT_FOUND;
        }
        baseUrl = known->second.baseUrl;
    }
    // Read before the worker starts, so a cancel that comes while the request still waits for a
    // thread drops it too.
    const uint64_t generation = contentGeneration_.load();
    library_.workers.Start([this, baseUrl, generation] { FetchContent(baseUrl, generation); });
    return VC_OK;
}

int32_t ServerManager::CancelContentRequest() {
    if (library_.log.Call("CancelContentRequest", {})) {
        return VC_REFUSED;
    }
    DropContentRequests();
    return VC_OK;
}

int32_t ServerManager::GetServerInfo(const char16_t* serverId, VC_SERVER_INFO& info) {
    if (library_.log.Call("GetServerInfo", {Text(serverId)})) {
        return VC_REFUSED;
    }
    std::lock_guard lock(mutex_);
    const auto known = servers_.find(std::u16string(Text(serverId)));
    if (known == servers_.end()) {
        return VC_E_NOT_FOUND;
    }
    info = known->second.info;
    return VC_OK;
}

void ServerManager::Announce(const std::string& baseUrl, const VC_SERVER_INFO& info) {
    VcServerNoticeCallback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard lock(mutex_);
        // A server announced again under the same id replaces its entry, so later content requests
        // go to the new base address.
        servers_[info.id.text()] = KnownServer{baseUrl, info};
        callback = noticeCallback_;
        context = noticeContext_;
    }
    library_.log.Note("ServerNotice", {u"0", info.id.text()});
    if (callback != nullptr) {
        callback(context, VC_NOTICE_SERVER_ANNOUNCED, info.id);
    }
}

void ServerManager::DropContentRequests() {
    // A request made at count 4 finds 5 after this and is dropped; one made afterwards carries 5
    // and goes through.
    contentGeneration_.fetch_add(1);
}

void ServerManager::FetchContent(const std::string& baseUrl, uint64_t generation) {
    // Handed to HttpRequest and asked again after it, so a dropped request is noted as such and
    // its body is never parsed.
    const auto dropped = [this, generation] {
        return library_.closing.load() || contentGeneration_.load() != generation;
    };
    std::string body;
    VC_CONTENT_RESULT result;
    result.status = HttpRequest(baseUrl + "/content", HttpMethod::Get, dropped, body);
    if (dropped()) {
        library_.log.Note("ContentDropped", {});
        return;
    }
    AnswerElement answer;
    int64_t status = 0;
    // A failed transfer keeps its own status. After a good one, an unreadable answer becomes
    // VC_E_ANSWER, and otherwise the server's status takes over: status="5" reaches the callback
    // as 5, with no content object made.
    if (result.status == VC_OK && (!ParseAnswer(body, answer) || answer.name != "content" ||
                                   !answer.AttributeNumber("status", INT32_MIN, INT32_MAX, status))) {
        result.status = VC_E_ANSWER;
    } else if (result.status == VC_OK) {
        result.status = static_cast<int32_t>(status);
    }
    if (result.status == VC_OK) {
        int64_t type = 0;
        if (answer.AttributeText("id").empty() ||
            !answer.AttributeNumber("type", INT32_MIN, INT32_MAX, type)) {
            result.status = VC_E_ANSWER;
        } else {
            // The library takes ownership of the object; the result carries only what Keep
            // returns.
            result.content = library_.Keep(std::make_unique<ContentObject>(
                library_, baseUrl, answer.AttributeText("id"), static_cast<int32_t>(type)));
        }
    }
    Deliver(result, generation);
}

void ServerManager::Deliver(const VC_CONTENT_RESULT& result, uint64_t generation) {
    VcContentCallback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard lock(mutex_);
        // Tested again under the lock, because a cancel may have come since FetchContent last
        // looked.
        if (library_.closing.load() || contentGeneration_.load() != generation) {
            return;
        }
        callback = contentCallback_;
        context = contentContext_;
    }
    library_.log.Note("ContentResult", {NumberText(result.status)});
    if (callback != nullptr) {
        callback(context, result);
    }
}

} // namespace NetDevHub
