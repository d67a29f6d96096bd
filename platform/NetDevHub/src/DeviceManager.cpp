// The device manager and the library's two free functions.
#include "DeviceManager.h"

#include "Answer.h"
#include "HttpClient.h"
#include "Settings.h"
#include "SsdpSearch.h"
#include "ServerDescription.h"

#include "os/Text.h"

#include <new>

namespace NetDevHub {
namespace {

// Drives two ways of finding media servers over one shared library_. Initialize or
// SetClientIdentity comes first; then Start opens the way to the server manager and its background
// searches, while StartService opens the way to the server list, whose search holds the caller
// until the descriptions are read. A background search runs under a generation number: a worker
// thread reads one listed server's description and announces it only while that number is current.
// The interface calls ask the trace first, which can refuse them before any state changes.
std::u16string_view Text(const char16_t* text) {
    return text != nullptr ? text : u"";
}

// A listed server's base address: "http://" and more, without a closing '/'. Empty for anything else.
std::string BaseAddress(std::u16string_view entry) {
    std::string address = Velmora::Os::Utf16ToUtf8(entry);
    if (address.rfind("http://", 0) != 0 || address.size() == 7) {
        return {};
    }
    while (address.back() == '/') {
        address.pop_back();
    }
    return address;
}

} // namespace

DeviceManager::DeviceManager() : servers_(library_), serverList_(library_) {}

// The order matters: closing makes the transfers' cancel checks answer true, then the SSDP search
// goes and the workers are joined while servers_ and serverList_ still exist. Both are destroyed
// before library_, so leaving the join to the library's own destructor would let threads use them
// too late.
DeviceManager::~DeviceManager() {
    library_.closing.store(true);
    searching_.store(false);
    ssdp_.reset();
    library_.workers.JoinAll();
}

int32_t DeviceManager::Initialize(const char16_t* interfaceVersion, const char16_t* computerName,
                                  const char16_t* maker, const char16_t* product,
                                  const char16_t* productVersion) {
    if (library_.log.Call("Initialize", {Text(interfaceVersion), Text(computerName), Text(maker),
                                         Text(product), Text(productVersion)})) {
        return VC_REFUSED;
    }
    initialised_ = true;
    return VC_OK;
}

int32_t DeviceManager::Start(int32_t value) {
    if (library_.log.Call("Start", {NumberText(value)})) {
        return VC_REFUSED;
    }
    if (!initialised_) {
        return VC_E_STATE;
    }
    started_ = true;
    return VC_OK;
}

int32_t DeviceManager::GetServerManager(int32_t value, IVcServerManager** serverManager) {
    if (library_.log.Call("GetServerManager", {NumberText(value)})) {
        return VC_REFUSED;
    }
    if (serverManager == nullptr) {
        return VC_E_ARGUMENT;
    }
    if (!started_) {
        return VC_E_STATE;
    }
    *serverManager = &servers_;
    return VC_OK;
}

int32_t DeviceManager::StartSearching() {
    if (library_.log.Call("StartSearching", {})) {
        return VC_REFUSED;
    }
    if (!started_) {
        return VC_E_STATE;
    }
    // fetch_add answers the old count, so with 4 stored this search becomes number 5, and threads
    // still carrying 4 find themselves ended.
    const uint64_t generation = searchGeneration_.fetch_add(1) + 1;
    searching_.store(true);
    for (const std::u16string& entry : SplitList(ReadSetting(u"Servers"))) {
        const std::string base = BaseAddress(entry);
        if (base.empty()) {
            library_.log.Note("Skipped", {entry});
            continue;
        }
        library_.workers.Start(
            [this, base, generation] { ReadDescription(base + "/description", base, generation); });
    }
    if (SsdpSearch::IsBuilt()) {
        if (!ssdp_) {
            ssdp_ = std::make_unique<SsdpSearch>(*this);
        }
        ssdp_->Search(generation);
    }
    return VC_OK;
}

// started_ stays set, so StartSearching works again without a new Start. The count moves on as
// well as the flag: a thread of the stopped search stays ended even when a later search raises
// searching_ again.
int32_t DeviceManager::Stop() {
    if (library_.log.Call("Stop", {})) {
        return VC_REFUSED;
    }
    searching_.store(false);
    searchGeneration_.fetch_add(1);
    servers_.DropContentRequests();
    return VC_OK;
}

int32_t DeviceManager::SetClientIdentity(const char16_t* interfaceVersion, const char16_t* hostName,
                                         const char16_t* maker, const char16_t* product,
                                         const char16_t* productVersion) {
    if (library_.log.Call("SetClientIdentity", {Text(interfaceVersion), Text(hostName), Text(maker),
                                                Text(product), Text(productVersion)})) {
        return VC_REFUSED;
    }
    initialised_ = true;
    return VC_OK;
}

int32_t DeviceManager::StartService(int32_t mediaClass) {
    if (library_.log.Call("StartService", {NumberText(mediaClass)})) {
        return VC_REFUSED;
    }
    // One class per call: 1, 2 or 4 passes, a sum such as 3 does not.
    if (mediaClass != 1 && mediaClass != 2 && mediaClass != 4) {
        return VC_E_ARGUMENT;
    }
    if (!initialised_) {
        return VC_E_STATE;
    }
    serviceStarted_ = true;
    return VC_OK;
}

int32_t DeviceManager::Activate() {
    return library_.log.Call("Activate", {}) ? VC_REFUSED : VC_OK;
}

int32_t DeviceManager::GetServerList(int32_t mediaClass, IVcServerList** list) {
    if (library_.log.Call("GetServerList", {NumberText(mediaClass)})) {
        return VC_REFUSED;
    }
    if (list == nullptr) {
        return VC_E_ARGUMENT;
    }
    if (!serviceStarted_) {
        return VC_E_STATE;
    }
    *list = &serverList_;
    return VC_OK;
}

int32_t DeviceManager::GetServiceState() {
    if (library_.log.Call("GetServiceState", {})) {
        return VC_REFUSED;
    }
    return serviceStarted_ ? 0 : 3;
}

int32_t DeviceManager::SearchServers() {
    if (library_.log.Call("SearchServers", {})) {
        return VC_REFUSED;
    }
    if (!serviceStarted_) {
        return VC_E_STATE;
    }
    // The addresses are collected first, because the list reads them together and tells from the
    // whole set which servers are gone.
    std::vector<std::string> bases;
    for (const std::u16string& entry : SplitList(ReadSetting(u"Servers"))) {
        const std::string base = BaseAddress(entry);
        if (base.empty()) {
            library_.log.Note("Skipped", {entry});
        } else {
            bases.push_back(base);
        }
    }
    serverList_.Search(bases);
    return VC_OK;
}

bool DeviceManager::SearchEnded(uint64_t generation) const {
    return library_.closing.load() || !searching_.load() || searchGeneration_.load() != generation;
}

void DeviceManager::ReadDescription(const std::string& descriptionUrl, const std::string& baseUrl,
                                    uint64_t generation) {
    std::string body;
    if (HttpRequest(
            descriptionUrl, HttpMethod::Get, [this, generation] { return SearchEnded(generation); }, body) !=
        VC_OK) {
        library_.log.Note("Unreachable", {Velmora::Os::Utf8ToUtf16(descriptionUrl)});
        return;
    }
    AnswerElement answer;
    VC_SERVER_INFO info;
    if (!ParseAnswer(body, answer) || !ReadServerDescription(answer, info)) {
        library_.log.Note("Unreadable", {Velmora::Os::Utf8ToUtf16(descriptionUrl)});
        return;
    }
    // Asked again after the transfer: a Stop that comes while the answer is parsed must keep the
    // server from being announced.
    if (!SearchEnded(generation)) {
        servers_.Announce(baseUrl, info);
    }
}

} // namespace NetDevHub

IVcDeviceManager::~IVcDeviceManager() = default;

// No library exists yet, so the call is traced through a CallLog of its own. *manager is null
// before the trace is asked, so a refused call leaves no stale pointer behind.
int32_t IVcDeviceManager::CreateDeviceManager(IVcDeviceManager** manager, int32_t version) {
    if (manager == nullptr) {
        return VC_E_ARGUMENT;
    }
    *manager = nullptr;
    if (NetDevHub::CallLog().Call("CreateDeviceManager", {NetDevHub::NumberText(version)})) {
        return VC_REFUSED;
    }
    *manager = new (std::nothrow) NetDevHub::DeviceManager();
    return *manager != nullptr ? VC_OK : VC_E_STATE;
}

void IVcDeviceManager::DeleteDeviceManager(IVcDeviceManager* manager) {
    // The cast is unchecked: manager must be null or come from CreateDeviceManager. The note is
    // written first because the log goes with the object.
    auto* own = static_cast<NetDevHub::DeviceManager*>(manager);
    if (own != nullptr) {
        own->GetLibrary().log.Note("DeleteDeviceManager", {});
    }
    delete own;
}
