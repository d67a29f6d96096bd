// Content objects and external inputs, a request to their server per call.
#include "ContentObject.h"

#include "NetDevHub/VcStatus.h"

#include "Answer.h"
#include "Library.h"

#include "os/Text.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>
#include <memory>

CVcContentBaseObject::~CVcContentBaseObject() = default;
CVcExternalInputObject::~CVcExternalInputObject() = default;

namespace NetDevHub {
namespace {

std::u16string_view Text(const char16_t* text) {
    return text != nullptr ? text : u"";
}

} // namespace

ContentObject::ContentObject(Library& library, std::string baseUrl, std::u16string id, int32_t type)
    : library_(library), baseUrl_(std::move(baseUrl)), id_(std::move(id)), type_(type) {}

ContentObject::~ContentObject() = default;

int32_t ContentObject::Ask(std::string_view tail, HttpMethod method, std::string_view root,
                           AnswerElement& answer) {
    const std::string url = baseUrl_ + "/objects/" + EscapeUrlPart(id_) + std::string(tail);
    std::string body;
    const int32_t status = HttpRequest(
        url, method, [this] { return library_.closing.load(); }, body);
    if (status != VC_OK) {
        return status;
    }
    if (!ParseAnswer(body, answer) || answer.name != root) {
        return VC_E_ANSWER;
    }
    return VC_OK;
}

int32_t ContentObject::ReadValues(const char16_t* name, std::vector<std::optional<std::u16string>>& values) {
    if (Text(name).empty()) {
        return VC_E_ARGUMENT;
    }
    AnswerElement answer;
    const int32_t status =
        Ask("/properties/" + EscapeUrlPart(Text(name)), HttpMethod::Get, "property", answer);
    if (status != VC_OK) {
        return status;
    }
    values.clear();
    for (const AnswerElement& value : answer.children) {
        if (value.name != "value") {
            continue;
        }
        if (value.AttributeText("missing") == u"1") {
            values.emplace_back();
        } else {
            values.emplace_back(value.text);
        }
    }
    return VC_OK;
}

int32_t ContentObject::ReadInputNames(std::vector<std::u16string>& names) {
    if (type_ != VC_CONTENT_TYPE_EXTERNAL_INPUT) {
        return VC_E_STATE;
    }
    AnswerElement answer;
    const int32_t status = Ask("/inputs", HttpMethod::Get, "inputs", answer);
    if (status != VC_OK) {
        return status;
    }
    names.clear();
    for (const AnswerElement& input : answer.children) {
        if (input.name == "input") {
            names.push_back(input.AttributeText("name"));
        }
    }
    return VC_OK;
}

int32_t ContentObject::Step(std::string_view tail) {
    if (type_ != VC_CONTENT_TYPE_EXTERNAL_INPUT) {
        return VC_E_STATE;
    }
    AnswerElement answer;
    const int32_t status = Ask(tail, HttpMethod::Post, "status", answer);
    if (status != VC_OK) {
        return status;
    }
    int64_t value = 0;
    if (!answer.AttributeNumber("value", INT32_MIN, INT32_MAX, value)) {
        return VC_E_ANSWER;
    }
    return static_cast<int32_t>(value);
}

int32_t ContentObject::GetPropertyByName(const char16_t* name, VcWString& text) {
    if (library_.log.Call("GetPropertyByName", {id_, Text(name)})) {
        return VC_REFUSED;
    }
    std::vector<std::optional<std::u16string>> values;
    const int32_t status = ReadValues(name, values);
    if (status != VC_OK) {
        return status;
    }
    if (values.empty() || !values.front()) {
        return VC_E_NOT_FOUND;
    }
    text = VcWString(*values.front());
    return VC_OK;
}

int32_t ContentObject::GetContentType(int32_t& type) {
    if (library_.log.Call("GetContentType", {id_})) {
        return VC_REFUSED;
    }
    type = type_;
    return VC_OK;
}

int32_t ContentObject::PrepareChildren(int32_t start, const char16_t* filter) {
    if (library_.log.Call("PrepareChildren", {id_, NumberText(start), Text(filter)})) {
        return VC_REFUSED;
    }
    if (start < 0) {
        return VC_E_ARGUMENT;
    }
    AnswerElement answer;
    const int32_t status =
        Ask("/children?start=" + std::to_string(start) + "&filter=" + EscapeUrlPart(Text(filter)),
            HttpMethod::Get, "children", answer);
    if (status != VC_OK) {
        return status;
    }
    std::vector<ContentObject*> children;
    for (const AnswerElement& object : answer.children) {
        int64_t type = 0;
        if (object.name != "object" || object.AttributeText("id").empty() ||
            !object.AttributeNumber("type", INT32_MIN, INT32_MAX, type)) {
            return VC_E_ANSWER;
        }
        children.push_back(library_.Keep(std::make_unique<ContentObject>(
            library_, baseUrl_, object.AttributeText("id"), static_cast<int32_t>(type))));
    }
    std::lock_guard lock(mutex_);
    children_.swap(children);
    return VC_OK;
}

int32_t ContentObject::GetChildCount(int32_t& count) {
    if (library_.log.Call("GetChildCount", {id_})) {
        return VC_REFUSED;
    }
    std::lock_guard lock(mutex_);
    count = static_cast<int32_t>(children_.size());
    return VC_OK;
}

int32_t ContentObject::GetChild(int32_t index, CVcContentBaseObject** child) {
    if (library_.log.Call("GetChild", {id_, NumberText(index)})) {
        return VC_REFUSED;
    }
    std::lock_guard lock(mutex_);
    if (child == nullptr || index < 0 || static_cast<size_t>(index) >= children_.size()) {
        return VC_E_ARGUMENT;
    }
    *child = children_[static_cast<size_t>(index)];
    return VC_OK;
}

int32_t ContentObject::RegisterLiveStreamCallback(VcLiveStreamCallback callback, void* context) {
    if (library_.log.Call("RegisterLiveStreamCallback", {id_, callback != nullptr ? u"set" : u"null"})) {
        return VC_REFUSED;
    }
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        const bool watching = liveCallback_ != nullptr;
        liveCallback_ = callback;
        liveContext_ = callback != nullptr ? context : nullptr;
        if (callback == nullptr) {
            ++liveGeneration_;
            return VC_OK;
        }
        if (watching) {
            return VC_OK; // the running watch delivers to the new callback
        }
        generation = liveGeneration_;
    }
    // Notices count from now: the number the server's next notice will have, asked before the
    // registration returns, so that a stream started afterwards cannot end unheard.
    int64_t next = 0;
    std::string body;
    AnswerElement answer;
    if (HttpRequest(
            baseUrl_ + "/notices", HttpMethod::Get, [this] { return library_.closing.load(); }, body) ==
            VC_OK &&
        ParseAnswer(body, answer) && answer.name == "notices") {
        answer.AttributeNumber("next", 0, INT64_MAX, next);
    }
    library_.workers.Start([this, generation, next] { WatchLiveNotices(generation, next); });
    return VC_OK;
}

bool ContentObject::LiveWatchEnded(uint64_t generation) {
    if (library_.closing.load()) {
        return true;
    }
    std::lock_guard lock(mutex_);
    return liveGeneration_ != generation;
}

void ContentObject::WatchLiveNotices(uint64_t generation, int64_t next) {
    constexpr auto kRetryPause = std::chrono::milliseconds(100);
    while (!LiveWatchEnded(generation)) {
        std::string body;
        AnswerElement answer;
        if (HttpRequest(
                baseUrl_ + "/notices?after=" + std::to_string(next), HttpMethod::Get,
                [this, generation] { return LiveWatchEnded(generation); }, body) != VC_OK ||
            !ParseAnswer(body, answer) || answer.name != "notices" ||
            !answer.AttributeNumber("next", 0, INT64_MAX, next)) {
            std::this_thread::sleep_for(kRetryPause);
            continue;
        }
        for (const AnswerElement& notice : answer.children) {
            int64_t code = 0;
            if (notice.name != "notice" || !notice.AttributeNumber("code", INT32_MIN, INT32_MAX, code)) {
                continue;
            }
            VcLiveStreamCallback callback = nullptr;
            void* context = nullptr;
            {
                std::lock_guard lock(mutex_);
                if (liveGeneration_ != generation) {
                    return;
                }
                callback = liveCallback_;
                context = liveContext_;
            }
            const std::u16string text = notice.AttributeText("text");
            library_.log.Note("LiveNotice", {NumberText(static_cast<int32_t>(code)), text});
            if (callback != nullptr && !library_.closing.load()) {
                callback(context, static_cast<int32_t>(code), VcWString(text));
            }
        }
    }
}

int32_t ContentObject::GetNubmerOfPropertyByName(const char16_t* name, int32_t& count) {
    return GetPropertyCount(name, count);
}

int32_t ContentObject::IsPlayingAllowed(int32_t, int32_t&) {
    return VC_E_STATE;
}

int32_t ContentObject::IsDownloadingAllowed(int32_t, int32_t&) {
    return VC_E_STATE;
}

CVcExternalInputObject* ContentObject::AsExternalInput() {
    return type_ == VC_CONTENT_TYPE_EXTERNAL_INPUT ? this : nullptr;
}

int32_t ContentObject::GetInputCount(int32_t& count) {
    if (library_.log.Call("GetInputCount", {id_})) {
        return VC_REFUSED;
    }
    std::vector<std::u16string> names;
    const int32_t status = ReadInputNames(names);
    if (status == VC_OK) {
        count = static_cast<int32_t>(names.size() > INT32_MAX ? INT32_MAX : names.size());
    }
    return status;
}

int32_t ContentObject::GetInput(int32_t index, int32_t& handle) {
    if (library_.log.Call("GetInput", {id_, NumberText(index)})) {
        return VC_REFUSED;
    }
    std::vector<std::u16string> names;
    const int32_t status = ReadInputNames(names);
    if (status != VC_OK) {
        return status;
    }
    if (index < 0 || static_cast<size_t>(index) >= names.size()) {
        return VC_E_ARGUMENT;
    }
    handle = index; // an input's handle is its place in the server's list
    return VC_OK;
}

int32_t ContentObject::GetInputName(int32_t handle, VcWString& name) {
    if (library_.log.Call("GetInputName", {id_, NumberText(handle)})) {
        return VC_REFUSED;
    }
    std::vector<std::u16string> names;
    const int32_t status = ReadInputNames(names);
    if (status != VC_OK) {
        return status;
    }
    if (handle < 0 || static_cast<size_t>(handle) >= names.size()) {
        return VC_E_ARGUMENT;
    }
    name = VcWString(names[static_cast<size_t>(handle)]);
    return VC_OK;
}

int32_t ContentObject::GetPropertyCount(const char16_t* name, int32_t& count) {
    if (library_.log.Call("GetPropertyCount", {id_, Text(name)})) {
        return VC_REFUSED;
    }
    std::vector<std::optional<std::u16string>> values;
    const int32_t status = ReadValues(name, values);
    if (status == VC_OK) {
        count = static_cast<int32_t>(values.size() > INT32_MAX ? INT32_MAX : values.size());
    }
    return status;
}

int32_t ContentObject::GetPropertyByNameAndIndex(const char16_t* name, int32_t index, VcWString& text) {
    if (library_.log.Call("GetPropertyByNameAndIndex", {id_, Text(name), NumberText(index)})) {
        return VC_REFUSED;
    }
    std::vector<std::optional<std::u16string>> values;
    const int32_t status = ReadValues(name, values);
    if (status != VC_OK) {
        return status;
    }
    if (index < 0 || static_cast<size_t>(index) >= values.size()) {
        return VC_E_ARGUMENT;
    }
    const std::optional<std::u16string>& value = values[static_cast<size_t>(index)];
    if (!value) {
        return VC_E_NOT_FOUND;
    }
    text = VcWString(*value);
    return VC_OK;
}

int32_t ContentObject::Reset() {
    if (library_.log.Call("Reset", {id_})) {
        return VC_REFUSED;
    }
    return Step("/reset");
}

int32_t ContentObject::SelectResource(int32_t index) {
    if (library_.log.Call("SelectResource", {id_, NumberText(index)})) {
        return VC_REFUSED;
    }
    return Step("/resource?index=" + std::to_string(index));
}

int32_t ContentObject::Prepare() {
    if (library_.log.Call("Prepare", {id_})) {
        return VC_REFUSED;
    }
    return Step("/prepare");
}

int32_t ContentObject::SetInput(int32_t handle) {
    if (library_.log.Call("SetInput", {id_, NumberText(handle)})) {
        return VC_REFUSED;
    }
    return Step("/input?handle=" + std::to_string(handle));
}

int32_t ContentObject::GetSessionId(VcWString& id) {
    if (library_.log.Call("GetSessionId", {id_})) {
        return VC_REFUSED;
    }
    if (type_ != VC_CONTENT_TYPE_EXTERNAL_INPUT) {
        return VC_E_STATE;
    }
    AnswerElement answer;
    const int32_t status = Ask("/session", HttpMethod::Get, "session", answer);
    if (status != VC_OK) {
        return status;
    }
    id = VcWString(answer.AttributeText("id"));
    return VC_OK;
}

int32_t ContentObject::GetConnectionId(uint32_t& id) {
    if (library_.log.Call("GetConnectionId", {id_})) {
        return VC_REFUSED;
    }
    if (type_ != VC_CONTENT_TYPE_EXTERNAL_INPUT) {
        return VC_E_STATE;
    }
    AnswerElement answer;
    const int32_t status = Ask("/connection", HttpMethod::Get, "connection", answer);
    if (status != VC_OK) {
        return status;
    }
    int64_t value = 0;
    if (!answer.AttributeNumber("id", 0, UINT32_MAX, value)) {
        return VC_E_ANSWER;
    }
    id = static_cast<uint32_t>(value);
    return VC_OK;
}

} // namespace NetDevHub
