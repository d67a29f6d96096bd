// One object of a media server's content, read from the server with a request per call.
#pragma once

#include "NetDevHub/CVcContentBaseObject.h"

#include "HttpClient.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace NetDevHub {

class Library;
struct AnswerElement;

// Requests go to `baseUrl` + "/objects/" + the escaped id + what the call asks for (the library's
// README lists them). The object answers as an external input (AsExternalInput) only when its type is
// 7; the input calls of any other object answer VC_E_STATE. Any thread.
class ContentObject final : public CVcExternalInputObject {
public:
    ContentObject(Library& library, std::string baseUrl, std::u16string id, int32_t type);
    ~ContentObject() override;

    int32_t GetPropertyByName(const char16_t* name, VcWString& text) override;
    int32_t GetContentType(int32_t& type) override;
    int32_t PrepareChildren(int32_t start, const char16_t* filter) override;
    int32_t GetChildCount(int32_t& count) override;
    int32_t GetChild(int32_t index, CVcContentBaseObject** child) override;
    int32_t RegisterLiveStreamCallback(VcLiveStreamCallback callback, void* context) override;
    CVcExternalInputObject* AsExternalInput() override;
    int32_t GetNubmerOfPropertyByName(const char16_t* name, int32_t& count) override;
    // A live server's objects are not browsed: VC_E_STATE.
    int32_t IsPlayingAllowed(int32_t index, int32_t& allowed) override;
    int32_t IsDownloadingAllowed(int32_t index, int32_t& allowed) override;

    int32_t GetInputCount(int32_t& count) override;
    int32_t GetInput(int32_t index, int32_t& handle) override;
    int32_t GetInputName(int32_t handle, VcWString& name) override;
    int32_t GetPropertyCount(const char16_t* name, int32_t& count) override;
    int32_t GetPropertyByNameAndIndex(const char16_t* name, int32_t index, VcWString& text) override;
    int32_t Reset() override;
    int32_t SelectResource(int32_t index) override;
    int32_t Prepare() override;
    int32_t SetInput(int32_t handle) override;
    int32_t GetSessionId(VcWString& id) override;
    int32_t GetConnectionId(uint32_t& id) override;

private:
    // Asks for `tail` below the object's address and reads the answer, whose root must be `root`.
    int32_t Ask(std::string_view tail, HttpMethod method, std::string_view root, AnswerElement& answer);
    // The values of property `name` in server order; a value the server leaves out is empty.
    int32_t ReadValues(const char16_t* name, std::vector<std::optional<std::u16string>>& values);
    int32_t ReadInputNames(std::vector<std::u16string>& names);
    // An input step: POST `tail`; the answer's "value" is the step's status.
    int32_t Step(std::string_view tail);
    // Asks the server for its live-stream notices from number `next` on, while `generation` is the
    // registration's, and delivers each to the callback registered then. On a library thread.
    void WatchLiveNotices(uint64_t generation, int64_t next);
    bool LiveWatchEnded(uint64_t generation);

    Library& library_;
    const std::string baseUrl_;
    const std::u16string id_;
    const int32_t type_;

    std::mutex mutex_;
    std::vector<ContentObject*> children_;
    VcLiveStreamCallback liveCallback_ = nullptr;
    void* liveContext_ = nullptr;
    // Changes when the callback is cleared: the watch of an earlier registration ends.
    uint64_t liveGeneration_ = 0;
};

} // namespace NetDevHub
