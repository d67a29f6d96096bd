// The media-server list of a device manager, its opened servers and the objects their browses read.
#pragma once

#include "NetDevHub/CVcContentBaseObject.h"
#include "NetDevHub/IVcServerList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace NetDevHub {

class Library;
struct AnswerElement;

// An object as a browse read it: its type, its permissions and every value of every property. It
// asks the server nothing more; the live-server calls answer VC_E_STATE. Immutable, so any thread.
class BrowsedObject final : public CVcContentBaseObject {
public:
    // Reads one "object" element of a browse answer; false for one without an id or a type.
    static std::unique_ptr<BrowsedObject> Read(const AnswerElement& element);

    const std::u16string& Id() const { return id_; }
    bool Restricted() const { return restricted_; }

    int32_t GetPropertyByName(const char16_t* name, VcWString& text) override;
    int32_t GetContentType(int32_t& type) override;
    int32_t PrepareChildren(int32_t start, const char16_t* filter) override;
    int32_t GetChildCount(int32_t& count) override;
    int32_t GetChild(int32_t index, CVcContentBaseObject** child) override;
    int32_t RegisterLiveStreamCallback(VcLiveStreamCallback callback, void* context) override;
    CVcExternalInputObject* AsExternalInput() override;
    int32_t GetNubmerOfPropertyByName(const char16_t* name, int32_t& count) override;
    int32_t GetPropertyByNameAndIndex(const char16_t* name, int32_t index, VcWString& text) override;
    int32_t IsPlayingAllowed(int32_t index, int32_t& allowed) override;
    int32_t IsDownloadingAllowed(int32_t index, int32_t& allowed) override;

private:
    BrowsedObject() = default;

    std::u16string id_;
    int32_t type_ = 0;
    bool restricted_ = false;
    bool play_ = false;
    bool download_ = false;
    // Property name -> its values in server order (a value the server leaves out: none).
    std::map<std::u16string, std::vector<std::optional<std::u16string>>> properties_;
};

// One opened media server at `baseUrl`. Browses run on the library's threads; a new browse or a cancel
// of a container drops what its earlier browse had not delivered.
class MediaServer final : public IVcServer {
public:
    MediaServer(Library& library, std::string baseUrl, const VC_SERVER_INFO& info);
    ~MediaServer() override;

    int32_t SetBrowseCallback(VcBrowseCallback callback, void* context) override;
    int32_t GetRootContainer(uint32_t& container) override;
    int32_t Browse(uint32_t container, int32_t batchSize, int32_t reserved1, int32_t reserved2,
                   int32_t reserved3, int32_t reserved4) override;
    int32_t CancelBrowse(uint32_t container) override;
    int32_t GetChild(uint32_t container, int32_t index, CVcContentBaseObject** child) override;
    int32_t GetObjectHandle(CVcContentBaseObject* object, uint32_t& handle) override;
    int32_t GetServerKind(int32_t& kind) override;
    int32_t HasServerKind(int32_t& has) override;
    int32_t IsRestricted(CVcContentBaseObject* object, int32_t& restricted) override;
    int32_t SetPassword(uint32_t object, const char* password) override;
    int32_t GetPasswordInfo(VC_PASSWORD_INFO* entries, int32_t capacity, int32_t& count) override;

    // Ends every browse: nothing more is delivered.
    void StopBrowses();

private:
    struct Container {
        std::vector<BrowsedObject*> children;
        uint64_t generation = 0;
    };

    // The handle of an object id, made on first sight. Under the lock.
    uint32_t HandleOf(const std::u16string& id);
    // Reads the container's children in batches and reports them while `generation` is its browse's.
    void RunBrowse(uint32_t container, std::u16string id, uint32_t batchSize, uint64_t generation);
    bool Report(uint32_t container, uint64_t generation, const VC_GETCONTENTS_RESULT_INFO& result);

    Library& library_;
    const std::string baseUrl_;
    const int32_t kind_;
    const bool hasKind_;

    std::mutex mutex_;
    VcBrowseCallback browseCallback_ = nullptr;
    void* browseContext_ = nullptr;
    std::map<std::u16string, uint32_t> handles_;
    std::vector<std::u16string> ids_; // by handle - 1
    std::map<uint32_t, Container> containers_;
    std::vector<std::unique_ptr<BrowsedObject>> objects_;
    std::vector<VC_PASSWORD_INFO> credentials_;
};

// The servers the last search found and the servers opened from them.
class ServerList final : public IVcServerList {
public:
    explicit ServerList(Library& library);
    ~ServerList() override;

    int32_t GetServerCount(int32_t& count) override;
    int32_t GetServerInfo(int32_t index, VC_SERVER_INFO& info) override;
    int32_t SetOpenCallback(VcServerOpenCallback callback, void* context) override;
    int32_t GetServerState(const char16_t* serverId) override;
    int32_t OpenServer(const char16_t* serverId) override;
    int32_t SetEventCallback(VcServerEventCallback callback, void* context) override;
    int32_t StopServerList() override;

    // Reads the descriptions of the servers at `bases` (in parallel, waiting for every one), keeps those
    // that answered in that order, and announces on a library thread each found (0) and each no longer
    // found (2).
    void Search(const std::vector<std::string>& bases);

private:
    struct Found {
        std::string baseUrl;
        VC_SERVER_INFO info;
    };

    void Announce(std::vector<std::pair<int32_t, VcWString>> events, uint64_t generation);

    Library& library_;
    std::mutex mutex_;
    std::vector<Found> servers_;
    std::map<std::u16string, std::unique_ptr<MediaServer>> opened_;
    VcServerOpenCallback openCallback_ = nullptr;
    void* openContext_ = nullptr;
    VcServerEventCallback eventCallback_ = nullptr;
    void* eventContext_ = nullptr;
    uint64_t generation_ = 0; // changes at every stop: what is on its way is dropped
};

} // namespace NetDevHub
