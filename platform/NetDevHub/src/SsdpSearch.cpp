// SSDP discovery on libupnp.
#include "SsdpSearch.h"

#include "DeviceManager.h"
#include "Settings.h"

#include "os/Text.h"

#include <upnp.h>

#include <map>
#include <mutex>
#include <string>

namespace NetDevHub {
namespace {

// Finds media servers by SSDP through libupnp, whose one start and stop per process the SsdpSearch
// objects share by a user count. Each search registers a client with a token as its cookie;
// OnEvent maps the token back to the object and hands over the location. Answered cuts that down
// to a base address and has a worker call the manager's ReadDescription with the generation of the
// latest Search.
constexpr int kAnswerWindowSeconds = 3;
constexpr const char* kMediaServers = "urn:schemas-upnp-org:device:MediaServer:1";

// libupnp is one per process: started by its first user, ended by its last.
std::mutex g_startMutex;
int g_users = 0;

// libupnp's threads find a search by its token, under this lock, which a search's end takes too:
// an answer is handed over whole or not at all.
std::mutex g_searchesMutex;
std::map<uint64_t, SsdpSearch*> g_searches;
uint64_t g_lastToken = 0;

int OnEvent(Upnp_EventType type, const void* event, void* cookie) {
    // Both accepted types carry a UpnpDiscovery, which the cast below relies on. A server that
    // announces itself is handled like one that answered a search.
    if (type != UPNP_DISCOVERY_SEARCH_RESULT && type != UPNP_DISCOVERY_ADVERTISEMENT_ALIVE) {
        return 0;
    }
    const char* location = UpnpDiscovery_get_Location_cstr(static_cast<const UpnpDiscovery*>(event));
    std::lock_guard lock(g_searchesMutex);
    // The cookie is a number and not a pointer, so a late event of an ended search finds no entry
    // instead of a destroyed object.
    const auto search = g_searches.find(reinterpret_cast<uintptr_t>(cookie));
    if (search != g_searches.end() && location != nullptr) {
        search->second->Answered(location);
    }
    return 0;
}

} // namespace

struct SsdpSearch::Registration {
    bool started = false;
    bool registered = false;
    UpnpClient_Handle handle = -1;
    // Tokens handed out start at 1; 0 means the search never entered g_searches, and erasing it
    // does nothing.
    uint64_t token = 0;

    void* Cookie() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(token)); }
};

bool SsdpSearch::IsBuilt() {
    return true;
}

SsdpSearch::SsdpSearch(DeviceManager& manager)
    : manager_(manager), registration_(std::make_unique<Registration>()) {
    const std::string interfaceName = Velmora::Os::Utf16ToUtf8(ReadSetting(u"Interface"));
    {
        std::lock_guard lock(g_startMutex);
        // Only the first user starts libupnp, so the interface setting read by later ones has no
        // effect while it runs.
        if (g_users == 0) {
            const int status = UpnpInit2(interfaceName.empty() ? nullptr : interfaceName.c_str(), 0);
            manager_.GetLibrary().log.Note("SsdpInit", {NumberText(status)});
            if (status != UPNP_E_SUCCESS) {
                return;
            }
        }
        ++g_users;
        registration_->started = true;
    }
    {
        std::lock_guard lock(g_searchesMutex);
        registration_->token = ++g_lastToken;
        // Entered before the client is registered, so that an event arriving at once already finds
        // the search.
        g_searches[registration_->token] = this;
    }
    registration_->registered =
        UpnpRegisterClient(OnEvent, registration_->Cookie(), &registration_->handle) == UPNP_E_SUCCESS;
}

SsdpSearch::~SsdpSearch() {
    {
        // Waits for an answer being handed over, then hides the search from later events. The lock
        // is released before libupnp is called, so its threads can still get through OnEvent.
        std::lock_guard lock(g_searchesMutex);
        g_searches.erase(registration_->token);
    }
    if (registration_->registered) {
        UpnpUnRegisterClient(registration_->handle);
    }
    if (registration_->started) {
        std::lock_guard lock(g_startMutex);
        if (--g_users == 0) {
            UpnpFinish();
        }
    }
}

void SsdpSearch::Search(uint64_t generation) {
    // Stored before the search goes out, so its answers are read under the new generation.
    generation_.store(generation);
    if (registration_->registered) {
        const int status = UpnpSearchAsync(registration_->handle, kAnswerWindowSeconds, kMediaServers,
                                           registration_->Cookie());
        manager_.GetLibrary().log.Note("SsdpSearch", {NumberText(status)});
    }
}

void SsdpSearch::Answered(const char* location) {
    const std::string address(location);
    const uint64_t generation = generation_.load();
    manager_.GetLibrary().log.Note("SsdpAnswer", {Velmora::Os::Utf8ToUtf16(address)});
    const size_t folder = address.rfind('/');
    // The scheme takes indexes 0 to 6, so a last slash below 7 belongs to it and the location has
    // no path to cut. A location ending in "/upnp/desc.xml" gives a base ending in "/upnp".
    if (address.rfind("http://", 0) != 0 || folder == std::string::npos || folder < 7 ||
        manager_.SearchEnded(generation)) {
        return;
    }
    const std::string base = address.substr(0, folder);
    // The worker captures the manager and copies of the texts, not this, since the search may end
    // before the worker runs.
    DeviceManager& manager = manager_;
    manager_.GetLibrary().workers.Start(
        [&manager, address, base, generation] { manager.ReadDescription(address, base, generation); });
}

} // namespace NetDevHub
